/*
 * Builds what the rest of the program takes from a parsed ZRK profile. SetOverride validates a
 * CARP override before storing it. SimulationProfile copies the scalar records and both gearbox
 * tables into a sim::EngineProfile. MaxTorqueSamples passes the two gearbox sizes to the
 * simulation's torque budget.
 */
#include "formats/zrk/profile.h"

#include "formats/zrk/overrides.h"

#include <algorithm>

namespace kelmor::zrk {

Status Profile::SetOverride(int64_t record, const std::vector<double>& values) {
  TRY(checkOverride(record, values));
  // Assignment happens only after checkOverride succeeds, so a failed call leaves the map
  // untouched; a second call for the same record replaces the earlier vector.
  Overrides[record] = values;
  return {};
}

sim::EngineProfile Profile::SimulationProfile() const {
  sim::EngineProfile p;
  p.RedlineRPM = Redline;
  p.IdleRPM = Idle;
  // An absent record 1002 falls back to the redline: Redline 7000 with no cutoff gives CutoffRPM
  // 7000.
  p.CutoffRPM = CutoffRPM.value_or(Redline);
  p.DragCalibrationMPS = Calibration;
  p.SpeedCapMPS = SpeedCap;
  p.DriveCapMPS2 = DriveCap;
  p.TorqueStepRPM = Step;
  auto rows = [](const std::vector<Gear>& gears) {
    std::vector<sim::EngineGear> out;
    out.reserve(gears.size());
    for (const Gear& g : gears) {
      sim::EngineGear e;
      e.VelocityRPM = g.VelocityRPM;
      e.Efficiency = g.Efficiency;
      e.ShiftBlip = g.ShiftBlip;
      e.BrakeBlip = g.BrakeBlip;
      out.push_back(e);
    }
    return out;
  };
  p.Manual = rows(Manual);
  p.Automatic = rows(Automatic);
  p.TorqueNM = Torque;
  return p;
}

int Profile::MaxTorqueSamples() const {
  // Sizes beyond any valid gearbox are cut so the count stays an int; the
  // budget is 0 for them anyway.
  auto rows = [](std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1000)); };
  return sim::MaxEngineTorqueSamples(rows(Manual.size()), rows(Automatic.size()));
}

}  // namespace kelmor::zrk
