// Builds telemetry CSV texts for tests: the columns travenk Studio writes,
// one row per sample, fields quoted only where CSV needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::testsupport {

// One recorded row of a car slot.
struct StudioSample {
  std::int64_t slot = 0;  // slot
  double time = 0;        // time_s
  double meters = 0;      // distance_m
  double kmh = 0;         // speed_kph
  std::int64_t rpm = 0;   // rpm
  std::int64_t gear = 0;  // gear as recorded: 1 neutral, 2 first gear
  std::string active;     // active: written only when the text has that column
  std::string name;       // name: written only when the text has that column

  StudioSample(std::int64_t slot, double time, double meters, double kmh, std::int64_t rpm, std::int64_t gear,
               std::string active = "", std::string name = "")
      : slot(slot), time(time), meters(meters), kmh(kmh), rpm(rpm), gear(gear), active(std::move(active)),
        name(std::move(name)) {}
};

// One CSV line of the fields, ended by `lineEnd`; a field holding a comma, a
// quote or a line break is quoted with its quotes doubled.
std::string CsvLine(const std::vector<std::string>& fields, std::string_view lineEnd = "\n");

// A whole file: the header "slot,time_s,distance_m,speed_kph,rpm,gear"
// (plus ",active" and ",name" when asked for), then one line per sample.
// Numbers are written in the shortest form that reads back exactly.
std::string StudioCsv(const std::vector<StudioSample>& samples, bool withActive = false, bool withName = false);

// The shortest decimal that reads back to the same double.
std::string ShortestNumber(double v);

}  // namespace kelmor::testsupport
