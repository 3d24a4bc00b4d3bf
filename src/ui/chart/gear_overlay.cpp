/*
 * Axis arithmetic for the gear overlay: gearRange finds the span of the gear curves, step spaces
 * the labels, and gearLabel names them.
 */
#include "ui/chart/gear_overlay.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

namespace {

// Gears far past any gearbox are held here so the arithmetic stays in range.
constexpr double kGearLimit = 1e6;

}  // namespace

std::int64_t gearAxis::step(int height) const {
  const std::int64_t n = std::max<std::int64_t>(1, height / 15);
  // This is the ceiling of the span over n labels. For example, height 90 gives n = 6, and lo −1
  // with hi 6 gives (6+7−1)/6 = 2.
  return std::max<std::int64_t>(1, (n + hi - lo - 1) / n);
}

gearAxis gearRange(std::span<const charts::Series> gears) {
  gearAxis a;
  for (const charts::Series& s : gears)
    for (const charts::XY& p : s.Points) {
      if (!std::isfinite(p.Y)) continue;
      // Clamping before the cast keeps huge values convertible; the cast truncates toward zero.
      const auto g = std::int64_t(std::clamp(p.Y, -kGearLimit, kGearLimit));
      a.lo = std::min(a.lo, g);
      a.hi = std::max(a.hi, g);
    }
  return a;
}

std::string gearLabel(std::int64_t g) {
  if (g == 0) return "N";
  if (g == -1) return "R";
  return std::to_string(g);
}

Color gearCurveColor(Color c) {
  return {std::uint8_t((c.r + 255) / 2), std::uint8_t((c.g + 255) / 2), std::uint8_t((c.b + 255) / 2), 255};
}

}  // namespace kelmor::ui
