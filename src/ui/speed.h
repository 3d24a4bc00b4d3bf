// Every speed the interface shows goes through these few functions, so one
// setting switches them all between km/h and m/s. Speeds are kept in km/h
// everywhere else; only the displayed text changes.
#pragma once

#include "simulation/scenario.h"

#include <string>
#include <string_view>

namespace kelmor::ui {

inline constexpr double kMetresPerSecondFactor = 0.2777777777777778;  // km/h to m/s as an axis factor

// What the displayed speed texts depend on: the workspace's "speed_unit"
// and the interface language that the unit texts are translated into.
struct speedSettings {
  std::string_view unit;      // exactly "m/s" selects m/s; anything else km/h
  std::string_view language;  // interface language

  bool metresPerSecond() const { return unit == "m/s"; }
  std::string_view shownUnit() const { return metresPerSecond() ? "m/s" : "km/h"; }
};

// A chart axis in the unit it is shown in.
struct displayedAxis {
  std::string unit;     // translated for speed axes, unchanged otherwise
  double factor = 1;    // multiply the axis values by it
};

// A "km/h" axis follows the chosen speed unit; any other unit is left alone.
displayedAxis displayAxis(const speedSettings& s, std::string_view unit);
// "%.*f %s": the speed in the chosen unit and its translated name.
std::string speedText(const speedSettings& s, int precision, double kmh);
// A run's result: speeds through speedText, other units as they are.
std::string resultText(const speedSettings& s, std::string_view unit, int precision, double value);
// The speed gates of a test: "0–100 km/h" for whole km/h gates, otherwise
// both gates with one decimal in the chosen unit ("0.0–27.8 m/s").
std::string gateLabel(const speedSettings& s, const simulation::Scenario& test);

}  // namespace kelmor::ui
