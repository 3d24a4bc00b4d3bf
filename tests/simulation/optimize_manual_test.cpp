#include "simulation/execute.h"

#include "run_cars.h"
#include "simulation/resolve.h"
#include "support/zrk_builder.h"
#include "support/standard_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelmor::simulation {
namespace {

using testsupport::CarpCar;
using testsupport::testNamed;

// A search on resolved conditions, watched.
struct Searched {
  RunResult result;
  ShiftSearch search;
};

Searched searchOf(const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                  Conditions c = {}, std::string mode = "manual-optimized") {
  Strategy s;
  s.Mode = std::move(mode);
  Searched out;
  const Result<ResolvedConditions> resolved = ResolveConditions(doc, chassis, test, c, s);
  EXPECT_TRUE(resolved) << resolved.error().message();
  if (!resolved) return out;
  out.result = optimizeManual(Context(), doc, chassis, *resolved, nullptr, &out.search);
  EXPECT_TRUE(out.result.ok()) << out.result.status.error().message();
  return out;
}

// The refinement steps a search used, in order: for each candidate after
// the uniform ones, the size of its one change against an earlier
// candidate.
std::vector<int> stepsOf(const ShiftSearch& search) {
  std::vector<int> steps;
  for (std::size_t k = 14; k < search.tried.size(); ++k) {
    const std::vector<int>& c = search.tried[k];
    int step = 0;
    for (std::size_t j = 0; j < k && step == 0; ++j) {
      int diffs = 0, size = 0;
      for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] != search.tried[j][i]) ++diffs, size = std::abs(c[i] - search.tried[j][i]);
      }
      if (diffs == 1) step = size;
    }
    steps.push_back(step);
  }
  return steps;
}

TEST(SimulationShiftSearch, UniformPassThenThreeRefinements) {
  // Redline 7,000 and idle 800: six forward gears, five thresholds.
  const vehicle::Document car = testcars::txtCar(CarpCar().set(13, "7000").set(12, "800"));
  const Searched s = searchOf(car, nullptr, testNamed("0-160"));
  ASSERT_GE(s.search.tried.size(), 14u);
  const int uniform[] = {7000, 6860, 6650, 6300, 6090, 5950, 5740, 5460, 5180, 4900, 4480, 4060, 3500, 3010};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(s.search.tried[k], std::vector<int>(5, uniform[k])) << k;

  // The refinements move one gear by 630, then 245, then 105 RPM.
  const std::vector<int> steps = stepsOf(s.search);
  ASSERT_FALSE(steps.empty());
  for (int step : steps) EXPECT_TRUE(step == 630 || step == 245 || step == 105) << step;
  EXPECT_TRUE(std::is_sorted(steps.rbegin(), steps.rend()));
  EXPECT_EQ(steps.front(), 630);
  EXPECT_EQ(steps.back(), 105);
  EXPECT_NE(std::find(steps.begin(), steps.end(), 245), steps.end());

  // Counted, never repeated, never more than 74.
  EXPECT_EQ(s.search.quickRuns, static_cast<int>(s.search.tried.size()));
  EXPECT_LE(s.search.quickRuns, 74);
  EXPECT_EQ(std::set<std::vector<int>>(s.search.tried.begin(), s.search.tried.end()).size(), s.search.tried.size());
  for (const auto& c : s.search.tried) {
    for (int rpm : c) EXPECT_TRUE(rpm >= 800 && rpm <= 7000) << rpm;
  }

  // The result is a detailed run of the best candidate, which no quick run
  // beat.
  const simulation::Run& best = s.result.run;
  ASSERT_TRUE(best.Value);
  EXPECT_GT(best.Series.size(), 100u);
  const std::vector<int> chosen = *best.ShiftRPM.RPM();
  EXPECT_NE(std::find(s.search.tried.begin(), s.search.tried.end(), chosen), s.search.tried.end());
  // "manual-optimized" drives given thresholds as "manual-preset" does,
  // which is how the search drives its candidates.
  Strategy optimized;
  optimized.Mode = "manual-optimized";
  const Result<ResolvedConditions> resolved = ResolveConditions(car, nullptr, testNamed("0-160"), {}, optimized);
  ASSERT_TRUE(resolved) << resolved.error().message();
  for (const auto& candidate : s.search.tried) {
    const RunResult quick = executeResolved(Context(), car, nullptr, *resolved, candidate, false, nullptr);
    ASSERT_TRUE(quick.ok() && quick.run.Value);
    EXPECT_EQ(quick.run.Series.size(), 1u);
    EXPECT_GE(*quick.run.Value, *best.Value);
    if (candidate == chosen) {
      EXPECT_EQ(*quick.run.Value, *best.Value);
    }
  }
}

TEST(SimulationShiftSearch, OnlyTheGearsReachedAreRefined) {
  // 0-60 mph is over in second or third gear: the fourth and fifth
  // thresholds keep their uniform value.
  const Searched s = searchOf(testcars::txtCar(), nullptr, testNamed("0-60mph"));
  ASSERT_GT(s.search.tried.size(), 14u);
  EXPECT_LE(s.search.tried.size(), 14u + 3 * 3 * 2);
  for (std::size_t k = 15; k < s.search.tried.size(); ++k) {
    EXPECT_EQ(s.search.tried[k][3], s.search.tried[14][3]) << k;
    EXPECT_EQ(s.search.tried[k][4], s.search.tried[14][4]) << k;
  }
}

TEST(SimulationShiftSearch, AtMostTenGearsAndSeventyFourRuns) {
  // Twelve close forward gears: a top-speed run climbs through more than
  // ten of them, but only the first ten thresholds are refined.
  std::vector<std::string> rows = {"-300,0.9,0,0", "0,0,0,0"};
  double rpmPerMPS = 400;
  for (int g = 0; g < 12; ++g, rpmPerMPS *= 0.84) rows.push_back(std::to_string(rpmPerMPS) + ",0.9,0,0");
  testsupport::ZrkSketch z = testsupport::ValidZrk();
  z.set(1010, rows).set(14, {"80"}).set(15, {"120"});
  const vehicle::Document car = testcars::zrkCar(z.text());
  const carp::Document chassis = testcars::carpText();
  Conditions c;
  c.Seconds = 40;
  const Searched s = searchOf(car, &chassis, testNamed("top-speed"), c);
  EXPECT_LE(s.search.quickRuns, 74);
  EXPECT_EQ(s.search.quickRuns, static_cast<int>(s.search.tried.size()));
  EXPECT_GT(s.search.quickRuns, 14 + 3 * 2 * 8);  // most gears were refined
  int highest = 0;
  for (const Shift& sh : s.result.run.Shifts) highest = std::max(highest, sh.To);
  EXPECT_GE(highest, 11);
  for (std::size_t k = 14; k < s.search.tried.size(); ++k) {
    ASSERT_EQ(s.search.tried[k].size(), 11u);
    EXPECT_EQ(s.search.tried[k][10], s.search.tried[14][10]) << k;  // the eleventh threshold stays
  }
}

TEST(SimulationShiftSearch, BoundsAndSmallGearboxes) {
  // A ZRK profile with cut-off 6,800 below its redline of 7,000 searches up
  // to the cut-off.
  testsupport::ZrkSketch z = testsupport::ValidZrk();
  z.set(13, {"7000"}).set(1002, {"6800"});
  const carp::Document chassis = testcars::carpText();
  const Searched cut = searchOf(testcars::zrkCar(z.text()), &chassis, testNamed("0-100"));
  ASSERT_FALSE(cut.search.tried.empty());
  EXPECT_EQ(cut.search.tried[0], std::vector<int>(4, 6800));
  for (const auto& candidate : cut.search.tried) {
    for (int rpm : candidate) EXPECT_LE(rpm, 6800);
  }

  // One forward gear: a single redline run and no thresholds.
  const vehicle::Document single = testcars::txtCar(CarpCar().set(3, "3"));
  const Searched one = searchOf(single, nullptr, testNamed("0-60mph"));
  EXPECT_EQ(one.search.quickRuns, 0);
  EXPECT_TRUE(one.result.run.ShiftRPM.empty());
  EXPECT_GT(one.result.run.Series.size(), 1u);
}

TEST(SimulationShiftSearch, ThroughExecuteOnCourse) {
  const carp::Document chassis = testcars::carpText();
  Strategy optimized;
  optimized.Mode = "manual-optimized";
  RunResult r = ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, testNamed("0-100"), {}, optimized, nullptr);
  ASSERT_TRUE(r.ok());
  auto points = r.run.ShiftRPM.RPM();
  ASSERT_TRUE(points);
  EXPECT_EQ(points->size(), 5u);
  EXPECT_EQ(Schedule(*points), r.run.ShiftRPM);  // canonical text

  // A ZRK computer driver on the manual gearbox on an open straight takes
  // the searched points as its nominal upshift table.
  Strategy ai;
  ai.Mode = "ai-manual";
  ai.AISeed = 5;
  r = ExecuteOnCourse(Context(), testcars::zrkCar(), &chassis, testNamed("0-100"), {}, ai, nullptr);
  ASSERT_TRUE(r.ok()) << r.status.error().message();
  ASSERT_FALSE(r.run.ShiftRPM.empty());
  EXPECT_EQ(r.run.Diagnostics[1], "ZRK nominal upshift RPM (1→2 onward): " + r.run.ShiftRPM.Text);
  // With a pace it drives its own shift points.
  Conditions paced;
  paced.AIStraightSPD = 50;
  r = ExecuteOnCourse(Context(), testcars::zrkCar(), &chassis, testNamed("0-100"), paced, ai, nullptr);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.run.ShiftRPM.empty());
}

}  // namespace
}  // namespace kelmor::simulation
