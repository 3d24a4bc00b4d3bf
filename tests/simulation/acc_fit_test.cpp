#include "simulation/acc_fit.h"

#include "run_cars.h"
#include "simulation/execute.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kelmor::simulation {
namespace {

using testsupport::CarpCar;

// "0-100" as the standard list has it.
Scenario zeroToHundred() {
  for (const Scenario& s : Standard()) {
    if (s.ID == "0-100") return s;
  }
  ADD_FAILURE() << "no standard test 0-100";
  return {};
}

// A gated test that starts at `from` km/h: the reference drives only the
// bins between the two speeds.
Scenario rolling(double from, double to) {
  Scenario s;
  s.ID = fmt::format("{}-{} rolling", from, to);
  s.StartKMH = from;
  s.ToKMH = to;
  return s;
}

// One test, both cars held to 20 s.
ACCFitSpec requestOf(const Scenario& test, bool smooth = false) {
  ACCFitSpec request;
  request.Tests = {test};
  request.Reference.Seconds = 20;
  request.Target.Seconds = 20;
  request.Smooth = smooth;
  return request;
}

std::vector<int> observedBins(const ACCFitResult& r) {
  std::vector<int> bins;
  for (int b = 0; b < ACCBins; ++b) {
    if (r.Observations[b] > 0) bins.push_back(b);
  }
  return bins;
}

std::string jsonOf(const ACCFitResult& r) {
  auto text = encodeJson(r);
  EXPECT_TRUE(text) << (text ? "" : text.error().message());
  return text ? *text : std::string();
}

// The fit's own promises, whatever the test: unobserved bins keep their
// values, the returned document holds the fitted table, the unsmoothed
// figures exist exactly when smoothing ran.
void expectFitInvariants(const ACCFitResult& r, bool smooth) {
  for (int b = 0; b < ACCBins; ++b) {
    if (r.Observations[b] == 0) {
      EXPECT_EQ(r.After[b], r.Before[b]) << "unobserved bin " << b;
    }
  }
  auto stored = r.CARP.AIAcceleration();
  ASSERT_TRUE(stored) << stored.error().message();
  ASSERT_EQ(stored->size(), static_cast<std::size_t>(ACCBins));
  for (int b = 0; b < ACCBins; ++b) {
    EXPECT_EQ(static_cast<float>((*stored)[b]), static_cast<float>(r.After[b])) << "stored bin " << b;
  }
  EXPECT_EQ(r.Smooth, smooth);
  EXPECT_EQ(r.LossRaw.has_value(), smooth);
  EXPECT_EQ(r.StepRaw.has_value(), smooth);
  const std::string json = jsonOf(r);
  EXPECT_EQ(json.find("\"loss_unsmoothed\"") != std::string::npos, smooth);
  EXPECT_EQ(json.find("\"max_observed_step_unsmoothed_mps2\"") != std::string::npos, smooth);
}

TEST(SimulationACCFit, RefusesWhatItCannotFit) {
  const vehicle::Document txt = testcars::txtCar();
  const carp::Document chassis = testcars::carpText();
  struct Case {
    const char* name;
    vehicle::Document target;
    vehicle::Document reference;
    std::function<void(ACCFitSpec&)> edit;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"ZRK target", testcars::zrkCar(), txt, nullptr,
       "ACC fitting requires a TXT destination and a TXT or ZRK reference"},
      {"empty reference", txt, vehicle::Document{}, nullptr,
       "ACC fitting requires a TXT destination and a TXT or ZRK reference"},
      {"no tests", txt, txt, [](ACCFitSpec& s) { s.Tests.clear(); }, "select at least one test"},
      // The parameter image itself refuses a record 14 that is not positive,
      // before the fit reads it.
      {"record 14 zero", testcars::txtCar(CarpCar().set(14, "0")), txt, nullptr,
       "invalid CARP mass or maximum velocity"},
      {"record 14 negative", testcars::txtCar(CarpCar().set(14, "-5")), txt, nullptr,
       "invalid CARP mass or maximum velocity"},
      {"duplicate test", txt, txt, [](ACCFitSpec& s) { s.Tests.push_back(s.Tests[0]); },
       "duplicate test \"0-100\""},
      {"invalid target conditions", txt, txt, [](ACCFitSpec& s) { s.Target.Seconds = 500; },
       "0-100: invalid test conditions"},
      {"invalid driver", txt, txt, [](ACCFitSpec& s) { s.Driver.Difficulty = 4; },
       "0-100: AI difficulty must be 0..3"},
      // Starting above the target's cap (record 14, 252 km/h) leaves no bin.
      {"start above the cap", txt, txt, [](ACCFitSpec& s) { s.Tests = {rolling(260, 270)}; s.Reference.Seconds = 1; },
       "no usable acceleration samples: check the reference, road conditions and TXT speed cap"},
      // 99.99 to 100 km/h covers less than 0.02 m/s of bin 27.
      {"too narrow a range", txt, txt, [](ACCFitSpec& s) { s.Tests = {rolling(99.99, 100)}; },
       "no usable acceleration samples: check the reference, road conditions and TXT speed cap"},
  };
  for (const Case& c : cases) {
    ACCFitSpec request = requestOf(zeroToHundred());
    if (c.edit) c.edit(request);
    auto r = FitACC(Context(), c.target, c.reference, nullptr, request);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().message(), c.want) << c.name;
  }

  // A failed player run names the test; a ZRK reference needs its chassis.
  auto noChassis = FitACC(Context(), txt, testcars::zrkCar(), nullptr, requestOf(zeroToHundred()));
  ASSERT_FALSE(noChassis);
  EXPECT_TRUE(noChassis.error().message().starts_with("0-100 (player): ")) << noChassis.error().message();

  Context cancelled;
  cancelled.cancel();
  auto stopped = FitACC(cancelled, txt, testcars::zrkCar(), &chassis, requestOf(zeroToHundred()));
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "0-100 (player): context canceled");
  EXPECT_TRUE(stopped.error().is(ErrorKind::Cancelled));
}

// Rolling tests short enough to leave one or two observed bins, so that the
// block stage finds empty blocks (skipped, not counted): 1 + 3 blends, then
// two signs for each block that holds a bin, then 3 smoothings and 20 bumps.
TEST(SimulationACCFit, CountsOnlyEvaluatedTables) {
  struct Case {
    Scenario test;
    bool smooth;
    int trials;
    std::vector<int> observed;
  };
  const Case cases[] = {
      {rolling(99, 100), false, 1 + 3 + 2 * (1 + 1 + 1), {27}},
      {rolling(99, 100), true, 10 + 3 + 20, {27}},
      {rolling(95, 100), false, 1 + 3 + 2 * (1 + 2 + 2), {26, 27}},
      {rolling(95, 100), true, 14 + 3 + 20, {26, 27}},
  };
  const vehicle::Document target = testcars::txtCar();
  const std::string targetBytes = *target.Bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} smooth {}", c.test.ID, c.smooth));
    auto r = FitACC(Context(), target, testcars::txtCar(), nullptr, requestOf(c.test, c.smooth));
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->Trials, c.trials);
    EXPECT_EQ(observedBins(*r), c.observed);
    for (int b : c.observed) EXPECT_EQ(r->Observations[b], 1);
    expectFitInvariants(*r, c.smooth);
    if (!c.smooth) {
      EXPECT_LE(r->LossAfter, r->LossBefore);  // Before is one of the candidates
    }
    EXPECT_EQ(*target.Bytes(), targetBytes);
  }
}

TEST(SimulationACCFit, SmoothingReplacesTheBestTableAndKeepsItsFigures) {
  const Scenario test = rolling(95, 100);
  auto raw = FitACC(Context(), testcars::txtCar(), testcars::txtCar(), nullptr, requestOf(test, false));
  auto smooth = FitACC(Context(), testcars::txtCar(), testcars::txtCar(), nullptr, requestOf(test, true));
  ASSERT_TRUE(raw) << raw.error().message();
  ASSERT_TRUE(smooth) << smooth.error().message();

  // The search before smoothing is the same; its best is what the smoothed
  // fit reports as unsmoothed.
  EXPECT_EQ(smooth->LossRaw, raw->LossAfter);
  EXPECT_EQ(smooth->StepRaw, raw->StepAfter);
  EXPECT_EQ(smooth->LossBefore, raw->LossBefore);
  EXPECT_EQ(smooth->StepBefore, raw->StepBefore);
  // The smoothed best is taken even when its loss is higher: the two bins
  // (1.24 and 3.20 m/s² unsmoothed) move towards each other.
  EXPECT_NE(smooth->After, raw->After);
  EXPECT_LT(smooth->StepAfter, *smooth->StepRaw);
  EXPECT_GE(smooth->LossAfter, *smooth->LossRaw);
  EXPECT_EQ(smooth->Trials, raw->Trials + 23);
}

// The test car's computer driver on its stock table takes almost twice the
// player's time to 100 km/h; the fit brings it to the player's ZRK twin.
TEST(SimulationACCFit, FitsTheTestCarToItsPlayerRun) {
  const vehicle::Document target = testcars::txtCar();
  const std::string targetBytes = *target.Bytes();
  const carp::Document chassis = testcars::carpText();
  ACCFitSpec request = requestOf(zeroToHundred());
  request.Target.LaunchRPM = 4000;  // the computer driver never launches by the player's rule
  request.Driver.Mode = std::string(ModeAuto);
  request.Driver.ShiftFraction = 0.8;
  request.Driver.Difficulty = 3;
  request.Driver.AIProfile = 7;
  request.Driver.AISeed = 11;

  auto r = FitACC(Context(), target, testcars::zrkCar(), &chassis, request);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(*target.Bytes(), targetBytes);
  EXPECT_EQ(r->Model, "straight-stand/32 (optimized ZRK manual AI shifts)");
  Strategy driver;
  driver.Mode = "ai";
  driver.Difficulty = 3;
  driver.AIProfile = 7;
  driver.AISeed = 11;
  EXPECT_EQ(r->Driver, driver);
  Strategy player;
  player.Mode = "manual-optimized";
  EXPECT_EQ(r->Player, player);
  EXPECT_DOUBLE_EQ(r->SpeedCapKMH, 3.6 * 70);
  EXPECT_EQ(r->Before[0], 9);
  EXPECT_EQ(r->Before[111], 0.25);

  // 0 to 27.78 m/s: bins 0 to 27, all observed once; nothing skipped.
  std::vector<int> bins(28);
  for (int b = 0; b < 28; ++b) bins[b] = b;
  EXPECT_EQ(observedBins(*r), bins);
  EXPECT_EQ(r->Trials, 34);
  expectFitInvariants(*r, false);

  ASSERT_EQ(r->Tests.size(), 1u);
  const ACCFitTest& t = r->Tests[0];
  EXPECT_EQ(t.TargetSetup.LaunchRPM, 0);
  EXPECT_EQ(t.ReferenceSetup.LaunchRPM, 0);
  EXPECT_EQ(t.Reference.Status, StatusOK);
  ASSERT_TRUE(t.Reference.Value && t.Before.Value && t.After.Value);
  EXPECT_FALSE(t.Reference.ShiftRPM.empty());  // the optimised schedule of the player run

  EXPECT_LT(r->LossAfter, r->LossBefore);
  EXPECT_EQ(r->LossBefore, accLoss(t.Scenario, t.Reference, t.Before));
  EXPECT_EQ(r->LossAfter, accLoss(t.Scenario, t.Reference, t.After));
  EXPECT_GT(*t.Before.Value, 1.5 * *t.Reference.Value);
  EXPECT_LT(std::fabs(*t.AfterError.ResultDelta), 0.05);
  EXPECT_EQ(t.BeforeError, accErrors(t.Reference, t.Before, 32));
  EXPECT_EQ(t.AfterError, accErrors(t.Reference, t.After, 32));
  EXPECT_LT(t.AfterError.Speed.RMSE, t.BeforeError.Speed.RMSE);

  // The returned document drives exactly the fitted run.
  RunResult again = Execute(Context(), r->CARP, nullptr, t.Scenario, t.TargetSetup, r->Driver);
  ASSERT_TRUE(again.ok()) << again.status.error().message();
  EXPECT_EQ(again.run, t.After);
}

TEST(SimulationACCFit, ErrorsCompareTheSharedTime) {
  // The player from 0 to 100 km/h in 1 s; the computer driver 10 km/h
  // faster all along and half a second longer.
  simulation::Run p;
  p.Value = 2;
  p.PeakKMH = 100;
  p.Series = {{0, 0, 0, 5}, {0.5, 5, 50, 5}, {1, 15, 100, 5}};
  simulation::Run r;
  r.Value = 2.5;
  r.PeakKMH = 150;
  r.Series = {{0, 0, 10, 0}, {0.5, 6, 60, 6}, {1, 17, 110, 8}, {1.5, 30, 150, 0}};

  // Four points at 0.125, 0.375, 0.625 and 0.875 s; the acceleration of
  // the next sample, not interpolated: +1 twice, +3 twice.
  const ACCError e = accErrors(p, r, 4);
  EXPECT_EQ(e.ResultDelta, 0.5);
  EXPECT_EQ(e.ResultPercent, 25);
  EXPECT_EQ(e.PeakDeltaKMH, 50);
  EXPECT_EQ(e.SharedSeconds, 1);
  EXPECT_EQ(e.Speed, (ACCStats{10, 10, 10, 10}));
  EXPECT_EQ(e.Acceleration, (ACCStats{2, 2, std::sqrt(5.0), 3}));

  // Rate 0 compares 128 points.
  const ACCError fine = accErrors(p, r, 0);
  EXPECT_NEAR(fine.Speed.RMSE, 10, 1e-12);
  EXPECT_EQ(fine.Acceleration.Bias, 2);  // 64 points each side of 0.5 s

  // Without a second sample nothing is compared; without a player result
  // there is no delta, with a zero one no percentage.
  simulation::Run one = r;
  one.Series.resize(1);
  one.Value.reset();
  const ACCError none = accErrors(p, one, 32);
  EXPECT_EQ(none, (ACCError{std::nullopt, std::nullopt, 50, 0, {}, {}}));
  simulation::Run zero = p;
  zero.Value = 0;
  const ACCError noPercent = accErrors(zero, r, 32);
  EXPECT_EQ(noPercent.ResultDelta, 2.5);
  EXPECT_FALSE(noPercent.ResultPercent);

  // Loss: (speed RMSE / speed range)² + 2 q², q from the result or, for a
  // computer driver that missed the gate, from how far short and how late.
  const Scenario gate = zeroToHundred();
  Scenario distance;
  distance.ID = "100m";
  distance.Meters = 100;
  simulation::Run missed = r;
  missed.Value.reset();
  missed.PeakKMH = 80;
  simulation::Run unreachedPlayer = p;
  unreachedPlayer.Value.reset();
  struct Case {
    const char* name;
    Scenario test;
    const simulation::Run& player;
    const simulation::Run& ai;
    double want;
  };
  const Case cases[] = {
      {"both results", gate, p, r, 0.1 * 0.1 + 2 * 0.25 * 0.25},
      // reach 0.8: 0.1 short; 0.5 s late on a 2 s result: 0.25.
      {"missed speed gate", gate, p, missed, 0.1 * 0.1 + 2 * 0.35 * 0.35},
      // reach 30 m of 100 m: 0.35 short; 0.25 late as above.
      {"missed distance", distance, p, missed, 0.1 * 0.1 + 2 * 0.6 * 0.6},
      // no player result: half the peak difference over the speed range.
      {"player unreached", gate, unreachedPlayer, missed, 0.1 * 0.1 + 2 * 0.1 * 0.1},
  };
  for (const Case& c : cases) EXPECT_NEAR(accLoss(c.test, c.player, c.ai), c.want, 1e-12) << c.name;
}

TEST(SimulationACCFit, SmoothingPassesOverObservedNeighbours) {
  ACCTable t{};
  ACCCounts seen{};
  auto observe = [&](int b, double v) {
    t[b] = v;
    seen[b] = 1;
  };
  observe(0, 2);
  observe(1, 6);
  observe(3, 1);
  observe(4, 2);
  observe(5, 4);
  t[6] = 100;  // unobserved: neither moves nor pulls
  observe(7, 10);
  observe(40, 35);
  observe(41, -2);
  observe(110, 4);
  observe(111, 8);

  struct Case {
    int passes;
    int bin;
    double want;
  };
  const Case cases[] = {
      {0, 3, 1},        {1, 0, 3},     {1, 1, 5},  // an edge and an unobserved neighbour count as the bin itself
      {1, 3, 1.25},     {1, 4, 2.25},  {1, 5, 3.5},
      {2, 3, 1.5},      {2, 4, 2.3125}, {2, 5, 3.1875},
      {1, 7, 10},       {5, 7, 10},    // alone: unchanged
      {1, 6, 100},      {7, 6, 100},   {1, 2, 0},  // unobserved bins never change
      {1, 40, 25.75},   {1, 41, 7.25},  // neighbours count unclamped
      {1, 110, 5},      {1, 111, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(smoothACC(c.passes, t, seen)[c.bin], c.want) << c.passes << " passes, bin " << c.bin;
  }
  ACCTable wild{};
  ACCCounts pair{};
  wild[10] = 50;
  wild[11] = 40;
  wild[20] = -3;
  wild[21] = -1;
  pair[10] = pair[11] = pair[20] = pair[21] = 1;
  const ACCTable clamped = smoothACC(1, wild, pair);
  EXPECT_EQ(clamped[10], 30);
  EXPECT_EQ(clamped[11], 30);
  EXPECT_EQ(clamped[20], 0);
  EXPECT_EQ(clamped[21], 0);
}

TEST(SimulationACCFit, StepsOnlyBetweenObservedNeighbours) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> observed;
    std::vector<std::pair<int, double>> unobserved;
    double want;
  };
  const Case cases[] = {
      {"nothing observed", {}, {{3, 5}, {4, 9}}, 0},
      {"one bin", {{3, 5}}, {{4, 9}}, 0},
      {"a run of three", {{3, 1}, {4, 2}, {5, 4}}, {}, 2},
      {"a gap is no step", {{3, 1}, {5, 9}}, {}, 0},
      {"an unobserved bin between", {{3, 1}, {4, 2}, {6, 20}}, {{5, 100}}, 1},
      {"falling, at the top bin", {{110, 8}, {111, 0.5}}, {}, 7.5},
      {"the first pair", {{0, 9}, {1, 8.5}}, {{2, 0}}, 0.5},
  };
  for (const Case& c : cases) {
    ACCTable t{};
    ACCCounts seen{};
    for (auto [b, v] : c.observed) {
      t[b] = v;
      seen[b] = 2;
    }
    for (auto [b, v] : c.unobserved) t[b] = v;
    EXPECT_EQ(maxACCStep(t, seen), c.want) << c.name;
  }
}

TEST(SimulationACCFit, JsonKeysInFieldOrder) {
  ACCError e;
  e.PeakDeltaKMH = -1.5;
  e.SharedSeconds = 6.25;
  e.Speed = {0.5, 1, 2, 4};
  EXPECT_EQ(*encodeJson(e),
            R"({"peak_delta_kmh":-1.5,"common_trace_seconds":6.25,)"
            R"("speed_error_kmh":{"bias":0.5,"mae":1,"rmse":2,"max_absolute_error":4},)"
            R"("acceleration_error_mps2":{"bias":0,"mae":0,"rmse":0,"max_absolute_error":0}})");
  e.ResultDelta = 0;
  e.ResultPercent = -2;
  EXPECT_TRUE(encodeJson(e)->starts_with(R"({"result_delta":0,"result_delta_percent":-2,"peak_delta_kmh")"));

  ACCFitResult r;
  r.Model = std::string(ACCFitModel);
  r.Driver.Mode = "ai";
  r.Player.Mode = "manual-optimized";
  r.Before[0] = 9;
  r.Observations[1] = 2;
  r.LossRaw = 0.5;
  r.StepRaw = 0.25;
  r.Tests.resize(1);
  r.Tests[0].Scenario = zeroToHundred();
  const std::string json = jsonOf(r);
  const char* keys[] = {"model", "ai_driver", "player_strategy", "target_ai_cap_kmh", "acc_before_mps2",
                        "acc_after_mps2", "reference_tests_per_bin", "loss_before", "loss_after", "trials",
                        "smoothed", "max_observed_step_before_mps2", "max_observed_step_after_mps2",
                        "max_observed_step_unsmoothed_mps2", "loss_unsmoothed", "tests", "scenario",
                        "reference_conditions", "target_conditions", "player", "ai_before", "ai_after",
                        "before_error", "after_error"};
  std::size_t at = 0;
  for (const char* k : keys) {
    const std::size_t found = json.find(fmt::format("\"{}\":", k), at);
    ASSERT_NE(found, std::string::npos) << k << " after position " << at << " in " << json;
    at = found;
  }
  EXPECT_TRUE(json.starts_with(R"j({"model":"straight-stand/32 (optimized ZRK manual AI shifts)","ai_driver":{"mode":"ai"},)j"
                               R"j("player_strategy":{"mode":"manual-optimized"},"target_ai_cap_kmh":0,"acc_before_mps2":[9,0,)j"));
  EXPECT_NE(json.find(R"("reference_tests_per_bin":[0,2,0,)"), std::string::npos);
  EXPECT_NE(json.find(R"("loss_unsmoothed":0.5,"tests":[{"scenario":{"id":"0-100","to_kmh":100},)"), std::string::npos);
}

}  // namespace
}  // namespace kelmor::simulation
