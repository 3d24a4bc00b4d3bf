/*
 * Turns speeds, which are kept in km/h, into text and chart axes in the unit the settings choose,
 * with the unit names translated through tr. speedSettings decides the unit. speedText, resultText
 * and gateLabel each end in a number, a blank and the translated unit name. Only values labelled
 * "km/h" are converted, by dividing by 3.6.
 */
#include "ui/speed.h"

#include "base/number.h"
#include "ui/locales.h"

#include <cmath>
#include <cstdint>

namespace kelmor::ui {
namespace {

std::string withUnit(double value, int precision, uiLanguage language, std::string_view unit) {
  return formatFixed(value, precision) + " " + tr(language, unit);
}

bool whole(double v) {
  // Truncation to a 64-bit integer, as the gate test of the label does;
  // values beyond its range are never whole gates.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return false;
  // A value is whole when truncation leaves it unchanged: 100.0 is whole, 27.5 is not.
  return v == static_cast<double>(static_cast<std::int64_t>(v));
}

}  // namespace

speedUnit speedUnitNamed(std::string_view stored) {
  return stored == "m/s" ? speedUnit::metresPerSecond : speedUnit::kilometresPerHour;
}

std::string_view speedUnitName(speedUnit unit) { return unit == speedUnit::metresPerSecond ? "m/s" : "km/h"; }

displayedAxis displayAxis(const speedSettings& s, std::string_view unit) {
  // Axes in any other unit keep factor 1 and their unit text untranslated.
  if (unit != "km/h") return {std::string(unit), 1};
  return {tr(s.language, s.shownUnit()), s.metresPerSecond() ? kMetresPerSecondFactor : 1};
}

std::string speedText(const speedSettings& s, int precision, double kmh) {
  return withUnit(s.metresPerSecond() ? kmh / 3.6 : kmh, precision, s.language, s.shownUnit());
}

std::string resultText(const speedSettings& s, std::string_view unit, int precision, double value) {
  // Any other unit is shown with the value as given; only its name is translated.
  if (unit == "km/h") return speedText(s, precision, value);
  return withUnit(value, precision, s.language, unit);
}

std::string gateLabel(const speedSettings& s, const simulation::Scenario& test) {
  const std::string unit = tr(s.language, s.shownUnit());
  // Decimals are dropped only in km/h with both gates whole, so 0 and 100 give "0–100 km/h". In
  // m/s the gates always take one decimal, so 100 km/h becomes 27.8.
  if (!s.metresPerSecond() && whole(test.FromKMH) && whole(test.ToKMH))
    return formatFixed(test.FromKMH, 0) + "\u2013" + formatFixed(test.ToKMH, 0) + " " + unit;
  const double from = s.metresPerSecond() ? test.FromKMH / 3.6 : test.FromKMH;
  const double to = s.metresPerSecond() ? test.ToKMH / 3.6 : test.ToKMH;
  return formatFixed(from, 1) + "\u2013" + formatFixed(to, 1) + " " + unit;
}

}  // namespace kelmor::ui
