// Reference data of real cars as plain values: the number check, the torque
// curve rows, the dyno reference, the target store rule, peak and test
// targets, and the reference profile file.
#include "ui/reference/targets.h"

#include "support/temp_dir.h"
#include "ui/save_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>

namespace kelmor::ui {
namespace {

// Builds a metric with only name, value and unit set; the unit defaults to kW, so a bare call is a
// power figure, and Test is left empty, which the peak lookups below depend on.
reference::Metric metric(std::string name, double value, std::string unit = "kW") {
  reference::Metric m;
  m.Name = std::move(name);
  m.Value = value;
  m.Unit = std::move(unit);
  return m;
}

// Grade 2, material 3 and weather 1 are fixed for every record, so TestTargetsOfRecords can check
// that newTestTarget copies those conditions; only vehicle, test, mode, launch RPM and the AI
// override vary per case.
benchmark::Record record(std::string vehicle, simulation::Scenario test, std::string mode, int launch,
                         bool override = false) {
  benchmark::Record r;
  r.Job.Input.Row.VehicleID = std::move(vehicle);
  r.Job.Input.Row.Car = "Golf";
  r.Job.Test = std::move(test);
  r.Job.Strategy.Mode = std::move(mode);
  r.Job.Input.Conditions.LaunchRPM = launch;
  r.Job.Input.Conditions.AILaunchOverride = override;
  r.Job.Input.Conditions.GradePercent = 2;
  r.Job.Input.Conditions.Material = 3;
  r.Job.Input.Conditions.Weather = 1;
  return r;
}

// A standing 0-100 km/h sprint and a top-speed run, the two scenario kinds whose targets differ in
// unit: s against km/h.
simulation::Scenario sprint() { return {.ID = "0-100", .ToKMH = 100}; }
simulation::Scenario top() { return {.ID = "top-speed", .Top = true}; }

// Surrounding spaces are trimmed, exponents and a leading plus are accepted, and "-0" passes
// because it equals zero. "-1e-300" fails because it is below zero, however small. Empty text,
// non-finite values ("inf", "nan", and "1e999", which overflows), a decimal comma and inner spaces
// all fail too.
TEST(ReferenceTargets, Nonnegative) {
  const struct {
    const char* text;
    std::optional<double> want;
  } cases[] = {
      {"0", 0},       {" 12.5 ", 12.5}, {"1e3", 1000}, {"+4", 4},          {"-0", 0},
      {"-1", {}},     {"", {}},         {"abc", {}},   {"inf", {}},        {"nan", {}},
      {"1e999", {}},  {"2,5", {}},      {"1 2", {}},   {"-1e-300", {}},
  };
  // Accepted text must parse to exactly the listed value; every refusal must carry the same
  // message, which targetFromForm reuses below.
  for (const auto& c : cases) {
    Result<double> v = nonnegative(c.text);
    if (c.want) {
      ASSERT_TRUE(v) << c.text;
      EXPECT_EQ(*v, *c.want) << c.text;
    } else {
      ASSERT_FALSE(v) << c.text;
      EXPECT_EQ(v.error().message(), "enter a non-negative number") << c.text;
    }
  }
}

// Rows whose two cells are both blank are skipped and the rest come back sorted by RPM. Torque
// cells take a decimal comma ("2,5" reads as 2.5) although nonnegative refuses one. An all-blank
// table is a valid empty curve, not an error, but a row with an RPM and no torque is refused.
TEST(ReferenceTargets, TorqueCurveRows) {
  using P = std::vector<reference::CurvePoint>;
  const struct {
    std::vector<curveCells> rows;
    std::optional<P> want;
    const char* error;
  } cases[] = {
      {{{"6000", "400"}, {"", ""}, {" 2000 ", "2,5"}}, P{{2000, 2.5}, {6000, 400}}, ""},
      {{{"", " "}, {"  ", ""}}, P{}, ""},
      {{{"3000", "200"}, {"4000", ""}}, {}, "Point 2: invalid torque"},
      {{{"x", "200"}}, {}, "Point 1: invalid RPM"},
      {{{"-5", "200"}}, {}, "Point 1: invalid RPM"},
      {{{"6000", "1"}, {"6000.0", "2"}}, {}, "Duplicate RPM 6000"},
      {{{"6000", "1"}, {"1000", "3"}, {"6e3", "2"}}, {}, "Duplicate RPM 6000"},
  };
  // Duplicates are found by value, not by text: "6000.0" and "6e3" both equal 6000, and the last
  // case shows they are caught even with another row between them. Point numbers in the errors
  // count rows from 1.
  for (const auto& c : cases) {
    Result<P> got = readTorqueCurve(c.rows);
    if (c.want) {
      ASSERT_TRUE(got) << got.error().message();
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message(), c.error);
    }
  }
}

// The form shows its refusals in the interface language, values filled in
// after the format is translated.
TEST(ReferenceTargets, TorqueCurveRefusalsReadInTheLanguage) {
  // The code "xx" names no known language and gives the English text, the same as in
  // TorqueCurveRows.
  const struct {
    std::vector<curveCells> rows;
    uiLanguage language;
    const char* error;
  } cases[] = {
      {{{"3000", "200"}, {"4000", ""}}, uiLanguage::russian, "Точка 2: неверный момент"},
      {{{"x", "200"}}, uiLanguage::german, "Punkt 1: ungültige U/min"},
      {{{"6000", "1"}, {"6000.0", "2"}}, uiLanguage::japanese, "RPM 6000 が重複しています"},
      {{{"6000", "1"}, {"6000.0", "2"}}, uiLanguageOf("xx"), "Duplicate RPM 6000"},
  };
  for (const auto& c : cases) {
    Result<std::vector<reference::CurvePoint>> got = readTorqueCurve(c.rows, c.language);
    ASSERT_FALSE(got) << uiLanguageCode(c.language);
    EXPECT_EQ(got.error().message(), c.error);
  }
}

// A 1e6 RPM and a 1e-05 torque are printed in exponent form, and the trailing empty row leaves
// room to type a new point. Reading the cells back gives the original curve exactly, so the
// printing keeps enough digits for these values to round-trip.
TEST(ReferenceTargets, TorqueCurveCellsEndWithAnEmptyRow) {
  reference::Profile p;
  p.TorqueCurve = {{2500, 310.5}, {1e6, 0.00001}};
  const std::vector<curveCells> cells = torqueCurveCells(p);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].rpm, "2500");
  EXPECT_EQ(cells[0].torque, "310.5");
  EXPECT_EQ(cells[1].rpm, "1e+06");
  EXPECT_EQ(cells[1].torque, "1e-05");
  EXPECT_EQ(cells[2].rpm, "");
  Result<std::vector<reference::CurvePoint>> back = readTorqueCurve(cells);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p.TorqueCurve);
}

TEST(ReferenceTargets, DynoReferenceCurveAndPeakGuide) {
  reference::Profile p;
  // Without a torque curve there is no reference series at all, whatever the name.
  EXPECT_FALSE(dynoReferenceSeries(p, true, "x"));
  p.TorqueCurve = {{3000, 300}, {6000, 400}};
  // With power chosen, each point's Y is power in kW derived from torque and RPM, while X stays
  // the RPM: 400 N·m at 6000 rpm gives 400 · 6000 · 2π / 60 / 1000 = 80π ≈ 251.3 kW.
  std::optional<charts::Series> power = dynoReferenceSeries(p, true, "Reference curve · Golf");
  ASSERT_TRUE(power);
  EXPECT_EQ(power->Name, "Reference curve · Golf");
  ASSERT_EQ(power->Points.size(), 2u);
  EXPECT_EQ(power->Points[1].X, 6000);
  EXPECT_NEAR(power->Points[1].Y, 80 * std::numbers::pi, 1e-9);
  EXPECT_TRUE(power->Dashed);
  EXPECT_EQ(power->Color, kReferenceColor);
  EXPECT_EQ(power->Width, 0);
  // With power off, the points carry the torque values as entered.
  std::optional<charts::Series> torque = dynoReferenceSeries(p, false, "t");
  ASSERT_TRUE(torque);
  EXPECT_EQ(torque->Points[1].Y, 400);

  // Of these four, index 0 is tied to a sprint test and given in PS, index 1 is not finite and
  // index 2 is torque. So the power peak is index 3 and the torque peak is index 2.
  p.Metrics = {metric("power", 90, "PS"), metric("power", std::numeric_limits<double>::infinity()),
               metric("torque", 250, "N.m"), metric("power", 120)};
  p.Metrics[0].Test = sprint();
  EXPECT_EQ(dynoPeakTarget(p, true), 3u);
  EXPECT_EQ(dynoPeakTarget(p, false), 2u);
  // The value is printed rounded to a whole number, 123.456 as 123, and the axis label and car are
  // joined after a middle dot.
  EXPECT_EQ(dynoTargetName("Target", 123.456, "Power (kW)", "Golf"), "Target 123 Power (kW) · Golf");
}

// storeTarget fails for an index past the end and otherwise returns an optional list. Index -1
// with a metric appends it, an index in range with a metric replaces, one in range without a
// metric deletes, and -1 without a metric gives no list.
TEST(ReferenceTargets, StoreRuleCreatesReplacesDeletes) {
  const std::vector<reference::Metric> metrics{metric("a", 1), metric("b", 2), metric("c", 3)};
  const auto names = [](const std::vector<reference::Metric>& ms) {
    std::string out;
    for (const reference::Metric& m : ms) out += m.Name;
    return out;
  };
  const struct {
    std::int64_t index;
    std::optional<reference::Metric> m;
    const char* want;  // nullptr: nothing stored
  } cases[] = {
      {-1, metric("d", 4), "abcd"}, {1, metric("x", 9), "axc"}, {1, std::nullopt, "ac"},
      {0, std::nullopt, "bc"},      {-1, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    // The outer result must succeed in every case here; an empty inner optional means there is no
    // new list to store.
    auto got = storeTarget(metrics, c.index, c.m);
    ASSERT_TRUE(got);
    if (!c.want) {
      EXPECT_FALSE(*got);
      continue;
    }
    ASSERT_TRUE(*got);
    EXPECT_EQ(names(**got), c.want);
  }
  // A guide made before the metrics shrank points past their end.
  EXPECT_FALSE(storeTarget(metrics, 3, metric("x", 1)));
  // Index 3 equals the list's size and still fails, because only -1 appends; deleting past the end
  // fails just the same.
  EXPECT_FALSE(storeTarget(metrics, 5, std::nullopt));
}

TEST(ReferenceTargets, TargetFormApply) {
  reference::Metric base = metric("0-100", 0, "s");
  base.Notes = "kept";
  // targetFromForm trims the value text and writes value, tolerance and source into a copy of
  // base, so fields the form does not show, such as Notes, survive.
  auto got = targetFromForm(base, " 6.4 ", "0.2", "magazine");
  ASSERT_TRUE(got);
  ASSERT_TRUE(*got);
  EXPECT_EQ((*got)->Value, 6.4);
  EXPECT_EQ((*got)->Tolerance, 0.2);
  EXPECT_EQ((*got)->Source, "magazine");
  EXPECT_EQ((*got)->Notes, "kept");
  // A blank value means no target and succeeds with an empty optional; the tolerance is then not
  // checked, so "x" passes.
  got = targetFromForm(base, "  ", "x", "");
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);
  // Once a value is given, a negative value, a negative tolerance or an empty tolerance all fail
  // with nonnegative's message.
  for (const auto& [t, tol] : {std::pair{"-1", "0"}, {"1", "-0.5"}, {"1", ""}}) {
    auto bad = targetFromForm(base, t, tol, "");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "enter a non-negative number");
  }
}

TEST(ReferenceTargets, PeakTargetLeavesExactlyOneAtTheEnd) {
  // Two power metrics without a test (100 and 110) and, below, one tied to a sprint; setting a
  // peak must drop both untied ones.
  std::vector<reference::Metric> ms{metric("power", 100), metric("torque", 300, "N.m"), metric("power", 110)};
  ms.push_back(metric("power", 5));
  ms.back().Test = sprint();
  const peakQuantity q = peakQuantityOf(0);
  EXPECT_EQ(q.unit, "kW");
  EXPECT_EQ(peakQuantityOf(1).name, "torque");
  EXPECT_EQ(peakQuantityOf(4).unit, "N");
  EXPECT_EQ(peakQuantityOf(7).name, "power");

  // The result keeps the torque metric and the sprint-tied power in their order, then appends one
  // new power metric with value 150, the given source, tolerance 0 and no test.
  auto set = peakTargetMetrics(ms, q, "150", "brochure");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->size(), 3u);
  EXPECT_EQ((*set)[0].Name, "torque");
  EXPECT_TRUE((*set)[1].Test);
  EXPECT_EQ((*set)[2].Value, 150);
  EXPECT_EQ((*set)[2].Source, "brochure");
  EXPECT_EQ((*set)[2].Tolerance, 0);
  EXPECT_FALSE((*set)[2].Test);

  // A blank value removes the untied power metrics and adds none, leaving two; text that is not a
  // number fails.
  auto cleared = peakTargetMetrics(ms, q, " ", "");
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->size(), 2u);
  EXPECT_FALSE(peakTargetMetrics(ms, q, "fast", ""));
}

// A new test target takes its name from the test ID and is in s for timed tests and km/h for top
// speed. The launch RPM is kept for "auto" and for "ai" with the override set. It is 0 for "ai"
// and "ai-manual" without the override, and 0 for the 60-120 run, which starts rolling at 60 km/h.
TEST(ReferenceTargets, TestTargetsOfRecords) {
  const struct {
    benchmark::Record r;
    int launch;
    const char* unit;
  } cases[] = {
      {record("v", sprint(), "ai", 3000), 0, "s"},
      {record("v", sprint(), "ai-manual", 3000), 0, "s"},
      {record("v", sprint(), "ai", 3000, true), 3000, "s"},
      {record("v", sprint(), "auto", 3000), 3000, "s"},
      {record("v", {.ID = "60-120", .FromKMH = 60, .ToKMH = 120, .StartKMH = 60}, "auto", 3000), 0, "s"},
      {record("v", top(), "auto", 0), 0, "km/h"},
  };
  for (const auto& c : cases) {
    // Each target copies grade, material and weather from the record, starts at value 0, and
    // matches the record it was made from.
    const reference::Metric m = newTestTarget(c.r);
    EXPECT_EQ(m.Name, c.r.Job.Test.ID);
    EXPECT_EQ(m.Unit, c.unit);
    EXPECT_EQ(m.LaunchRPM, c.launch) << c.r.Job.Strategy.Mode;
    EXPECT_EQ(m.GradePercent, 2);
    EXPECT_EQ(m.Material, 3);
    EXPECT_EQ(m.Weather, 1);
    EXPECT_EQ(m.Value, 0);
    EXPECT_TRUE(m.MatchesTest(c.r));
  }

  const benchmark::Record speed = record("v", top(), "auto", 0);
  reference::Profile p;
  p.Metrics = {metric("power", 100), newTestTarget(speed)};
  // A top-speed target is found with unit mph or km/h but not s, and a change of weather makes the
  // same run a different test.
  p.Metrics[1].Unit = "mph";
  EXPECT_EQ(findTestTarget(p, speed), 1u);
  p.Metrics[1].Unit = "s";  // a top speed is never a time
  EXPECT_FALSE(findTestTarget(p, speed));
  p.Metrics[1].Unit = "km/h";
  EXPECT_EQ(findTestTarget(p, speed), 1u);
  benchmark::Record wet = speed;
  wet.Job.Input.Conditions.Weather = 2;
  EXPECT_FALSE(findTestTarget(p, wet));
}

TEST(ReferenceTargets, OneRecordPerVehicleInIndexOrder) {
  std::vector<benchmark::Record> rs{record("a", sprint(), "auto", 0), record("b", sprint(), "auto", 0),
                                    record("a", top(), "auto", 0), record("c", sprint(), "auto", 0)};
  // Indices are walked in the given order, keeping the first record of each vehicle and skipping
  // later ones and out-of-range indices. Here 2 (a) and 1 (b) are kept, 0 is skipped as a second
  // a, 9 is past the end, and 3 (c) is kept, giving {2, 1, 3}.
  EXPECT_EQ(testReferenceRecords(rs, {2, 1, 0, 9, 3}), (std::vector<std::size_t>{2, 1, 3}));
  EXPECT_TRUE(testReferenceRecords(rs, {}).empty());
}

TEST(ReferenceTargets, DefaultExtensionLooksAtTheLastElementOnly) {
  const struct {
    const char* path;
    const char* want;
  } cases[] = {
      {"/home/u/golf", "/home/u/golf.json"},
      {"/home/u/refs.old/golf", "/home/u/refs.old/golf.json"},
      {"C:\\refs.old\\golf", "C:\\refs.old\\golf.json"},
      {"/home/u/golf.json", "/home/u/golf.json"},
      {"/home/u/golf.txt", "/home/u/golf.txt"},
      {"golf", "golf.json"},
  };
  // Only the last path element decides. A dot in a directory does not count with either separator,
  // and any existing extension, .json or not, is left as it is.
  for (const auto& c : cases) EXPECT_EQ(withDefaultExtension(c.path, ".json"), c.want);
}

TEST(ReferenceTargets, ReferenceFileIsReadStrictly) {
  testsupport::TempDir dir{"reference-file"};
  reference::Profile p;
  p.Make = "Make";
  p.Model = "Golf";
  p.Metrics = {metric("power", 110)};
  p.TorqueCurve = {{2000, 250}};
  // A written profile must read back equal to what was written, curve and metrics included.
  ASSERT_TRUE(writeReferenceFile(dir.path("golf.json"), p));
  Result<reference::Profile> back = readReferenceFile(dir.path("golf.json"));
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, p);

  // Each file holds something the reader must refuse: a second JSON value after the first, an
  // unknown key at the top level, an unknown key inside a metric, or text that is not JSON. A
  // missing file fails too.
  const struct {
    const char* name;
    const char* text;
  } bad[] = {
      {"two.json", "{\"make\":\"A\",\"model\":\"B\",\"metrics\":[]}\n{\"make\":\"A\"}"},
      {"unknown.json", "{\"make\":\"A\",\"model\":\"B\",\"metrics\":[],\"colour\":\"red\"}"},
      {"deep.json", "{\"make\":\"A\",\"model\":\"B\",\"metrics\":[{\"name\":\"x\",\"value\":1,\"unit\":\"s\","
                    "\"tolerance\":0,\"source\":\"\",\"bogus\":1}]}"},
      {"text.json", "not json"},
  };
  for (const auto& b : bad) {
    std::ofstream(dir.path(b.name)) << b.text;
    EXPECT_FALSE(readReferenceFile(dir.path(b.name))) << b.name;
  }
  EXPECT_FALSE(readReferenceFile(dir.path("missing.json")));
}

}  // namespace
}  // namespace kelmor::ui
