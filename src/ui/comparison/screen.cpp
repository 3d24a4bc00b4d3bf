#include "ui/comparison/screen.h"

#include "base/number.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

comparisonLayout comparisonLayoutOf(int x, int y, int w, int H, std::int64_t view) {
  (void)x;
  comparisonLayout l;
  // C++ division truncates toward zero like the layout's own rule, so a
  // page narrower than 736 shrinks the basis by an eighth of the shortfall.
  l.J = (w - 736) / 8 + (view == 0 ? 222 : 178);
  l.C = x + l.J + 158;
  l.N = w - l.J - 165;
  l.u = std::max(1, (H - y - 221) / 36);
  l.O = std::max(0, (H - y - 186) / 54);
  l.metricW = (w - l.J - 177) / 4;
  l.viewW = (w - l.J - 181) / 5;
  return l;
}

std::string comparisonChartKeyOf(const simulation::Scenario* test, std::int64_t metric) {
  if (!test) return "comparison/empty/" + std::to_string(metric);
  // The stored user points, legend places and windows are keyed by this
  // text, so its form never changes: every field by name, numbers in their
  // shortest form that reads back.
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  return "comparison/{ID:" + test->ID + " FromKMH:" + formatNumber(test->FromKMH) + " ToKMH:" +
         formatNumber(test->ToKMH) + " Meters:" + formatNumber(test->Meters) + " StartKMH:" +
         formatNumber(test->StartKMH) + " Top:" + flag(test->Top) + " Hill:" + flag(test->Hill) + "}/" +
         std::to_string(metric);
}

resultDelta resultDeltaOf(double value, double target, std::string_view unit, speedUnit shown) {
  const double diff = value - target;
  if (unit != "km/h") return {diff, std::string(unit)};
  if (shown == speedUnit::metresPerSecond) return {diff / 3.6, "m/s"};
  return {diff, "km/h"};
}

std::string signedThree(double value) {
  std::string text = formatFixed(value, 3);
  if (!text.starts_with('-')) text.insert(text.begin(), '+');
  return text;
}

}  // namespace kelmor::ui
