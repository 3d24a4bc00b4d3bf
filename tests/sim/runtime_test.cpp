#include "sim/runtime.h"

#include "test_cars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

namespace kelmor::sim {
namespace {

TEST(Runtime, ANewCarStandsInNeutralAtIdle) {
  Runtime rt = testcars::newCar(testcars::carpCar());
  EXPECT_EQ(rt.Gear(), 1);
  EXPECT_EQ(rt.RPM(), 800);
  EXPECT_EQ(rt.Velocity(), (Vector{0, 0, 0}));
  EXPECT_EQ(rt.EngineDamage(), 0);
  EXPECT_EQ(rt.Data.size(), 2772u);
}

TEST(Runtime, FloatFieldsRoundTripBitForBit) {
  Runtime rt;
  const float values[] = {0.0f,
                          -0.0f,
                          1.5f,
                          -3.25e-3f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7FC01234u)};  // quiet NaN with a payload
  for (float v : values) {
    rt.sf(state::SlipRatio, v);
    rt.sf(state::SlipRatio, rt.f(state::SlipRatio));
    std::uint32_t stored;
    std::memcpy(&stored, rt.Data.data() + 1280, 4);
    EXPECT_EQ(stored, std::bit_cast<std::uint32_t>(v));
  }
  rt.sf(state::Distance, 0.1);  // a binary64 value is stored as binary32
  EXPECT_EQ(rt.f(state::Distance), 0.10000000149011612);
  rt.sf(state::Distance, 1e39);
  EXPECT_EQ(rt.f(state::Distance), std::numeric_limits<double>::infinity());
}

TEST(Runtime, TypedFieldsUseTheirOffsetsAndWidths) {
  Runtime rt;
  rt.si(state::EngineRPM, 0x01020304);
  EXPECT_EQ(rt.Data[1248], 0x04);
  EXPECT_EQ(rt.Data[1251], 0x01);
  rt.sw(state::ShiftTimer, -2);
  EXPECT_EQ(rt.word(1112), -2);
  EXPECT_EQ(rt.Data[1114], 0);  // a 16-bit field writes two bytes
  rt.sb(state::Gear, 5);
  EXPECT_EQ(rt.Gear(), 5);
  EXPECT_EQ(rt.Data[1107], 5);
  rt.su(state::GripAveraging, 0xFFFFFFFFu);
  EXPECT_EQ(rt.i(1244), -1);
  rt.sv(state::Velocity, Vector{1, 2, 3});
  EXPECT_EQ(rt.f(state::Velocity.offset + 8), 3);
  Matrix m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  rt.sm(state::Orientation, m);
  EXPECT_EQ(rt.matrix(state::Orientation), m);
  EXPECT_EQ(rt.f(344), 5);  // the middle element
  rt.sf(state::WheelGrip[3], 0.5);
  EXPECT_EQ(rt.f(1320 + 12), 0.5);
}

TEST(RuntimeDeathTest, AccessBeyondTheStateImageAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Runtime rt;
  rt.si(2768, 7);  // the last four bytes
  EXPECT_EQ(rt.i(2768), 7);
  EXPECT_DEATH(rt.i(2769), "outside");
  EXPECT_DEATH(rt.sb(2772, 1), "outside");
  EXPECT_DEATH(rt.vec(2761), "outside");
}

TEST(Runtime, PortIncompleteIsASentinelWithAPlainMessage) {
  const Error& err = ErrPortIncomplete();
  EXPECT_EQ(err.message(), "the player physics cannot step a computer-driven car");
  Error wrapped = err.wrap("run 3");
  EXPECT_TRUE(wrapped.is(ErrPortIncomplete()));
  EXPECT_FALSE(Error(err.message()).is(ErrPortIncomplete()));
}

TEST(Runtime, TorqueSamplesWithAndWithoutAnEngineImage) {
  Runtime carp = testcars::newCar(testcars::carpCar());
  EXPECT_EQ(carp.torqueStep(), 500);
  EXPECT_EQ(carp.torqueSamples(), 21);
  EXPECT_EQ(carp.torqueOffset(3), 292);

  PhysicsParameters p = testcars::carpCar();
  ASSERT_TRUE(p.SetEngineProfile(testcars::profileWithRows(5, 4)));
  Runtime zrk = testcars::newCar(p);
  EXPECT_EQ(zrk.torqueStep(), 250);
  EXPECT_EQ(zrk.torqueSamples(), 29);
  EXPECT_EQ(zrk.torqueOffset(0), 1124 + 36 + 16 * 9);
  EXPECT_EQ(zrk.Parameters.Float(zrk.torqueOffset(2)), 210);
}

}  // namespace
}  // namespace kelmor::sim
