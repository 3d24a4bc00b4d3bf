// Manual upshift schedules of the comparison as plain code: where a
// schedule of a test is stored (shared by all cars, or for one
// configuration), the example a form is prefilled from, how many fields the
// form shows, how its texts become a schedule, and the copies of the two
// maps a change builds. The form is UI's (shifts_ui.cpp).
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "simulation/scenario.h"
#include "simulation/shift_schedule.h"
#include "ui/locales.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

using sharedShifts = std::map<std::string, simulation::ShiftSchedule>;                  // test ID → schedule
using carShifts = std::map<std::string, std::map<std::string, simulation::ShiftSchedule>>;  // test ID → configuration ID → schedule

// Drivers whose upshifts a schedule can fix.
bool manualShiftMode(std::string_view mode);

// The stored schedule of the test: the shared one for an empty
// configuration ID, else the configuration's own; empty when none.
simulation::ShiftSchedule storedShifts(const sharedShifts& shared, const carShifts& perCar, std::string_view testID,
                                       std::string_view rowID);

// A recorded schedule to show when nothing is stored: the first record of
// the test (all fields equal) driven with a manual-family driver that
// recorded one, of the configuration `rowID` when given; a record of the
// editor's configuration is preferred to any other.
struct shiftExample {
  bool found = false;
  simulation::ShiftSchedule schedule;
  std::string car;  // the record's car name
};
shiftExample shiftExampleOf(const std::vector<benchmark::Record>& records, const simulation::Scenario& test,
                            std::string_view rowID, std::string_view editorID);

// How many upshift fields the form shows.
struct shiftFieldShape {
  bool carForm = false;                // a configuration's own form
  std::optional<int> rowForward{};     // forward gears from the row's specs, when it carries them
  std::size_t values = 0;              // values of the schedule shown
  std::optional<int> editorUpshifts{}; // the editor document's forward gears minus one, when it counts here
};
int shiftFieldCount(const shiftFieldShape& s);

// The schedule the form's texts give: trailing blank fields dropped, none
// left is the empty schedule; otherwise every field a whole number from 1
// to 200000, else "Enter a valid RPM for gear %d." (translated, with the
// field's position).
Result<simulation::ShiftSchedule> readShiftFields(uiLanguage language, const std::vector<std::string>& fields);

// Copies of both maps with the test's schedule set, or removed when empty;
// a test whose configurations are all gone leaves the per-configuration map.
struct shiftMaps {
  sharedShifts shared;
  carShifts perCar;
};
shiftMaps withShifts(shiftMaps maps, std::string_view testID, std::string_view rowID,
                     const simulation::ShiftSchedule& schedule);

}  // namespace kelmor::ui
