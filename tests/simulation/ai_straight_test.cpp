#include "simulation/ai_straight.h"

#include "run_cars.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "simulation/stand_runtime.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;

sim::TickInput runInput(std::uint32_t tick) {
  sim::TickInput in;
  in.Tick = tick;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return in;
}

// The ZRK twin on a level dry road, manual gearbox.
sim::Runtime zrkStand() {
  const carp::Document chassis = testcars::carpText();
  auto stand = standRuntime(false, false, testcars::physicsOf(testcars::zrkCar(), &chassis), {});
  EXPECT_TRUE(stand);
  return stand ? stand->runtime : sim::Runtime{};
}

// The CARP test car as a computer driver's car.
sim::Runtime carpAIStand() {
  auto stand = standRuntime(true, true, testcars::physicsOf(testcars::txtCar()), {});
  EXPECT_TRUE(stand);
  sim::Runtime rt = stand ? stand->runtime : sim::Runtime{};
  rt.sb(state::CarFlags, 9);
  rt.sb(state::Gear, 2);
  rt.sb(state::GearRequest, 2);
  return rt;
}

const sim::AiDriverTraits expert{2, 2, 2};

aiStraight driver(bool standingStart, int spd) {
  aiStraight ai;
  ai.standingStart = standingStart;
  ai.spd = spd;
  return ai;
}

TEST(SimulationAIStraight, SkillByDifficulty) {
  struct Case {
    std::int32_t difficulty, skill, effective;
  } cases[] = {{0, 0, 0}, {0, 2, 1}, {1, 0, 0}, {1, 2, 2}, {2, 0, 1}, {2, 2, 2},
               {3, 0, 1}, {3, 2, 2}, {7, -1, 0}, {-1, 5, 2}};
  for (const Case& c : cases) EXPECT_EQ(clampAISkill(c.difficulty, c.skill), c.effective) << c.difficulty << "/" << c.skill;
}

TEST(SimulationAIStraight, IdealRoadAndVirtualRoad) {
  const sim::TrackAiProfile open = idealRoadProfile(255);
  EXPECT_EQ(open.SpeedBytes, std::vector<std::uint8_t>{255});
  EXPECT_EQ(open.BandBytes, std::vector<std::uint8_t>{0x70});
  EXPECT_EQ(open.LateralTargets, std::vector<float>{0});
  EXPECT_FALSE(open.Defaults);
  auto sample = open.At(0);
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->Band, 7);
  EXPECT_EQ(sample->Speed, 255);
  EXPECT_EQ(idealRoadProfile(300).SpeedBytes, std::vector<std::uint8_t>{44});  // the low byte

  const frd::Track& road = standVirtualRoad();
  ASSERT_EQ(road.VRoad.size(), 3u);
  for (const frd::VRoadBlock& b : road.VRoad) {
    EXPECT_EQ(b.Right, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(b.Forward, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(b.RefPt, (std::array<float, 3>{0, 0, 0}));
  }
}

TEST(SimulationAIStraight, PedalsHoldThePace) {
  // Difficulty 3 at pace 30 on dry tarmac: an expert's speed scale (1.05)
  // is capped at 1, so the target is 30 m/s.
  struct Case {
    double v;
    int throttle, brake;
  } cases[] = {{29.9, 102, 0}, {30.3, 0, 255}, {30, 0, 0}, {29.75, 255, 0}, {20, 255, 0}, {30.1, 0, 102}};
  for (const Case& c : cases) {
    sim::Runtime rt = zrkStand();
    aiStraight ai = driver(true, 30);
    ASSERT_TRUE(ai.zrkPedals(rt, 3, expert, c.v, runInput(0)));
    EXPECT_EQ(rt.b(state::ThrottleRequest), c.throttle) << c.v;
    EXPECT_EQ(rt.b(state::BrakeRequest), c.brake) << c.v;
  }

  sim::Runtime rt = zrkStand();
  aiStraight ai = driver(true, 30);
  const Status bad = ai.zrkPedals(rt, 4, expert, 10, runInput(0));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "invalid AI difficulty 4");
}

// Throttle minus brake of a ZRK driver at speed v and pace spd, with the
// given top speed (record 15).
int pedalBalance(std::int32_t difficulty, int spd, double topSpeed, double v) {
  sim::Runtime rt = zrkStand();
  rt.Parameters.SetFloat(param::TopSpeed, topSpeed);
  aiStraight ai = driver(true, spd);
  EXPECT_TRUE(ai.zrkPedals(rt, difficulty, expert, v, runInput(0)));
  return rt.b(state::ThrottleRequest) - rt.b(state::BrakeRequest);
}

TEST(SimulationAIStraight, PaceStretchAndDifficultyCap) {
  // The stretch sets in once record 15 passes 67.0545 + 1 / 0.0457742 =
  // 88.9 m/s: pace 100 stays 100 below it and is pulled up above it.
  EXPECT_LT(pedalBalance(3, 100, 88.8, 100.05), 0);
  EXPECT_GT(pedalBalance(3, 100, 89.5, 100.05), 0);
  // Difficulty 3 is never capped by the top speed; difficulty 0 at 83 %
  // of it (0.83 × 50 = 41.5 m/s), and then scaled by its speed factors
  // (0.95 × 0.83): a target of 32.72 m/s.
  EXPECT_EQ(pedalBalance(3, 60, 50, 59.7), 255);
  EXPECT_EQ(pedalBalance(3, 60, 50, 60.3), -255);
  EXPECT_EQ(pedalBalance(0, 60, 50, 33), -255);
  EXPECT_EQ(pedalBalance(0, 60, 50, 32.4), 255);
  for (double v : {30.0, 32.6, 32.7, 32.75, 32.8}) {
    EXPECT_EQ(pedalBalance(0, 60, 50, v), pedalBalance(0, 200, 50, v)) << v;
  }
  EXPECT_NE(pedalBalance(0, 40, 50, 32.4), 255);  // below the cap the pace itself counts
}

TEST(SimulationAIStraight, CarpDriverAccelerationFromTheTable) {
  // From standstill on dry tarmac an expert of difficulty 2 drives with the
  // first entry of the AI acceleration table: 9 m/s².
  sim::Runtime rt = carpAIStand();
  aiStraight ai = driver(true, 255);
  Result<double> a = ai.acceleration(rt, 2, expert, 0, 0, runInput(2));
  ASSERT_TRUE(a) << a.error().message();
  EXPECT_EQ(*a, 9);
  EXPECT_TRUE(ai.decided);
  EXPECT_EQ(ai.profile, idealRoadProfile(255));
  EXPECT_EQ(rt.i(state::AiProgress), 0);
  EXPECT_EQ(rt.f(state::AiSpeedStretch), static_cast<float>((70 - 67.0545) * 0.045774224105044226));
  EXPECT_EQ(rt.Contact.SegmentIndex, 0);

  // Progress in units of 5 m from a standing start, 101 on a rolling start.
  a = ai.acceleration(rt, 2, expert, 3, 52, runInput(4));
  ASSERT_TRUE(a);
  EXPECT_EQ(rt.i(state::AiProgress), 10);
  aiStraight rolling = driver(false, 255);
  sim::Runtime rt2 = carpAIStand();
  ASSERT_TRUE(rolling.acceleration(rt2, 2, expert, 20, 0, runInput(2)));
  EXPECT_EQ(rt2.i(state::AiProgress), 101);
  EXPECT_EQ(rt2.f(state::AiSpeed), 20);
  EXPECT_EQ(rt2.f(state::AiRoadSpeed), 20);
  EXPECT_EQ(rt2.vec(state::LocalVelocity).z, 20);

  // A slower difficulty takes the same table at a lower skill.
  sim::Runtime rt3 = carpAIStand();
  aiStraight easy = driver(true, 255);
  a = easy.acceleration(rt3, 0, expert, 0, 0, runInput(2));
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, static_cast<float>(sim::fmul(9, 0.99)));

  // Above the low-speed limit the road forces drive it, toward its target.
  sim::Runtime rt4 = carpAIStand();
  aiStraight fast = driver(true, 255);
  a = fast.acceleration(rt4, 2, expert, 30, 100, runInput(2));
  ASSERT_TRUE(a) << a.error().message();
  EXPECT_GT(*a, 0);
  // A paced driver well above its pace brakes.
  sim::Runtime rt5 = carpAIStand();
  aiStraight paced = driver(true, 20);
  a = paced.acceleration(rt5, 2, expert, 40, 100, runInput(2));
  ASSERT_TRUE(a);
  EXPECT_LT(*a, 0);
}

}  // namespace
}  // namespace kelmor::simulation
