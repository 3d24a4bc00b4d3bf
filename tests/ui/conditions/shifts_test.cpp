/*
 * Tests the helpers behind the shift RPM form that touch no window: reading the typed gear fields
 * into a ShiftSchedule, how many gear fields the form shows, updating the shared and per-car
 * schedule maps by copy, and picking an example schedule from benchmark records. record builds a
 * benchmark::Record with only the test, the strategy mode, the row ID, the car name and the
 * recorded shifts set.
 */
#include "ui/conditions/shifts.h"

#include "simulation/strategy.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using simulation::ShiftSchedule;

benchmark::Record record(const simulation::Scenario& test, std::string mode, std::string id, std::string car,
                         std::string shifts) {
  benchmark::Record r;
  r.Job.Test = test;
  r.Job.Strategy.Mode = std::move(mode);
  r.Job.Input.Row.ID = std::move(id);
  r.Job.Input.Row.Car = std::move(car);
  r.Run.ShiftRPM = ShiftSchedule(std::move(shifts));
  return r;
}

// Entries are trimmed and may start with "+". Trailing blanks are dropped, but a blank before a
// filled entry fails and names the gear, counted from 1. 200000 is accepted and 200001 is not.
// Zero, decimals and thousands separators are refused.
TEST(ShiftFields, TypedTextsBecomeASchedule) {
  struct row {
    std::vector<std::string> fields;
    std::string err;   // empty: read
    std::string want;  // the schedule's text
  };
  const std::vector<row> cases = {
      {{"1500", "6000", "", ""}, "", "1500 6000"},
      {{" 7000 ", "+7200", "7400"}, "", "7000 7200 7400"},
      {{"", " ", ""}, "", ""},
      {{}, "", ""},
      {{"1500", "", "6000"}, "Enter a valid RPM for gear 2.", ""},
      {{"0"}, "Enter a valid RPM for gear 1.", ""},
      {{"6000", "200001"}, "Enter a valid RPM for gear 2.", ""},
      {{"200000", "1500.5"}, "Enter a valid RPM for gear 2.", ""},
      {{"6,500"}, "Enter a valid RPM for gear 1.", ""},
  };
  for (const row& c : cases) {
    Result<ShiftSchedule> got = readShiftFields(uiLanguage::english, c.fields);
    if (c.err.empty()) {
      ASSERT_TRUE(got) << got.error().message();
      EXPECT_EQ(got->Text, c.want);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message(), c.err);
    }
  }
}

// Taken from the cases: a car form with a known gear count shows one field per upshift, at least
// one (4 gears give 3 and 1 gear gives 1) and ignores the stored count. Without a gear count it
// uses editorUpshifts, else 5, and shows at least 1. A shared form shows the larger of the stored
// count and editorUpshifts, or 5 if none is given.
TEST(ShiftFields, HowManyTheFormShows) {
  struct row {
    shiftFieldShape shape;
    int want;
  };
  const std::vector<row> cases = {
      {{.carForm = true, .rowForward = 4, .values = 5}, 3},  // the row's gears, whatever is stored
      {{.carForm = true, .rowForward = 1, .values = 0}, 1},
      {{.carForm = true, .rowForward = 6, .values = 2, .editorUpshifts = 9}, 5},
      {{.carForm = true, .values = 2}, 5},
      {{.carForm = false, .values = 7}, 7},
      {{.carForm = false, .values = 2}, 5},
      {{.carForm = false, .values = 2, .editorUpshifts = 6}, 6},
      {{.carForm = false, .values = 8, .editorUpshifts = 3}, 8},
      {{.carForm = true, .values = 8, .editorUpshifts = 3}, 3},  // the editor configuration's own form
      {{.carForm = true, .values = 0, .editorUpshifts = -1}, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(shiftFieldCount(cases[i].shape), cases[i].want) << i;
}

// An empty schedule removes the entry, and removing the last car of a test drops the test key. An
// empty car ID targets the shared map. A lookup for a car with no entry returns an empty schedule
// even when the shared map has one.
TEST(ShiftStorage, SetAndRemoveInCopiesAndDropEmptyTests) {
  const shiftMaps before{{{"0-100", ShiftSchedule("6000")}},
                         {{"0-100", {{"car-a", ShiftSchedule("5000")}, {"car-b", ShiftSchedule("5100")}}}}};
  shiftMaps m = withShifts(before, "0-100", "car-a", {});
  EXPECT_EQ(m.perCar.at("0-100").size(), 1u);
  m = withShifts(m, "0-100", "car-b", {});
  EXPECT_FALSE(m.perCar.contains("0-100"));
  m = withShifts(m, "1/4mile", "car-c", ShiftSchedule("4000 5000"));
  EXPECT_EQ(storedShifts(m.shared, m.perCar, "1/4mile", "car-c").Text, "4000 5000");
  m = withShifts(m, "0-100", "", {});
  EXPECT_TRUE(m.shared.empty());
  m = withShifts(m, "top-speed", "", ShiftSchedule("7000"));
  EXPECT_EQ(storedShifts(m.shared, m.perCar, "top-speed", "").Text, "7000");
  // The maps given are never changed.
  EXPECT_EQ(storedShifts(before.shared, before.perCar, "0-100", "").Text, "6000");
  EXPECT_EQ(storedShifts(before.shared, before.perCar, "0-100", "car-a").Text, "5000");
  EXPECT_EQ(storedShifts(before.shared, before.perCar, "0-100", "car-z").Text, "");
}

// For test a, the only records are another test's, an automatic one, an empty manual-optimized one
// and an ai-manual one, and none of them yields an example. With no preference, Car B's force
// record wins. Naming "ed" selects its first record, "Editor car", but the preferred ID "c" still
// wins over "ed".
TEST(ShiftExample, FirstRecordOfTheBestRank) {
  const simulation::Scenario test = simulation::Standard()[1];
  simulation::Scenario other = test;
  other.ToKMH = 120;
  const std::vector<benchmark::Record> records = {
      record(other, "redline", "a", "Other test", "1000"),
      record(test, "auto", "a", "Automatic", "1100"),
      record(test, "manual-optimized", "a", "Nothing recorded", ""),
      record(test, "ai-manual", "a", "Computer", "1200"),
      record(test, "force", "b", "Car B", "5000 6000"),
      record(test, "redline", "c", "Car C", "5100"),
      record(test, "manual-preset", "ed", "Editor car", "5200"),
      record(test, "redline", "ed", "Editor again", "5300"),
  };
  const shiftExample any = shiftExampleOf(records, test, "", "");
  EXPECT_TRUE(any.found);
  EXPECT_EQ(any.car, "Car B");
  EXPECT_EQ(any.schedule.Text, "5000 6000");
  EXPECT_EQ(shiftExampleOf(records, test, "", "ed").car, "Editor car");
  EXPECT_EQ(shiftExampleOf(records, test, "c", "ed").car, "Car C");
  EXPECT_FALSE(shiftExampleOf(records, test, "a", "").found);
}

}  // namespace
}  // namespace kelmor::ui
