// The curve editor's dialog on screen: frame, title, view switch, detach
// button, error line and Cancel/Apply around either the table of rows or
// the graph. The graph's lines go through the chart painter; what it draws
// is worked out first by planCurveGraph, so that a curve of millions of
// points costs about one stride per pixel column.
#include "ui/curve/editor.h"

#include "base/number.h"
#include "engine/chart_painter.h"
#include "ui/locales.h"
#include "ui/theme.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

namespace {

constexpr int kDialogTop = 45;   // the dialog spans from here to this far above the window's bottom
constexpr int kTableRow = 33;    // table rows lie this far apart
// The table's row count is derived from these constants. A window 800 high gives (800 − 2·45 −
// 171) / 33 = 16 rows.
constexpr int kTableChrome = 171;  // the table view's height that holds no rows

}  // namespace

// Nothing is drawn unless the prompt exists and holds a curve editor. The frame, title and view
// switch come first, then one of the two views. The error line and Cancel/Apply are drawn last, so
// they sit over the body.
void drawCurveEditor(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int W) {
  if (!p || !p->curve()) return;
  const std::shared_ptr<curveEditor> e = p->curve();
  const int H = ui.h;
  // The border colour fills the whole dialog, and the header colour is then laid one pixel inside
  // it, which leaves a one-pixel frame.
  screen.fillRect(x, kDialogTop, W, H - 2 * kDialogTop, themeBorder);
  screen.fillRect(x + 1, kDialogTop + 1, W - 2, H - 2 * kDialogTop - 2, themeHeader);
  ui.label(screen, p->title, x + 18, 55, W - 262, themeText, ui.large);
  // When switching to the graph, toggleTable ignores the row count it is given; it only uses it
  // when the table becomes the shown view.
  ui.buttonHint(screen, "Graph", "", x + W - 230, 53, 100, !e->table, [e, p] {
    if (e->table) e->toggleTable(p->visible);
  });
  // When this button is pressed the table has not drawn yet, so p->visible may be stale. The row
  // count is therefore worked out the same way drawCurveTable does, and is at least 1.
  const std::int64_t tableRows = std::max(1, (H - 2 * kDialogTop - kTableChrome) / kTableRow);
  ui.buttonHint(screen, "Table", "", x + W - 124, 53, 106, e->table, [e, tableRows] {
    if (!e->table) e->toggleTable(tableRows);
  });
  // The detach button exists only when the opener gave the monitor an owner.
  if (!e->monitor.owner.empty())
    ui.buttonHint(screen, "↗", "Detach chart to a separate window", x + W - 270, 53, 33, false,
                  [&ui, e] { detachCurveChart(ui, *e); });
  if (e->table) {
    drawCurveTable(ui, screen, p, x, kDialogTop, W, H - 2 * kDialogTop);
  } else {
    drawCurveGraph(ui, screen, p, x, kDialogTop, W, H - 2 * kDialogTop);
  }
  if (!p->err.empty()) ui.label(screen, p->err, x + 18, H - 82, W - 245, themeError, ui.small);
  // Cancel puts the parent prompt back without calling ui.submit, so the working values are left
  // behind with this prompt.
  ui.buttonHint(screen, "Cancel", "", x + W - 219, H - 87, 95, false, [&ui, p] { ui.prompt = p->parent; });
  ui.buttonHint(screen, "Apply", "", x + W - 116, H - 87, 98, true, [&ui] { ui.submit(); });
}

void drawCurveTable(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int y, int w, int h) {
  const std::shared_ptr<curveEditor> e = p->curve();
  const int c = w / 3;
  // An empty graph area is how the editor records that the table, not the graph, is shown.
  e->area = Rect{};
  ui.buttonHint(screen, "Copy CSV", "", x + 18, y + 49, 125, false, [&ui, p] { copyCurveCSV(ui, p); });
  ui.buttonHint(screen, "Paste CSV", "", x + 149, y + 49, 125, false, [&ui, p] { pasteCurveCSV(ui, p); });
  // A null action leaves the button inactive. Adding a row needs a resizable curve that is below
  // its maxPoints.
  ui.buttonHint(screen, "Add row", "Insert after the selected row, or append if none is selected.", x + 280, y + 49,
                128, false,
                e->canInsert() ? std::function<void()>([e, p] {
                  e->changeRow(true, p->visible);
                  // The count has just changed, so an error left from an earlier action no longer
                  // applies and is cleared.
                  p->err.clear();
                })
                               : nullptr);
  ui.buttonHint(screen, "Delete row", "Delete the selected row. Later samples move to the previous grid position.",
                x + 414, y + 49, 128, false,
                e->canDelete() ? std::function<void()>([e, p] {
                  e->changeRow(false, p->visible);
                  p->err.clear();
                })
                               : nullptr);
  // The note follows the curve's kind: a fixed count (maxPoints 0), a plain point list (no RPM
  // step), or samples on an RPM grid.
  const std::string_view note = e->maxPoints == 0 ? "This curve has a fixed number of points."
                                : e->step < 1     ? "Adding or deleting a row shifts the position of later points."
                                                  : "Adding or deleting a row shifts later samples along the same RPM grid.";
  ui.label(screen, note, x + 18, y + 86, w - 36, themeMuted, ui.small);
  ui.label(screen, curveAxis(ui, *e), x + 26, y + 107, c - 26, themeMuted, ui.small);
  ui.label(screen, "Value", x + c, y + 107, c, themeMuted, ui.small);

  const std::int64_t total = e->size();
  // This is the number of rows shown: no more than the curve holds, and at least 1 when any are.
  // It is stored in p->visible for the row buttons and for revealTableRow.
  const std::int64_t v = std::min<std::int64_t>(total, std::max(1, (h - kTableChrome) / kTableRow));
  p->visible = v;
  // The scroll is clamped so that the last page is full. With 100 rows and 16 visible, tableScroll
  // stays within 0 … 84.
  if (v > 0) e->tableScroll = std::clamp<std::int64_t>(e->tableScroll, 0, total - v);
  // The scrollbar receives a pointer to tableScroll so it can move the table itself.
  ui.drawListScrollbar(screen, x + 18, y + 124, w - 36, static_cast<int>(v) * kTableRow, 12, total, v, &e->tableScroll);
  for (std::int64_t i = e->tableScroll; i < e->tableScroll + v && i < total; ++i) {
    const int top = y + 124 + static_cast<int>(i - e->tableScroll) * kTableRow;
    screen.fillRect(x + 18, top, w - 48, 29, i == e->selected ? themeHover : themePanel);
    ui.label(screen, curveXLabel(ui, *e, i), x + 26, top + 6, c - 34, themeText, ui.small);
    // The label column selects the row. The value column is a button that opens the value dialog
    // for that point.
    ui.hits.push_back(hit{Rect{x + 18, top, x + c, top + 29}, [e, i] { e->selected = i; }});
    ui.buttonHint(screen, formatNumber(e->values[static_cast<std::size_t>(i)]), "Edit point…", x + c, top, w - c - 32,
                  false, [&ui, p, i] { editCurveValue(ui, p, i); });
  }
}

void drawCurveGraph(UI& ui, engine::Canvas& screen, const std::shared_ptr<prompt>& p, int x, int y, int w, int h) {
  const std::shared_ptr<curveEditor> e = p->curve();
  ui.buttonHint(screen, "Move points", "", x + 18, y + 49, 125, !e->draw, [e] { e->draw = false; });
  ui.buttonHint(screen, "Draw curve", "", x + 149, y + 49, 125, e->draw, [e] { e->draw = true; });
  ui.buttonHint(screen, "Fit Y", "", x + 280, y + 49, 78, false, [e] { e->fitY(); });
  ui.buttonHint(screen, "Reset", "", x + 364, y + 49, 86, false, [e, p] {
    e->reset();
    p->err.clear();
  });
  // Only a resizable curve (maxPoints > 0) offers the point-count dialog and trimming.
  if (e->maxPoints > 0)
    ui.buttonHint(screen, "Point count…", "", x + 456, y + 49, 141, false, [&ui, p] { resizeCurveGraph(ui, p); });
  ui.buttonHint(screen, "−", "Zoom out", x + w - 160, y + 49, 30, false, [e] { e->zoomOut(); });
  ui.buttonHint(screen, "+", "Zoom in", x + w - 124, y + 49, 30, false, [e] { e->zoomIn(); });
  ui.buttonHint(screen, "←", "Previous points", x + w - 88, y + 49, 30, false, [e] { e->pan(-1); });
  ui.buttonHint(screen, "→", "Next points", x + w - 52, y + 49, 30, false, [e] { e->pan(1); });

  ui.buttonHint(screen, "Copy CSV", "", x + 18, y + 86, 125, false, [&ui, p] { copyCurveCSV(ui, p); });
  ui.buttonHint(screen, "Paste CSV", "", x + 149, y + 86, 125, false, [&ui, p] { pasteCurveCSV(ui, p); });
  // The selection can be −1 or lie outside the values, so Edit point is only active for an index
  // inside the list.
  const bool chosen = e->selected >= 0 && e->selected < e->size();
  ui.buttonHint(screen, "Edit point…", "", x + 280, y + 86, 139, false,
                chosen ? std::function<void()>([&ui, p, e] { editCurveValue(ui, p, e->selected); }) : nullptr);
  if (e->maxPoints > 0) {
    ui.buttonHint(screen, "Trim after point", "", x + 425, y + 86, 174, false,
                  e->canTrim() ? std::function<void()>([e, p] {
                    e->trim();
                    p->err.clear();
                  })
                               : nullptr);
  }
  // The hint mentions zeroing by double click only for curves with the zero flag, and only in Move
  // points mode.
  ui.label(screen,
           e->zero && !e->draw ? "Drag to move a point. Double-click a point to set it to zero. Scroll to zoom."
                               : "Drag vertically to move a point, or draw a line across points. Scroll to zoom.",
           x + 18, y + 125, w - 38, themeMuted, ui.small);

  // min and max keep left ≤ right and top ≤ bottom in a tiny dialog. With w = 100, left is x+72
  // and right is x+78. If the area still has no size, the panel fill is skipped.
  const int left = std::min(x + 78, x + w - 28), right = std::max(x + 78, x + w - 28);
  const int top = std::min(y + 151, y + h - 109), bottom = std::max(y + 151, y + h - 109);
  // The plot area is stored in the editor. planCurveGraph and the editor's x, y and at mappings
  // all read it.
  e->area = Rect{left, top, right, bottom};
  if (right > left && bottom > top) screen.fillRect(left, top, right - left, bottom - top, themePanel);

  const curveGraphPlan plan = planCurveGraph(*e, x, w);
  for (const curveGraphPlan::gridRow& r : plan.rows) {
    const int row = static_cast<int>(r.row);
    screen.fillRect(left, row, right - left, 1, themeBorder);
    // A grid label that lies within 12 pixels of the zero line is left out, so it does not cover
    // the zero line's own "0".
    if (r.labelled) ui.labelRaw(screen, formatGeneral(r.value, 4), x + 8, row - 7, 67, themeMuted, ui.small);
  }
  for (const curveGraphPlan::gridColumn& c : plan.columns) {
    screen.fillRect(static_cast<int>(c.column), top, 1, bottom - top, themeBorder);
    ui.labelRaw(screen, curveXLabel(ui, *e, c.index), c.labelX, bottom + 5, 65, themeMuted, ui.small);
  }
  if (plan.zeroRow) {
    const int row = static_cast<int>(*plan.zeroRow);
    screen.fillRect(left, row, right - left, 2, themeMuted);
    ui.labelRaw(screen, "0", x + 8, row - 7, 67, themeText, ui.small);
  }

  // Pixel indexes to pixel centres, so one-pixel steps land on whole pixels.
  engine::ChartPainter painter(screen, ui.small);
  // Each extent is a one-pixel-wide bar from its highest to its lowest value. The bottom is drawn
  // inclusively, so a range that fits in one pixel row still shows.
  for (const curveGraphPlan::extent& s : plan.extents)
    painter.Fill(s.column, static_cast<int>(s.top), s.column + 1, static_cast<int>(s.bottom) + 1, themeAccent);
  charts::Path path;
  for (const charts::Segment& s : plan.segments) path.add({s.x0 + 0.5, s.y0 + 0.5, s.x1 + 0.5, s.y1 + 0.5});
  painter.Stroke(path, themeAccent, 1.5);
  for (const charts::XY& d : plan.dots) painter.Disc(d.X + 0.5, d.Y + 0.5, 3, themeAccent);
  // The selected point is drawn after the dots, larger and in the text colour, so it stays visible
  // on top of them.
  if (plan.selection) painter.Disc(plan.selection->X + 0.5, plan.selection->Y + 0.5, 5, themeText);

  // The status line sits below the X labels, which are drawn at bottom + 5.
  ui.labelRaw(screen, curveStatus(ui, *e), x + 18, bottom + 30, w - 36, themeText, ui.small);
}

}  // namespace kelmor::ui
