// The result of one run: its value, its speed series and its gear changes,
// as benchmark records, cache entries and history sessions store it.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/shift_schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::simulation {

inline constexpr std::string_view StatusOK = "ok";                // the test produced a value
inline constexpr std::string_view StatusUnreached = "unreached";  // the gate was not reached in time
inline constexpr std::string_view UnitSeconds = "s";              // unit of a gated test
inline constexpr std::string_view UnitKMH = "km/h";               // unit of a top-speed test

// One sample of a run. Gears count -1 reverse, 0 neutral, 1 first.
struct Point {
  double Time = 0;          // "seconds": since the start
  double Meters = 0;        // "meters": from the start
  double KMH = 0;           // "kmh"
  double Acceleration = 0;  // "accel_mps2": m/s²
  std::int32_t RPM = 0;     // "rpm": engine speed
  int Gear = 0;             // "gear"

  friend bool operator==(const Point&, const Point&) = default;
};

// One gear change, gears numbered as in Point.
struct Shift {
  double Time = 0;        // "seconds": when the new gear shows
  int From = 0;           // "from"
  int To = 0;             // "to"
  std::int32_t RPM = 0;   // "rpm": engine speed then

  friend bool operator==(const Shift&, const Shift&) = default;
};

struct Run {
  std::string Status;                    // "status": "ok" or "unreached" (a batch adds "error" and "cancelled")
  std::optional<double> Value;           // "value": seconds, or km/h for a top-speed test; absent without a result
  std::string Unit;                      // "unit": "s" or "km/h"
  double PeakKMH = 0;                    // "peak_kmh": highest speed, starting at the start speed
  double FinishKMH = 0;                  // "finish_kmh": speed of the last point
  double EngineDamage = 0;               // "engine_damage": final damage level when damage is simulated
  double TimingStartSeconds = 0;         // "timing_start_seconds": when a distance clock started behind the line
  double TimingStartMeters = 0;          // "timing_start_meters": distance covered by then
  std::vector<std::string> Diagnostics;  // "diagnostics": how the run was set up and ended
  std::vector<Point> Series;             // "series": samples in time order
  std::vector<Shift> Shifts;             // "shifts": gear changes in order
  ShiftSchedule ShiftRPM{};              // "shift_rpm": the upshift thresholds used

  friend bool operator==(const Run&, const Run&) = default;
};

void writeJson(JsonWriter& w, const Point& p);  // every key
Status readJsonRecord(const JsonIn& in, Point& p);
void writeJson(JsonWriter& w, const Shift& s);  // every key
Status readJsonRecord(const JsonIn& in, Shift& s);
void writeJson(JsonWriter& w, const Run& r);    // value, damage, timing start and the lists left out when absent, zero or empty
Status readJsonRecord(const JsonIn& in, Run& r);

}  // namespace kelmor::simulation
