// Where the parts of the main window's chart go, as plain numbers: the
// legend's columns, rows, pages and reserve, the plot area and the legend
// box. The chart view draws by it; the tests check it without a window.
#pragma once

#include "base/rect.h"
#include "charts/core.h"
#include "ui/chart/payload.h"
#include "ui/chart/view.h"

#include <cstdint>
#include <span>

namespace kelmor::ui {

inline constexpr int kChartMinW = 190;          // a smaller chart draws nothing
inline constexpr int kChartMinH = 115;
inline constexpr int kLegendTwoColumnsW = 530;  // from this width the legend has two columns
inline constexpr int kLegendRowH = 16;          // one legend line
inline constexpr int kLegendColumnW = 360;      // one legend column at most
inline constexpr int kTagReserve = 16;          // room under the plot for tags of vertical guides

// The layout of one chart of w by h pixels at (x, y).
struct chartLayout {
  bool drawn = false;             // big enough to draw
  charts::LegendPaging legend;    // columns, rows, pages and the page shown
  int reserve = 0;                // legend reserve D: rows × 16 + 15, + 14 for a page line
  int topReserve = 0;             // D when docked above
  int bottomReserve = 0;          // D when docked below
  int tagReserve = 0;             // 16 with a vertical guide in view
  Rect area;                      // the plot area; may be empty
  int legendWidth = 0;            // lw
  int legendOffset = 0;           // o: the dock's offset, clamped
  Rect legendBox;                 // the legend box (from its left, top; lw by D − 8)
};

// `entries` legend entries, the page asked for, the dock, whether gear
// curves take room on the right and whether guide tags take room below.
chartLayout layoutChart(int x, int y, int w, int h, int entries, std::int64_t page, const legendDock& dock,
                        bool gears, bool tags);

// Whether some vertical guide lies within the view's x range, ends included.
bool verticalGuideInView(std::span<const chartGuide> guides, const chartBounds& view);

}  // namespace kelmor::ui
