/*
 * Checks and lays out the engine section of a profile, whether it arrives as a byte image or as an
 * EngineProfile. engineLayout turns the four counts (manual rows, automatic rows, torque samples,
 * RPM step) into offsets and lengths. readEngineSnapshot reads those counts from the header and
 * rejects the bytes unless their length matches that layout exactly. validateEngine applies the
 * value rules through reader callbacks, so the same checks serve both the image and the in-memory
 * profile.
 */
#include "sim/engine_profile.h"

#include "sim/bytes.h"
#include "sim/precision.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelmor::sim {
namespace {

// Byte budget for the header, gear rows and torque samples; the derived gear area comes on top of
// it.
constexpr std::int64_t kMaxEngineImageBytes = 16777216;  // 16 MiB before the derived gear area

// A list length as a row count; anything beyond 255 is simply invalid.
int rowCount(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 256)); }

bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }  // false for NaN

}  // namespace

bool validEngineDimensions(int manualRows, int automaticRows) {
  return manualRows >= 3 && manualRows <= 255 && automaticRows >= 3 && automaticRows <= 255;
}

int MaxEngineTorqueSamples(int manualRows, int automaticRows) {
  if (!validEngineDimensions(manualRows, automaticRows)) return 0;
  // The sample count is what fits in the budget after the header and rows; for M = A = 3,
  // (16777216 − 36 − 96) / 4 = 4194271.
  return static_cast<int>((kMaxEngineImageBytes - EngineImageHeaderSize -
                           EngineGearRowSize * std::int64_t{manualRows + automaticRows}) /
                          4);
}

EngineImage engineLayout(int manualRows, int automaticRows, std::uint32_t torqueSamples, std::uint16_t step) {
  EngineImage e;
  e.torque = static_cast<std::uint32_t>(EngineImageHeaderSize + EngineGearRowSize * (manualRows + automaticRows));
  e.size = e.torque + 4 * torqueSamples;
  // For M = 10, A = 6, T = 100: torque = 36 + 16·16 = 292, size = 692, stride = 2, so
  // snapshotSize() = 732.
  e.stride = static_cast<std::uint32_t>(std::max(0, std::max(manualRows, automaticRows) - 8));
  e.autoRow = static_cast<std::uint32_t>(manualRows);
  e.step = step;
  return e;
}

Result<EngineImage> readEngineSnapshot(std::span<const std::uint8_t> bytes) {
  auto invalid = [] { return fail("invalid engine snapshot signature, size or counts"); };
  if (bytes.size() < EngineImageHeaderSize || std::memcmp(bytes.data(), "ZRK2", 4) != 0) return invalid();
  int manual = bytes[24];
  int automatic = bytes[25];
  auto samples = loadLE<std::uint32_t>(bytes.data() + 20);
  auto step = loadLE<std::uint16_t>(bytes.data() + 26);
  // The counts are checked before the layout is built, so the offsets it produces stay within the
  // 16 MiB budget.
  if (step == 0 || samples < 2 || !validEngineDimensions(manual, automatic) ||
      samples > static_cast<std::uint32_t>(MaxEngineTorqueSamples(manual, automatic)))
    return invalid();
  EngineImage image = engineLayout(manual, automatic, samples, step);
  // The length must match exactly, derived area included; trailing bytes are rejected like short
  // ones.
  if (bytes.size() != image.snapshotSize()) return invalid();
  image.data.assign(bytes.begin(), bytes.end());
  return image;
}

Status validateEngine(std::uint32_t torqueSamples, const std::function<EngineGear(int mode, int index)>& row,
                      const std::function<float(std::uint32_t index)>& sample, const EngineHeader& h) {
  const std::int64_t step = h.TorqueStepRPM;
  const std::int64_t samples = torqueSamples;
  if (step == 0 || samples < 2 || !validEngineDimensions(h.manualRows, h.automaticRows) ||
      samples > MaxEngineTorqueSamples(h.manualRows, h.automaticRows))
    return fail("invalid engine gear counts, torque count or sample interval");
  // step·(samples − 1) is the RPM of the last sample, in 64 bits; the redline must not lie beyond
  // it.
  if (h.IdleRPM < 100 || h.RedlineRPM <= h.IdleRPM || h.RedlineRPM > step * (samples - 1) ||
      !inRange(h.DragCalibrationMPS, 1, 250) || !inRange(h.SpeedCapMPS, 1, 250) || !inRange(h.DriveCapMPS2, 0, 100))
    return fail("invalid engine RPM, sample count, speed or acceleration limit");
  if (h.CutoffRPM != 0 && h.CutoffRPM <= h.IdleRPM) return fail("fuel cutoff must be zero or above idle");

  const double minRatio = fp(0.001f);
  const double maxReverse = fp(-0.001f);
  for (int mode = 0; mode < 2; ++mode) {
    int rows = mode == 0 ? h.manualRows : h.automaticRows;
    // Forward gears must strictly fall from row 2 on, so the first forward row is compared against
    // 10000.
    double previous = 10000;
    for (int index = 0; index < rows; ++index) {
      EngineGear g = row(mode, index);
      double v = g.VelocityRPM;
      bool ok;
      if (index == 0) {
        ok = inRange(v, -10000, maxReverse);
      } else if (index == 1) {
        ok = v == 0;
      } else {
        // After the loop, previous holds this gearbox's top-gear ratio; since rows ≥ 3, at least
        // one forward row always sets it.
        ok = v >= minRatio && v < previous;
        previous = v;
      }
      // Only neutral may have zero efficiency; every other row needs at least the binary32 value
      // of 0.001.
      ok = ok && inRange(g.Efficiency, 0, 10) && (index == 1 || g.Efficiency >= minRatio) &&
           inRange(g.ShiftBlip, -20000, 20000) && inRange(g.BrakeBlip, -20000, 20000);
      if (!ok) return fail("invalid engine gear {} in mode {}", index, mode);
    }
    // Both factors are binary32, so the binary64 product is exact.
    double topRPM = static_cast<double>(h.DragCalibrationMPS) * previous;
    // Each gearbox is checked on its own: the top gear's RPM at the drag calibration speed must
    // stay inside the torque curve.
    if (!(topRPM < static_cast<double>(step * samples - 1)))
      return fail("top gear calibration falls outside the torque curve");
  }
  for (std::uint32_t k = 0; k < torqueSamples; ++k) {
    // inRange also rejects NaN samples, since its comparisons are false for NaN.
    if (!inRange(sample(k), 0, 50000)) return fail("invalid engine torque sample {}", k);
  }
  return {};
}

Status EngineProfile::Validate() const {
  EngineHeader h{RedlineRPM, IdleRPM,       CutoffRPM,           DragCalibrationMPS, SpeedCapMPS,
                 DriveCapMPS2, TorqueStepRPM, rowCount(Manual.size()), rowCount(Automatic.size())};
  // The sample count is clamped rather than wrapped, so an oversized vector fails the budget
  // check.
  auto samples = static_cast<std::uint32_t>(
      std::min<std::size_t>(TorqueNM.size(), std::numeric_limits<std::uint32_t>::max()));
  // The row reader runs only after the row counts pass, and rowCount keeps any list longer than
  // 255 invalid. A valid count therefore equals the list's size and every index is in bounds.
  return validateEngine(
      samples, [&](int mode, int index) { return mode == 0 ? Manual[index] : Automatic[index]; },
      [&](std::uint32_t k) { return TorqueNM[k]; }, h);
}

}  // namespace kelmor::sim
