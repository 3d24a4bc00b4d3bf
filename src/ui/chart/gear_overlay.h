// The gear overlay of an engine-speed chart: the gear of each run as a pale
// step curve against a gear axis on the plot's right (N, R, 1, 2 …). The
// axis arithmetic is here as plain code; drawing is the chart view's.
#pragma once

#include "base/color.h"
#include "charts/chart.h"

#include <cstdint>
#include <span>
#include <string>

namespace kelmor::ui {

// The gears the axis spans: from the smaller of 0 and the lowest gear to
// the larger of 1 and the highest, each value truncated; never less than
// neutral to first.
struct gearAxis {
  std::int64_t lo = 0;
  std::int64_t hi = 1;

  // The pixel row of gear g in a plot from `top` to `bottom`: the lowest
  // gear 5 pixels above the bottom, the highest 5 below the top.
  double y(double g, int top, int bottom) const {
    return (bottom - 5) - (g - double(lo)) / double(hi - lo) * ((bottom - top) - 10);
  }
  // Every how many gears a label goes, so that labels are 15 pixels apart
  // or more on a plot `height` pixels high.
  std::int64_t step(int height) const;
  friend bool operator==(const gearAxis&, const gearAxis&) = default;
};

gearAxis gearRange(std::span<const charts::Series> gears);

// "N" for 0, "R" for −1, else the gear number.
std::string gearLabel(std::int64_t g);

// A gear curve's colour lightened halfway to white, opaque.
Color gearCurveColor(Color c);

}  // namespace kelmor::ui
