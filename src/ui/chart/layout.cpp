/*
 * Lays out one chart from its size, legend entries, page and dock. Legend paging comes first
 * because its reserve shrinks the plot area and places the legend box.
 */
#include "ui/chart/layout.h"

#include <algorithm>

namespace kelmor::ui {

chartLayout layoutChart(int x, int y, int w, int h, int entries, std::int64_t page, const legendDock& dock,
                        bool gears, bool tags) {
  chartLayout l;
  if (w < kChartMinW || h < kChartMinH) return l;
  l.drawn = true;
  const int columns = w < kLegendTwoColumnsW ? 1 : 2;
  // Legend rows fit the height, from 1 to 5. For example, h 300 gives (300−125)/27 = 6, clamped to
  // 5.
  const int rowsMax = std::clamp((h - 125) / 27, 1, 5);
  // The page is taken modulo the pages first, so a page number from an
  // earlier, longer legend never overflows.
  const int pages0 = charts::legendPaging(entries, columns, rowsMax, 0).pages;
  l.legend = charts::legendPaging(entries, columns, rowsMax, pages0 > 0 ? int(page % pages0) : 0);
  // With no entries the reserve stays 0. The value 29 instead of 15 adds room for a page line when
  // the entries overflow one page.
  if (entries > 0) l.reserve = l.legend.rows * kLegendRowH + (l.legend.perPage < entries ? 29 : 15);
  (dock.bottom ? l.bottomReserve : l.topReserve) = l.reserve;
  l.tagReserve = tags ? kTagReserve : 0;
  l.area = {x + 59, y + l.topReserve + 32, x + w - (gears ? 47 : 13), y + h - l.bottomReserve - l.tagReserve - 34};
  l.legendWidth = std::min(columns * kLegendColumnW, w - 65);
  l.legendOffset = pixelOf(chartClamp(double(dock.x), -44, w - l.legendWidth - 59));
  const int left = x + l.legendOffset + 55;
  const int top = dock.bottom ? y + h - l.reserve + 4 : y + 32;
  l.legendBox = {left, top, left + l.legendWidth, top + l.reserve - 8};
  return l;
}

bool verticalGuideInView(std::span<const chartGuide> guides, const chartBounds& view) {
  // Horizontal guides never count, whatever their value.
  return std::any_of(guides.begin(), guides.end(),
                     [&](const chartGuide& g) { return !g.horizontal && g.value >= view.x0 && g.value <= view.x1; });
}

}  // namespace kelmor::ui
