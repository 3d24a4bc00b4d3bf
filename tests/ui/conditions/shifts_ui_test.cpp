/*
 * UI tests of the shift RPM form opened from the comparison. They cover the shared form for a
 * test, prefilled from an automatic example, and a configuration's own form sized by its gears.
 * They also check that a submit stores the schedule and saves the project file, that a failed save
 * rolls everything back, and that a stored schedule the form cannot read opens blank.
 * shiftsHarness gives each test its own project file, a manual redline strategy and one recorded
 * run whose shifts act as the example.
 */
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using simulation::ShiftSchedule;

benchmark::Record manualRun(const simulation::Scenario& test, std::string id, std::string car, std::string shifts) {
  benchmark::Record r;
  r.Job.Test = test;
  r.Job.Strategy.Mode = "redline";
  r.Job.Input.Row.ID = std::move(id);
  r.Job.Input.Row.Car = std::move(car);
  r.Run.ShiftRPM = ShiftSchedule(std::move(shifts));
  return r;
}

// A forward count of 0 leaves Specs unset, so the form cannot size itself by the gears and uses
// its other counts.
library::Row configuration(std::string id, int forward) {
  library::Row row;
  row.ID = std::move(id);
  row.Car = "Coupe";
  row.Source.Path = "/cars/coupe/CAR.VIV";
  row.Source.Entry = "carp.txt";
  if (forward > 0) {
    row.Specs = vehicle::Specs{};
    row.Specs->Forward = forward;
  }
  return row;
}

// Reads every field up to the form's count, including blank ones, so the vector's length is also
// the number of fields shown.
std::vector<std::string> fieldTexts(const std::shared_ptr<ui::prompt>& p) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < p->form()->spec->count; ++i) out.push_back(p->input(i)->value());
  return out;
}

// Replaces only the first texts.size() inputs; any fields after them keep what they held.
void type(const std::shared_ptr<ui::prompt>& p, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) p->form()->inputs[std::int64_t(i)] = newEdit(texts[i]);
}

struct shiftsHarness : Harness {
  testsupport::TempDir dir{"shifts"};
  simulation::Scenario test = simulation::Standard()[1];
  shiftsHarness() {
    ui.projectFile = dir.path("project.json");
    ui.comparison.manual = simulation::Strategy{.Mode = "redline", .ShiftFraction = 0.95};
    ui.comparison.results = {manualRun(test, "b", "Car B", "5000 6000 6500 7000 7100 7200")};
  }
};

// The example run has six shifts, so the first form shows six fields. After "1500 6000" is stored,
// the form reopens with the five-field minimum, because two values are stored.
TEST(ShiftForm, SharedFormFromTheExampleThenStoredWithTheSetupAndCleared) {
  shiftsHarness t;
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, {});
  const auto form = t.ui.prompt;
  ASSERT_TRUE(form && form->form());
  EXPECT_EQ(form->title, "Shift RPM… · 0–100 km/h");
  EXPECT_EQ(form->aux, "Use automatic");
  EXPECT_TRUE(form->detail.ends_with("\nAutomatic example: Car B")) << form->detail;
  EXPECT_EQ(form->form()->spec->field(1).first, "Gear 2 → 3 (RPM)");
  EXPECT_EQ(fieldTexts(form), (std::vector<std::string>{"5000", "6000", "6500", "7000", "7100", "7200"}));
  t.steps(1);

  type(form, {"1500", "", "6000", "", "", ""});
  t.ui.submit();
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->err, "Enter a valid RPM for gear 2.");
  type(form, {"1500", "6000", "", "", "", ""});
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_EQ(t.ui.project.ManualShifts.at("0-100").Text, "1500 6000");
  EXPECT_EQ(t.ui.comparison.strategy, 1);  // Automatic became Manual
  EXPECT_EQ(t.ui.comparison.manual.Mode, "redline");
  const std::string saved = testsupport::readFile(t.dir.path("project.json"));
  EXPECT_NE(saved.find("\"comparison_manual_shifts\""), std::string::npos);
  EXPECT_NE(saved.find("1500 6000"), std::string::npos);

  // Once stored, the form shows it and no longer offers the example.
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, {});
  const auto again = t.ui.prompt;
  EXPECT_EQ(fieldTexts(again), (std::vector<std::string>{"1500", "6000", "", "", ""}));
  EXPECT_EQ(again->detail.find("Automatic example"), std::string::npos);
  again->auxAction();  // "Use automatic"
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_TRUE(t.ui.project.ManualShifts.empty());
  EXPECT_EQ(t.ui.comparison.manual, simulation::Strategy{.Mode = "manual-optimized"});
}

// A plain file sits where the project folder should be, so every save fails. The loop covers the
// shared form (an empty Row) and configuration b's form. Clearing the fields and "Use automatic"
// or "Use test defaults" must each leave the maps, the comparison setup and the open form as they
// were.
TEST(ShiftForm, AFailedSaveRestoresTheMapsTheDriverAndTheMode) {
  shiftsHarness t;
  t.dir.Write("blocked", "a file where the folder should be");
  t.ui.projectFile = t.dir.path("blocked/project.json");  // cannot be saved
  t.ui.project.ManualShifts = {{"0-100", ShiftSchedule("6000")}};
  t.ui.project.CarManualShifts = {{"0-100", {{"b", ShiftSchedule("5000")}}}};
  const workspace::Project before = t.ui.project;
  const workspace::ComparisonSetup setupBefore = t.ui.comparison.comparisonSetup(t.ui, t.ui.comparison);
  for (const library::Row& row : {library::Row{}, configuration("b", 0)}) {
    t.ui.comparison.editManualShiftsFor(t.ui, t.test, row);
    const auto form = t.ui.prompt;
    type(form, {"", "", "", "", ""});  // cleared: would also reset the driver and the mode
    t.ui.submit();
    EXPECT_EQ(t.ui.prompt, form);
    EXPECT_NE(form->err, "");
    EXPECT_EQ(t.ui.project.ManualShifts, before.ManualShifts);
    EXPECT_EQ(t.ui.project.CarManualShifts, before.CarManualShifts);
    EXPECT_EQ(t.ui.comparison.comparisonSetup(t.ui, t.ui.comparison), setupBefore);
    form->auxAction();
    EXPECT_EQ(t.ui.prompt, form);
    EXPECT_EQ(t.ui.comparison.comparisonSetup(t.ui, t.ui.comparison), setupBefore);
    EXPECT_EQ(t.ui.project.CarManualShifts, before.CarManualShifts);
  }
}

// Four gears give three fields, so the stored five-value schedule is cut to its first three values
// both on display and when submitted.
TEST(ShiftForm, AConfigurationsOwnFormShowsItsGearsAndFallsBackToTheSharedSchedule) {
  shiftsHarness t;
  t.ui.project.CarManualShifts = {{"0-100", {{"four", ShiftSchedule("5000 5500 6000 6500 7000")}}}};
  t.ui.project.ManualShifts = {{"0-100", ShiftSchedule("4000 4100")}};
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, configuration("four", 4));
  const auto form = t.ui.prompt;
  EXPECT_EQ(form->title, "Shift RPM… · 0–100 km/h · Coupe / carp.txt");
  EXPECT_EQ(form->aux, "Use test defaults");
  EXPECT_EQ(form->detail.find("Automatic example"), std::string::npos);
  EXPECT_EQ(fieldTexts(form), (std::vector<std::string>{"5000", "5500", "6000"}));
  t.ui.submit();
  EXPECT_EQ(t.ui.project.CarManualShifts.at("0-100").at("four").Text, "5000 5500 6000");
  EXPECT_EQ(t.ui.comparison.strategy, 0);  // only the shared form switches the mode

  // Another configuration without a schedule of its own starts from the shared one.
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, configuration("other", 0));
  EXPECT_EQ(fieldTexts(t.ui.prompt), (std::vector<std::string>{"4000", "4100", "", "", ""}));
  t.ui.prompt = nullptr;

  // "Use test defaults" removes only this entry; the test goes with its last one.
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, configuration("four", 4));
  t.ui.prompt->auxAction();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_FALSE(t.ui.project.CarManualShifts.contains("0-100"));
  EXPECT_EQ(t.ui.project.ManualShifts.at("0-100").Text, "4000 4100");
}

// 253 stored values are more than the form reads, so it opens with five blank fields instead of
// the stored values.
TEST(ShiftForm, AStoredScheduleThatNoLongerReadsOpensEmpty) {
  shiftsHarness t;
  std::string many;
  for (int i = 0; i < 253; ++i) many += (i ? " " : "") + std::to_string(5000 + i);
  t.ui.project.ManualShifts = {{"0-100", ShiftSchedule(many)}};
  t.ui.comparison.editManualShiftsFor(t.ui, t.test, {});
  EXPECT_EQ(fieldTexts(t.ui.prompt), (std::vector<std::string>(5, "")));
}

}  // namespace
}  // namespace kelmor::ui
