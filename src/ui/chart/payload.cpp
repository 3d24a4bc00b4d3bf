/*
 * Adapters from chartGuide spans and workspace points to the charts core.
 */
#include "ui/chart/payload.h"

namespace kelmor::ui {

charts::chartBounds chartExtentWithPoints(std::span<const chartGuide> guides, std::span<const workspace::ChartPoint> points,
                                  const charts::Plot& plot) {
  std::vector<charts::XY> xy;
  xy.reserve(points.size());
  // Only each point's X and Y are passed on. The core widens the extent of the curves and guides
  // to cover them.
  for (const workspace::ChartPoint& p : points) xy.push_back({p.X, p.Y});
  return charts::chartExtentWithPoints(charts::chartExtent(guides, plot), xy);
}

std::vector<charts::LegendEntry> chartLegendEntries(std::span<const chartGuide> guides, const charts::Plot& plot) {
  return charts::chartLegendEntries(guides, plot);
}

}  // namespace kelmor::ui
