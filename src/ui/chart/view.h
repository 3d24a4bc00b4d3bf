// The interactive chart of the main window as plain data: the state one
// chart keeps between frames (its key, home and view ranges, the geometry
// of the last frame, the drag in progress), the range operations the mouse
// drives (zoom about a point, box zoom, pan, snapping onto a curve), and
// the mouse handling itself as a step over that state. The detached chart
// windows keep a `chartInteraction` of their own and drive it with the same
// operations. The range arithmetic is the chart core's (charts/core.h).
//
// Index:
//   chartPointHit, legendDock, chartInteraction   the state
//   chartDrag                                     what a drag is doing
//   pixelOf                                       a data-space pixel as an int, clamped first
//   chartMouseInput / chartMouseOutcome / chartMouse   one tick of mouse handling
#pragma once

#include "base/rect.h"
#include "charts/core.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

using charts::chartBounds;
using charts::chartClamp;

// A pixel coordinate computed in floating point, as the int the drawing
// wants: truncated toward zero after clamping to ±1e9, so a non-finite or
// huge value (a NaN mapping, a zoom at the limits of a double) never
// reaches the conversion. NaN comes out as −1e9, far off any canvas.
inline int pixelOf(double v) { return static_cast<int>(chartClamp(v, -1e9, 1e9)); }

// Where a user point was drawn in the last frame.
struct chartPointHit {
  Point screen{};           // its pixel
  std::int64_t index = 0;   // its place in the chart's point list
  friend bool operator==(const chartPointHit&, const chartPointHit&) = default;
};

// Where a chart's legend sits; a missing entry reads as above, offset 0.
struct legendDock {
  bool bottom = false;    // below the graph instead of above it
  std::int64_t x = 0;     // pixels from the default place; clamped when drawn
  friend bool operator==(const legendDock&, const legendDock&) = default;
};

enum chartDrag : int {
  dragNone = 0,
  dragSelect = 1,  // left button: a box zoom, or a click when it barely moves
  dragPan = 2,     // right button
  dragLegend = 3,  // left button on the legend: a move, or a page turn
};

// Points within this squared distance of a user point hit it (7 pixels).
inline constexpr std::int64_t kPointHitRadius2 = 49;
// Snapping pulls a click onto a curve strictly within this many pixels.
inline constexpr double kSnapPixels = 18;
// A left drag that moves more than this on either axis is a box, not a click.
inline constexpr int kClickSlop = 4;
// A box narrower or lower than this zooms nothing.
inline constexpr int kMinBox = 7;

// The state of one interactive chart. Every frame that draws the chart
// rewrites the geometry (area, legend, pages, panel, pointHits, series);
// the ranges and the drag live on.
struct chartInteraction {
  std::string key;                        // the chart this state belongs to
  chartBounds home;                       // the full extent of the chart's data
  chartBounds view;                       // the range shown
  chartBounds start;                      // the view when a pan began
  Rect area;                              // plot area of the last frame; empty: takes no mouse
  Rect legend;                            // legend box of the last frame; empty: none
  std::int64_t legendPage = 0;            // the legend page shown, from 0
  std::int64_t legendPages = 0;           // how many pages the legend has
  Rect panel;                             // the whole chart of the last frame
  legendDock legendStart;                 // the dock when a legend drag began
  std::vector<chartPointHit> pointHits;   // user points of the last frame, in drawing order
  std::vector<charts::Series> series;     // curves of the last frame, for snapping
  Point from, to;                         // where the drag began and where it is now
  int drag = dragNone;                    // chartDrag

  // `view` onto `area`.
  charts::Mapping mapping() const;
  // Zooms the view by 0.8 to the power of the notches (at most 5 either
  // way) about the data point under the cursor, within home ∪ view.
  void zoomAt(Point cursor, double notches);
  // The data point under the pixel with its y pulled onto the vertically
  // nearest curve strictly within 18 pixels (the earlier curve on a tie).
  charts::XY snapped(Point p) const;
  // The view becomes the box between `from` and `to` when it is at least 7
  // by 7 pixels and no narrower than a ten-thousandth of home on either axis.
  void selectZoom();
  // The view follows the mouse from `from`, within home ∪ start.
  void pan(Point cursor);
  // Takes the chart drawn in this frame: another key replaces the whole
  // state; the same key moves home to the extent and the view along only
  // while the view still is the home range.
  void adopt(std::string_view chartKey, const chartBounds& extent);
  // The user point drawn last within 7 pixels of p.
  std::optional<std::int64_t> pointAt(Point p) const;
};

// What one tick of input means to the chart.
struct chartMouseInput {
  Point cursor{};               // logical pixels
  bool promptOpen = false;      // a modal prompt takes the mouse
  bool leftPressed = false, leftHeld = false;
  bool rightPressed = false, rightHeld = false;
  bool middlePressed = false;
  double wheel = 0;             // vertical wheel; > 0 away from the user
};

// What the tick asks of the caller besides the state it changed.
struct chartMouseOutcome {
  bool taken = false;                     // the chart took the mouse this tick
  std::optional<std::int64_t> editPoint{};  // open the dialog of this user point
  std::optional<charts::XY> addPoint{};     // add a user point here
};

// One tick of mouse handling on the chart's state and the legend docks
// (kept per chart key, created on the first legend drag).
chartMouseOutcome chartMouse(chartInteraction& c, std::map<std::string, legendDock>& docks, const chartMouseInput& in);

}  // namespace kelmor::ui
