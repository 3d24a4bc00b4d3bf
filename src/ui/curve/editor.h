// The curve editor: one parameter that holds a list of numbers (a torque
// curve, a gear table, an AI acceleration table, a byte table, one column
// of a ZRK gearbox) edited as a graph of points or a table of rows, inside
// a modal prompt. The record keeps its own copy of the values; nothing
// reaches the document until Apply hands the list to the opener's commit
// function and that succeeds.
//
// Index:
//   curveEditor          the record: working values, view, flags, drag state
//   curveLimits / curveKeyLimits   flags and point-count limits a key gives
//   curveGraphPlan / planCurveGraph   what one frame of the graph draws
//   openCurveEditor … drawCurveGraph  the prompt in the interface
//
// The curve editor is a prompt of its own, its state in the prompt: the
// editor page opens it (its value dialogs), the shell's prompt code runs and
// draws it (modal.cpp, prompt_draw.cpp). The functions that do so take the
// shell first and live in editor_ui.cpp (opening, per-tick input, dialogs,
// CSV) and draw.cpp (the dialog, the table and the graph).
#pragma once

#include "base/error.h"
#include "charts/core.h"
#include "ui/chart/payload.h"
#include "ui/rect.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::carp {
class Document;
}
namespace kelmor::zrk {
struct Profile;
}
namespace kelmor::engine {
class Canvas;
}

namespace kelmor::ui {

class UI;
struct prompt;        // the modal prompt that holds the editor (modal.h)
struct chartSources;  // what the live charts read, copied (editor/value_dialogs.h)

inline constexpr std::int64_t kCurveMaxPoints = 8388608;  // most values of a resizable CARP curve
inline constexpr long kCurveDoubleClickMs = 400;           // a second press within this is a double click
inline constexpr double kCurveNearPx = 8;                  // a press this close to a point is on it
inline constexpr double kCurveWheelZoom = 0.72;            // points shown per wheel notch away from the user

// What the key of a curve field says about its points.
struct curveLimits {
  std::int64_t step = 0;       // RPM per point of an RPM-gridded curve, else 0
  bool speed = false;          // points are 1 m/s speed bins
  bool gears = false;          // points are gear slots R, N, 1, 2, …
  bool whole = false;          // values are whole numbers
  bool bytes = false;          // values are whole numbers from 0 to 255
  bool zero = false;           // a double click sets a point to zero; the graph draws the zero line
  std::int64_t minPoints = 0;  // smallest count of a resizable curve
  std::int64_t maxPoints = 0;  // largest count; 0: the count is fixed
  friend bool operator==(const curveLimits&, const curveLimits&) = default;
};

// The flags and limits of a field key ("txt:" ignored). `txt` is the CARP
// text being edited and `zrk` the ZRK profile (either may be null): CARP
// curve records of a text are resizable up to kCurveMaxPoints, the ZRK
// torque curve takes its limits from the profile, everything else is fixed.
curveLimits curveKeyLimits(const carp::Document* txt, const zrk::Profile* zrk, std::string_view key);

struct curveEditor {
  using Clock = std::chrono::steady_clock;

  std::vector<double> values;                  // the working copy being edited
  std::vector<double> original;                // the list the editor was opened with
  std::function<Status(const std::vector<double>&)> commit;          // the opener's apply
  std::function<Status(chartSources&, const std::vector<double>&)> preview;  // the candidate car, on a copy of what live charts read
  Rect area;                                   // graph plot area of the last frame; empty in the table
  std::int64_t first = 0;                      // first point shown in the graph
  std::int64_t count = 0;                      // points shown in the graph
  std::int64_t selected = -1;                  // selected point, −1 for none
  std::int64_t step = 0;                       // RPM per point, else 0
  bool speed = false;                          // points are 1 m/s speed bins
  bool gears = false;                          // points are gear slots
  bool whole = false;                          // whole numbers
  bool bytes = false;                          // whole numbers 0 … 255
  bool zero = false;                           // zero is meaningful: double click, zero line
  bool table = false;                          // the table is shown instead of the graph
  std::int64_t tableScroll = 0;                // first row of the table
  std::int64_t minPoints = 0;                  // smallest count of a resizable curve
  std::int64_t maxPoints = 0;                  // largest count; 0: fixed
  double lo = 0, hi = 1;                       // vertical range of the graph
  bool draw = false;                           // "Draw curve" mode instead of "Move points"
  bool dragging = false;                       // a left-button drag from the graph is under way
  double lastX = 0, lastY = 0;                 // fractional index and value at the last drag step
  double grabOffset = 0;                       // grabbed value minus the value under the cursor
  Point grabPoint;                             // cursor at the press
  Clock::time_point lastClick{};               // last press near a point; zero: none
  curveMonitor monitor;                        // identity of the live chart; set by the opener

  std::int64_t size() const { return static_cast<std::int64_t>(values.size()); }
  void limits(const curveLimits& l);           // takes the key's flags and limits
  void clearClicks();                          // no first click remembered, no drag
  void resetView();                            // all points, no selection, clicks cleared, fitY
  void fitY();                                 // the shown window's range with margins, 0 included
  double y(double v) const;                    // pixel row of a value
  std::pair<double, double> at(Point p) const; // fractional index and value under a pixel
  double x(double i) const;                    // pixel column of an index
  void set(std::int64_t i, double v);          // stores a graph value: clamped and rounded by the flags
  void stroke(double fx, double v);            // draw mode: the line from the last drag step
  void zoom(std::int64_t n, double centre);    // n points around the centre, at least 2
  void pan(int direction);                     // half a window back (−1) or on (+1)
  void zoomOut();                              // twice as many points
  void zoomIn();                               // half as many, at least 2
  void toggleTable(std::int64_t visible);      // graph ⇄ table, keeping the selection in view
  void revealTableRow(std::int64_t visible);   // the selected row within the table's rows
  void changeRow(bool insert, std::int64_t visible);  // "Add row" / "Delete row"
  bool canInsert() const;                      // "Add row" is active
  bool canDelete() const;                      // "Delete row" is active
  bool canTrim() const;                        // "Trim after point" is active
  void reset();                                // the values it was opened with, view reset
  void trim();                                 // cut after the selected point, view reset
  void resize(std::int64_t n);                 // n points, new ones repeating the last value
};

// Rounds halves away from zero to a whole number (as a double).
double roundAway(double v);

// What one frame of the graph draws inside the plot area, worked out from
// the editor alone so that it can be checked without pixels.
struct curveGraphPlan {
  struct gridRow {
    double row = 0;       // pixel row
    double value = 0;     // the value on it
    bool labelled = true; // false: too close to the zero line's "0"
  };
  struct gridColumn {
    std::int64_t index = 0;  // point index
    double column = 0;       // pixel column
    int labelX = 0;          // left of its label
  };
  struct extent {
    int column = 0;          // pixel column of the line
    double top = 0, bottom = 0;  // rows of the largest and the smallest value
  };
  std::vector<gridRow> rows;             // five horizontal lines, bottom to top
  std::vector<gridColumn> columns;       // vertical lines with labels, left to right
  std::optional<double> zeroRow;         // the zero line, curves with `zero`
  std::int64_t stride = 1;               // points per drawn segment
  std::vector<charts::Segment> segments; // the thinned polyline
  std::vector<extent> extents;           // vertical range of each stride over several points
  std::vector<charts::XY> dots;          // point markers when they are few
  std::optional<charts::XY> selection;   // the selected point when it is shown
};

// The plan for the editor's `area`; `x` and `w` are the dialog's left edge
// and width, which bound the X labels.
curveGraphPlan planCurveGraph(const curveEditor& e, int x, int w);

// --- the prompt in the interface (editor_ui.cpp) ---------------------------------------
// The open prompt; the opener (the editor's value dialogs) sets table, monitor, preview.
std::shared_ptr<curveEditor> openCurveEditor(UI& ui, const carp::Document* txt, const zrk::Profile* zrk,
                                             std::function<Status(const std::vector<double>&)> commit,
                                             std::string_view key, std::string title, std::string_view group,
                                             std::vector<double> values);
void updateCurveEditor(UI& ui, const std::shared_ptr<prompt>& p);  // the tick's keys, clicks, drags and wheel
std::string curveXLabel(const UI& ui, const curveEditor& e, std::int64_t i);  // "R", "N", RPM, speed or point number
std::string curveAxis(const UI& ui, const curveEditor& e);  // "m/s", "km/h", "RPM", "Gear" or "Point" (untranslated)
std::string curveStatus(const UI& ui, const curveEditor& e);  // the graph's status line, translated
void editCurveValue(UI& ui, const std::shared_ptr<prompt>& p, std::int64_t i);  // the value dialog of point i
Status checkCurveCount(const UI& ui, const curveEditor& e, std::int64_t n);  // a count the curve may have
void copyCurveCSV(UI& ui, const std::shared_ptr<prompt>& p);   // the values to the clipboard; errors to p's line
void pasteCurveCSV(UI& ui, const std::shared_ptr<prompt>& p);  // the clipboard's values; errors to p's line
Status replaceCurveCSV(const UI& ui, curveEditor& e, std::string_view text);  // nothing changes on an error
void resizeCurveGraph(UI& ui, const std::shared_ptr<prompt>& p);  // the point-count dialog
void detachCurveChart(UI& ui, const curveEditor& e);  // "↗": the live chart of the monitor in its own window
// --- the prompt on screen (draw.cpp) --------------------------------------------------
void drawCurveEditor(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int width);
void drawCurveTable(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int y, int width,
                    int height);
void drawCurveGraph(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int y, int width,
                    int height);

}  // namespace kelmor::ui
