// The software renderer of the detached chart windows: a whole chart (title,
// target button, legend with pages, grid and ticks, axis titles, gear
// overlay, curves, guides with their axis tags, user points with read-outs,
// the zoom box or the cross-hair, footer) drawn on the processor from one
// immutable snapshot into a BGRA frame, together with the geometry of what
// was drawn, from which the window turns later clicks into actions.
//
// Index:
//   plotRenderState     the snapshot a frame is drawn from
//   plotAxisHit / plotLayout / plotBitmap   a frame and where things lie in it
//   plotRenderSize      the frame size for a client size
//   renderPlotBitmap    draws one frame
//   plotCrossHair       the data point the cross-hair shows
#pragma once

#include "base/rect.h"
#include "fonts/font.h"
#include "ui/chart/view.h"
#include "ui/chart/payload.h"
#include "workspace/project.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

// What the render task draws next; built by the GUI thread, never changed
// once published.
struct plotRenderState {
  chartPayload data;                         // curves, guides and gear curves (gearToggle and runs unused)
  chartInteraction view;                     // view range, legendPage, drag (1: box) with from and to; bitmap pixels
  legendDock dock;                           // legend below or above the plot, and its offset
  std::vector<workspace::ChartPoint> points; // the user's points of this chart
  Point cursor{-1, -1};                      // bitmap pixels; (-1, -1) outside the window
  std::string xUnit, yUnit;                  // axis titles as shown
  std::string footer;                        // the status or help line
  std::string target;                        // caption of the target button; empty for none
  double xScale = 1, yScale = 1;             // factors applied to data values before they are printed
};

// A clickable box beside an axis.
struct plotAxisHit {
  Rect box;
  int point = -1;                            // the user point whose read-out it is; -1 for a guide's tag
  std::shared_ptr<const chartTarget> target; // the reference target behind a guide's tag, or none
};

// Where things were drawn in a frame, in bitmap pixels.
struct plotLayout {
  Rect area;                          // the plot area; always set
  Rect legend;                        // the legend box; empty without legend rows
  Rect target;                        // the target button; empty without a caption
  int pages = 0;                      // legend pages; 0 without legend rows
  std::vector<chartPointHit> points;  // user points drawn, in list order
  std::vector<plotAxisHit> hits;      // tags with a reference target, then point read-outs
};

// One rendered frame; shared read-only once published.
struct plotBitmap {
  int w = 0, h = 0;                // at least 280 by 180
  std::vector<std::uint8_t> bgra;  // w × h pixels of blue, green, red, alpha; rows top down, no padding
  plotLayout layout;
};

// Frame sizes, whatever the window's size: the host stretches the frame.
inline constexpr int plotMinWidth = 280, plotMaxWidth = 1600;
inline constexpr int plotMinHeight = 180, plotMaxHeight = 1000;

struct plotSize {
  int w = 0, h = 0;
  friend bool operator==(const plotSize&, const plotSize&) = default;
};
// The client size packed as a window stores it (width in the upper 32 bits,
// height in the lower).
inline std::uint64_t packPlotSize(std::uint32_t w, std::uint32_t h) { return std::uint64_t(w) << 32 | h; }
// The frame size for a packed client size: each side bounded to the frame
// limits; none while either side is 0 (not known yet, or minimized).
std::optional<plotSize> plotRenderSize(std::uint64_t packedClientSize);

// Draws the state at the given size (already bounded) with the face.
plotBitmap renderPlotBitmap(int width, int height, const fonts::TextFace& face, const plotRenderState& state);

// The data point the cross-hair marks for a cursor inside the plot area of
// the chart as drawn (view, area, series and pointHits set): the user point
// drawn last within 7 pixels of the cursor, else the cursor snapped onto
// the nearest curve the way a click is.
charts::XY plotCrossHair(const chartInteraction& drawn, std::span<const workspace::ChartPoint> points, Point cursor);

}  // namespace kelmor::ui
