/*
 * Decides where a test's manual upshift schedule lives, what prefills its form and how many fields
 * the form gets, and turns form texts back into a schedule. Schedules sit in two maps keyed by
 * test ID: a shared one, and a per-configuration one keyed again by row ID. An empty row ID
 * selects the shared map in both storedShifts and withShifts.
 */
#include "ui/conditions/shifts.h"

#include "base/number.h"
#include "base/text.h"
#include "simulation/strategy.h"
#include "ui/locales.h"

#include <algorithm>

namespace kelmor::ui {

bool manualShiftMode(std::string_view mode) {
  return mode == simulation::ModeManualOptimized || mode == simulation::ModeManualPreset ||
         mode == simulation::ModeRedline || mode == simulation::ModeForce;
}

simulation::ShiftSchedule storedShifts(const sharedShifts& shared, const carShifts& perCar, std::string_view testID,
                                       std::string_view rowID) {
  const std::string test(testID);
  if (rowID.empty()) {
    auto it = shared.find(test);
    // A test or row with nothing stored yields a default-constructed, empty schedule rather than
    // an error.
    return it == shared.end() ? simulation::ShiftSchedule{} : it->second;
  }
  auto byTest = perCar.find(test);
  if (byTest == perCar.end()) return {};
  auto it = byTest->second.find(std::string(rowID));
  return it == byTest->second.end() ? simulation::ShiftSchedule{} : it->second;
}

shiftExample shiftExampleOf(const std::vector<benchmark::Record>& records, const simulation::Scenario& test,
                            std::string_view rowID, std::string_view editorID) {
  shiftExample best;
  int bestRank = 0;
  for (const benchmark::Record& r : records) {
    if (r.Job.Test != test || r.Run.ShiftRPM.empty() || !manualShiftMode(r.Job.Strategy.Mode)) continue;
    const std::string& id = r.Job.Input.Row.ID;
    if (!rowID.empty() && id != rowID) continue;
    // The editor's configuration ranks 2 and any other ranks 1. The strict comparison keeps the
    // first record of each rank, so a later editor record still replaces an earlier other one, but
    // nothing replaces an editor record.
    const int rank = !editorID.empty() && id == editorID ? 2 : 1;
    if (rank > bestRank) {
      bestRank = rank;
      best = {true, r.Run.ShiftRPM, r.Job.Input.Row.Car};
    }
  }
  return best;
}

int shiftFieldCount(const shiftFieldShape& s) {
  // A configuration form with known gears shows one field per upshift: 6 forward gears give 5
  // fields, and 1 gives 1.
  if (s.carForm && s.rowForward) return std::max(1, *s.rowForward - 1);
  // At least 5 fields, or one per stored value; the cap keeps the size inside int. With 3 values
  // and an editor count of 6, the shared form shows max(5, 6) = 6 fields, and a configuration form
  // also shows 6.
  const int start = std::max<int>(5, static_cast<int>(std::min<std::size_t>(s.values, 1 << 20)));
  if (!s.editorUpshifts) return start;
  return s.carForm ? std::max(1, *s.editorUpshifts) : std::max(start, *s.editorUpshifts);
}

Result<simulation::ShiftSchedule> readShiftFields(uiLanguage language, const std::vector<std::string>& fields) {
  std::size_t used = fields.size();
  while (used > 0 && trimSpace(fields[used - 1]).empty()) --used;
  std::vector<int> values;
  for (std::size_t i = 0; i < used; ++i) {
    Result<int> rpm = readTypedInt<int>(fields[i]);
    if (!rpm || *rpm < 1 || *rpm > simulation::MaxShiftRPM)
      return fail("{}", fillFormat(tr(language, "Enter a valid RPM for gear %d."), {std::to_string(i + 1)}));
    values.push_back(*rpm);
  }
  return simulation::Schedule(values);
}

shiftMaps withShifts(shiftMaps maps, std::string_view testID, std::string_view rowID,
                     const simulation::ShiftSchedule& schedule) {
  const std::string test(testID);
  if (rowID.empty()) {
    if (schedule.empty()) maps.shared.erase(test);
    else maps.shared[test] = schedule;
    return maps;
  }
  std::map<std::string, simulation::ShiftSchedule> cars;
  if (auto it = maps.perCar.find(test); it != maps.perCar.end()) cars = it->second;
  if (schedule.empty()) cars.erase(std::string(rowID));
  else cars[std::string(rowID)] = schedule;
  if (cars.empty()) maps.perCar.erase(test);
  else maps.perCar[test] = std::move(cars);
  return maps;
}

}  // namespace kelmor::ui
