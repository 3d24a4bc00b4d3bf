// The extended engine and gearbox of a ZRK profile and its byte image.
//
// The engine image travels behind the parameter image. All values are
// little-endian (M manual rows, A automatic rows, T torque samples,
// S = max(0, max(M, A) − 8)):
//
//   0   "ZRK2"            16  float32 SpeedCapMPS      28  float32 DriveCapMPS2
//   4   int32 RedlineRPM  20  uint32  T                32  int32 CutoffRPM
//   8   int32 IdleRPM     24  uint8 M, 25 uint8 A      36  16 × M manual rows
//   12  float32 DragCalibrationMPS   26 uint16 TorqueStepRPM
//   36 + 16M              16 × A automatic rows
//   36 + 16(M + A)        4 × T torque samples (float32)
//   36 + 16(M + A) + 4T   the derived gear area: five float32 tables of S
//                         values for gears 8 and up, zero when made
//
// A gear row is VelocityRPM (float32), Efficiency (float32), ShiftBlip
// (int32), BrakeBlip (int32).
#pragma once

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kelmor::sim {

// One gearbox row: row 0 reverse, row 1 neutral, rows 2 and up forward gears.
struct EngineGear {
  float VelocityRPM = 0;     // engine RPM per m/s of road speed (negative in reverse, 0 in neutral)
  float Efficiency = 0;      // drive efficiency factor
  std::int32_t ShiftBlip = 0;  // shift RPM blip of this gear
  std::int32_t BrakeBlip = 0;  // brake RPM blip of this gear

  friend bool operator==(const EngineGear&, const EngineGear&) = default;
};

// The extended engine and gearbox of a ZRK profile.
struct EngineProfile {
  std::int32_t RedlineRPM = 0;     // redline, whole RPM
  std::int32_t IdleRPM = 0;        // idle, whole RPM
  std::int32_t CutoffRPM = 0;      // fuel cutoff RPM; 0 means none
  float DragCalibrationMPS = 0;    // speed at which the drag is calibrated, m/s
  float SpeedCapMPS = 0;           // speed cap, m/s
  float DriveCapMPS2 = 0;          // cap of the drive acceleration, m/s²
  std::uint16_t TorqueStepRPM = 0;  // RPM between two torque samples
  std::vector<EngineGear> Manual;     // manual gearbox rows
  std::vector<EngineGear> Automatic;  // automatic gearbox rows
  std::vector<float> TorqueNM;        // torque samples, N·m; sample k belongs to k × TorqueStepRPM

  Status Validate() const;  // the checks of validateEngine on these fields
  friend bool operator==(const EngineProfile&, const EngineProfile&) = default;
};

// An engine image with its layout, computed once.
struct EngineImage {
  std::vector<std::uint8_t> data;  // the image bytes; snapshotSize() long
  std::uint32_t size = 0;          // 36 + 16(M + A) + 4T: the end of the torque samples
  std::uint32_t stride = 0;        // S: gear slots beyond the eight of the parameter image
  std::uint32_t autoRow = 0;       // M: the row index at which the automatic rows begin
  std::uint32_t torque = 0;        // 36 + 16(M + A): offset of the first torque sample
  std::uint16_t step = 0;          // TorqueStepRPM

  std::uint32_t snapshotSize() const { return size + 20 * stride; }  // image length with the derived area
};

// The scalar fields of an engine profile, as validateEngine checks them.
struct EngineHeader {
  std::int32_t RedlineRPM = 0;
  std::int32_t IdleRPM = 0;
  std::int32_t CutoffRPM = 0;
  float DragCalibrationMPS = 0;
  float SpeedCapMPS = 0;
  float DriveCapMPS2 = 0;
  std::uint16_t TorqueStepRPM = 0;
  int manualRows = 0;     // M
  int automaticRows = 0;  // A
};

inline constexpr int EngineImageHeaderSize = 36;  // bytes before the first gear row
inline constexpr int EngineGearRowSize = 16;      // bytes of one gear row

// The torque-sample budget of an engine with M manual and A automatic rows:
// (16,777,216 − 36 − 16(M + A)) / 4, or 0 when the counts are invalid.
int MaxEngineTorqueSamples(int manualRows, int automaticRows);

// M and A each from 3 to 255.
bool validEngineDimensions(int manualRows, int automaticRows);

// The layout of an engine image for the four counts, without data.
EngineImage engineLayout(int manualRows, int automaticRows, std::uint32_t torqueSamples, std::uint16_t step);

// Reads an engine image (as found behind a parameter image) and checks its
// signature, counts and length: "invalid engine snapshot signature, size or counts".
Result<EngineImage> readEngineSnapshot(std::span<const std::uint8_t> bytes);

// Validates an engine through readers of its rows (mode 0 manual, 1
// automatic) and samples; the first failing check gives its message.
Status validateEngine(std::uint32_t torqueSamples, const std::function<EngineGear(int mode, int index)>& row,
                      const std::function<float(std::uint32_t index)>& sample, const EngineHeader& header);

}  // namespace kelmor::sim
