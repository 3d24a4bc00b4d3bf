// The shared data tables and the speed texts on the interface record:
// column resizing in the frame loop, the resize cursor, the measure of
// table texts, and the speed unit of the settings.
#include "ui/ui.h"

#include "ui/locales.h"
#include "ui/tables.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace kelmor::ui {

// Fills the table input from the record's state, lays the table out, then paints page buttons,
// fills and texts, grips and the scrollbar, and registers the row clicks. The caller's widths and
// scrollRow are changed in place.
void UI::drawDataTable(engine::Canvas& screen, const std::string& key, int x, int y, int width, int rowHeight,
                       std::int64_t& scrollRow, const std::vector<std::string>& headers,
                       std::vector<std::int64_t>& widths, const std::vector<tableRow>& rows) {
  tableInput in;
  in.key = key;
  in.x = x;
  in.y = y;
  in.width = width;
  in.rowHeight = rowHeight;
  in.screenHeight = h;
  in.headers = headers;
  in.widths = &widths;
  in.rows = &rows;
  in.scroll = &scrollRow;
  in.stored = &project.TableWidths;
  in.pages = &tablePages;
  in.measure = [this](std::string_view s) { return tableMeasure(s); };
  const engine::Point at = cursor();
  in.cursorX = at.x;
  in.cursorY = at.y;
  // The previous tick's drag keeps its grip hot.
  in.drag = resizeColumn.get();
  const tableLayout l = layoutDataTable(in);

  for (const tablePageButton& b : l.buttons) {
    std::function<void()> action;
    if (b.enabled)
      action = [this, key, step = b.step] { tablePages[key] = std::max<std::int64_t>(0, tablePages[key] + step); };
    buttonHint(screen, b.label, b.hint, int(b.x), int(b.y), int(kTablePageButton), false, std::move(action));
  }
  for (const tablePaint& p : l.paints) {
    if (p.kind == tablePaint::Fill)
      screen.fillRect(double(p.r.x0), double(p.r.y0), double(p.r.width()), double(p.r.height()), p.color);
    else
      label(screen, p.text, int(p.r.x0), int(p.r.y0), int(p.r.width()), p.color, small);
  }
  for (const tableGripPaint& g : l.grips) drawColumnGrip(screen, g);
  // The scrollbar is drawn only when at least one row fits, since the layout draws no rows
  // otherwise.
  if (l.visibleRows >= 1)
    drawListScrollbar(screen, int(l.scrollArea.x0), int(l.scrollArea.y0), int(l.scrollArea.width()),
                      int(l.scrollArea.height()), 12, std::int64_t(rows.size()), l.visibleRows, &scrollRow);
  for (const tableClick& c : l.clicks)
    addHit(engine::Rect{int(c.r.x0), int(c.r.y0), int(c.r.x1), int(c.r.y1)}, c.row->click);
}

void UI::drawColumnGrip(engine::Canvas& screen, const tableGripPaint& g) {
  // The grips collected while drawing are the ones updateColumns and updateColumnCursor test
  // against.
  columnGrips.push_back(g.grip);
  const Rect& a = g.grip.area;
  if (g.hot) hoverHelp(int(a.x0), int(a.y0), int(a.width()), int(a.height()), "Drag to resize column");
  // The visible bar is 2 pixels wide at the grip's right edge, inset 3 pixels at the top and
  // bottom. A grip 6 pixels high or less draws no bar.
  if (a.height() - 6 > 0)
    screen.fillRect(double(a.x1 - 2), double(a.y0 + 3), 2, double(a.height() - 6), g.hot ? themeAccent : themeBorder);
}

std::int64_t UI::tableMeasure(std::string_view text) {
  // Every cell of every row is measured each frame and the texts repeat,
  // so widths are kept until the language changes.
  if (tableMeasureLanguage != language()) {
    tableMeasures.clear();
    tableMeasureLanguage = language();
  }
  std::string key(text);
  if (auto it = tableMeasures.find(key); it != tableMeasures.end()) return it->second;
  // The text is measured as the label will show it, translated and with missing glyphs replaced,
  // so the widths match the painted text.
  const std::string shown = ui::displayText(tr(text), [this](char32_t c) { return small.hasGlyphFor(c); });
  const std::int64_t width = small.width(shown);
  if (tableMeasures.size() >= 1 << 16) tableMeasures.clear();  // texts that never repeat must not pile up
  tableMeasures.emplace(std::move(key), width);
  return width;
}

bool UI::updateColumns() {
  const engine::Input& in = input();
  const engine::Point at = cursor();
  // The update works on a copy. The shared pointer is rebuilt from the result and becomes null
  // once the drag has ended.
  std::optional<columnDrag> drag;
  if (resizeColumn) drag = *resizeColumn;
  // A prompt or a running slot operation blocks only the start of a new drag.
  const columnResize r = updateColumnDrag(columnGrips, drag, prompt != nullptr || slotBusy,
                                          columnMouse{at.x, at.y, in.buttonPressed(engine::MouseButton::Left),
                                                      in.buttonHeld(engine::MouseButton::Left)},
                                          project.TableWidths);
  resizeColumn = drag ? std::make_shared<columnDrag>(*drag) : nullptr;
  // The drag has already put its width into the project, as the table shows it.
  if (r == columnResize::Released)
    if (Status s = changeProject(nullptr); !s) err(s.error());
  // True when the resize took the mouse on this tick: a drag started, moved or was released.
  return r != columnResize::None;
}

void UI::updateColumnCursor() {
  const engine::Point at = cursor();
  const bool resize =
      columnCursorWanted(columnGrips, resizeColumn != nullptr, prompt != nullptr || slotBusy, at.x, at.y);
  const engine::CursorShape shape = resize ? engine::CursorShape::HorizontalResize : engine::CursorShape::Default;
  // The host is told only when the shape changes, and only if there is a host.
  if (shape == cursorShape || !host) return;
  cursorShape = shape;
  host->setCursorShape(shape);
}

// Built on each call from the project's stored unit name and the current language.
speedSettings UI::speed() const { return speedSettings{speedUnitNamed(project.SpeedUnit), language()}; }
displayedAxis UI::displayAxis(std::string_view unit) const { return ui::displayAxis(speed(), unit); }
std::string UI::speedText(int precision, double kmh) const { return ui::speedText(speed(), precision, kmh); }
std::string UI::resultText(std::string_view unit, int precision, double value) const {
  return ui::resultText(speed(), unit, precision, value);
}
std::string UI::gateLabel(const simulation::Scenario& test) const { return ui::gateLabel(speed(), test); }

}  // namespace kelmor::ui
