// The designers' shared rules as plain values: reading the figures, gear
// values, targets and multipliers typed into the forms, the initial texts,
// the conditions of a design and the text of the design checks.
#include "ui/designers/goals.h"
#include "ui/editor/page.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// English labels with km/h speed units are used by every case below.
const speedSettings kEnglish{speedUnit::kilometresPerHour, uiLanguage::english};

// Builds the 13 raw form texts. Resizing pads indices 7–12 with empty strings, so all six targets
// are blank unless a case sets one.
std::vector<std::string> carpForm(std::string mass, std::string power, std::string redline, std::string manual,
                                  std::string automatic, std::string manualRatios = "",
                                  std::string autoRatios = "") {
  std::vector<std::string> v = {mass, power, redline, manual, automatic, manualRatios, autoRatios};
  v.resize(13);
  return v;
}

// designTests yields six scenarios in a fixed order. Each goal field's title is "Target ·" plus
// the test name and its unit (seconds or km/h), with an empty detail.
TEST(DesignGoals, TestsAreTheSixGoalTestsInOrder) {
  std::vector<std::string> ids;
  for (const simulation::Scenario& t : designTests()) ids.push_back(t.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"0-100", "top-speed", "0-160", "80-120", "400m", "1000m"}));
  const std::vector<option> fields = designGoalFields(kEnglish, designTests());
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[0].title, "Target · 0–100 km/h (s)");
  EXPECT_EQ(fields[1].title, "Target · Top speed (km/h)");
  EXPECT_EQ(fields[4].title, "Target · 400 m (s)");
  for (const option& f : fields) EXPECT_EQ(f.detail, "");
}

TEST(DesignGoals, FormRefusalsNameTheFirstProblem) {
  std::vector<std::string> zeroTarget = carpForm("1500", "150", "6500", "5", "4");
  // Index 7 is the first target, the 0–100 test; a zero target is refused like a missing figure.
  zeroTarget[7] = "0";
  std::vector<std::string> badTop = carpForm("1500", "150", "6500.5", "5", "4");
  badTop[8] = "fast";  // the goals are read before the whole numbers
  const struct {
    std::vector<std::string> values;
    std::string err;
  } cases[] = {
      {carpForm("0", "150", "6500", "5", "4"), std::string(kPositiveFigures)},
      {carpForm("1500", "-3", "6500", "5", "4"), std::string(kPositiveFigures)},
      {carpForm("heavy", "150", "6500", "5", "4"), std::string(kPositiveFigures)},
      {carpForm("1500", "150", "6500.5", "5", "4"), std::string(kWholeFigures)},
      {carpForm("1500", "150", "6500", "0", "4"), std::string(kWholeFigures)},
      {carpForm("1500", "150", "6500", "5", "4.5"), std::string(kWholeFigures)},
      {carpForm("1500", "150", "6500", "5", "4", "a"), std::string(kGearValues)},
      {carpForm("1500", "150", "6500", "5", "4", "", "3 0"), std::string(kGearValues)},
      {zeroTarget, "0–100 km/h: enter a positive test target"},
      {badTop, "Top speed: enter a positive test target"},
  };
  // readCARPDesign stops at the first problem it meets. For a bad target the message is prefixed
  // with the test's name.
  for (const auto& c : cases) {
    Result<simulation::DesignSpec> spec = readCARPDesign(kEnglish, designTests(), c.values);
    ASSERT_FALSE(spec) << c.values[0] << " " << c.values[2];
    EXPECT_EQ(spec.error().message(), c.err);
  }
}

TEST(DesignGoals, FormReadsFiguresRatiosAndGoals) {
  // Lone figures and targets are trimmed and accept a decimal comma: " 1500,5 " reads as 1500.5.
  // Inside a ratio list a comma separates values instead, and runs of ";", spaces, tabs or commas
  // collapse into one separator.
  std::vector<std::string> values = carpForm(" 1500,5 ", "150", " 6500 ", "5", "4", "3,2", "3.2;; 2.1\t1.5 ,1");
  values[7] = " 7,5 ";
  values[8] = "";
  values[11] = "12";
  Result<simulation::DesignSpec> spec = readCARPDesign(kEnglish, designTests(), values);
  ASSERT_TRUE(spec) << spec.error().message();
  EXPECT_DOUBLE_EQ(spec->Mass, 1500.5);
  EXPECT_DOUBLE_EQ(spec->PowerKW, 150);
  EXPECT_EQ(spec->Redline, 6500);
  EXPECT_EQ(spec->Forward, (std::array<int, 2>{5, 4}));
  EXPECT_EQ(spec->Ratios[0], (std::vector<double>{3, 2}));  // a decimal comma splits the value
  EXPECT_EQ(spec->Ratios[1], (std::vector<double>{3.2, 2.1, 1.5, 1}));
  // Target100 stays 0 even though a 0–100 target was typed; that target is kept only in Goals.
  EXPECT_EQ(spec->Target100, 0);
  // Empty targets are skipped, so only index 7 (0-100) and index 11 (400m, the fifth test) become
  // goals.
  ASSERT_EQ(spec->Goals.size(), 2u);
  EXPECT_EQ(spec->Goals[0].Test.ID, "0-100");
  EXPECT_DOUBLE_EQ(spec->Goals[0].Target, 7.5);
  EXPECT_EQ(spec->Goals[1].Test.ID, "400m");
  EXPECT_DOUBLE_EQ(spec->Goals[1].Target, 12);
}

TEST(DesignGoals, MultipliersMustLieBetweenTheBounds) {
  const struct {
    const char* low;
    const char* high;
    const char* err;  // empty: accepted
    double lowValue;
  } cases[] = {
      {"0,5", "1", "", 0.5},  {"0.2", "4", "", 0.2},  {" 1 ", "1", "", 1},
      {"0.19", "1", "AI multipliers must be between 0.2 and 4", 0},
      {"1", "4.01", "AI multipliers must be between 0.2 and 4", 0},
      {"-1", "1", "enter a non-negative number", 0},
      {"x", "1", "enter a non-negative number", 0},
  };
  // A negative or non-numeric text is refused with "enter a non-negative number" before the 0.2–4
  // range is checked.
  for (const auto& c : cases) {
    Result<std::array<double, 2>> m = readAIMultipliers(c.low, c.high);
    if (std::string(c.err).empty()) {
      ASSERT_TRUE(m) << c.low << ": " << m.error().message();
      EXPECT_DOUBLE_EQ((*m)[0], c.lowValue);
    } else {
      ASSERT_FALSE(m) << c.low << " " << c.high;
      EXPECT_EQ(m.error().message(), c.err);
    }
  }
}

TEST(DesignGoals, InitialTextsArePlainAndPowerFallsBack) {
  // The manual and automatic counts drop by two (8 becomes "6", 6 becomes "4"). A power of 0 is
  // shown as the "150" fallback, and the ratio texts start empty.
  EXPECT_EQ(carpDesignTexts(1500, 0, 6500, 8, 6), (std::array<std::string, 7>{"1500", "150", "6500", "6", "4", "", ""}));
  EXPECT_EQ(carpDesignTexts(1234.5, 98.25, 7000, 7, 5)[1], "98.25");
  EXPECT_EQ(carpDesignTexts(1e7, -1, 7000, 7, 5)[0], "10000000");  // never in exponent form
  EXPECT_EQ(plainDecimal(0.0001), "0.0001");
  EXPECT_EQ(plainDecimal(1e-7), "0.0000001");
}

// Finds the standard scenario with this ID and fills in the target. Slot 0 is the manual run and
// slot 1 the automatic run, and nullopt means the run never reached the goal.
simulation::DesignCheck check(const std::string& id, double target, std::optional<double> manual,
                              std::optional<double> automatic) {
  simulation::DesignCheck c;
  for (const simulation::Scenario& t : simulation::Standard())
    if (t.ID == id) c.Test = t;
  c.Target = target;
  c.Runs[0].Value = manual;
  c.Runs[1].Value = automatic;
  return c;
}

TEST(DesignGoals, ResultLinesShowTargetsRunsAndDifferences) {
  const std::vector<simulation::DesignCheck> checks = {check("0-100", 7.5, 7.62, 7.91),
                                                       check("top-speed", 0, 251.234, std::nullopt),
                                                       check("400m", 12, std::nullopt, 11.875)};
  // A zero target drops both the target and the Δ. Values use two decimals, and Δ is run minus
  // target: 7.62 − 7.50 gives +0.12, and 11.875 is shown as 11.88 with Δ -0.12.
  EXPECT_EQ(designResults(kEnglish, checks, false),
            "0–100 km/h · Target 7.50 s · Manual 7.62 s (Δ +0.12) · Automatic 7.91 s (Δ +0.41)\n"
            "Top speed · Manual 251.23 km/h · Automatic Not reached\n"
            "400 m · Target 12.00 s · Manual Not reached · Automatic 11.88 s (Δ -0.12)");
  // In AI mode only the first run is shown, labelled "AI".
  EXPECT_EQ(designResults(kEnglish, {checks[0]}, true), "0–100 km/h · Target 7.50 s · AI 7.62 s (Δ +0.12)");
  simulation::DesignSpec spec;
  spec.Mass = 1500;
  spec.PowerKW = 150;
  spec.Redline = 6500;
  EXPECT_EQ(carpDesignFigures(uiLanguage::english, spec),
            "Mass: 1500.0 kg · peak power: 150.0 kW · redline: 6500 RPM");
}

TEST(DesignGoals, ConditionsOfADesign) {
  library::Row row;
  row.ID = "car-1";
  row.Serial = 42;
  int reads = 0;
  const halfSizeReader reader = [&reads](const library::Row&) -> Result<std::array<float, 3>> {
    ++reads;
    return std::array<float, 3>{0.9f, 0.7f, 2.2f};
  };
  // Missing conditions are filled in: a 90-second limit, the half size from the reader, and the
  // model serial from row.Serial.
  simulation::Conditions c = designConditions({}, row, reader);
  EXPECT_EQ(c.Seconds, 90);
  EXPECT_EQ(c.HalfSize, (std::array<float, 3>{0.9f, 0.7f, 2.2f}));
  EXPECT_EQ(c.ModelSerial, 42u);
  EXPECT_EQ(reads, 1);

  simulation::Conditions given;
  given.Seconds = 40;
  given.HalfSize = {1, 1, 1};
  given.ModelSerial = 7;
  c = designConditions(given, row, reader);
  EXPECT_EQ(c.Seconds, 40);
  EXPECT_EQ(c.HalfSize, given.HalfSize);
  EXPECT_EQ(c.ModelSerial, 7u);
  // Conditions that are given are kept as they are, and the reader is not called again.
  EXPECT_EQ(reads, 1);

  // A new car has no body files; a failed read leaves zeros.
  c = designConditions({}, newCARPRow("New CARP"), reader);
  EXPECT_EQ(c.HalfSize, (std::array<float, 3>{}));
  EXPECT_EQ(reads, 1);
  c = designConditions({}, row, [](const library::Row&) -> Result<std::array<float, 3>> { return fail("no body"); });
  EXPECT_EQ(c.HalfSize, (std::array<float, 3>{}));

  // A new CARP row is a level-0 TXT source "carp.txt" with no entry, and both of its IDs are
  // kNewCARPID.
  const library::Row fresh = newCARPRow("New CARP");
  EXPECT_EQ(fresh.Source.Path, "carp.txt");
  EXPECT_EQ(fresh.Source.Entry, "");
  EXPECT_EQ(fresh.ID, kNewCARPID);
  EXPECT_EQ(fresh.VehicleID, kNewCARPID);
  EXPECT_EQ(fresh.Kind, vehicle::Kind::TXT);
  EXPECT_EQ(fresh.Level, 0);
}

}  // namespace
}  // namespace kelmor::ui
