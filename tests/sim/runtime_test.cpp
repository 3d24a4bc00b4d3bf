/*
 * Tests the Runtime state image, the 2,772-byte buffer that the physics reads and writes through
 * typed accessors at fixed offsets. Float fields must round-trip bit for bit, and binary64 inputs
 * are narrowed to binary32. Setters write little-endian at their field's offset and width, and any
 * access that would reach past the image aborts. The tests also cover the port-incomplete sentinel
 * error and where torque samples are read with and without an engine profile. A final table test
 * checks every named field against the record's offsets, types and counts, and checks that no two
 * fields overlap.
 */
#include "sim/runtime.h"

#include "test_cars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

namespace kelmor::sim {
namespace {

// carpCar stores a zero ratio in gear slot 1, so gear 1 is neutral. Its idle entry of 800 is the
// starting RPM.
TEST(Runtime, ANewCarStandsInNeutralAtIdle) {
  Runtime rt = testcars::newCar(testcars::carpCar());
  EXPECT_EQ(rt.Gear(), 1);
  EXPECT_EQ(rt.RPM(), 800);
  EXPECT_EQ(rt.Velocity(), (Vector{0, 0, 0}));
  EXPECT_EQ(rt.EngineDamage(), 0);
  // 2,772 bytes is the whole image; the death test below relies on the same size, since its last
  // valid int is at 2768.
  EXPECT_EQ(rt.Data.size(), 2772u);
}

// Each value is written, read back through f and written again. A widening or narrowing that
// changed a NaN payload, a signed zero or a denormal would then show in the raw bytes at
// SlipRatio's offset, 1280.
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
    // memcpy reads the four bytes without assuming the buffer is aligned for a uint32.
    std::memcpy(&stored, rt.Data.data() + 1280, 4);
    EXPECT_EQ(stored, std::bit_cast<std::uint32_t>(v));
  }
  // 0.1 narrowed to binary32 is 0.100000001490116…, which f widens back exactly.
  rt.sf(state::Distance, 0.1);  // a binary64 value is stored as binary32
  EXPECT_EQ(rt.f(state::Distance), 0.10000000149011612);
  // 1e39 is above binary32's largest finite value, about 3.4e38, so the narrowing rounds to
  // infinity.
  rt.sf(state::Distance, 1e39);
  EXPECT_EQ(rt.f(state::Distance), std::numeric_limits<double>::infinity());
}

TEST(Runtime, TypedFieldsUseTheirOffsetsAndWidths) {
  Runtime rt;
  // Little-endian: the low byte 0x04 lands at the field's first offset and 0x01 at its last.
  rt.si(state::EngineRPM, 0x01020304);
  EXPECT_EQ(rt.Data[1248], 0x04);
  EXPECT_EQ(rt.Data[1251], 0x01);
  // -2 is 0xFFFE in 16 bits; a 32-bit write would also have set byte 1114 to 0xFF.
  rt.sw(state::ShiftTimer, -2);
  EXPECT_EQ(rt.word(1112), -2);
  EXPECT_EQ(rt.Data[1114], 0);  // a 16-bit field writes two bytes
  rt.sb(state::Gear, 5);
  EXPECT_EQ(rt.Gear(), 5);
  EXPECT_EQ(rt.Data[1107], 5);
  // The unsigned and signed readers see the same four bytes, so all-ones reads back as -1.
  rt.su(state::GripAveraging, 0xFFFFFFFFu);
  EXPECT_EQ(rt.i(1244), -1);
  rt.sv(state::Velocity, Vector{1, 2, 3});
  // Vector components are consecutive floats, so z is at offset + 8.
  EXPECT_EQ(rt.f(state::Velocity.offset + 8), 3);
  Matrix m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  rt.sm(state::Orientation, m);
  EXPECT_EQ(rt.matrix(state::Orientation), m);
  // Orientation starts at 328; element 4 of the nine floats is at 328 + 16 = 344.
  EXPECT_EQ(rt.f(344), 5);  // the middle element
  rt.sf(state::WheelGrip[3], 0.5);
  // WheelGrip starts at 1320, and entry 3 is 3 × 4 bytes further on.
  EXPECT_EQ(rt.f(1320 + 12), 0.5);
}

TEST(RuntimeDeathTest, AccessBeyondTheStateImageAborts) {
  // The threadsafe style re-executes the test binary for each death check instead of forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Runtime rt;
  // This int covers bytes 2768 to 2771, which ends exactly at the image size.
  rt.si(2768, 7);  // the last four bytes
  EXPECT_EQ(rt.i(2768), 7);
  // Reading an int at 2769 would need byte 2772, one past the end. sb at 2772 starts there, and a
  // vector at 2761 needs 12 bytes up to 2773.
  EXPECT_DEATH(rt.i(2769), "outside");
  EXPECT_DEATH(rt.sb(2772, 1), "outside");
  EXPECT_DEATH(rt.vec(2761), "outside");
}

// Matching goes by identity, not by text: a wrapped copy with added context still matches the
// sentinel, but a new Error with the same message does not.
TEST(Runtime, PortIncompleteIsASentinelWithAPlainMessage) {
  const Error& err = ErrPortIncomplete();
  EXPECT_EQ(err.message(), "the player physics cannot step a computer-driven car");
  Error wrapped = err.wrap("run 3");
  EXPECT_TRUE(wrapped.is(ErrPortIncomplete()));
  EXPECT_FALSE(Error(err.message()).is(ErrPortIncomplete()));
}

TEST(Runtime, TorqueSamplesWithAndWithoutAnEngineImage) {
  Runtime carp = testcars::newCar(testcars::carpCar());
  // Without an engine profile, carpCar's torque list at 280 gives 21 samples every 500 RPM, and
  // sample 3 is at 280 + 3 × 4 = 292.
  EXPECT_EQ(carp.torqueStep(), 500);
  EXPECT_EQ(carp.torqueSamples(), 21);
  EXPECT_EQ(carp.torqueOffset(3), 292);

  PhysicsParameters p = testcars::carpCar();
  ASSERT_TRUE(p.SetEngineProfile(testcars::profileWithRows(5, 4)));
  Runtime zrk = testcars::newCar(p);
  EXPECT_EQ(zrk.torqueStep(), 250);
  EXPECT_EQ(zrk.torqueSamples(), 29);
  // With 5 manual and 4 automatic rows, the samples follow nine gear rows of 16 bytes each.
  EXPECT_EQ(zrk.torqueOffset(0), 1124 + 36 + 16 * 9);
  // profileWithRows sets sample k to 200 + 5k, so sample 2 is 210.
  EXPECT_EQ(zrk.Parameters.Float(zrk.torqueOffset(2)), 210);
}

// The state image as the car record lays it out, written down row by row
// from the table of the record (offset, type, entries), and compared with
// the named fields the physics uses, so that a slip in either shows up.
template <class T>
constexpr const char* layoutType() {
  // Each branch is kept only for its own type. Any other type falls through to "?", which matches
  // no row of the table.
  if constexpr (std::is_same_v<T, std::uint8_t>) return "uint8";
  if constexpr (std::is_same_v<T, std::int16_t>) return "int16";
  if constexpr (std::is_same_v<T, std::int32_t>) return "int32";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "uint32";
  if constexpr (std::is_same_v<T, float>) return "float32";
  if constexpr (std::is_same_v<T, Vector>) return "Vector";
  if constexpr (std::is_same_v<T, Matrix>) return "Matrix";
  return "?";
}

// A field declaration reduced to comparable values; the width serves only the overlap check.
struct Declared {
  int offset;
  std::string type;
  int count;
  int width;  // bytes of all entries
};

template <class T>
Declared declared(Field<T> f) {
  // A scalar field is one entry of fieldWidth<T> bytes.
  return {f.offset, layoutType<T>(), 1, fieldWidth<T>()};
}
template <class T, int N>
Declared declared(FieldArray<T, N> f) {
  // An array field has N entries and takes N times the element width.
  return {f.offset, layoutType<T>(), N, N * fieldWidth<T>()};
}

// A field declaration paired with the offset, type and count written from the record table.
struct LayoutRow {
  const char* name;
  Declared field;  // as state_layout.h declares it
  int offset;      // as the record's table gives it
  const char* type;
  int count;
};

// #name labels failures, and state::name must exist, so a misspelt field stops the build.
#define ROW(name, offset, type, count) LayoutRow{#name, declared(state::name), offset, type, count}

TEST(Runtime, StateImageFieldsMatchTheRecordTable) {
  const LayoutRow rows[] = {
    ROW(CarIndex, 0, "int32", 1),
    ROW(Halted, 5, "uint8", 1),
    ROW(Velocity, 20, "Vector", 1),
    ROW(Mass, 32, "float32", 1),
    ROW(StopDamping, 44, "float32", 1),
    ROW(AiOrientation, 52, "Matrix", 1),
    ROW(AngularVelocity, 88, "Vector", 1),
    ROW(InverseInertia, 112, "Vector", 1),
    ROW(Uprightness, 128, "float32", 1),
    ROW(StopOrientation, 164, "Matrix", 1),
    ROW(DampingGate, 220, "float32", 1),
    ROW(Weather, 224, "int32", 1),
    ROW(AiProgress, 244, "int32", 1),
    ROW(Orientation, 328, "Matrix", 1),
    ROW(LockedWheelGate, 412, "float32", 1),
    ROW(Airborne, 420, "int16", 1),
    ROW(SurfaceIndexPrevious, 468, "int32", 1),
    ROW(SurfaceIndex, 472, "int32", 1),
    ROW(CarNumber, 488, "int32", 1),
    ROW(CarFlags, 504, "uint8", 1),
    ROW(CarFlags2, 505, "uint8", 1),
    ROW(SurfaceGrip, 516, "float32", 1),
    ROW(RunStartTick, 600, "int32", 1),
    ROW(SpeedMarkTicks, 604, "int32", 4),
    ROW(DistanceMarkTicks, 620, "int32", 4),
    ROW(Distance, 672, "float32", 1),
    ROW(RacePosition, 676, "int32", 1),
    ROW(RaceState, 684, "int32", 1),
    ROW(ThrottleCut, 716, "int32", 1),
    ROW(Acceleration, 720, "Vector", 1),
    ROW(AngularAcceleration, 732, "Vector", 1),
    ROW(LocalAcceleration, 1064, "Vector", 1),
    ROW(LocalVelocity, 1076, "Vector", 1),
    ROW(LocalAngularVelocity, 1088, "Vector", 1),
    ROW(ThrottleRequest, 1100, "uint8", 1),
    ROW(BrakeRequest, 1101, "uint8", 1),
    ROW(GearRequest, 1102, "uint8", 1),
    ROW(ReverseLatch, 1103, "uint8", 1),
    ROW(Throttle, 1104, "uint8", 1),
    ROW(Brake, 1105, "uint8", 1),
    ROW(PreviousGear, 1106, "uint8", 1),
    ROW(Gear, 1107, "uint8", 1),
    ROW(DownshiftBlip, 1108, "uint8", 1),
    ROW(Handbrake, 1109, "uint8", 1),
    ROW(ShiftTimer, 1112, "int16", 1),
    ROW(LockCounter, 1116, "int32", 1),
    ROW(SteerRequest, 1120, "int32", 1),
    ROW(Steer, 1124, "int32", 1),
    ROW(EngineOff, 1135, "uint8", 1),
    ROW(ForcesDisabled, 1136, "int32", 1),
    ROW(SpeedPerRPM, 1176, "float32", 8),
    ROW(DriveAccelPerNm, 1208, "float32", 8),
    ROW(DragCoefficient, 1240, "float32", 1),
    ROW(GripAveraging, 1244, "uint32", 1),
    ROW(EngineRPM, 1248, "int32", 1),
    ROW(Wheelspin, 1252, "int32", 1),
    ROW(LockedWheelCount, 1260, "int32", 1),
    ROW(SignedSpeed, 1268, "float32", 1),
    ROW(SlipRatio, 1280, "float32", 1),
    ROW(WeightTransfer, 1292, "float32", 1),
    ROW(FrontSkid, 1296, "float32", 1),
    ROW(RearSkid, 1300, "float32", 1),
    ROW(SpeedGrip, 1304, "float32", 4),
    ROW(WheelGrip, 1320, "float32", 4),
    ROW(RollingLoss, 1336, "float32", 3),
    ROW(SkidCap, 1348, "float32", 1),
    ROW(SteerFraction, 1352, "float32", 1),
    ROW(BrakeFraction, 1356, "float32", 1),
    ROW(ThrottleFraction, 1360, "float32", 1),
    ROW(WheelDamage, 1368, "float32", 4),
    ROW(SteeringDamage, 1384, "float32", 4),
    ROW(BodyDamage, 1400, "float32", 1),
    ROW(EngineDamageLevel, 1404, "float32", 1),
    ROW(AiHoldFlags, 1448, "uint8", 1),
    ROW(AiDirectionFlags, 1449, "uint8", 1),
    ROW(AiDecisionState, 1464, "int32", 1),
    ROW(AiShiftCountdown, 1496, "int32", 1),
    ROW(AiDriveBoost, 1680, "float32", 1),
    ROW(AiSpeedStretch, 1712, "float32", 1),
    ROW(AiSpeedLimit, 1764, "float32", 1),
    ROW(AiBoostLevel, 2044, "int16", 1),
    ROW(AiModeState, 2048, "int32", 1),
    ROW(AiTargetSpeed, 2052, "float32", 1),
    ROW(AiLateralPosition, 2072, "float32", 1),
    ROW(AiSpeedScale, 2076, "float32", 1),
    ROW(AiSpeed, 2080, "float32", 1),
    ROW(AiRoadSpeed, 2084, "float32", 1),
    ROW(AiLateralTarget, 2088, "float32", 1),
    ROW(AiReversing, 2100, "int32", 1),
    ROW(SpoilerPosition, 2416, "float32", 1),
  };
  // The count makes any added or dropped row show up.
  EXPECT_EQ(std::size(rows), 90u);
  int end = 0;  // the end of the previous field: fields follow each other without overlap
  const char* previous = "start";
  for (const LayoutRow& r : rows) {
    EXPECT_EQ(r.field.offset, r.offset) << r.name;
    EXPECT_EQ(r.field.type, r.type) << r.name;
    EXPECT_EQ(r.field.count, r.count) << r.name;
    // Rows must be in ascending offset order. For example, SpeedMarkTicks at 604 holds four int32,
    // ending at 620, exactly where DistanceMarkTicks starts.
    EXPECT_GE(r.field.offset, end) << r.name << " overlaps " << previous;
    end = r.field.offset + r.field.width;
    previous = r.name;
  }
  // The last field, SpoilerPosition at 2416, must end within the image.
  EXPECT_LE(end, state::ImageSize);
}

#undef ROW

}  // namespace
}  // namespace kelmor::sim
