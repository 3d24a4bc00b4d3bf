// Recorded drives: one car slot and one time window of a telemetry CSV file
// written by travenk Studio, as a series of points like a simulated run's.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "simulation/run.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kelmor::telemetry {

inline constexpr double MaxWindowSeconds = 300;        // longest window ReadStudio takes
inline constexpr std::size_t MaxSamples = 100000;      // most points ReadStudio keeps

// The points of one slot and window, and the car's name.
struct Recording {
  std::vector<simulation::Point> Points;  // times and distances from the first row used; gears as in a run
  std::string Name;                       // from the "name" column of the first row used; empty without it
};

// Reads the rows of `slot` whose "time_s" lies in [from, to] (seconds on the
// file's own time axis, at most 300 apart), skipping rows whose "active"
// column is exactly "false". The header names the columns in any order; the
// required ones are slot, time_s, distance_m, speed_kph, rpm and gear.
// Streams the input row by row and checks `ctx` before each row.
Result<Recording> ReadStudio(const Context& ctx, std::istream& in, std::int64_t slot, double from, double to);

}  // namespace kelmor::telemetry
