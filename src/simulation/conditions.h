// How a test is driven: road, time limit, launch, track and the car-data
// defaults that Resolve fills in.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelmor::simulation {

inline constexpr double DefaultSeconds = 90;      // time limit asked for by Seconds 0
inline constexpr double DefaultHillGrade = 8;     // grade of a hill test whose conditions give none, percent
inline constexpr int MaxLaunchRPM = 30000;        // highest player launch RPM
inline constexpr int OpenStraightSPD = 255;       // the pace value of an open straight, m/s

struct Conditions {
  double GradePercent = 0;           // "grade_percent": road grade, positive uphill, -70 to 70
  double Seconds = 0;                // "max_seconds": time limit, 1 to 300; 0 asks for 90
  bool EngineDamage = false;         // "engine_damage": engine damage is simulated and reported
  std::uint8_t Material = 0;         // "material": road material under all four wheels, 0 to 23
  std::uint8_t Weather = 0;          // "weather": 0 to 2
  int AIStraightSPD = 0;             // "ai_straight_spd_mps": computer-driver pace on an ideal road, 0 to 255; 0 = open straight
  int LaunchRPM = 0;                 // "player_launch_rpm": engine speed held before the start, 0 to 30000; 0 = no launch
  bool AILaunchOverride = false;     // "ai_launch_override": computer drivers launch by LaunchRPM too
  double GridCenterMeters = 0;       // "game_grid_center_m": setback of the car's centre behind the start line, 0 to 100
  std::string TrackFRD;              // "track_frd": track geometry file; empty = ideal straight road
  bool TrackReverse = false;         // "track_reverse": the track is driven in reverse
  std::string TrackHash;             // "track_hash": content hash of the track course, for identity only
  double SprintStartOffset = 0;      // "sprint_start_offset_m": start offset from a Sprint track's start line, m
  bool TrackSPDOverride = false;     // "track_spd_override": on a track, pace by AIStraightSPD instead of the track's pace file
  std::array<float, 3> HalfSize{};   // "half_size_m": half width, height and length of the body, m; all 0 = from the car data
  std::uint32_t ModelSerial = 0;     // "model_serial": car model serial for the physics; 0 = from the car data
  bool PreserveTopSpeedCap = false;  // "preserve_top_speed_cap": CARP record 15 (top speed) is kept as it is

  double TimeLimit() const;                     // Seconds, or DefaultSeconds when it is 0
  int StraightSPD() const;                      // AIStraightSPD, or 255 when it is 0
  bool UsesTrackSPD() const;                    // a track whose pace file is not overridden
  int AISPD(const Strategy& strategy) const;    // a computer driver's pace on an ideal road; 0 for a player or on a track's pace file
  std::string TrackLabel() const;               // "folder / file (reverse) · Sprint +12.5 m"; empty without a track

  friend bool operator==(const Conditions&, const Conditions&) = default;
};

// The conditions with the defaults that depend on the test alone: the
// 90-second time limit, the 8 % grade of a hill test, and no launch or grid
// setback on a rolling start. Resolve does the same and more.
Conditions ResolveCourse(const Scenario& test, Conditions conditions);

// The launch RPM in force: 0 for a rolling start, 0 for a computer driver
// unless AILaunchOverride is set, otherwise LaunchRPM.
int PlayerLaunchRPM(const Scenario& test, const Conditions& conditions, const Strategy& strategy);

void writeJson(JsonWriter& w, const Conditions& c);  // grade, time, material, weather, half size and serial always
Status readJsonRecord(const JsonIn& in, Conditions& c);

}  // namespace kelmor::simulation
