#include "sim/player_tick.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "tick_car.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// Counts the allocations of the whole test binary, so that a test can show
// that a stretch of code made none. Every plain and array form is replaced,
// all on malloc and free, so that no pair mixes two allocators (the aligned
// forms keep the library's own pair).
namespace {
std::atomic<long> allocations{0};

void* countedAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

// GCC cannot see that these frees pair with the replaced operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (void* p = countedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = countedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kelmor::sim {
namespace {

class SimPlayerTick : public ::testing::Test {
 protected:
  void SetUp() override {
    auto car = testcars::standTextCar();
    ASSERT_TRUE(car) << car.error().message();
    rt = std::move(*car);
  }
  Runtime rt;
};

// True when a float32 field at off is NaN.
bool nanAt(const Runtime& rt, int off) { return std::isnan(rt.f(off)); }

TEST_F(SimPlayerTick, RefusesAComputerDrivenCarAndChangesNothing) {
  rt.sb(state::CarFlags, 0x02);
  rt.sb(state::ThrottleRequest, 255);
  rt.sv(state::Velocity, Vector{1, 0, 12});
  const auto before = rt.Data;
  const Status st = UpdateHumanPhysics32Hz(rt, testcars::runInput(5));
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().is(ErrPortIncomplete()));
  EXPECT_TRUE(st.error().message().ends_with(": AI dynamics selected for human callback")) << st.error().message();
  EXPECT_EQ(rt.Data, before);

  // Any other flag is a player car.
  rt.sb(state::CarFlags, 0xFD);
  EXPECT_TRUE(UpdateHumanPhysics32Hz(rt, testcars::runInput(5)));
}

TEST_F(SimPlayerTick, StoppedBranchWindsTheEngineDownToIdle) {
  rt.Parameters.SetInt(param::IdleRPM, 800);
  rt.sf(state::Uprightness, 0.8999999f);
  rt.si(state::EngineRPM, 8000);
  rt.si(state::Wheelspin, 1);
  rt.sf(state::SlipRatio, 0.4f);
  rt.sf(state::FrontSkid, 2);
  rt.sf(state::RearSkid, 3);
  const std::int32_t want[] = {7500, 7000, 6500, 6000, 5500, 5000, 4500, 4000, 3500, 3000,
                               2500, 2000, 1500, 1000, 800,  800,  800};
  std::uint32_t n = 0;
  for (std::int32_t rpm : want) {
    ASSERT_TRUE(UpdateHumanPhysics32Hz(rt, testcars::runInput(n++)));
    EXPECT_EQ(rt.RPM(), rpm) << "tick " << n;
  }
  EXPECT_EQ(rt.i(state::Wheelspin), 0);
  EXPECT_EQ(rt.f(state::SlipRatio), 0);
  EXPECT_EQ(rt.f(state::FrontSkid), 0);
  EXPECT_EQ(rt.f(state::RearSkid), 0);

  // 0.9 itself (binary32 0.8999999761581421) drives.
  rt.sf(state::Uprightness, 0.9f);
  rt.si(state::EngineRPM, 5000);
  ASSERT_TRUE(UpdateHumanPhysics32Hz(rt, testcars::runInput(n++)));
  EXPECT_NE(rt.RPM(), 4500);
}

TEST_F(SimPlayerTick, StoppedBodyDamping) {
  const double a = store(fmul(fp(0.98f), 0.95));  // StopDamping · 0.95
  struct Case {
    const char* name;
    std::uint8_t halted;
    float gate, up;
    std::int16_t airborne;
    double lateral, yaw;  // factors on the forward and lateral velocity and on the yaw rate
  } cases[] = {
      {"tipped over", 0, 0, 1, 0, a, fp(0.98f)},
      {"halted halves both factors", 1, 0, 1, 0, store(fmul(a, 0.5)), store(fmul(fp(0.98f), 0.5))},
      {"gate above 0.2", 0, 0.21f, 1, 0, 1, 1},
      {"gate at 0.2", 0, 0.2f, 1, 0, a, fp(0.98f)},
      {"frame upside down", 0, 0, 0.4f, 0, 1, 1},
      {"airborne", 0, 0, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    rt.sf(state::Uprightness, c.halted != 0 ? 1.0f : 0.5f);
    rt.sb(state::Halted, c.halted);
    rt.sf(state::DampingGate, c.gate);
    Matrix s = Matrix::Identity();
    s.at(1, 1) = c.up;
    rt.sm(state::StopOrientation, s);
    rt.sw(state::Airborne, c.airborne);
    rt.sv(state::Velocity, Vector{2, 3, 10});
    rt.sv(state::AngularVelocity, Vector{0.5f, 1, 0.25f});
    ASSERT_TRUE(UpdateHumanPhysics32Hz(rt, testcars::runInput(0)));
    EXPECT_EQ(rt.vec(state::Velocity).x, store(fmul(2, c.lateral))) << c.name;
    EXPECT_EQ(rt.vec(state::Velocity).z, store(fmul(10, c.lateral))) << c.name;
    EXPECT_EQ(rt.vec(state::Velocity).y, 3) << c.name;
    EXPECT_EQ(rt.vec(state::AngularVelocity).y, store(c.yaw)) << c.name;
    EXPECT_EQ(rt.vec(state::AngularVelocity).x, 0.5f) << c.name;
  }
}

TEST_F(SimPlayerTick, BeforeTheStartTheWheelsSeeACarAtRest) {
  // Rolling at 20 m/s in first gear with the brake held (controls not
  // live): before the start the force step sees no motion, so neither the
  // brake nor the tyres act on the car.
  for (bool started : {false, true}) {
    SetUp();
    rt.sb(state::Gear, 2);
    rt.sb(state::GearRequest, 2);
    rt.sv(state::Velocity, Vector{0, 0, 20});
    TickInput in = testcars::runInput(10);
    in.ControlsLive = false;
    in.StartTick = started ? 0 : 100;
    ASSERT_TRUE(UpdateHumanPhysics32Hz(rt, in));
    if (started) {
      EXPECT_LT(rt.vec(state::Velocity).z, 19.8f);
      EXPECT_EQ(rt.f(state::SignedSpeed), 20);
    } else {
      EXPECT_EQ(rt.vec(state::Velocity).z, 20);
      EXPECT_EQ(rt.f(state::SignedSpeed), 0);
      EXPECT_EQ(rt.vec(state::Acceleration), (Vector{}));
    }
  }
}

TEST_F(SimPlayerTick, SlipAndSignedSpeed) {
  struct Case {
    float vx, vz;
    double slip, speed;
  } cases[] = {
      {3, -10, fdiv(3, -10), -store(std::sqrt(109.0))},
      {1, 4, 0, store(std::sqrt(17.0))},
      {1, 5, 0, store(std::sqrt(26.0))},  // |vz| must exceed 5
      {-2, 8, -0.25, store(std::sqrt(68.0))},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rt.sv(state::LocalVelocity, Vector{c.vx, 7, c.vz});  // the vertical part does not count
    updateSlipAndSignedSpeed(rt);
    EXPECT_EQ(rt.f(state::SlipRatio), store(c.slip)) << c.vx << " " << c.vz;
    EXPECT_EQ(rt.f(state::SignedSpeed), c.speed) << c.vx << " " << c.vz;
  }
}

TEST_F(SimPlayerTick, SpeedMarksAndRunStart) {
  TickInput in;
  auto at = [&](std::uint32_t tick, float vz) {
    in.Tick = tick;
    rt.sv(state::LocalVelocity, Vector{0, 0, vz});
    updateHumanAccelerationStats(rt, in);
  };
  at(10, 0.4f);
  EXPECT_EQ(rt.i(state::RunStartTick), 10);
  at(20, 27.0f);  // past 26.79 only
  at(30, 45.0f);  // past all four in one tick
  at(40, 30.0f);  // slower again: nothing is cleared
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[0]), 10);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[1]), 20);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[2]), 20);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[3]), 20);
  EXPECT_EQ(rt.i(state::RunStartTick), 10);
  at(50, -0.49f);  // below 0.5 either way: the run starts again
  EXPECT_EQ(rt.i(state::RunStartTick), 50);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[1]), 20);

  // Exactly at a threshold counts; a race in progress freezes everything.
  SetUp();
  at(0, 0);
  at(8, 26.790000915527344f);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[0]), 8);
  EXPECT_EQ(rt.i(state::SpeedMarkTicks[1]), 0);
  rt.si(state::RaceState, 1);
  at(12, 0);
  EXPECT_EQ(rt.i(state::RunStartTick), 0);
}

TEST_F(SimPlayerTick, DistanceMarks) {
  // One tick at 0.5 m/s adds exactly 1/64 m. The mile is compared at binary64
  // precision: the binary32 just below 1609.3 does not reach it.
  struct Case {
    float before;
    double after;
    std::int32_t quarter, mile, kilometre;
  } cases[] = {
      {1609.2843017578125f, 1609.2999267578125, 6, 0, 6},
      {1609.2844238281250f, 1609.300048828125, 6, 6, 6},
      {402.28436279296875f, 402.29998779296875, 6, 0, 0},
      {402.28424072265625f, 402.29986572265625, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    rt.si(state::RunStartTick, 4);
    rt.sf(state::Distance, c.before);
    rt.sv(state::LocalVelocity, Vector{0, 0, 0.5f});
    TickInput in;
    in.Tick = 10;
    updateHumanAccelerationStats(rt, in);
    EXPECT_EQ(rt.f(state::Distance), c.after) << c.before;
    EXPECT_EQ(rt.i(state::DistanceMarkTicks[0]), c.quarter) << c.before;
    EXPECT_EQ(rt.i(state::DistanceMarkTicks[2]), c.mile) << c.before;
    EXPECT_EQ(rt.i(state::DistanceMarkTicks[3]), c.kilometre) << c.before;
  }

  // Distance counts the whole body velocity, sideways and vertical too.
  SetUp();
  rt.sv(state::LocalVelocity, Vector{3, 0, 4});
  TickInput in;
  updateHumanAccelerationStats(rt, in);
  EXPECT_EQ(rt.f(state::Distance), 5.0 / 32);
}

// Full throttle from rest for the given number of physics ticks.
struct FullThrottleRun {
  Runtime rt;
  std::vector<float> speed;     // forward speed after each tick
  std::vector<float> distance;  // Distance after each tick
};

FullThrottleRun accelerate(int ticks) {
  FullThrottleRun run;
  auto car = testcars::standTextCar();
  EXPECT_TRUE(car) << car.error().message();
  if (!car) return run;
  run.rt = std::move(*car);
  for (int n = 0; n < ticks; ++n) {
    const Status st = testcars::fullThrottleTick(run.rt, static_cast<std::uint32_t>(n));
    EXPECT_TRUE(st) << st.error().message();
    run.speed.push_back(run.rt.vec(state::LocalVelocity).z);
    run.distance.push_back(run.rt.f(state::Distance));
  }
  return run;
}

TEST(SimPlayerRun, AcceleratesFromRestUnderFullThrottle) {
  constexpr int kTicks = 32 * 60;
  const FullThrottleRun run = accelerate(kTicks);
  ASSERT_EQ(run.speed.size(), static_cast<std::size_t>(kTicks));

  // Faster every second, and further every tick once rolling.
  for (int s = 1; s < 60; ++s) EXPECT_GT(run.speed[32 * s], run.speed[32 * (s - 1)]) << "second " << s;
  for (int n = 40; n < kTicks; ++n) ASSERT_GT(run.distance[n], run.distance[n - 1]) << "tick " << n;

  // A plausible car: about 60 mph within 4 to 10 s, a quarter mile within
  // 12 to 20 s, and a top speed near its drag calibration speed of 70 m/s.
  const Runtime& rt = run.rt;
  const std::int32_t sixty = rt.i(state::SpeedMarkTicks[0]);
  const std::int32_t quarter = rt.i(state::DistanceMarkTicks[0]);
  EXPECT_GT(sixty, 4 * 64);
  EXPECT_LT(sixty, 10 * 64);
  EXPECT_GT(quarter, 12 * 64);
  EXPECT_LT(quarter, 20 * 64);
  EXPECT_GT(run.speed.back(), 60);
  EXPECT_LT(run.speed.back(), 72);
  EXPECT_GE(rt.Gear(), 6);
  EXPECT_LE(rt.RPM(), rt.Parameters.Int(param::RedlineRPM));

  // Nothing is NaN or infinite in the state the physics keeps.
  const int floats[] = {state::Velocity.offset,          state::Velocity.offset + 4,     state::Velocity.offset + 8,
                        state::AngularVelocity.offset,   state::AngularVelocity.offset + 4,
                        state::Acceleration.offset,      state::Acceleration.offset + 8, state::LocalAcceleration.offset + 8,
                        state::LocalVelocity.offset + 8, state::SignedSpeed.offset,      state::SlipRatio.offset,
                        state::WeightTransfer.offset,    state::FrontSkid.offset,        state::RearSkid.offset,
                        state::Distance.offset,          state::SpeedGrip[2].offset,     state::WheelGrip[3].offset,
                        state::EngineDamageLevel.offset};
  for (int off : floats) {
    EXPECT_FALSE(nanAt(rt, off)) << "offset " << off;
    EXPECT_TRUE(std::isfinite(rt.f(off))) << "offset " << off;
  }
  // The car drives straight: no sideways motion or yaw appears.
  EXPECT_EQ(rt.vec(state::Velocity).x, 0);
  EXPECT_EQ(rt.vec(state::AngularVelocity).y, 0);
}

TEST(SimPlayerRun, TwoRunsGiveBitIdenticalStateImages) {
  const FullThrottleRun a = accelerate(32 * 20);
  const FullThrottleRun b = accelerate(32 * 20);
  EXPECT_EQ(a.rt.Data, b.rt.Data);
  EXPECT_GT(a.rt.vec(state::Velocity).z, 30);
}

TEST(SimPlayerRun, TheTickAllocatesNothing) {
  auto car = testcars::standTextCar();
  ASSERT_TRUE(car) << car.error().message();
  Runtime rt = std::move(*car);
  const long before = allocations.load();
  bool ok = true;
  for (std::uint32_t n = 0; n < 32 * 30; ++n) ok = testcars::fullThrottleTick(rt, n).has_value() && ok;
  const long after = allocations.load();
  EXPECT_TRUE(ok);
  EXPECT_EQ(after - before, 0);
  // The count does see an allocation.
  auto probe = std::make_unique<Runtime>();
  EXPECT_EQ(allocations.load() - after, 1);
  EXPECT_GT(rt.vec(state::Velocity).z, 20);  // the loop really drove
}

}  // namespace
}  // namespace kelmor::sim
