/*
 * Tests the text and reading helpers behind the conditions panel: test labels in two speed units,
 * the test picker's rows and ticks, reading custom speed and distance tests, the one-line
 * conditions summary, the per-test description and the surface choices. Each case builds Scenario
 * or Conditions values directly and compares the returned strings or Results with literal
 * expectations. kKMH and kMPS are the speed settings shared by the label, picker and description
 * tests.
 */
#include "ui/conditions/labels.h"

#include "simulation/validate.h"
#include "ui/conditions/summary.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using simulation::Scenario;

// Both settings use English; they differ only in the speed unit, so any label difference between
// them comes from the unit alone.
const speedSettings kKMH{speedUnit::kilometresPerHour, uiLanguage::english};
const speedSettings kMPS{speedUnit::metresPerSecond, uiLanguage::english};

// Conditions built field by field: a designated list would have to name
// every text field too.
simulation::Conditions road(double grade, double seconds, int material, int weather = 0, int launch = 0) {
  simulation::Conditions c;
  c.GradePercent = grade;
  c.Seconds = seconds;
  c.Material = static_cast<std::uint8_t>(material);
  c.Weather = static_cast<std::uint8_t>(weather);
  c.LaunchRPM = launch;
  return c;
}

// Takes the conditions by value, so a road() result can be reused for several rows without one
// row's track leaking into another.
simulation::Conditions onTrack(simulation::Conditions c, std::string frd, bool reverse) {
  c.TrackFRD = std::move(frd);
  c.TrackReverse = reverse;
  return c;
}

// The table follows simulation::Standard() one to one. The loop asserts each ID before comparing
// labels, so a reordered Standard fails on the ID rather than on a label. The m/s labels are the
// km/h gates divided by 3.6 to one decimal: 100 km/h gives 27.8 and 60 mph, about 96.56 km/h,
// gives 26.8. Distance and top-speed labels are the same in both units.
TEST(TestLabel, StandardTestsInBothUnits) {
  struct row {
    std::string id, kmh, mps;
  };
  const std::vector<row> want = {
      {"0-60mph", "0\u201360 mph", "0.0\u201326.8 m/s"},
      {"0-100", "0\u2013100 km/h", "0.0\u201327.8 m/s"},
      {"0-160", "0\u2013160 km/h", "0.0\u201344.4 m/s"},
      {"0-200", "0\u2013200 km/h", "0.0\u201355.6 m/s"},
      {"100-200", "100\u2013200 km/h", "27.8\u201355.6 m/s"},
      {"60-120", "60\u2013120 km/h", "16.7\u201333.3 m/s"},
      {"80-120", "80\u2013120 km/h", "22.2\u201333.3 m/s"},
      {"1/8mile", "1/8 mile", "1/8 mile"},
      {"1/4mile", "1/4 mile", "1/4 mile"},
      {"1/2mile", "1/2 mile", "1/2 mile"},
      {"400m", "400 m", "400 m"},
      {"1000m", "1000 m", "1000 m"},
      {"top-speed", "Top speed", "Top speed"},
      {"hill-400m", "400 m uphill", "400 m uphill"},
  };
  const std::vector<Scenario> standard = simulation::Standard();
  ASSERT_EQ(standard.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(standard[i].ID, want[i].id);
    EXPECT_EQ(testLabel(kKMH, standard[i]), want[i].kmh) << want[i].id;
    EXPECT_EQ(testLabel(kMPS, standard[i]), want[i].mps) << want[i].id;
  }
}

// A label comes from the gates only when the ID is a standard one. Once the gates differ they are
// printed with one decimal, so the from-gate reads "0.0" rather than the "0" of the standard
// label.
TEST(TestLabel, OtherIDsShowAsTheyAreAndGatesComeFromTheTest) {
  // A custom test named like a distance is not a standard test.
  EXPECT_EQ(testLabel(kKMH, Scenario{.ID = "500m", .Meters = 500}), "500m");
  // A custom speed gate equal to "0-100" keeps its user's name.
  EXPECT_EQ(testLabel(kKMH, Scenario{.ID = "My sprint", .ToKMH = 100}), "My sprint");
  // A standard ID with other gates is labelled by its own gates.
  EXPECT_EQ(testLabel(kKMH, Scenario{.ID = "0-100", .ToKMH = 120.5}), "0.0\u2013120.5 km/h");
}

// The selection holds Mine twice, the standard 0-100, a variant of it and top-speed. The rows are
// the 14 standard tests, then Mine once, then the variant, which is 16 in all. The variant gets
// its own row because tests are compared whole, not by ID.
TEST(TestPicker, StandardRowsFirstThenEachOtherTestOnceWithTicksByWholeTest) {
  const std::vector<Scenario> standard = simulation::Standard();
  const Scenario mine{.ID = "Mine", .Meters = 250};
  Scenario variant = standard[1];  // "0-100" that ends elsewhere
  variant.ToKMH = 120;
  const std::vector<Scenario> selection = {mine, standard[1], variant, mine, standard[12]};
  const testPickerRows rows = testPickerRowsOf(selection);
  ASSERT_EQ(rows.tests.size(), 16u);
  EXPECT_TRUE(std::equal(standard.begin(), standard.end(), rows.tests.begin()));
  EXPECT_EQ(rows.tests[14], mine);
  EXPECT_EQ(rows.tests[15], variant);
  // Ticks are keyed by row index: 1 and 12 for the chosen standard rows, and 14 and 15 for the two
  // extra rows.
  EXPECT_EQ(rows.ticks, (std::map<std::int64_t, bool>{{1, true}, {12, true}, {14, true}, {15, true}}));
  // The variant is listed under the standard row's label.
  EXPECT_EQ(testLabel(kKMH, rows.tests[15]), "0\u2013120 km/h");
}

// Indices 14, 0 and 8 come back in row order 0, 8, 14, which is 0-60mph, 1/4mile and then Mine.
// The last argument decides whether an empty pick is an error or an empty list.
TEST(TestPicker, AppliedTestsFollowRowOrderAndAnEmptySelectionAsAllowed) {
  const testPickerRows rows = testPickerRowsOf({Scenario{.ID = "Mine", .Meters = 250}});
  Result<std::vector<Scenario>> got = pickedTests(rows.tests, {14, 0, 8}, false);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].ID, "0-60mph");
  EXPECT_EQ((*got)[1].ID, "1/4mile");
  EXPECT_EQ((*got)[2].ID, "Mine");
  Result<std::vector<Scenario>> refused = pickedTests(rows.tests, {}, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Select at least one test.");
  Result<std::vector<Scenario>> none = pickedTests(rows.tests, {}, true);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// Speed forms have four fields (name, start speed, from gate, to gate) and distance forms have
// three (name, start speed, metres). The Roll case shows the order: "+40" is the start speed, 50
// the from gate and 120 the to gate.
TEST(CustomTest, FormsAndTheirReading) {
  const std::vector<option> speed = customTestFields(customGate::speed, uiLanguage::english);
  ASSERT_EQ(speed.size(), 4u);
  EXPECT_EQ(speed[0].title, "Test name");
  EXPECT_EQ(speed[0].detail, "Custom speed");
  EXPECT_EQ(speed[3].title, "Finish at (km/h)");
  EXPECT_EQ(speed[3].detail, "100");
  const std::vector<option> distance = customTestFields(customGate::distance, uiLanguage::english);
  ASSERT_EQ(distance.size(), 3u);
  EXPECT_EQ(distance[0].detail, "Custom distance");
  EXPECT_EQ(distance[2].title, "Distance (m)");

  struct row {
    customGate kind;
    std::vector<std::string> values;
    std::string err;  // empty: read
    Scenario want;
  };
  // The name is trimmed, but numbers are not: " 5" is rejected. A leading "+" is accepted. Every
  // failure of the distance field, whether zero, negative, text or a leading space, reads as
  // "distance must be positive", while a bad speed field quotes the text that was typed.
  const std::vector<row> cases = {
      {customGate::speed, {"  Launch  ", "0", "0", "100"}, "", Scenario{.ID = "Launch", .ToKMH = 100}},
      {customGate::speed, {"Roll", "+40", "50", "120"}, "", Scenario{.ID = "Roll", .FromKMH = 50, .ToKMH = 120, .StartKMH = 40}},
      {customGate::distance, {"Drag", "0", "250.5"}, "", Scenario{.ID = "Drag", .Meters = 250.5}},
      {customGate::distance, {"", "0", "400"}, "", Scenario{.ID = "", .Meters = 400}},  // an empty name is the caller's call
      {customGate::distance, {"D", "0", "0"}, "distance must be positive", {}},
      {customGate::distance, {"D", "0", "-5"}, "distance must be positive", {}},
      {customGate::distance, {"D", "0", "far"}, "distance must be positive", {}},
      {customGate::distance, {"D", "0", " 400"}, "distance must be positive", {}},
      {customGate::speed, {"S", " 5", "0", "100"}, "invalid number \" 5\"", {}},
      {customGate::speed, {"S", "0", "1,5", "100"}, "invalid number \"1,5\"", {}},
      {customGate::speed, {"S", "0", "0", "nan"}, "invalid number \"nan\"", {}},
  };
  for (const row& c : cases) {
    Result<Scenario> got = readCustomTest(c.kind, c.values);
    if (c.err.empty()) {
      ASSERT_TRUE(got) << got.error().message();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got) << c.values[0];
      EXPECT_EQ(got.error().message(), c.err);
    }
  }
  // A speed gate typed as 0 to 100 from rest runs as "0-100" does.
  Result<Scenario> same = readCustomTest(customGate::speed, {"Mine", "0", "0", "100"});
  ASSERT_TRUE(same);
  // Standard()[1] is 0-100. Once it is renamed it must equal the typed test in every field, so the
  // custom form adds no extra start or gate values.
  Scenario standard = simulation::Standard()[1];
  standard.ID = "Mine";
  EXPECT_EQ(*same, standard);
}

// The parts come in a fixed order: track (its folder / file, then "(reverse)" if set), grade,
// surface name with its number, weather, seconds, and the launch only when its RPM is non-zero.
// Material 30 and weather 7 have no names of their own and fall back to "Road surface (30)" and
// "Weather".
TEST(ConditionsSummaryText, GradeSurfaceWeatherTimeTrackAndLaunch) {
  struct row {
    simulation::Conditions c;
    std::string want;
  };
  const std::vector<row> cases = {
      {road(0, 90, 1), "Grade 0% · Asphalt (1) · Dry · 90 s"},
      {road(-2.5, 0, 2, 2), "Grade -2.5% · Low grip (2) · Very slippery · 0 s"},
      {road(0, 120, 30, 7), "Grade 0% · Road surface (30) · Weather · 120 s"},
      {road(0, 90, 14, 0, 4000), "Grade 0% · Full grip (14) · Dry · 90 s · Player: handbrake at 4000 RPM"},
      {onTrack(road(0, 90, 7), "/game/tracks/TR02/TR0.FRD", true),
       "TR02 / TR0.FRD (reverse) · Grade 0% · High grip (7) · Dry · 90 s"},
  };
  for (const row& c : cases) EXPECT_EQ(conditionsSummary(uiLanguage::english, c.c), c.want);
}

// The description shows the conditions as the test runs them. The 0 seconds in level are printed
// as 90 s. The hill test prints 8% instead of level's 0% but keeps an explicit 3% together with
// its 30 s. Distances are printed to three significant figures, so a quarter mile reads 402 m and
// 1000 m reads 1e+03 m. GridCenterMeters does not appear in the text.
TEST(TestDescription, ConditionsAsTheTestRunsThemAndWhatIsTimed) {
  const std::vector<Scenario> standard = simulation::Standard();
  simulation::Conditions level = road(0, 0, 1, 0, 5000);
  level.GridCenterMeters = 3;
  struct row {
    Scenario test;
    simulation::Conditions c;
    speedSettings s;
    std::string want;
  };
  const std::string head = "Grade 0% · Asphalt (1) · Dry · 90 s · Player: handbrake at 5000 RPM · ";
  const std::vector<row> cases = {
      {standard[1], level, kKMH, head + "Timed acceleration · 0–100 km/h · Start: 0.0 km/h"},
      {standard[8], level, kKMH, head + "Timed distance · 402 m · Start: 0.0 km/h"},
      {standard[11], level, kKMH, head + "Timed distance · 1e+03 m · Start: 0.0 km/h"},
      {standard[12], level, kMPS, head + "Maximum speed within the test time · Start: 0.0 m/s"},
      {standard[13], level, kKMH,
       "Grade 8% · Asphalt (1) · Dry · 90 s · Player: handbrake at 5000 RPM · Timed distance · 400 m · Start: 0.0 km/h"},
      {standard[13], road(3, 30, 1), kKMH,
       "Grade 3% · Asphalt (1) · Dry · 30 s · Timed distance · 400 m · Start: 0.0 km/h"},
      // A rolling start clears the launch.
      {Scenario{.ID = "Roll", .FromKMH = 60, .ToKMH = 120, .StartKMH = 50}, level, kKMH,
       "Grade 0% · Asphalt (1) · Dry · 90 s · Timed acceleration · 60–120 km/h · Start: 50.0 km/h"},
  };
  for (const row& c : cases) EXPECT_EQ(testDescription(c.s, c.test, c.c), c.want) << c.test.ID;
}

// Each entry is titled by its material number as two digits, so index 23 is "· 23". Track shares
// are listed in the order given, with the percentage rounded to one decimal: 37.46 becomes 37.5%.
// Each entry keeps the material's base grip detail.
TEST(SurfaceChoices, TwentyFourMaterialsAndTrackShares) {
  const std::vector<option> all = surfaceChoices(uiLanguage::english);
  ASSERT_EQ(all.size(), 24u);
  EXPECT_EQ(all[0].title, "Full grip · 00");
  EXPECT_EQ(all[1].title, "Asphalt · 01");
  EXPECT_EQ(all[1].detail, "Base player grip: 100%.");
  EXPECT_EQ(all[2].title, "Low grip · 02");
  EXPECT_EQ(all[2].detail, "Base player grip: 75%.");
  EXPECT_EQ(all[4].title, "High grip · 04");
  EXPECT_EQ(all[23].title, "Reduced grip · 23");
  const std::vector<option> shares = trackSurfaceChoices(uiLanguage::english, {{1, 62.5}, {12, 37.46}});
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].title, "Asphalt · 01 · 62.5%");
  EXPECT_EQ(shares[1].title, "High grip · 12 · 37.5%");
  EXPECT_EQ(shares[1].detail, "Base player grip: 95%.");
}

}  // namespace
}  // namespace kelmor::ui
