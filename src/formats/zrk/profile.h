// The ZRK profile: the program's own, strictly versioned car-data text that
// replaces the game's engine and gearbox model with an engine profile and
// may override single records of the CARP text it travels with.
#pragma once

#include "base/error.h"
#include "sim/engine_profile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::zrk {

inline constexpr std::size_t MaxTextSize = 16u << 20;  // largest ZRK text read or written, 16 MiB

// One gearbox row.
struct Gear {
  float VelocityRPM = 0;  // engine RPM per m/s of road speed in this gear
  float Efficiency = 0;   // drive efficiency factor
  int32_t ShiftBlip = 0;  // RPM
  int32_t BrakeBlip = 0;  // RPM

  bool operator==(const Gear&) const = default;
};

// A parsed ZRK text. Nothing of the input bytes is kept: Bytes writes the
// whole text anew.
struct Profile {
  int32_t Redline = 0;               // record 13, whole RPM
  std::optional<int32_t> CutoffRPM;  // record 1002; the redline stands in when absent
  int32_t Idle = 0;                  // record 12, whole RPM
  float Calibration = 0;             // record 14, drag calibration speed, m/s
  float SpeedCap = 0;                // record 15, m/s
  float DriveCap = 0;                // record 1003, drive acceleration cap, m/s^2
  uint16_t Step = 0;                 // record 1001, RPM between torque samples
  std::vector<Gear> Manual;          // record 1010: reverse, neutral, forward gears
  std::vector<Gear> Automatic;       // record 1011, same order
  std::vector<float> Torque;         // record 10, N*m; sample i at i * Step RPM
  std::map<int64_t, std::vector<double>> Overrides;  // CARP record -> values replacing the paired CARP text's

  // Checks an override against the overridable-record table and stores a
  // copy, replacing an earlier one. Nothing changes on failure.
  Status SetOverride(int64_t record, const std::vector<double>& values);

  // The engine profile the physics runs.
  sim::EngineProfile SimulationProfile() const;

  // The torque-sample budget for the two gearbox sizes; 0 when either has
  // fewer than 3 or more than 255 rows.
  int MaxTorqueSamples() const;

  // The whole text, line feeds only, every mandatory record present.
  Result<std::string> Bytes() const;

  bool operator==(const Profile&) const = default;
};

// Reads a ZRK text; the profile it gives passes the engine check.
Result<Profile> Parse(std::string_view bytes);

}  // namespace kelmor::zrk
