/*
 * Works out a data table as plain data. contentWidths and tableColumns settle each column's width
 * from its contents, from a width stored by an earlier drag, and from its header minimum.
 * layoutTableColumns then picks the page of columns that fits. layoutDataTable emits fills and
 * texts in paint order, together with the page buttons, grips and row click areas. On the next
 * tick, updateColumnDrag and columnCursorWanted test the grips a frame produced, and a drag writes
 * its width straight into the stored map under "table/header".
 */
#include "ui/tables.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {
namespace {

constexpr std::int64_t kHeaderHeight = 29;
// The page buttons push the header down by this much.
constexpr std::int64_t kPagedHeaderOffset = 32;

std::string columnKey(std::string_view table, std::string_view header) {
  std::string k(table);
  k += '/';
  k += header;
  return k;
}

void fill(tableLayout& l, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Color c) {
  if (w <= 0 || h <= 0) return;
  l.paints.push_back({tablePaint::Fill, Rect::xywh(x, y, w, h), c, {}});
}

void text(tableLayout& l, std::int64_t x, std::int64_t y, std::int64_t w, const std::string& s, Color c) {
  if (w < 4 || s.empty()) return;  // the label draws nothing narrower than 4 pixels
  l.paints.push_back({tablePaint::Text, Rect::xywh(x, y, w, 0), c, s});
}

}  // namespace

std::int64_t headerMinimum(std::string_view header, const MeasureFn& measure) {
  // A header measuring 40 pixels gives 62; one measuring 5 pixels gives 30.
  return std::max<std::int64_t>(measure(header) + 22, 30);
}

void contentWidths(const std::vector<tableRow>& rows, std::vector<std::int64_t>& widths, const MeasureFn& measure) {
  for (const tableRow& row : rows) {
    const std::size_t n = std::min(row.cells.size(), widths.size());
    // Column 0 is skipped, so it keeps the caller's width. A row with fewer cells than there are
    // columns widens only the columns it has.
    for (std::size_t k = 1; k < n; ++k) {
      const tableCell& c = row.cells[k];
      std::int64_t m = c.text.empty() ? 0 : measure(c.text);
      if (!c.delta.empty()) m = std::max(m, measure(c.delta));
      // The 20 pixels are padding. Widths only grow here.
      widths[k] = std::max(widths[k], m + 20);
    }
  }
}

void tableColumns(std::string_view key, const std::vector<std::string>& headers, std::vector<std::int64_t>& widths,
                  std::int64_t maxWidth, const TableWidths& stored, const MeasureFn& measure) {
  for (std::size_t i = 0; i < headers.size() && i < widths.size(); ++i) {
    // A zero or negative stored width is ignored, and the content width stays.
    if (auto it = stored.find(columnKey(key, headers[i])); it != stored.end() && it->second > 0)
      widths[i] = static_cast<std::int64_t>(it->second);
    // The clamp applies the maximum last, so the table's width wins over a header minimum that is
    // wider than the table.
    widths[i] = std::min(std::max(widths[i], headerMinimum(headers[i], measure)), maxWidth);
  }
}

columnPage layoutTableColumns(std::int64_t available, const std::vector<std::int64_t>& widths, std::int64_t first) {
  const std::size_t n = widths.size();
  std::int64_t sum = 0;
  for (std::int64_t w : widths) sum += w;
  // When everything fits, one unpaged page holds all the columns.
  if (sum <= available || n == 0) return {0, n, false};

  std::size_t f = static_cast<std::size_t>(std::max<std::int64_t>(first, 0));
  // A stored first column that is out of range is pulled back to the last column.
  if (f >= n) f = n - 1;
  // The start then walks left while earlier columns still fit beside the tail, so the last page is
  // filled from the right. With widths 100, 100 and 100 in 250 pixels and first column 2, the tail
  // of 100 plus 100 fits, and f becomes 1.
  std::int64_t tail = 0;
  for (std::size_t i = f; i < n; ++i) tail += widths[i];
  while (f > 0 && tail + widths[f - 1] <= available) tail += widths[--f];

  std::size_t end = n;
  std::int64_t run = 0;
  // end stops before the first column that would overflow. With the same widths and f at 0, the
  // running width passes 250 at column 2, so end is 2.
  for (std::size_t i = f; i < n; ++i) {
    run += widths[i];
    if (run > available) {
      end = i;
      break;
    }
  }
  return {f, end, true};
}

tableGripPaint tableGrip(std::string_view key, std::string_view header, std::int64_t gx, std::int64_t gt,
                         std::int64_t gh, std::int64_t width, std::int64_t maxWidth, const MeasureFn& measure,
                         std::int64_t cursorX, std::int64_t cursorY, const columnDrag* drag) {
  tableGripPaint g;
  // The grip covers the 7 pixels to the left of the cell's right edge, over the header's full
  // height.
  g.grip.area = Rect{gx - 7, gt, gx, gt + gh};
  g.grip.key = columnKey(key, header);
  g.grip.width = width;
  g.grip.min = headerMinimum(header, measure);
  g.grip.max = maxWidth;
  // A grip being dragged stays hot by key, even after the cursor leaves it.
  g.hot = g.grip.area.contains(cursorX, cursorY) || (drag && drag->key == g.grip.key);
  return g;
}

tableLayout layoutDataTable(const tableInput& in) {
  tableLayout l;
  std::vector<std::int64_t>& widths = *in.widths;
  const std::vector<tableRow>& rows = *in.rows;
  // This empty map is used when in.stored is null.
  static const TableWidths none;

  // The steps run in order: content widths, then stored widths replacing them, then the clamp. A
  // stored width therefore overrides the content width entirely.
  contentWidths(rows, widths, in.measure);
  tableColumns(in.key, in.headers, widths, in.width, in.stored ? *in.stored : none, in.measure);

  std::int64_t storedFirst = 0;
  if (in.pages)
    if (auto it = in.pages->find(in.key); it != in.pages->end()) storedFirst = it->second;
  l.page = layoutTableColumns(in.width, widths, storedFirst);
  // The adjusted first column is written back, so the page buttons step from what is actually
  // shown.
  if (in.pages) (*in.pages)[in.key] = static_cast<std::int64_t>(l.page.first);

  l.top = in.y;
  if (l.page.paged) {
    // "<" is enabled only when columns are hidden to the left, and ">" only when some remain to
    // the right.
    l.buttons.push_back({"<", "Previous columns", in.x + in.width - 78, in.y, -1, l.page.first > 0});
    l.buttons.push_back({">", "Next columns", in.x + in.width - 37, in.y, +1, l.page.end < widths.size()});
    l.top = in.y + kPagedHeaderOffset;
  }
  const std::int64_t t = l.top;

  fill(l, in.x, t, in.width, kHeaderHeight, themePanel);
  std::int64_t cx = in.x;
  for (std::size_t i = l.page.first; i < l.page.end; ++i) {
    text(l, cx + 7, t + 6, widths[i] - 15, in.headers[i], themeAccent);
    if (i > 0) fill(l, cx, t + 3, 1, 23, themeBorder);
    cx += widths[i];
    l.grips.push_back(tableGrip(in.key, in.headers[i], cx, t, kHeaderHeight, widths[i], in.width, in.measure,
                                in.cursorX, in.cursorY, in.drag));
  }

  const std::int64_t total = static_cast<std::int64_t>(rows.size());
  // 70 pixels below the rows are left free. A screen of 700, a header top of 100 and rows of 30
  // give (700-100-70)/30 = 17 rows.
  l.visibleRows = (in.screenHeight - t - 70) / in.rowHeight;
  // The scroll is clamped so that the last screen stays full: 40 rows with 17 visible allow a
  // first row of at most 23.
  if (l.visibleRows >= 1 && in.scroll)
    *in.scroll = std::clamp<std::int64_t>(*in.scroll, 0, std::max<std::int64_t>(0, total - l.visibleRows));
  l.firstRow = in.scroll ? *in.scroll : 0;
  l.scrollArea = Rect::xywh(in.x, t + 30, in.width, l.visibleRows * in.rowHeight);
  if (l.visibleRows < 1) return l;

  std::int64_t r = t + 30;
  for (std::int64_t j = std::max<std::int64_t>(l.firstRow, 0); j < total && j < l.firstRow + l.visibleRows;
       ++j, r += in.rowHeight) {
    const tableRow& row = rows[static_cast<std::size_t>(j)];
    // Stripes follow the absolute row index, so they stay with their rows while scrolling. Base
    // rows use the hover colour instead.
    const Color stripe = row.base ? themeHover : (j % 2 == 0 ? themeHeader : themePanel);
    fill(l, in.x, r, in.width, in.rowHeight - 1, stripe);
    cx = in.x;
    // Cells that a short row lacks are left blank.
    for (std::size_t k = l.page.first; k < l.page.end && k < row.cells.size(); ++k) {
      const tableCell& c = row.cells[k];
      const Color ink = c.fg ? *c.fg : (k == 0 && row.base ? themeAccent : themeText);
      text(l, cx + 7, r + 4, widths[k] - 14, c.text, ink);
      if (!c.delta.empty()) text(l, cx + 7, r + 20, widths[k] - 14, c.delta, c.deltaFG.value_or(themeMuted));
      if (k > 0) fill(l, cx, r + 2, 1, in.rowHeight - 5, themeBorder);
      cx += widths[k];
    }
    // A click area keeps a pointer into rows, so the rows must outlive any use of the layout's
    // clicks.
    if (row.click) l.clicks.push_back({Rect{in.x, r, in.x + in.width, r + in.rowHeight - 1}, &row});
  }
  return l;
}

columnResize updateColumnDrag(const std::vector<columnGrip>& grips, std::optional<columnDrag>& drag, bool blocked,
                              const columnMouse& mouse, TableWidths& stored) {
  // With no drag yet, a fresh press on a grip starts one unless blocked. The first grip that
  // contains the point wins.
  if (!drag) {
    if (!mouse.pressed || blocked) return columnResize::None;
    for (const columnGrip& g : grips) {
      if (!g.area.contains(mouse.x, mouse.y)) continue;
      columnDrag d;
      // Copies the grip's fields into the drag's base part.
      static_cast<columnGrip&>(d) = g;
      d.x = mouse.x;
      drag = d;
      return columnResize::Started;
    }
    return columnResize::None;
  }
  // The minimum yields to the maximum, so a narrow table still bounds the drag.
  const std::int64_t width = std::min(std::max(drag->width + mouse.x - drag->x, drag->min), drag->max);
  // The width follows the cursor's offset from the press: a width of 120, pressed at x 500 and now
  // at 540, gives 160 before the clamp. It is stored on every tick, so the table follows the drag.
  stored[drag->key] = static_cast<double>(width);
  // The drag ends on the first tick the button is no longer held, after the final width has been
  // stored.
  if (mouse.held) return columnResize::Moved;
  drag.reset();
  return columnResize::Released;
}

bool columnCursorWanted(const std::vector<columnGrip>& grips, bool dragging, bool blocked, std::int64_t x,
                        std::int64_t y) {
  // During a drag the resize cursor stays, even when blocked or away from the grip.
  if (dragging) return true;
  if (blocked) return false;
  return std::any_of(grips.begin(), grips.end(), [&](const columnGrip& g) { return g.area.contains(x, y); });
}

}  // namespace kelmor::ui
