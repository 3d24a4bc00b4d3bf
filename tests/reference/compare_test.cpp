/*
 * Checks Metric::Compare and Metric::MatchesTest, which set a reference figure against a simulated
 * benchmark record. A figure with a Test must match the record's gates and road conditions. It is
 * then compared in the record's unit, with km/h turned into mph only when the figure asks for mph.
 * A figure without a Test is read by name and unit from the record's vehicle specs. Compare
 * returns a Match holding the simulated value, the difference (simulated minus reference), an
 * optional percent and the tolerance verdict, or an error whose exact text the tests pin.
 */
#include "reference/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kelmor::reference {
namespace {

// The two scenarios are positional and differ only in the 100 km/h gate and in which flag is set,
// so a record of one never matches a figure of the other.
simulation::Scenario zeroTo100() { return {"0-100", 0, 100, 0, 0, false, false}; }
simulation::Scenario topSpeed() { return {"top-speed", 0, 0, 0, 0, true, false}; }

// A record of a player run on a level dry road.
benchmark::Record recordOf(const simulation::Scenario& test, double value, std::string unit = "s") {
  // Status "ok" and a set value are what Compare needs beyond matching conditions; the grade is
  // left unset, and a figure with grade 0 still matches it (see
  // MatchesTestNeedsTestAndEveryCondition).
  benchmark::Record r;
  r.Job.Test = test;
  r.Job.Strategy.Mode = "auto";
  r.Job.Input.Conditions.Seconds = 90;
  r.Job.Input.Conditions.Material = 3;
  r.Job.Input.Conditions.Weather = 0;
  r.Run.Status = "ok";
  r.Run.Value = value;
  r.Run.Unit = std::move(unit);
  return r;
}

// A figure of a test measured on grade 0, material 3, weather 0.
Metric figureOf(const simulation::Scenario& test, double value, double tolerance, std::string unit = "s") {
  // Grade, material and weather are all set because Compare refuses a test figure that lacks any
  // of them.
  Metric m;
  m.Name = test.ID;
  m.Value = value;
  m.Unit = std::move(unit);
  m.Tolerance = tolerance;
  m.Source = "road test";
  m.Test = test;
  m.GradePercent = 0;
  m.Material = 3;
  m.Weather = 0;
  return m;
}

// Without a Test, Compare treats this as a static figure looked up by Name in the record's specs;
// the tolerance of 1 only keeps the figure valid.
Metric staticFigure(std::string name, double value, std::string unit) {
  Metric m;
  m.Name = std::move(name);
  m.Value = value;
  m.Unit = std::move(unit);
  m.Tolerance = 1;
  return m;
}

// An empty string stands for success, so case tables can hold the expected error text, with ""
// meaning no error.
std::string errorOf(const Result<Match>& r) { return r ? "" : r.error().message(); }

TEST(ReferenceCompare, AccelerationTimeWithinTolerance) {
  // Worked: 4.62 − 4.5 = 0.12, and 0.12 / 4.5 × 100 ≈ 2.6667 %, which is inside the 0.2 tolerance.
  const Metric figure = figureOf(zeroTo100(), 4.5, 0.2);
  auto m = figure.Compare(recordOf(zeroTo100(), 4.62));
  ASSERT_TRUE(m) << errorOf(m);
  EXPECT_EQ(m->Metric, figure);
  EXPECT_EQ(m->Simulation, 4.62);
  EXPECT_NEAR(m->Difference, 0.12, 1e-12);
  ASSERT_TRUE(m->Percent);
  EXPECT_NEAR(*m->Percent, 2.6667, 1e-4);
  EXPECT_TRUE(m->WithinTolerance);

  // 4.75 is 0.25 over the reference, past the 0.2 tolerance; Compare still returns a Match, only
  // flagged as outside.
  auto slow = figure.Compare(recordOf(zeroTo100(), 4.75));
  ASSERT_TRUE(slow);
  EXPECT_FALSE(slow->WithinTolerance);
}

TEST(ReferenceCompare, TestAndConditionsMustMatch) {
  const Metric figure = figureOf(zeroTo100(), 4.5, 0.2);
  const std::string noMatch = "reference conditions or test do not match";
  struct Case {
    const char* name;
    std::function<void(benchmark::Record&)> change;
    std::string error;
    bool matches;  // the test and conditions alone
  };
  // The ID is ignored and only the gates and conditions count. A launch RPM in the record breaks
  // the match, except in mode "ai"; in "ai-manual" with AILaunchOverride it counts again. The last
  // three cases keep test and road equal, so MatchesTest is true, yet Compare fails with the same
  // no-match text because it also wants status "ok" and a value.
  const Case cases[] = {
      {"another ID, the same gates", [](benchmark::Record& r) { r.Job.Test.ID = "sprint"; }, "", true},
      {"another gate", [](benchmark::Record& r) { r.Job.Test.ToKMH = 160; }, noMatch, false},
      {"a rolling start", [](benchmark::Record& r) { r.Job.Test.StartKMH = 20; }, noMatch, false},
      {"a hill", [](benchmark::Record& r) { r.Job.Test.Hill = true; }, noMatch, false},
      {"grade 8", [](benchmark::Record& r) { r.Job.Input.Conditions.GradePercent = 8; }, noMatch, false},
      {"another material", [](benchmark::Record& r) { r.Job.Input.Conditions.Material = 4; }, noMatch, false},
      {"rain", [](benchmark::Record& r) { r.Job.Input.Conditions.Weather = 1; }, noMatch, false},
      {"a player launch", [](benchmark::Record& r) { r.Job.Input.Conditions.LaunchRPM = 6000; }, noMatch, false},
      {"a computer driver ignores the launch RPM",
       [](benchmark::Record& r) {
         r.Job.Strategy.Mode = "ai";
         r.Job.Input.Conditions.LaunchRPM = 6000;
       },
       "", true},
      {"unless the override is on",
       [](benchmark::Record& r) {
         r.Job.Strategy.Mode = "ai-manual";
         r.Job.Input.Conditions.LaunchRPM = 6000;
         r.Job.Input.Conditions.AILaunchOverride = true;
       },
       noMatch, false},
      {"an unreached run", [](benchmark::Record& r) { r.Run.Status = "unreached"; }, noMatch, true},
      {"an error record", [](benchmark::Record& r) { r.Run.Status = "error"; }, noMatch, true},
      {"no value", [](benchmark::Record& r) { r.Run.Value.reset(); }, noMatch, true},
  };
  // Each case starts from a fresh matching record, so only its own change is under test.
  for (const Case& c : cases) {
    benchmark::Record r = recordOf(zeroTo100(), 4.62);
    c.change(r);
    EXPECT_EQ(errorOf(figure.Compare(r)), c.error) << c.name;
    EXPECT_EQ(figure.MatchesTest(r), c.matches) << c.name;
  }
}

TEST(ReferenceCompare, MatchesTestNeedsTestAndEveryCondition) {
  const benchmark::Record r = recordOf(zeroTo100(), 4.62);
  Metric figure = figureOf(zeroTo100(), 4.5, 0.2);
  EXPECT_TRUE(figure.MatchesTest(r));

  // LaunchRPM must agree on both sides: a set value fails against an unset one in either
  // direction.
  Metric launched = figure;
  launched.LaunchRPM = 6000;
  EXPECT_FALSE(launched.MatchesTest(r));
  benchmark::Record withLaunch = r;
  withLaunch.Job.Input.Conditions.LaunchRPM = 6000;
  EXPECT_TRUE(launched.MatchesTest(withLaunch));
  EXPECT_FALSE(figure.MatchesTest(withLaunch));

  // The unary + turns each captureless lambda into a plain function pointer, so all four share one
  // type for the initializer list. Dropping the Test or any one road condition makes the figure
  // match nothing.
  for (auto drop : {+[](Metric& m) { m.Test.reset(); }, +[](Metric& m) { m.GradePercent.reset(); },
                    +[](Metric& m) { m.Material.reset(); }, +[](Metric& m) { m.Weather.reset(); }}) {
    Metric m = figure;
    drop(m);
    EXPECT_FALSE(m.MatchesTest(r));
  }
}

TEST(ReferenceCompare, TestFiguresNeedTheirMetadata) {
  // When a Test is present, a missing grade, material or weather is an error from Compare rather
  // than a plain mismatch.
  for (auto drop : {+[](Metric& m) { m.GradePercent.reset(); }, +[](Metric& m) { m.Material.reset(); },
                    +[](Metric& m) { m.Weather.reset(); }}) {
    Metric m = figureOf(zeroTo100(), 4.5, 0.2);
    drop(m);
    EXPECT_EQ(errorOf(m.Compare(recordOf(zeroTo100(), 4.62))),
              "reference test needs grade, material and weather metadata");
  }
}

TEST(ReferenceCompare, OnlyKmhToMphIsConverted) {
  // 300 km/h / 1.609344 ≈ 186.41 mph, which is 0.41 from the figure's 186 and inside its tolerance
  // of 2.
  auto mph = figureOf(topSpeed(), 186, 2, "mph").Compare(recordOf(topSpeed(), 300, "km/h"));
  ASSERT_TRUE(mph) << errorOf(mph);
  EXPECT_DOUBLE_EQ(mph->Simulation, 300 / 1.609344);
  EXPECT_TRUE(mph->WithinTolerance);

  struct Case {
    simulation::Scenario test;
    std::string recordUnit, figureUnit, error;
  };
  // The conversion runs one way only, from a km/h record to an mph figure. Units are compared
  // exactly, so "MPH" is refused. The error names the record's unit first, then the figure's.
  const Case cases[] = {
      {topSpeed(), "km/h", "s", "incompatible units \"km/h\" and \"s\""},
      {zeroTo100(), "s", "ms", "incompatible units \"s\" and \"ms\""},
      {topSpeed(), "mph", "km/h", "incompatible units \"mph\" and \"km/h\""},
      {topSpeed(), "km/h", "MPH", "incompatible units \"km/h\" and \"MPH\""},
      {topSpeed(), "km/h", "km/h", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(figureOf(c.test, 4, 1, c.figureUnit).Compare(recordOf(c.test, 4, c.recordUnit))), c.error)
        << c.figureUnit;
}

TEST(ReferenceCompare, StaticFiguresFromTheSpecs) {
  benchmark::Record r = recordOf(zeroTo100(), 4.62);
  vehicle::Specs specs;
  specs.MassKg = 1450;
  specs.PeakKW = 300;
  specs.PeakNm = 500;
  specs.Redline = 7200;
  r.Job.Input.Row.Specs = specs;
  struct Case {
    std::string name, unit;
    double want;  // the simulated value in the figure's unit
    std::string error;
  };
  // Worked: 300 kW / 0.73549875 ≈ 407.89 PS, 300 / 0.745699872 ≈ 402.31 hp, and 500 N·m /
  // 1.3558179483 ≈ 368.78 lb-ft. Names and units must match exactly, so "Mass", "kw" and "Nm" are
  // refused, and mass is read only in kg.
  const Case cases[] = {
      {"mass", "kg", 1450, ""},
      {"mass", "lb", 0, "mass unavailable in kg"},
      {"power", "kW", 300, ""},
      {"power", "PS", 300 / 0.73549875, ""},
      {"power", "hp", 300 / 0.745699872, ""},
      {"power", "bhp", 0, "incompatible power unit"},
      {"power", "kw", 0, "incompatible power unit"},
      {"torque", "N.m", 500, ""},
      {"torque", "lb-ft", 500 / 1.3558179483, ""},
      {"torque", "Nm", 0, "incompatible torque unit"},
      {"redline", "rpm", 7200, ""},
      {"redline", "RPM", 0, "incompatible RPM unit"},
      {"weight", "kg", 0, "unknown static reference metric \"weight\""},
      {"Mass", "kg", 0, "unknown static reference metric \"Mass\""},
  };
  for (const Case& c : cases) {
    auto m = staticFigure(c.name, 100, c.unit).Compare(r);
    EXPECT_EQ(errorOf(m), c.error) << c.name << " " << c.unit;
    // The difference is simulated minus the figure's 100, for example 1450 − 100 = 1350 for mass.
    if (m) {
      EXPECT_EQ(m->Simulation, c.want) << c.name << " " << c.unit;
      EXPECT_EQ(m->Difference, c.want - 100) << c.name << " " << c.unit;
    }
  }

  // A zero mass counts as unavailable. With no specs at all, the spec check comes before the name
  // check, so even the unknown "weight" reports missing specs.
  specs.MassKg = 0;
  r.Job.Input.Row.Specs = specs;
  EXPECT_EQ(errorOf(staticFigure("mass", 1400, "kg").Compare(r)), "mass unavailable in kg");
  r.Job.Input.Row.Specs.reset();
  EXPECT_EQ(errorOf(staticFigure("power", 300, "kW").Compare(r)), "specification unavailable");
  EXPECT_EQ(errorOf(staticFigure("weight", 300, "kW").Compare(r)), "specification unavailable");
}

TEST(ReferenceCompare, PercentAndToleranceEdges) {
  // A tolerance of 0 still passes an exact match, so the bound is inclusive; the next case exceeds
  // it by about 1e-7 and fails, so there is no rounding slack.
  benchmark::Record r = recordOf(zeroTo100(), 4.5);
  auto exact = figureOf(zeroTo100(), 4.5, 0).Compare(r);
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->WithinTolerance);
  EXPECT_EQ(exact->Difference, 0);
  EXPECT_EQ(exact->Percent, 0.0);

  r.Run.Value = 4.5000001;
  auto near = figureOf(zeroTo100(), 4.5, 0).Compare(r);
  ASSERT_TRUE(near);
  EXPECT_FALSE(near->WithinTolerance);

  vehicle::Specs specs;
  specs.Redline = 7000;
  r.Job.Input.Row.Specs = specs;
  // A zero reference value leaves Percent unset instead of dividing by zero, while the difference
  // is still 7000 − 0.
  auto zero = staticFigure("redline", 0, "rpm").Compare(r);
  ASSERT_TRUE(zero);
  EXPECT_FALSE(zero->Percent);
  EXPECT_EQ(zero->Difference, 7000);
}

TEST(ReferenceCompare, InvalidFigures) {
  const benchmark::Record r = recordOf(zeroTo100(), 4.62);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Negative or NaN tolerances and infinite or NaN values are refused. Resetting Test sends the
  // figure down the static path, where this record has no specs; getting the same error there
  // shows that the value check runs before the spec lookup.
  const std::pair<double, double> cases[] = {{4.5, -0.1}, {nan, 0.2}, {inf, 0.2}, {-inf, 0.2}, {4.5, nan}};
  for (auto [value, tolerance] : cases) {
    Metric m = figureOf(zeroTo100(), value, tolerance);
    EXPECT_EQ(errorOf(m.Compare(r)), "invalid reference value") << value << " " << tolerance;
    m.Test.reset();  // static figures are checked first as well
    EXPECT_EQ(errorOf(m.Compare(r)), "invalid reference value") << value << " " << tolerance;
  }
}

}  // namespace
}  // namespace kelmor::reference
