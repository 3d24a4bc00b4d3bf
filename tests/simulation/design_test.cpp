/*
 * Tests the design tools: searchDesign, a three-round grid search that moves one knob at a time
 * off the best list so far; designLoss and validateDesignGoals, which score runs against goals and
 * vet the goals; DesignAI, which scales a car's AI acceleration table, ZRK torque and speed
 * records by multipliers; and DesignCARP, which builds a car from mass, power, redline and
 * gearing. Both designers check their inputs first, leave the given documents unchanged, fail with
 * "context canceled" on a cancelled Context, and return the new CARP, a chassis and the runs of
 * their checks. The helpers turn results into strings or plain values so a failure shows as a
 * mismatch.
 */
#include "simulation/design.h"

#include "run_cars.h"
#include "vehicle/engine.h"
#include "vehicle/templates.h"
#include "support/standard_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelmor::simulation {
namespace {

using testsupport::CarpCar;
using testsupport::testNamed;

// On a serialisation error this records the failure and returns an empty string, so the byte
// comparison that follows fails rather than crashes.
std::string bytesOf(const vehicle::Document& doc) {
  auto b = doc.Bytes();
  EXPECT_TRUE(b) << b.error().message();
  return b ? *b : std::string();
}

// Empty on success and the message otherwise, so case tables can use "" for an expected success.
std::string errorOf(const Status& s) { return s ? std::string() : s.error().message(); }
template <class T>
std::string errorOf(const Result<T>& r) {
  return r ? std::string() : r.error().message();
}

// A missing value records a failure and yields NaN, which no later EXPECT_EQ or EXPECT_NEAR can
// match.
double recordValue(const vehicle::Document& doc, int record, std::size_t i = 0) {
  const std::vector<double> v = doc.TXT()->Get(record);
  EXPECT_GT(v.size(), i) << "record " << record;
  return v.size() > i ? v[i] : std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> aiTable(const vehicle::Document& doc) {
  auto t = doc.AIAcceleration();
  EXPECT_TRUE(t) << errorOf(t);
  return t ? *t : std::vector<double>{};
}

vehicle::Document emptyLegacy() {
  auto doc = vehicle::EmptyLegacy();
  EXPECT_TRUE(doc) << errorOf(doc);
  return doc ? *doc : vehicle::Document{};
}

// ---------------------------------------------------------------------------
// The grid search.

TEST(DesignSearch, NinePointsThreeRoundsAndAShrinkingWindow) {
  // One knob on [0, 8] starting at 4, loss (x − 2.8)²: round 0 tries the
  // whole numbers and keeps 3 (4 is no longer the best when its turn
  // comes), round 1 steps 2/3 around it and keeps 3, round 2 steps 2/9
  // within ±8/9 and lands on 3 − 2/9.
  std::vector<double> tried;
  // Logs each evaluated value in call order, so the order of the search can be checked.
  auto evaluate = [&](const std::vector<double>& f) {
    tried.push_back(f[0]);
    return (f[0] - 2.8) * (f[0] - 2.8);
  };
  auto best = searchDesign(Context(), {4}, {{0, 0, 8}}, evaluate);
  ASSERT_TRUE(best) << errorOf(best);
  ASSERT_EQ(best->size(), 1u);
  // 2.8 lies on none of the grids, so the result is the grid point 3 − 2/9 ≈ 2.778, loss about
  // 0.0005, held to 1e-12.
  EXPECT_NEAR((*best)[0], 3 - 2.0 / 9, 1e-12);

  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(tried[0], 4);  // the start comes first
  ASSERT_GE(tried.size(), 10u);
  // Evaluations 1 to 9 are round 0, from the low end up.
  const std::vector<double> round0(tried.begin() + 1, tried.begin() + 10);
  EXPECT_EQ(round0, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The start plus at most nine candidates in each of three rounds.
  EXPECT_LE(tried.size(), 1u + 27u);
}

TEST(DesignSearch, AtMostTwentySevenCandidatesPerKnobAndNoneEqualToTheBest) {
  // A flat loss never moves the best list, so every round's window is
  // centred on the start and no candidate may repeat the start's value.
  for (const std::vector<designKnob>& knobs :
       {std::vector<designKnob>{{0, 0.56, 1.48}, {1, 0.7, 1.35}},
        std::vector<designKnob>{{0, 0.2, 4}, {1, 0.2, 4}, {2, 0.5, 1.55}},
        std::vector<designKnob>{{0, 0.56, 1.48}, {1, 0.7, 1.35}, {2, 0.56, 1.48}, {3, 0.7, 1.35}, {4, 0.55, 1.45}}}) {
    int evaluations = 0;
    // Five ones cover the highest knob index, 4, and lie inside every knob range.
    const std::vector<double> start(5, 1.0);
    auto evaluate = [&](const std::vector<double>& f) {
      ++evaluations;
      if (evaluations > 1) {
        int changed = 0;
        // Counts the values that differ from the start, which stays the best list under the flat
        // loss.
        for (std::size_t i = 0; i < f.size(); ++i) changed += f[i] != start[i];
        EXPECT_EQ(changed, 1) << "a candidate moves exactly one knob off the best list";
      }
      return 1.0;
    };
    auto best = searchDesign(Context(), start, knobs, evaluate);
    ASSERT_TRUE(best) << errorOf(best);
    EXPECT_EQ(*best, start);
    // Three rounds of nine points give at most 27 per knob; a point equal to the best is skipped,
    // at most one per knob and round, so at least 27 − 3 = 24.
    EXPECT_LE(evaluations, 1 + 27 * static_cast<int>(knobs.size()));
    EXPECT_GE(evaluations, 1 + 24 * static_cast<int>(knobs.size()));
  }
}

TEST(DesignSearch, WithoutKnobsOnlyTheStartIsEvaluated) {
  int evaluations = 0;
  auto best = searchDesign(Context(), {1, 2}, {}, [&](const std::vector<double>&) {
    ++evaluations;
    return 3.0;
  });
  ASSERT_TRUE(best);
  EXPECT_EQ(*best, (std::vector<double>{1, 2}));
  EXPECT_EQ(evaluations, 1);
}

TEST(DesignSearch, TiesAndTinyGainsKeepTheEarlierList) {
  // Every candidate is better than the start by less than 1e-12, and an
  // infinite loss (a failed build) is never taken.
  auto tiny = searchDesign(Context(), {1}, {{0, 0, 2}}, [&](const std::vector<double>& f) {
    // The start scores 1 and every other point 1 − 5e-13, a gain too small to replace the best.
    return f[0] == 1 ? 1.0 : 1 - 5e-13;
  });
  ASSERT_TRUE(tiny);
  EXPECT_EQ(*tiny, std::vector<double>{1});

  auto failing = searchDesign(Context(), {1}, {{0, 0, 2}}, [&](const std::vector<double>& f) {
    return f[0] == 1 ? 5.0 : std::numeric_limits<double>::infinity();
  });
  ASSERT_TRUE(failing);
  EXPECT_EQ(*failing, std::vector<double>{1});

  // From an infinite start any finite loss is better.
  auto fromBad = searchDesign(Context(), {1}, {{0, 0, 2}}, [&](const std::vector<double>& f) {
    // Every candidate ties at 7, so the first one tried, 0 at the low end of round 0, is kept.
    return f[0] == 1 ? std::numeric_limits<double>::infinity() : 7.0;
  });
  ASSERT_TRUE(fromBad);
  EXPECT_EQ(*fromBad, std::vector<double>{0});
}

TEST(DesignSearch, CancellationStopsBeforeTheNextCandidate) {
  Context ctx;
  int evaluations = 0;
  auto best = searchDesign(ctx, {1, 1}, {{0, 0, 2}, {1, 0, 2}}, [&](const std::vector<double>&) {
    // Cancelling inside the third evaluation lets that one finish; the context is checked before
    // each further candidate, so no fourth runs.
    if (++evaluations == 3) ctx.cancel();
    return 1.0;
  });
  ASSERT_FALSE(best);
  EXPECT_EQ(best.error().message(), "context canceled");
  EXPECT_TRUE(best.error().is(ErrorKind::Cancelled));
  EXPECT_EQ(evaluations, 3);

  Context done;
  done.cancel();
  evaluations = 0;
  // Already cancelled: the search fails before even the start is evaluated.
  auto none = searchDesign(done, {1}, {}, [&](const std::vector<double>&) { return ++evaluations, 1.0; });
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "context canceled");
  EXPECT_EQ(evaluations, 0);
}

// ---------------------------------------------------------------------------
// Goals and their scores.

TEST(DesignGoals, LossOfARun) {
  simulation::Run reached;
  reached.Value = 8;
  // With a value the loss is the squared relative miss: ((8 − 10) / 10)² = 0.04.
  EXPECT_DOUBLE_EQ(designLoss({testNamed("0-100"), 10}, reached), 0.04);

  // Without a value: the share of the distance or of the speed not reached.
  simulation::Run short400;
  // The share not reached is added to 2: 300 of 400 m misses 0.25, giving 2.25; no samples reach 0
  // m, giving 3; a peak of 75 of 100 km/h again gives 2.25.
  short400.PeakKMH = 150;
  short400.Series = {Point{}, Point{.Time = 5, .Meters = 300}};
  EXPECT_DOUBLE_EQ(designLoss({testNamed("400m"), 14}, short400), 2.25);
  EXPECT_DOUBLE_EQ(designLoss({testNamed("400m"), 14}, simulation::Run{}), 3);  // no samples: reach 0
  simulation::Run slow;
  slow.PeakKMH = 75;
  EXPECT_DOUBLE_EQ(designLoss({testNamed("0-100"), 10}, slow), 2.25);
  slow.PeakKMH = 120;  // past the gate but without a value still scores 2
  EXPECT_DOUBLE_EQ(designLoss({testNamed("0-100"), 10}, slow), 2);
}

TEST(DesignGoals, TargetsTestsAndDuplicates) {
  const Strategy driver{.Mode = "auto"};
  const Scenario top = testNamed("top-speed");
  const Scenario hundred = testNamed("0-100");
  struct Case {
    std::vector<DesignGoal> goals;
    std::string error;
  };
  // Zero, negative and NaN targets fail; 300 passes and 300.5 fails for 0-100, 900 and 900.5 for
  // top-speed; a test given twice fails under its ID even with another target; a scenario without
  // gates fails on its gates.
  const std::vector<Case> cases = {
      {{}, ""},
      {{{hundred, 300}, {top, 900}}, ""},
      {{{hundred, 0}}, "invalid or duplicate target for 0-100"},
      {{{hundred, -1}}, "invalid or duplicate target for 0-100"},
      {{{hundred, 300.5}}, "invalid or duplicate target for 0-100"},
      {{{top, 900.5}}, "invalid or duplicate target for top-speed"},
      {{{hundred, std::nan("")}}, "invalid or duplicate target for 0-100"},
      {{{hundred, 8}, {top, 200}, {hundred, 9}}, "invalid or duplicate target for 0-100"},
      {{{Scenario{.ID = "odd"}, 5}}, "invalid speed gates"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(validateDesignGoals(c.goals, Conditions{}, driver)), c.error);

  // The same ID with another gate is another test.
  Scenario other = hundred;
  other.StartKMH = 20;
  // Goals are told apart by the whole scenario, so a different StartKMH makes them two tests.
  EXPECT_EQ(errorOf(validateDesignGoals({{hundred, 8}, {other, 7}}, Conditions{}, driver)), "");
  // A time limit of 0 stands for 90 s; the strategy is checked too.
  EXPECT_EQ(errorOf(validateDesignGoals({{hundred, 8}}, Conditions{}, Strategy{.Mode = "nope"})),
            "unknown strategy \"nope\"");
}

// ---------------------------------------------------------------------------
// The AI designer.

TEST(DesignAI, WithoutGoalsAppliesTheMultipliersAndChecksZeroToHundredOnce) {
  const vehicle::Document car = testcars::txtCar();
  const std::string before = bytesOf(car);
  // Multipliers 0.5 and 2 with no goals: no search runs and the table is scaled once.
  auto result = DesignAI(Context(), car, vehicle::Document(), 0.5, 2, {}, Strategy{.Mode = "auto"}, Conditions{});
  ASSERT_TRUE(result) << errorOf(result);
  // The source car is left as it was; the design is a new document.
  EXPECT_EQ(bytesOf(car), before);

  const std::vector<double> base = aiTable(car);
  const std::vector<double> table = aiTable(result->CARP);
  ASSERT_EQ(table.size(), 112u);
  for (int i = 0; i < 112; ++i) {
    // The multiplier ramps linearly from the first value at bin 0 to the second at bin 50 and
    // holds beyond, so bin 25 gets 0.5 + 1.5 × 0.5 = 1.25.
    const double m = 0.5 + 1.5 * std::min(1.0, i / 50.0);
    EXPECT_NEAR(table[i], m * base[i], 1e-6 * base[i]) << "bin " << i;
  }
  // The speed factor stays 1: records 14 and 15 as they were.
  EXPECT_EQ(recordValue(result->CARP, 14), 70);
  EXPECT_EQ(recordValue(result->CARP, 15), 80);

  // One check, 0-100 with target 0; its second run slot and the result's own first run stay empty,
  // and a TXT car comes back with no chassis.
  ASSERT_EQ(result->Checks.size(), 1u);
  const DesignCheck& check = result->Checks[0];
  EXPECT_EQ(check.Test, testNamed("0-100"));
  EXPECT_EQ(check.Target, 0);
  EXPECT_EQ(check.Runs[0].Status, "ok");
  EXPECT_EQ(check.Runs[1], simulation::Run{});
  EXPECT_EQ(result->Runs[0], simulation::Run{});
  EXPECT_TRUE(result->Chassis.IsEmpty());
}

TEST(DesignAI, ZRKScalesTheTorqueByRPMAndNeedsItsChassis) {
  const vehicle::Document twin = testcars::zrkCar();
  const vehicle::Document chassis(testcars::carpText());
  // Without a chassis document a ZRK car fails before anything is built.
  EXPECT_EQ(errorOf(DesignAI(Context(), twin, vehicle::Document(), 1, 1, {}, Strategy{}, Conditions{})),
            "a paired CARP.TXT is required");

  auto engine = vehicle::EngineOf(twin);
  ASSERT_TRUE(engine);
  auto built = buildAICandidate(twin, *engine, {}, {2, 0.5, 1.25});
  ASSERT_TRUE(built) << errorOf(built);
  const zrk::Profile& from = *twin.ZRK();
  const zrk::Profile& to = *built->ZRK();
  ASSERT_EQ(to.Torque.size(), from.Torque.size());
  for (std::size_t i = 0; i < to.Torque.size(); ++i) {
    // Sample i lies at i × 500 RPM; the factor runs linearly from the first knob at 0 RPM to the
    // second at 7200 RPM and holds beyond, so sample 7 (3500 RPM) gets 2 − 1.5 × 0.486 ≈ 1.27.
    const double x = std::min(1.0, i * 500.0 / 7200);
    EXPECT_EQ(to.Torque[i], static_cast<float>(from.Torque[i] * (2 - 1.5 * x))) << "sample " << i;
  }
  EXPECT_EQ(to.SpeedCap, 100.0f);

  auto result = DesignAI(Context(), twin, chassis, 1.2, 1.2, {}, Strategy{}, Conditions{});
  ASSERT_TRUE(result) << errorOf(result);
  ASSERT_NE(result->CARP.ZRK(), nullptr);
  // Equal multipliers scale every sample alike; the expectation takes the first sample as 100
  // before scaling by 1.2.
  EXPECT_EQ(result->CARP.ZRK()->Torque[0], static_cast<float>(100 * 1.2));
  EXPECT_EQ(result->Checks.at(0).Runs[0].Status, "ok");
}

TEST(DesignAI, SpeedFactorMovesRecordsFourteenAndFifteen) {
  const vehicle::Document car = testcars::txtCar();
  auto engine = vehicle::EngineOf(car);
  ASSERT_TRUE(engine);
  auto base = designAIBase(car, *engine);
  ASSERT_TRUE(base);
  // 10490 RPM in the longer top gear (100 RPM per m/s manual, 130
  // automatic) is 80.69 m/s: 70 × 1.5 would pass it.
  auto up = buildAICandidate(car, *engine, *base, {1, 1, 1.5});
  ASSERT_TRUE(up) << errorOf(up);
  EXPECT_NEAR(recordValue(*up, 14), 10490.0 / 130, 1e-4);
  EXPECT_NEAR(recordValue(*up, 15), 120, 1e-4);
  auto down = buildAICandidate(car, *engine, *base, {1, 1, 0.5});
  ASSERT_TRUE(down) << errorOf(down);
  // Scaling down meets no cap: 70 × 0.5 = 35 and 80 × 0.5 = 40.
  EXPECT_NEAR(recordValue(*down, 14), 35, 1e-4);
  EXPECT_NEAR(recordValue(*down, 15), 40, 1e-4);
}

TEST(DesignAI, BaseTableAndItsErrors) {
  const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  struct Case {
    CarpCar car;
    std::string error;
  };
  // A table record with the wrong number of values or a missing record fails outright; an all-zero
  // table sends the designer to the road-load preview, which then fails on the chassis fields.
  const std::vector<Case> cases = {
      {CarpCar().set(67, "1,2,3"), "invalid AI acceleration table"},
      {CarpCar().drop(74), "invalid AI acceleration table"},
      {CarpCar().set(67, zeros).set(68, zeros).set(69, zeros).set(70, zeros).set(71, zeros).set(72, zeros)
           .set(73, zeros).set(74, zeros).set(25, "0.5\r\n0.5"),  // a second value line the game never reads
       "incomplete chassis fields for the AI preview"},
  };
  for (const Case& c : cases) {
    const vehicle::Document car = testcars::txtCar(c.car);
    EXPECT_EQ(errorOf(DesignAI(Context(), car, vehicle::Document(), 1, 1, {}, Strategy{}, Conditions{})), c.error);
  }

  // Both multipliers must lie in [0.2, 4]; 0.19 and 4.01 fall just outside, and NaN fails as well.
  for (double bad : {0.19, 4.01, std::nan("")}) {
    EXPECT_EQ(errorOf(DesignAI(Context(), testcars::txtCar(), vehicle::Document(), bad, 1, {}, Strategy{},
                               Conditions{})),
              "AI multipliers must be between 0.2 and 4");
    EXPECT_EQ(errorOf(DesignAI(Context(), testcars::txtCar(), vehicle::Document(), 1, bad, {}, Strategy{},
                               Conditions{})),
              "AI multipliers must be between 0.2 and 4");
  }
  // The driver is checked against "0-100" before anything runs.
  Strategy hardest;
  hardest.Difficulty = 9;
  EXPECT_EQ(errorOf(DesignAI(Context(), testcars::txtCar(), vehicle::Document(), 1, 1, {}, hardest, Conditions{})),
            "AI difficulty must be 0..3");
}

TEST(DesignAI, AllZeroTableComesFromTheRoadLoadPreview) {
  // Negative and zero values count as an empty table; the preview covers
  // the bins up to its last speed, and the rest keep their stored values.
  const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  const std::string marked = "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-2";
  CarpCar zeroed;
  // Records 67 to 74 hold 8 × 14 = 112 bins: 67 to 73 are zeroed, and 74 is marked with −1 and a
  // final −2 so untouched bins can be told apart.
  for (int r = 67; r <= 73; ++r) zeroed.set(r, zeros);
  zeroed.set(74, marked);
  const vehicle::Document car = testcars::txtCar(zeroed);
  auto engine = vehicle::EngineOf(car);
  ASSERT_TRUE(engine);
  auto base = designAIBase(car, *engine);
  ASSERT_TRUE(base) << errorOf(base);
  ASSERT_EQ(base->size(), 112u);

  const std::vector<vehicle::RoadPoint> curve = engine->RoadLoad(false, 0, 0.5);
  ASSERT_FALSE(curve.empty());
  const double last = curve.back().KMH;
  int previewed = 0;
  for (int bin = 0; bin < 112; ++bin) {
    // Bin b stands for b m/s, compared in km/h as b × 3.6; bins past the preview's last speed keep
    // their stored values: 0 up to bin 97 (records 67 to 73), then −1, and −2 in bin 111.
    if (bin * 3.6 > last) {
      EXPECT_EQ((*base)[bin], bin < 98 ? 0 : (bin == 111 ? -2 : -1)) << "bin " << bin;
      continue;
    }
    ++previewed;
    EXPECT_GE((*base)[bin], 0) << "bin " << bin;
  }
  // More than 20 previewed bins and bin 5 above 1 show a real curve rather than a few stray
  // values.
  EXPECT_GT(previewed, 20);
  EXPECT_GT((*base)[5], 1);  // a car that pulls away
}

TEST(DesignAI, SearchWithoutTopSpeedGoalKeepsTheSpeedRecords) {
  // A computer driver told to reach 100 km/h later than it does: the search
  // lowers the multipliers; f2 stays 1, so records 14 and 15 never move.
  const vehicle::Document car = testcars::txtCar();
  const Strategy driver{.Mode = "ai"};
  Conditions c;
  c.Seconds = 30;
  // Seconds 30 bounds each run; this plain design gives the 0-100 time to aim from.
  auto plain = DesignAI(Context(), car, vehicle::Document(), 1, 1, {}, driver, c);
  ASSERT_TRUE(plain) << errorOf(plain);
  ASSERT_TRUE(plain->Checks[0].Runs[0].Value);
  const double time = *plain->Checks[0].Runs[0].Value;

  // A target 25 % later than the car reaches now.
  const DesignGoal goal{testNamed("0-100"), time * 1.25};
  auto result = DesignAI(Context(), car, vehicle::Document(), 1, 1, {goal}, driver, c);
  ASSERT_TRUE(result) << errorOf(result);
  EXPECT_EQ(recordValue(result->CARP, 14), 70);
  EXPECT_EQ(recordValue(result->CARP, 15), 80);
  ASSERT_EQ(result->Checks.size(), 1u);
  EXPECT_EQ(result->Checks[0].Target, goal.Target);
  ASSERT_TRUE(result->Checks[0].Runs[0].Value);
  const double reached = *result->Checks[0].Runs[0].Value;
  // The search must land nearer the target than the start did, and bin 10's lower value shows it
  // got there by cutting acceleration.
  EXPECT_LT(std::abs(reached - goal.Target), std::abs(time - goal.Target));
  EXPECT_LT(aiTable(result->CARP)[10], aiTable(car)[10]);
}

TEST(DesignAI, CancelledBeforeTheStart) {
  Context ctx;
  ctx.cancel();
  auto plain = DesignAI(ctx, testcars::txtCar(), vehicle::Document(), 1, 1, {}, Strategy{}, Conditions{});
  EXPECT_EQ(errorOf(plain), "context canceled");
  // Cancelled up front, both the goal-free path and the search path fail without a run.
  auto searched = DesignAI(ctx, testcars::txtCar(), vehicle::Document(), 1, 1, {{testNamed("0-100"), 9}},
                           Strategy{}, Conditions{});
  EXPECT_EQ(errorOf(searched), "context canceled");
}

// ---------------------------------------------------------------------------
// The CARP designer.

DesignSpec plainSpec() {
  // 1500 kg, 150 kW, redline 7000, 6 manual and 4 automatic forward gears: a spec every case below
  // changes in just one field.
  DesignSpec s;
  s.Mass = 1500;
  s.PowerKW = 150;
  s.Redline = 7000;
  s.Forward = {6, 4};
  return s;
}

TEST(DesignCARP, FiguresAndGearboxesAreChecked) {
  const vehicle::Document blank = emptyLegacy();
  struct Case {
    DesignSpec spec;
    std::string error;
  };
  auto with = [](auto change) {
    DesignSpec s = plainSpec();
    change(s);
    return s;
  };
  const std::string figures = "invalid mass, power, redline or 0–100 target";
  // Bounds read off the cases: mass above 0 and at most 100000, power not NaN and at most 20000,
  // 0–100 target neither negative nor above 1200, redline 1000 to 10000 for a TXT car; gear values
  // must match the gear count, be positive, strictly decreasing and at most 100000.
  const std::vector<Case> cases = {
      {with([](DesignSpec& s) { s.Mass = 0; }), figures},
      {with([](DesignSpec& s) { s.Mass = 100001; }), figures},
      {with([](DesignSpec& s) { s.PowerKW = std::nan(""); }), figures},
      {with([](DesignSpec& s) { s.PowerKW = 20001; }), figures},
      {with([](DesignSpec& s) { s.Target100 = -1; }), figures},
      {with([](DesignSpec& s) { s.Target100 = 1201; }), figures},
      {with([](DesignSpec& s) { s.Redline = 999; }), figures},
      {with([](DesignSpec& s) { s.Redline = 10001; }), figures},
      {with([](DesignSpec& s) { s.Forward = {7, 4}; }), "forward gear count must be 1–6"},
      {with([](DesignSpec& s) { s.Forward = {6, 0}; }), "forward gear count must be 1–6"},
      {with([](DesignSpec& s) { s.Ratios[0] = {400, 300}; }), "enter exactly 6 RPM per m/s values"},
      {with([](DesignSpec& s) { s.Ratios[1] = {400, 300, 300, 200}; }),
       "forward RPM per m/s values must be positive and strictly decreasing"},
      {with([](DesignSpec& s) { s.Ratios[1] = {400, 300, 200, 0}; }),
       "forward RPM per m/s values must be positive and strictly decreasing"},
      {with([](DesignSpec& s) { s.Ratios[1] = {100001, 300, 200, 100}; }),
       "forward RPM per m/s values must be positive and strictly decreasing"},
      // 301 s passes the figures but not the goal check.
      {with([](DesignSpec& s) { s.Target100 = 301; }), "invalid or duplicate target for 0-100"},
      // A goal equal to "0-100" beside a 0-100 target is a duplicate.
      {with([](DesignSpec& s) {
         s.Target100 = 8;
         s.Goals = {{testNamed("0-100"), 9}};
       }),
       "invalid or duplicate target for 0-100"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(DesignCARP(Context(), blank, vehicle::Document(), c.spec, {})), c.error);

  // A ZRK configuration needs its CARP text and allows 253 gears.
  const vehicle::Document twin = testcars::zrkCar();
  EXPECT_EQ(errorOf(DesignCARP(Context(), twin, vehicle::Document(), plainSpec(), {})),
            "a paired CARP.TXT is required");
  DesignSpec many = plainSpec();
  many.Forward = {254, 4};
  EXPECT_EQ(errorOf(DesignCARP(Context(), twin, vehicle::Document(testcars::carpText()), many, {})),
            "forward gear count must be 1–253");
}

TEST(DesignCARP, RedlineBoundsPerKind) {
  const vehicle::Document blank = emptyLegacy();
  // Both ends of the TXT range pass and land in record 13.
  for (int redline : {1000, 10000}) {
    DesignSpec s = plainSpec();
    s.Redline = redline;
    auto r = DesignCARP(Context(), blank, vehicle::Document(), s, {});
    ASSERT_TRUE(r) << redline << ": " << errorOf(r);
    EXPECT_EQ(recordValue(r->CARP, 13), redline);
  }
  const vehicle::Document twin = testcars::zrkCar();
  const vehicle::Document chassis(testcars::carpText());
  // A ZRK car takes redlines above 10000, up to 30000, stored in its profile.
  for (int redline : {10001, 30000}) {
    DesignSpec s = plainSpec();
    s.Redline = redline;
    auto r = DesignCARP(Context(), twin, chassis, s, {});
    ASSERT_TRUE(r) << redline << ": " << errorOf(r);
    ASSERT_NE(r->CARP.ZRK(), nullptr);
    EXPECT_EQ(r->CARP.ZRK()->Redline, redline);
  }
  DesignSpec s = plainSpec();
  s.Redline = 30001;
  EXPECT_EQ(errorOf(DesignCARP(Context(), twin, chassis, s, {})), "invalid mass, power, redline or 0–100 target");
}

TEST(DesignCARP, ZRKDesignCarriesItsMassAndPairsWithItsChassis) {
  const vehicle::Document twin = testcars::zrkCar();
  const vehicle::Document chassis(testcars::carpText());
  const std::string twinBytes = bytesOf(twin);
  const std::string chassisBytes = bytesOf(chassis);
  auto r = DesignCARP(Context(), twin, chassis, plainSpec(), {});
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(bytesOf(twin), twinBytes);
  EXPECT_EQ(bytesOf(chassis), chassisBytes);

  const zrk::Profile& p = *r->CARP.ZRK();
  // The mass goes into the profile's override 2, and each gearbox holds two more entries than
  // forward gears: 8 for 6 manual, 6 for 4 automatic.
  EXPECT_EQ(p.Overrides.at(2), std::vector<double>{1500});
  EXPECT_EQ(p.Manual.size(), 8u);
  EXPECT_EQ(p.Automatic.size(), 6u);
  EXPECT_EQ(bytesOf(r->Chassis), chassisBytes);  // the base, untouched: the mass lives in the override
  EXPECT_EQ(r->Checks.at(0).Test, testNamed("0-100"));
  EXPECT_EQ(r->Runs[0].Status, "ok");
  EXPECT_EQ(r->Runs[1].Status, "ok");
}

TEST(DesignCARP, ExplicitGearingLeavesNothingToSearch) {
  // Both gearboxes given outright and no top-speed goal: the search has no
  // knob, so the design with a goal is the design without one.
  const vehicle::Document blank = emptyLegacy();
  DesignSpec s = plainSpec();
  // Six manual and four automatic values, matching the spec's gear counts.
  s.Ratios = {std::vector<double>{420, 260, 190, 150, 122, 100}, std::vector<double>{380, 230, 160, 120}};
  auto plain = DesignCARP(Context(), blank, vehicle::Document(), s, {});
  ASSERT_TRUE(plain) << errorOf(plain);
  s.Target100 = 6;
  auto searched = DesignCARP(Context(), blank, vehicle::Document(), s, {});
  ASSERT_TRUE(searched) << errorOf(searched);
  EXPECT_EQ(bytesOf(searched->CARP), bytesOf(plain->CARP));
  // Forward values start at index 2 of records 7 and 76: 420 is the first manual gear, 120 the
  // fourth and last automatic one.
  EXPECT_EQ(recordValue(searched->CARP, 7, 2), 420);
  EXPECT_EQ(recordValue(searched->CARP, 76, 5), 120);
  ASSERT_EQ(searched->Checks.size(), 1u);
  EXPECT_EQ(searched->Checks[0].Target, 6);
}

TEST(DesignCARP, EmptyLegacyBecomesAFifteenHundredKiloCarThatReachesItsTargets) {
  const vehicle::Document blank = emptyLegacy();
  const std::string blankBytes = bytesOf(blank);
  DesignSpec s = plainSpec();
  s.Target100 = 7.5;
  s.Goals = {{testNamed("0-60mph"), 7}};
  auto plain = DesignCARP(Context(), blank, vehicle::Document(), plainSpec(), {});
  ASSERT_TRUE(plain) << errorOf(plain);
  auto r = DesignCARP(Context(), blank, vehicle::Document(), s, {});
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(bytesOf(blank), blankBytes);
  ASSERT_NE(r->CARP.TXT(), nullptr);
  EXPECT_TRUE(r->Chassis.IsEmpty());
  EXPECT_EQ(errorOf(r->CARP.Validate()), "");

  auto engine = vehicle::EngineOf(r->CARP);
  ASSERT_TRUE(engine) << errorOf(engine);
  const vehicle::Specs specs = engine->Specs();
  // Mass, redline and gear counts come out exact; peak power within 1.5 kW of the 150 asked for.
  EXPECT_EQ(specs.MassKg, 1500);
  EXPECT_NEAR(specs.PeakKW, 150, 1.5);
  EXPECT_EQ(specs.Redline, 7000);
  EXPECT_EQ(specs.Forward, 6);
  EXPECT_EQ(specs.AutoForward, 4);

  // The 0-100 check comes first, with the user's target, then the others.
  ASSERT_EQ(r->Checks.size(), 2u);
  EXPECT_EQ(r->Checks[0].Test, testNamed("0-100"));
  EXPECT_EQ(r->Checks[0].Target, 7.5);
  EXPECT_EQ(r->Checks[1].Test, testNamed("0-60mph"));
  // The result's runs are those of its first check, 0-100.
  EXPECT_EQ(r->Runs, r->Checks[0].Runs);
  for (const simulation::Run& run : r->Runs) EXPECT_EQ(run.Status, "ok");

  // The search never buys its times with a lower drag calibration speed
  // than the plain design's.
  EXPECT_GE(recordValue(r->CARP, 14), recordValue(plain->CARP, 14) - 1e-6);
  // And it does better than the plain design against its goals.
  double plainLoss = 0;
  double loss = 0;
  // Both designs are scored against the 7.5 s target of the 0-100 check, over its two runs.
  for (std::size_t i = 0; i < 2; ++i) {
    plainLoss += designLoss(r->Checks[0], plain->Checks[0].Runs[i]);
    loss += designLoss(r->Checks[0], r->Checks[0].Runs[i]);
  }
  EXPECT_LE(loss, plainLoss);

  // DesignAI fills the blank car's empty AI table from the road-load preview.
  auto ai = DesignAI(Context(), r->CARP, vehicle::Document(), 1, 1, {}, Strategy{}, Conditions{});
  ASSERT_TRUE(ai) << errorOf(ai);
  const std::vector<double> table = aiTable(ai->CARP);
  EXPECT_GT(table[0], 1);
  EXPECT_GT(table[10], 1);
  EXPECT_EQ(ai->Checks.at(0).Runs[0].Status, "ok");
}

TEST(DesignCARP, GearingNeverLowersTheDragCalibrationSpeedBelowThePlainDesign) {
  // With a drag calibration speed of 100 m/s, record 14 is held to 10490 /
  // the longer top gear: the automatic's 130 RPM per m/s, moved to the new
  // redline, makes the floor about 83 m/s. A 0-100 target this short wants
  // short gears; no candidate whose top gear would pull record 14 below the
  // floor is taken.
  const vehicle::Document car = testcars::txtCar(CarpCar().set(14, "100"));
  DesignSpec s = plainSpec();
  auto plain = DesignCARP(Context(), car, vehicle::Document(), s, {});
  ASSERT_TRUE(plain) << errorOf(plain);
  const double floor = recordValue(plain->CARP, 14);
  // 10490 / (130 × 7000 / 7200) = 10490 / 126.4 ≈ 83.0 m/s.
  EXPECT_NEAR(floor, 10490 / (130 * 7000.0 / 7200), 0.01);
  s.Target100 = 3;
  auto r = DesignCARP(Context(), car, vehicle::Document(), s, {});
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_GE(recordValue(r->CARP, 14), floor - 1e-6);
  // The manual gears got shorter, but no top gear beyond 10490 / floor.
  EXPECT_GT(recordValue(r->CARP, 7, 2), recordValue(plain->CARP, 7, 2));
  EXPECT_LE(recordValue(r->CARP, 7, 7), 10490 / floor + 1e-3);
  EXPECT_LE(recordValue(r->CARP, 76, 5), 10490 / floor + 1e-3);
}

TEST(DesignCARP, CancelledBeforeTheNextCandidate) {
  Context ctx;
  ctx.cancel();
  DesignSpec s = plainSpec();
  s.Target100 = 8;
  // Already cancelled with a target set, so it fails before the first candidate.
  EXPECT_EQ(errorOf(DesignCARP(ctx, emptyLegacy(), vehicle::Document(), s, {})), "context canceled");
}

}  // namespace
}  // namespace kelmor::simulation
