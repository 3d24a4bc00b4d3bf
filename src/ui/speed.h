// Every speed the interface shows goes through these few functions, so one
// setting switches them all between km/h and m/s. Speeds are kept in km/h
// everywhere else; only the displayed text changes.
#pragma once

#include "simulation/scenario.h"
#include "ui/locales.h"

#include <string>
#include <string_view>

namespace kelmor::ui {

inline constexpr double kMetresPerSecondFactor = 0.2777777777777778;  // km/h to m/s as an axis factor

// The units a person can show speeds in. The workspace keeps the unit's
// name in "speed_unit" as it was written; it is read into this only here.
enum class speedUnit { kilometresPerHour, metresPerSecond };

// Exactly "m/s" is metres per second; anything else (empty, "km/h", "M/S") km/h.
speedUnit speedUnitNamed(std::string_view stored);
// "km/h" or "m/s": the stored name and the untranslated label.
std::string_view speedUnitName(speedUnit unit);

// What the displayed speed texts depend on: the workspace's "speed_unit"
// and the interface language that the unit texts are translated into.
struct speedSettings {
  speedUnit unit = speedUnit::kilometresPerHour;
  uiLanguage language = uiLanguage::english;  // interface language

  bool metresPerSecond() const { return unit == speedUnit::metresPerSecond; }
  std::string_view shownUnit() const { return speedUnitName(unit); }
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
