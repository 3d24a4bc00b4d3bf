#include "vehicle/document.h"

#include <string>

namespace kelmor::vehicle {
namespace {

// The heading a CARP record is listed under; the first matching rule wins.
std::string txtGroup(int64_t record) {
  if (record == 10 || (record >= 12 && record <= 15)) return "Engine";
  if ((record >= 3 && record <= 9) || record == 11 || (record >= 75 && record <= 79)) return "Transmission";
  if (record >= 16 && record <= 23) return "Drive / brakes";
  if (record >= 67 && record <= 74) return "AI";
  if (record <= 2) return "Identity / mass";
  return "Chassis / assists";
}

// One field per record in file order, duplicates included.
std::vector<Field> txtFields(const carp::Document& txt) {
  std::vector<Field> out;
  out.reserve(txt.Fields().size());
  for (const carp::Field& f : txt.Fields())
    out.push_back({std::to_string(f.ID), f.Label, txtGroup(f.ID), std::vector<double>(f.Values.begin(), f.Values.end())});
  return out;
}

void appendGearbox(std::vector<Field>& out, const std::vector<zrk::Gear>& rows, const std::string& prefix,
                   const std::string& group) {
  out.push_back({prefix + ".count", "Slots (R + N + forward)", group, {static_cast<double>(rows.size())}});
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const zrk::Gear& g = rows[n];
    out.push_back({prefix + "." + std::to_string(n),
                   "Slot " + std::to_string(n) + ": RPM/(m/s), efficiency, shift/brake blip",
                   group,
                   {g.VelocityRPM, g.Efficiency, static_cast<double>(g.ShiftBlip), static_cast<double>(g.BrakeBlip)}});
  }
}

// The engine, limits and both gearboxes; the CARP overrides are not listed.
std::vector<Field> zrkFields(const zrk::Profile& p) {
  std::vector<Field> out;
  out.reserve(10 + p.Manual.size() + p.Automatic.size());
  out.push_back({"redline", "Redline RPM", "Engine", {static_cast<double>(p.Redline)}});
  out.push_back({"cutoff", "Fuel cutoff RPM (0 = disabled)", "Engine",
                 {static_cast<double>(p.CutoffRPM.value_or(p.Redline))}});
  out.push_back({"idle", "Idle RPM", "Engine", {static_cast<double>(p.Idle)}});
  out.push_back({"step", "Torque interval RPM", "Engine", {static_cast<double>(p.Step)}});
  out.push_back({"torque", "Torque samples [N·m]", "Engine", std::vector<double>(p.Torque.begin(), p.Torque.end())});
  out.push_back({"calibration", "Drag calibration speed [m/s]", "Limits", {p.Calibration}});
  out.push_back({"speedcap", "Speed cap [m/s]", "Limits", {p.SpeedCap}});
  out.push_back({"drivecap", "Drive accel cap [m/s²] (0 = native default)", "Limits", {p.DriveCap}});
  appendGearbox(out, p.Manual, "manual", "Manual transmission");
  appendGearbox(out, p.Automatic, "auto", "Automatic transmission");
  return out;
}

}  // namespace

std::vector<Field> Document::Fields() const {
  if (const zrk::Profile* p = ZRK()) return zrkFields(*p);
  if (const carp::Document* txt = TXT()) return txtFields(*txt);
  return {};
}

}  // namespace kelmor::vehicle
