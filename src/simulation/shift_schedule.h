// Manual upshift thresholds as text: "6500 7000 7200", value k the upshift
// from gear k to gear k + 1. Schedules are stored in this form in strategies,
// runs and the workspace settings.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::simulation {

inline constexpr int MaxShiftThresholds = 252;  // thresholds a schedule may hold
inline constexpr int MaxShiftRPM = 200000;      // highest threshold, RPM

struct ShiftSchedule {
  std::string Text;  // whole numbers separated by white space, as entered or stored

  ShiftSchedule() = default;
  explicit ShiftSchedule(std::string text) : Text(std::move(text)) {}

  operator std::string_view() const { return Text; }  // the text; JSON writes it as a string
  bool empty() const { return Text.empty(); }

  // The thresholds: 1 to 252 whole numbers from 1 to 200000, separated by
  // runs of white space. Fails with "enter 1–252 upshift thresholds" or
  // "invalid RPM for shift K → K+1 (expected 1–200000)".
  Result<std::vector<int>> RPM() const;

  friend bool operator==(const ShiftSchedule&, const ShiftSchedule&) = default;
};

// The canonical text of thresholds: decimal numbers joined by one blank;
// no values give the empty text.
ShiftSchedule Schedule(std::span<const int> values);

Status readJsonRecord(const JsonIn& in, ShiftSchedule& s);  // a JSON string

}  // namespace kelmor::simulation
