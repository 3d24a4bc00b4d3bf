// The data table every tabular view shares: a header row, striped body rows
// with an optional second line per cell, a highlighted base row, clickable
// rows, paging of columns that do not fit, and columns the user widens or
// narrows by dragging a grip at a header cell's right edge. The chosen
// widths live in the workspace's "table_widths" under "<table>/<header>".
//
// The layout is worked out here as plain data (what to fill, what to write,
// where the grips and click areas are), so the rules can be checked without
// a window; the interface record only paints the result.
#pragma once

#include "ui/rect.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

struct tableCell {
  std::string text;              // first line
  std::string delta;             // second line; empty for none
  std::optional<Color> fg;       // colour of text; absent: accent for a base row's first cell, else text
  std::optional<Color> deltaFG;  // colour of delta; absent: muted
};

struct tableRow {
  std::vector<tableCell> cells;  // in column order
  bool base = false;             // part of the line the others are compared with
  std::function<void()> click;   // run when the row is clicked; empty: not clickable
};

struct columnGrip {
  Rect area;               // where the grip takes the mouse
  std::string key;         // table key, "/" and the column's English header
  std::int64_t width = 0;  // the column's width when drawn
  std::int64_t min = 0;    // narrowest a drag may make it
  std::int64_t max = 0;    // widest a drag may make it (the table's width)
};

struct columnDrag : columnGrip {
  std::int64_t x = 0;  // cursor x when the button went down
};

struct columnPage {
  std::size_t first = 0;  // first visible column
  std::size_t end = 0;    // one past the last visible column
  bool paged = false;     // not every column fits
};

using TableWidths = std::map<std::string, double>;  // the workspace's "table_widths"

inline constexpr std::int64_t kTablePageButton = 35;  // width of "<" and ">"

// Narrowest a column may be: its header's measure + 22, at least 30.
std::int64_t headerMinimum(std::string_view header, const MeasureFn& measure);
// Widens columns 1 and up to their widest text or second line + 20, over
// every row; column 0 keeps the caller's width.
void contentWidths(const std::vector<tableRow>& rows, std::vector<std::int64_t>& widths, const MeasureFn& measure);
// Stored widths replace the defaults, then every width is kept between its
// header minimum and the table's width.
void tableColumns(std::string_view key, const std::vector<std::string>& headers, std::vector<std::int64_t>& widths,
                  std::int64_t maxWidth, const TableWidths& stored, const MeasureFn& measure);
// The columns to show in `available` pixels, starting from the stored first
// column; the last page is filled from the right.
columnPage layoutTableColumns(std::int64_t available, const std::vector<std::int64_t>& widths, std::int64_t first);

// One thing to paint, in painting order.
struct tablePaint {
  enum Kind { Fill, Text } kind = Fill;
  Rect r;             // Fill: the area; Text: top left corner and width (r.x1 - r.x0)
  Color color;
  std::string text;   // Text: English or finished text, translated and cut by the painter
};

// "<" or ">": moves the table's first column by `step` when enabled.
struct tablePageButton {
  std::string label, hint;
  std::int64_t x = 0, y = 0;
  std::int64_t step = 0;
  bool enabled = false;
};

struct tableGripPaint {
  columnGrip grip;
  bool hot = false;  // under the cursor or being dragged: accent and a tooltip
};

struct tableClick {
  Rect r;
  const tableRow* row = nullptr;  // whose click action runs
};

// Everything one table needs to be drawn and to take the next tick's input.
struct tableLayout {
  columnPage page;
  std::int64_t top = 0;          // the header's top: y, or y + 32 with page buttons
  std::int64_t visibleRows = 0;  // rows that fit; below 1 draws none
  std::int64_t firstRow = 0;     // first row shown
  std::vector<tablePageButton> buttons;
  std::vector<tablePaint> paints;
  std::vector<tableGripPaint> grips;
  std::vector<tableClick> clicks;
  Rect scrollArea;               // the rows' area; the bar goes to its right
};

struct tableInput {
  std::string key;                     // the table's key in "table_widths" and the page map
  std::int64_t x = 0, y = 0, width = 0;
  std::int64_t rowHeight = 1;          // positive
  std::int64_t screenHeight = 0;       // logical window height
  std::vector<std::string> headers;    // English titles
  std::vector<std::int64_t>* widths;   // the caller's defaults, changed in place
  const std::vector<tableRow>* rows;
  std::int64_t* scroll = nullptr;      // first row, clamped here
  const TableWidths* stored = nullptr; // may be null: nothing stored
  std::map<std::string, std::int64_t>* pages = nullptr;  // first column per table; written back
  MeasureFn measure;                   // translated, displayable, small face, whole pixels
  std::int64_t cursorX = -1, cursorY = -1;
  const columnDrag* drag = nullptr;    // resize in progress, if any
};

// Lays out one data table: widths, column page, header, visible rows, grips
// and click areas.
tableLayout layoutDataTable(const tableInput& in);

// A grip at the right edge gx of a header cell.
tableGripPaint tableGrip(std::string_view key, std::string_view header, std::int64_t gx, std::int64_t gt,
                         std::int64_t gh, std::int64_t width, std::int64_t maxWidth, const MeasureFn& measure,
                         std::int64_t cursorX, std::int64_t cursorY, const columnDrag* drag);

// What one tick of column resizing did.
enum class columnResize {
  None,     // did not take the input
  Started,  // a grip was taken
  Moved,    // a drag goes on; its width is stored
  Released, // the drag ended on this tick; the settings are to be saved
};

struct columnMouse {
  std::int64_t x = 0, y = 0;
  bool pressed = false;  // left button went down in this tick
  bool held = false;     // left button is down
};

// Starts, continues and ends a column resize. `blocked` (a prompt is open or
// a slot operation runs) only keeps a new drag from starting.
columnResize updateColumnDrag(const std::vector<columnGrip>& grips, std::optional<columnDrag>& drag, bool blocked,
                              const columnMouse& mouse, TableWidths& stored);

// Whether the resize cursor shape is due: during a drag, or over a grip of
// this frame when nothing blocks the grips.
bool columnCursorWanted(const std::vector<columnGrip>& grips, bool dragging, bool blocked, std::int64_t x,
                        std::int64_t y);

}  // namespace kelmor::ui
