/*
 * Serialises a Profile as ZRK text. The profile is first validated as a simulation engine profile.
 * Blocks are then appended in a fixed order: version, scalar records, torque samples, both
 * gearboxes and overrides. Each block is a "label (record)" line, its value and a blank line. The
 * size is checked against MaxTextSize inside the torque loop and once more at the end.
 */
#include "formats/zrk/profile.h"

#include "base/number.h"
#include "formats/zrk/overrides.h"

namespace kelmor::zrk {

Result<std::string> Profile::Bytes() const {
  // Validation runs before any text is built, so an invalid profile yields an error and no partial
  // text.
  TRY(SimulationProfile().Validate());

  std::string out;
  auto block = [&out](std::string_view label, int64_t record, std::string_view value) {
    out += fmt::format("{} ({})\n{}\n\n", label, record, value);
  };
  block("Format version", 1000, "1");
  block("Idle RPM", 12, fmt::format("{}", Idle));
  block("Redline RPM", 13, fmt::format("{}", Redline));
  // Always written, so the text reads back with a cutoff equal to the
  // redline when the profile has none.
  block("Fuel cutoff RPM", 1002, fmt::format("{}", CutoffRPM.value_or(Redline)));
  block("Drag calibration speed [m/s]", 14, formatNumber32(Calibration));
  block("Speed cap [m/s]", 15, formatNumber32(SpeedCap));
  block("Drive acceleration cap [m/s^2]", 1003, formatNumber32(DriveCap));
  block("Torque sample interval [RPM]", 1001, fmt::format("{}", Step));

  out += "Torque samples [N*m] (10)\n";
  for (std::size_t i = 0; i < Torque.size(); ++i) {
    // Samples go sixteen to a line, with a comma before each sample except the first on its line;
    // 40 samples give lines of 16, 16 and 8.
    if (i % 16 != 0) out += ',';
    out += formatNumber32(Torque[i]);
    // Stop early rather than build a text that could never be read.
    if (out.size() > MaxTextSize) return fail("ZRK text exceeds size limit");
    if (i % 16 == 15 || i + 1 == Torque.size()) out += '\n';
  }

  auto gearbox = [&out](std::string_view name, int64_t record, const std::vector<Gear>& rows) {
    out += fmt::format("\n{} gearbox ({})\n", name, record);
    for (const Gear& g : rows) {
      out += fmt::format("{},{},{},{}\n", formatNumber32(g.VelocityRPM), formatNumber32(g.Efficiency), g.ShiftBlip,
                         g.BrakeBlip);
    }
  };
  gearbox("Manual", 1010, Manual);
  gearbox("Automatic", 1011, Automatic);

  // std::map iteration writes the overrides in ascending record order.
  for (const auto& [record, values] : Overrides) {
    // Each override is checked again here because Overrides is a public field that can be filled
    // without going through SetOverride.
    TRY(checkOverride(record, values));
    out += fmt::format("\nCARP override ({})\n", record);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      out += formatNumber(values[i]);
    }
    out += '\n';
  }
  if (out.size() > MaxTextSize) return fail("ZRK text exceeds size limit");
  return out;
}

}  // namespace kelmor::zrk
