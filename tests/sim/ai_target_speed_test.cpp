/*
 * Checks the AI speed pipeline case by case: when a car takes an AI decision, the difficulty,
 * driver, surface and race-balance factors, how UpdateAiTargetSpeed turns a track profile and
 * these factors into the stored target speed and speed scale, and the per-track reference speed.
 * Each test builds a fresh Runtime from the shared test car and writes only the state the case
 * depends on. Results are compared exactly, so expected values repeat the float and double
 * rounding steps the code performs. The failure tests also pin which state slots are already
 * written when an error returns, which fixes the order of the steps inside UpdateAiTargetSpeed.
 */
#include "sim/ai_target_speed.h"

#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/track_ai_profile.h"
#include "test_cars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::ExpectPerSurfaceAndWeather;
using testcars::SurfaceRun;
using testcars::newCar;

// A car on dry asphalt (material 1) with the given top speed (record 15).
Runtime carWithTopSpeed(float topSpeed) {
  Runtime rt = newCar(carpCar());
  rt.Parameters.SetFloat(param::TopSpeed, topSpeed);
  return rt;
}

// A profile of one speed byte shared by segments 0 and 1.
TrackAiProfile oneByteProfile(std::uint8_t speed) {
  TrackAiProfile p;
  // With one speed byte, segments 0 and 1 both read it; segment 2 is rejected, as the failure test
  // shows.
  p.SpeedBytes = {speed};
  p.BandBytes = {0x70, 0x70};
  p.LateralTargets = {0, 0};
  return p;
}

// A decision whose speed scale is 1 (assist bit 4), so that the target speed
// shows the capped profile speed.
AiDecisionInput unscaledDecision(const TrackAiProfile* profile, std::int32_t difficulty) {
  AiDecisionInput d;
  d.Profile = profile;
  d.StepInput.Difficulty = difficulty;
  d.StepInput.RaceMode = 1;
  // Tests built on this helper expect AiSpeedScale to be exactly 1, so driver, track and surface
  // factors do not show in the target.
  d.StepInput.AssistFlags = 0x10;
  return d;
}

TEST(SimAiDecisionCadence, EveryFourthPhysicsTickShiftedByTheCarSlot) {
  struct Case {
    std::int32_t carIndex;
    std::vector<std::uint32_t> decisionTicks;
  };
  // The expected ticks fit (tick + 2 · index) mod 8 being 0 or 1. Slot 1 gives 6 and 7, and index
  // −1 gives 2 and 3, so a negative index wraps instead of failing.
  const Case cases[] = {{0, {0, 1, 8, 9}}, {1, {6, 7, 14, 15}}, {2, {4, 5, 12, 13}}, {-1, {2, 3, 10, 11}}};
  for (const Case& c : cases) {
    Runtime rt = newCar(carpCar());
    rt.si(state::CarIndex, c.carIndex);
    std::vector<std::uint32_t> seen;
    for (std::uint32_t tick = 0; tick < 16; ++tick) {
      if (ShouldUpdateAiDecision(rt, tick)) seen.push_back(tick);
    }
    EXPECT_EQ(seen, c.decisionTicks) << "car index " << c.carIndex;
    // After calls on and off the cadence, AiDecisionState stays at 1.
    EXPECT_EQ(rt.i(state::AiDecisionState), 1);
  }
}

TEST(SimAiDecisionCadence, AHoldSuppressesDecisionsAndItsEndDecidesAtOnce) {
  Runtime rt = newCar(carpCar());
  // A fresh car starts in state 0 and still decides on its first decision tick.
  EXPECT_EQ(rt.i(state::AiDecisionState), 0);
  EXPECT_TRUE(ShouldUpdateAiDecision(rt, 0));
  // While hold bit 0 is set, every call returns false and sets state 2, even on ticks the cadence
  // would pick.
  rt.sb(state::AiHoldFlags, 0x01);
  for (std::uint32_t tick : {8u, 9u, 16u}) {  // decision ticks, all held
    EXPECT_FALSE(ShouldUpdateAiDecision(rt, tick)) << tick;
    EXPECT_EQ(rt.i(state::AiDecisionState), 2);
  }
  rt.sb(state::AiHoldFlags, 0xFE);  // only bit 0 is the hold
  EXPECT_TRUE(ShouldUpdateAiDecision(rt, 2));  // not a decision tick, but the hold just ended
  EXPECT_EQ(rt.i(state::AiDecisionState), 1);
  // The immediate decision happens once: state is back to 1, so tick 2 is judged by the cadence
  // alone again.
  EXPECT_FALSE(ShouldUpdateAiDecision(rt, 2));  // back to the cadence
  EXPECT_TRUE(ShouldUpdateAiDecision(rt, 8));
}

TEST(SimAiTargetSpeed, DifficultyFractions) {
  // Exact comparison: difficulties 0, 1 and 2 must return exactly these float constants.
  EXPECT_EQ(*AiDifficultySpeedScale(0), 0.83f);
  EXPECT_EQ(*AiDifficultySpeedScale(1), 0.88f);
  EXPECT_EQ(*AiDifficultySpeedScale(2), 0.95f);
  // Out-of-range difficulties on either side are errors whose message carries the value, not
  // clamped levels.
  for (std::int32_t d : {3, -1, 100}) {
    auto k = AiDifficultySpeedScale(d);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error().message(), "invalid AI difficulty " + std::to_string(d));
  }
}

// Base pace in race mode 1 is 0.91, 0.95 or 1.05 for skill 0, 1 or 2, and in race mode 2 it is
// 0.95, 1.0 or 1.1. With control style 0 the tick picks a phase: 128 multiplies by 1.05, 384 by
// 0.95, and 0 and 256 by 1. 640 behaves like 128, fitting (tick / 128) mod 4. Aggression 0 or 1
// then multiplies by 0.95 or 0.97.
TEST(SimAiTargetSpeed, DriverScaleBySkillRaceModeControlStyleAndAggression) {
  struct Case {
    std::int32_t skill, raceMode, controlStyle, aggression;
    std::uint32_t tick;
    float want;
  };
  // The binary64 factors 1.05, 0.95 and 0.97 are applied to the binary32
  // base and rounded once to binary32.
  const Case cases[] = {
      {0, 1, 1, 2, 0, 0.91f},
      {0, 2, 1, 2, 0, 0.95f},
      {1, 1, 1, 2, 0, 0.95f},
      {1, 2, 1, 2, 0, 1.0f},
      {2, 1, 1, 2, 0, 1.05f},
      {2, 2, 1, 2, 0, 1.1f},
      {7, 0, 2, 5, 0, 1.05f},  // any other skill counts as 2
      {1, 1, 0, 2, 128, static_cast<float>(static_cast<double>(0.95f) * 1.05)},
      {1, 1, 0, 2, 384, static_cast<float>(static_cast<double>(0.95f) * 0.95)},
      {1, 1, 0, 2, 256, 0.95f},  // phases 0 and 2 keep the pace
      {1, 1, 1, 2, 128, 0.95f},  // the cycle needs control style 0
      {2, 1, 1, 0, 0, static_cast<float>(static_cast<double>(1.05f) * 0.95)},
      {2, 1, 1, 1, 0, static_cast<float>(static_cast<double>(1.05f) * 0.97)},
      {1, 2, 0, 1, 128 + 512, static_cast<float>(static_cast<double>(static_cast<float>(1.05)) * 0.97)},
  };
  // The last case rounds the phase product 1.0 · 1.05 to float before the 0.97 aggression factor.
  // This shows that each factor is applied to a float result in turn.
  for (const Case& c : cases) {
    AiDecisionInput d;
    d.StepInput.EffectiveSkill = c.skill;
    d.StepInput.RaceMode = c.raceMode;
    d.StepInput.Tick = c.tick;
    d.Traits = {0, c.controlStyle, c.aggression};
    d.StepInput.Traits = {0, 1, 2};  // the decision's own traits are the ones read
    EXPECT_EQ(AiDriverSpeedScale(d), c.want) << c.skill << " " << c.raceMode << " " << c.controlStyle << " "
                                             << c.aggression << " " << c.tick;
  }
}

TEST(SimAiTargetSpeed, SurfaceScaleByMaterialAndWeather) {
  Runtime rt = newCar(carpCar());
  struct Case {
    std::int32_t surface, weather;
    float want;
  };
  // For example, material 8 gives 0.6 dry and 0.45 in weather 2, and material 3 in weather 1 gives
  // 0.783.
  const Case cases[] = {{8, 2, 0.45f}, {8, 0, 0.6f}, {3, 1, 0.783f}, {6, 2, 0.6f}, {23, 1, 0.87f}, {0, 0, 1.0f}};
  for (const Case& c : cases) {
    rt.si(state::SurfaceIndex, c.surface);
    rt.si(state::Weather, c.weather);
    EXPECT_EQ(*AiSurfaceSpeedScale(rt), c.want) << c.surface << "/" << c.weather;
  }
  rt.si(state::SurfaceIndex, 8);
  rt.si(state::Weather, 2);
  // A GripAveraging of 7 moves material 8 in weather 2 from 0.45 to 0.725, so the scale depends on
  // this slot as well as on material and weather.
  rt.su(state::GripAveraging, 7);
  EXPECT_EQ(*AiSurfaceSpeedScale(rt), 0.725f);

  // Valid input is material 0..23 and weather 0..2. A value one step outside on either side fails,
  // and the message names both values.
  const std::pair<std::int32_t, std::int32_t> bad[] = {{24, 0}, {1, 3}, {-1, 0}, {0, -2}};
  for (auto [surface, weather] : bad) {
    rt.si(state::SurfaceIndex, surface);
    rt.si(state::Weather, weather);
    auto s = AiSurfaceSpeedScale(rt);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(),
              "invalid AI speed surface " + std::to_string(surface) + "/" + std::to_string(weather));
  }
}

// The surface speed table as the game's data lists it: runs of materials
// sharing one row of three weathers.
TEST(SimAiTargetSpeed, SurfaceSpeedTableEntryByEntry) {
  // In each run, the weather 1 and 2 entries are 0.87 and 0.75 of the dry entry, e.g. 0.9 gives
  // 0.783 and 0.675.
  const SurfaceRun runs[] = {
      {0, 2, 1, 0.87f, 0.75f},       {3, 3, 0.9f, 0.783f, 0.675f},  {4, 5, 1, 0.87f, 0.75f},
      {6, 6, 0.8f, 0.696f, 0.6f},    {7, 7, 1, 0.87f, 0.75f},       {8, 8, 0.6f, 0.522f, 0.45f},
      {9, 9, 0.9f, 0.783f, 0.675f},  {10, 12, 1, 0.87f, 0.75f},     {13, 13, 0.9f, 0.783f, 0.675f},
      {14, 14, 1, 0.87f, 0.75f},     {15, 15, 0.9f, 0.783f, 0.675f}, {16, 23, 1, 0.87f, 0.75f},
  };
  Runtime rt = newCar(carpCar());
  // The count 24 · 3 asserts that each of materials 0..23 was compared in each of weathers 0..2.
  EXPECT_EQ(ExpectPerSurfaceAndWeather(rt, runs, AiSurfaceSpeedScale), 24 * 3);
}

// Every row of the race balance table: with the two cars side by side in
// the standings (closeness 1) and the rival not leading, a car exactly one
// gap ahead gets the ahead factor and one a step short of it none; the
// same behind. The gaps count in units of 0.21666… progress, truncated.
TEST(SimAiTargetSpeed, RaceBalanceTableRowByRow) {
  struct Row {
    float aheadFactor, aheadGap, behindFactor, behindGap;
  };
  const Row rows[7] = {
      {-0.3f, 80, 0, 150},    {-0.25f, 90, 0.05f, 140}, {-0.2f, 100, 0.1f, 130}, {-0.15f, 110, 0.15f, 120},
      {-0.1f, 120, 0.2f, 100}, {-0.05f, 130, 0.25f, 90}, {0, 140, 0.3f, 80},
  };
  // Both cars share place 3, so closeness is 1 and a row's factor applies unscaled; the rival is
  // not in place 1.
  auto balance = [](std::int32_t index, std::int32_t ownProgress, std::int32_t rivalProgress) {
    Runtime own = newCar(carpCar());
    Runtime rival = newCar(carpCar());
    own.si(state::RacePosition, 3);
    rival.si(state::RacePosition, 3);
    own.si(state::AiProgress, ownProgress);
    rival.si(state::AiProgress, rivalProgress);
    AiDecisionInput d;
    d.Rival = &rival;
    d.BalanceEnabled = 1;
    d.CarCount = 8;
    d.BalanceIndex = index;
    return *AiRaceBalanceMultiplier(own, d);
  };
  for (std::int32_t index = 0; index < 7; ++index) {
    const Row& row = rows[index];
    // Row 0's ahead gap 80 gives 80 · 0.21666… = 17.33, which truncates to 17. Progress 1017
    // against 1000 is therefore the first to get −0.3, and 1016 gets 1.
    const auto ahead = static_cast<std::int32_t>(static_cast<double>(row.aheadGap) * 0.21666666666666667);
    const auto behind = static_cast<std::int32_t>(static_cast<double>(row.behindGap) * 0.21666666666666667);
    // The factor is added to 1, so ahead factors slow the car and behind factors speed it up.
    EXPECT_EQ(balance(index, 1000 + ahead, 1000), 1.0f + row.aheadFactor) << index;
    EXPECT_EQ(balance(index, 1000 + ahead - 1, 1000), 1.0f) << index;
    EXPECT_EQ(balance(index, 1000 - behind, 1000), 1.0f + row.behindFactor) << index;
    EXPECT_EQ(balance(index, 1000 - behind + 1, 1000), 1.0f) << index;
  }
}

TEST(SimAiTargetSpeed, RaceBalanceWithoutARivalIsOneAndTheIndexIsAlwaysChecked) {
  Runtime rt = newCar(carpCar());
  AiDecisionInput d;
  d.BalanceEnabled = 1;
  d.CarCount = 8;
  // Without a Rival the result is 1 for every valid index, but the index is still validated.
  for (std::int32_t index = 0; index <= 6; ++index) {
    d.BalanceIndex = index;
    EXPECT_EQ(*AiRaceBalanceMultiplier(rt, d), 1.0) << index;
  }
  for (std::int32_t index : {7, -1}) {
    d.BalanceIndex = index;
    auto b = AiRaceBalanceMultiplier(rt, d);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().message(), "invalid AI balance index");
  }
}

// Behind the leader at index 6: places 3 and 1 differ by 2, so closeness is 1 − 2/8 = 0.75 and the
// 0.3 behind factor becomes 0.225. It is doubled because the rival is in place 1, giving 1.45, and
// handling level 2 caps this at 1.05. Eight places apart gives 1 even with 12 cars, and so does an
// own place of 0 or above the car count.
TEST(SimAiTargetSpeed, RaceBalanceAgainstARival) {
  struct Case {
    const char* name;
    std::int32_t index, ownPosition, rivalPosition, ownProgress, rivalProgress, handlingLevel, carCount;
    float want;
  };
  // Gap 80 · 0.21666… = 17.33 truncates to 17; closeness 1 − |places| / 8.
  const Case cases[] = {
      {"far ahead, same place", 0, 2, 2, 300, 100, 0, 8, 1.0f - 0.3f},
      {"ahead within the gap", 0, 2, 2, 116, 100, 0, 8, 1.0f},
      {"ahead by exactly the gap", 0, 2, 2, 117, 100, 0, 8, 1.0f - 0.3f},
      {"behind the leader", 6, 3, 1, 100, 200, 0, 8, 1.0f + 2.0f * (0.3f * 0.75f)},
      {"behind within the gap", 6, 3, 1, 184, 200, 0, 8, 1.0f},
      {"boost capped by the handling level", 6, 3, 1, 100, 200, 2, 8, 1.05f},
      {"eight places apart", 6, 10, 2, 100, 200, 0, 12, 1.0f},
      {"own place outside the field", 6, 9, 1, 100, 200, 0, 8, 1.0f},
      {"own place zero", 6, 0, 1, 100, 200, 0, 8, 1.0f},
      {"equal progress counts as behind", 4, 2, 3, 50, 50, 0, 8, 1.0f},
  };
  for (const Case& c : cases) {
    Runtime own = newCar(carpCar());
    Runtime rival = newCar(carpCar());
    own.si(state::RacePosition, c.ownPosition);
    own.si(state::AiProgress, c.ownProgress);
    rival.si(state::RacePosition, c.rivalPosition);
    rival.si(state::AiProgress, c.rivalProgress);
    AiDecisionInput d;
    d.Rival = &rival;
    d.BalanceEnabled = 1;
    d.CarCount = c.carCount;
    d.BalanceIndex = c.index;
    d.StepInput.HandlingLevel = c.handlingLevel;
    EXPECT_EQ(*AiRaceBalanceMultiplier(own, d), c.want) << c.name;
    // With BalanceEnabled cleared, every case gives exactly 1.
    d.BalanceEnabled = 0;
    EXPECT_EQ(*AiRaceBalanceMultiplier(own, d), 1.0) << c.name;
  }
}

// A Defaults profile supplies 64 and the result is the smaller of that and the cap. The cap is top
// speed times the difficulty fraction, or the top speed itself at full pace.
TEST(SimAiTargetSpeed, DefaultProfileIsCappedByTopSpeedAndDifficulty) {
  TrackAiProfile profile;
  profile.Defaults = true;
  struct Case {
    float topSpeed;
    std::int32_t difficulty;
    bool fullPace;
    float want;
  };
  const Case cases[] = {
      {85, 1, false, 64},      // cap 85 · 0.88 = 74.8 leaves 64
      {70, 1, false, 61.6f},   // cap 70 · 0.88
      {70, 0, false, static_cast<float>(70.0 * static_cast<double>(0.83f))},
      {60, 2, true, 60},       // full pace: the cap is the top speed itself
  };
  for (const Case& c : cases) {
    Runtime rt = carWithTopSpeed(c.topSpeed);
    AiDecisionInput d = unscaledDecision(&profile, c.difficulty);
    d.StepInput.FullPace = c.fullPace;
    ASSERT_TRUE(UpdateAiTargetSpeed(rt, d));
    EXPECT_EQ(rt.f(state::AiTargetSpeed), c.want) << c.topSpeed << " " << c.difficulty;
    EXPECT_EQ(rt.f(state::AiSpeedScale), 1.0);
  }
  // The double 85 times the widened 0.88f fraction, rounded to float, is exactly 74.8f, which is
  // why the first case's cap lands above 64.
  EXPECT_EQ(static_cast<float>(fmul(85, fp(0.88f))), 74.8f);
}

TEST(SimAiTargetSpeed, SpeedsAboveThePaceScaleAreStretched) {
  struct Case {
    std::uint8_t speed;
    float stretch;
    float want;
  };
  // The cases fit speeds above 67.0545 being stretched: 70 gives 67.0545 + 2.9455 · 1.5 =
  // 71.47275, and 255 with stretch 2 gives 442.9455. 67 is below the threshold and is unchanged,
  // as is any speed with stretch 1.
  const Case cases[] = {{70, 1.5f, 71.47275f}, {67, 1.5f, 67}, {70, 1.0f, 70}, {255, 2.0f, 442.9455f}};
  for (const Case& c : cases) {
    TrackAiProfile profile = oneByteProfile(c.speed);
    // Top speed 1000 at full pace keeps the cap from hiding the stretch.
    Runtime rt = carWithTopSpeed(1000);
    rt.sf(state::AiSpeedStretch, c.stretch);
    rt.Contact.SegmentIndex = 1;
    AiDecisionInput d = unscaledDecision(&profile, 2);
    d.StepInput.FullPace = true;
    ASSERT_TRUE(UpdateAiTargetSpeed(rt, d));
    EXPECT_EQ(rt.f(state::AiTargetSpeed), c.want) << int{c.speed} << " " << c.stretch;
  }
}

TEST(SimAiTargetSpeed, DirectionAndReverseNegateTheTarget) {
  TrackAiProfile profile;
  profile.SpeedBytes = {20, 45, 30};
  profile.BandBytes = {0x70, 0x70, 0x70, 0x70, 0x70, 0x70};
  profile.LateralTargets = {0, 0, 0, 0, 0, 0};
  TrackAiProfile defaults;
  defaults.Defaults = true;
  TrackAiProfile empty;
  struct Case {
    const TrackAiProfile* profile;
    bool against, reverse;
    float want;
  };
  // Segment 0 reads 20; against the track the fastest byte (45) or 64.
  const Case cases[] = {
      {&profile, false, false, 20}, {&profile, false, true, -20}, {&profile, true, false, -45},
      {&profile, true, true, 45},   {&defaults, true, false, -64}, {&empty, true, false, 0},
  };
  for (const Case& c : cases) {
    Runtime rt = carWithTopSpeed(100);
    // Bit 1 of AiDirectionFlags marks running against the track, and 0xFD clears only that bit.
    // Direction and Reverse each negate the target, so both together give a positive one. An empty
    // profile yields 0 either way.
    rt.sb(state::AiDirectionFlags, c.against ? 0x02 : 0xFD);
    AiDecisionInput d = unscaledDecision(c.profile, 2);
    d.StepInput.FullPace = true;
    d.StepInput.Reverse = c.reverse;
    ASSERT_TRUE(UpdateAiTargetSpeed(rt, d));
    EXPECT_EQ(rt.f(state::AiTargetSpeed), c.want) << c.against << " " << c.reverse;
  }
}

// Track 15 adds a factor of 1.06. Track 18 reversed gets no track factor, while forward with skill
// 2 it reaches the cap of 1. In race mode 2 the cap becomes 1.1 and the default speed 64 becomes
// 64 · 1.05.
TEST(SimAiTargetSpeed, ScaleCombinesDriverRaceModeTrackAndSurface) {
  TrackAiProfile profile;
  profile.Defaults = true;
  struct Case {
    const char* name;
    std::int32_t raceMode, track, skill, surface, weather;
    bool reverse;
    float wantScale, wantTarget;
  };
  // Difficulty 2 (k = 0.95), control style 1, aggression 2, no rival.
  const float k = 0.95f;
  const float k2 = k * 1.05f;
  // Expected values multiply in float in the order written, because EXPECT_EQ compares exact
  // values and a different order can round differently.
  const Case cases[] = {
      {"plain", 1, 3, 1, 1, 0, false, 0.95f * k, (0.95f * k) * 64.0f},
      {"fast track", 1, 15, 1, 1, 0, false, (0.95f * k) * 1.06f, ((0.95f * k) * 1.06f) * 64.0f},
      {"track 18 reversed", 1, 18, 1, 1, 0, true, 0.95f * k, -((0.95f * k) * 64.0f)},
      {"capped at 1", 1, 18, 2, 1, 0, false, 1.0f, 64.0f},
      {"wet gravel", 1, 3, 1, 8, 2, false, (0.95f * k) * 0.45f, ((0.95f * k) * 0.45f) * 64.0f},
      {"race mode 2", 2, 3, 1, 1, 0, false, (1.0f * k2) * 1.05f, ((1.0f * k2) * 1.05f) * (64.0f * 1.05f)},
      {"race mode 2 capped at 1.1", 2, 16, 2, 1, 0, false, 1.1f, 1.1f * (64.0f * 1.05f)},
  };
  for (const Case& c : cases) {
    Runtime rt = carWithTopSpeed(100);
    rt.si(state::SurfaceIndex, c.surface);
    rt.si(state::Weather, c.weather);
    AiDecisionInput d;
    d.Profile = &profile;
    d.Traits = {0, 1, 2};
    d.StepInput.Difficulty = 2;
    d.StepInput.RaceMode = c.raceMode;
    d.StepInput.TrackNumber = c.track;
    d.StepInput.EffectiveSkill = c.skill;
    d.StepInput.Reverse = c.reverse;
    ASSERT_TRUE(UpdateAiTargetSpeed(rt, d)) << c.name;
    EXPECT_EQ(rt.f(state::AiSpeedScale), c.wantScale) << c.name;
    EXPECT_EQ(rt.f(state::AiTargetSpeed), c.wantTarget) << c.name;
  }
}

TEST(SimAiTargetSpeed, FailuresKeepWhatWasWrittenBefore) {
  TrackAiProfile profile = oneByteProfile(40);
  {
    // A bad difficulty fails first and writes nothing.
    Runtime rt = carWithTopSpeed(100);
    rt.sf(state::AiTargetSpeed, 5);
    rt.sf(state::AiSpeedScale, 0.5);
    auto s = UpdateAiTargetSpeed(rt, unscaledDecision(&profile, 3));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "invalid AI difficulty 3");
    EXPECT_EQ(rt.f(state::AiTargetSpeed), 5);
    EXPECT_EQ(rt.f(state::AiSpeedScale), 0.5);
  }
  {
    Runtime rt = carWithTopSpeed(100);
    // A null profile fails before any lookup.
    auto s = UpdateAiTargetSpeed(rt, unscaledDecision(nullptr, 1));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "AI profile unavailable");
  }
  {
    Runtime rt = carWithTopSpeed(100);
    // With one speed byte only segments 0 and 1 exist, so segment 2 is out of range.
    rt.Contact.SegmentIndex = 2;
    auto s = UpdateAiTargetSpeed(rt, unscaledDecision(&profile, 1));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "invalid AI profile segment 2");
  }
  {
    // The balance index fails after the target speed was stored and capped.
    Runtime rt = carWithTopSpeed(40);
    rt.sf(state::AiSpeedScale, 0.5);
    AiDecisionInput d = unscaledDecision(&profile, 0);
    d.BalanceIndex = 9;
    auto s = UpdateAiTargetSpeed(rt, d);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "invalid AI balance index");
    // 40 · 0.83 = 33.2 caps the profile's 40, and that capped value is stored. The scale still
    // holds the 0.5 written before, because the balance index fails before the scale is written.
    EXPECT_EQ(rt.f(state::AiTargetSpeed), 40.0f * 0.83f);
    EXPECT_EQ(rt.f(state::AiSpeedScale), 0.5);
  }
  {
    // The surface fails last: the speed scale has been written, the final
    // target speed not.
    Runtime rt = carWithTopSpeed(100);
    rt.si(state::SurfaceIndex, 30);
    auto s = UpdateAiTargetSpeed(rt, unscaledDecision(&profile, 1));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "invalid AI speed surface 30/0");
    // The byte's 40 is below the cap 100 · 0.88 = 88, so it is stored as read. The scale is 1 from
    // the assist bit, and both are written before the surface lookup fails.
    EXPECT_EQ(rt.f(state::AiTargetSpeed), 40);
    EXPECT_EQ(rt.f(state::AiSpeedScale), 1);
  }
}

// Segment ranges are inclusive at both ends: on track 0, segments 127 and 675 give 13.889, while
// 126 and 676 give 22.2224. Tracks such as −1 and 19 fall back to 20.11635.
TEST(SimAiReferenceSpeed, RangesAreInclusive) {
  struct Case {
    std::int32_t track;
    std::uint32_t segment;
    float want;
  };
  const Case cases[] = {
      {-1, 0, 20.11635f},      {0, 126, 22.2224f},     {0, 127, 13.889f},      {0, 675, 13.889f},
      {0, 676, 22.2224f},      {1, 26, 13.889f},       {1, 27, 27.778f},       {1, 326, 27.778f},
      {1, 327, 13.889f},       {1, 394, 27.778f},      {1, 627, 27.778f},      {1, 628, 13.889f},
      {2, 5, 13.889f},         {3, 0, 22.2224f},       {5, 9999, 22.2224f},    {4, 8, 22.2224f},
      {4, 9, 13.889f},         {4, 236, 13.889f},      {6, 1, 18.0557f},       {7, 0, 111.7575f},
      {9, 0, 111.7575f},       {10, 488, 22.3515f},    {10, 489, 13.4109f},    {10, 630, 13.4109f},
      {11, 170, 24.58665f},    {11, 171, 29.05695f},   {11, 790, 29.05695f},   {11, 791, 31.2921f},
      {11, 1000, 31.2921f},    {11, 1001, 24.58665f},  {12, 0, 22.3515f},      {15, 0, 22.3515f},
      {16, 0, 22.3515f},       {13, 1320, 22.2224f},   {13, 1321, 13.889f},    {13, 1390, 13.889f},
      {14, 296, 8.9406f},      {14, 339, 8.9406f},     {14, 340, 22.3515f},    {17, 1550, 13.889f},
      {17, 1631, 22.2224f},    {18, 400, 20.11635f},   {18, 401, 15.64605f},   {18, 1000, 15.64605f},
      {19, 500, 20.11635f},    {0, 0xFFFFFFFFu, 22.2224f},
  };
  // The segment is unsigned, so 0xFFFFFFFF is a very large index that lies past every listed range
  // on track 0 and gets that track's usual speed.
  for (const Case& c : cases) EXPECT_EQ(AiReferenceSpeed(c.track, c.segment), c.want) << c.track << " " << c.segment;
}

}  // namespace
}  // namespace kelmor::sim
