// The data tables and the speed texts on the interface record: column
// resizing in the frame loop, the resize cursor, the measure of table
// texts, and the speed unit of the settings.
#include "ui/ui.h"

#include "ui/locales.h"
#include "ui/tables.h"
#include "ui/text_fit.h"

namespace kelmor::ui {

std::int64_t UI::tableMeasure(std::string_view text) {
  // Every cell of every row is measured each frame and the texts repeat,
  // so widths are kept until the language changes.
  if (tableMeasureLanguage != language()) {
    tableMeasures.clear();
    tableMeasureLanguage = std::string(language());
  }
  std::string key(text);
  if (auto it = tableMeasures.find(key); it != tableMeasures.end()) return it->second;
  const std::string shown = ui::displayText(tr(text), [this](char32_t c) { return small.hasGlyph(c); });
  const std::int64_t width = small.width(shown);
  if (tableMeasures.size() >= 1 << 16) tableMeasures.clear();  // texts that never repeat must not pile up
  tableMeasures.emplace(std::move(key), width);
  return width;
}

bool UI::updateColumns() {
  const engine::Input& in = input();
  const engine::Point at = cursor();
  std::optional<columnDrag> drag;
  if (resizeColumn) drag = *resizeColumn;
  const columnResize r = updateColumnDrag(columnGrips, drag, prompt != nullptr || slotBusy,
                                          columnMouse{at.x, at.y, in.buttonPressed(engine::MouseButton::Left),
                                                      in.buttonHeld(engine::MouseButton::Left)},
                                          project.TableWidths);
  resizeColumn = drag ? std::make_shared<columnDrag>(*drag) : nullptr;
  if (r == columnResize::Released && !projectFile.empty())
    if (Status s = projectSave(); !s) err(s.error());
  return r != columnResize::None;
}

void UI::updateColumnCursor() {
  const engine::Point at = cursor();
  const bool resize =
      columnCursorWanted(columnGrips, resizeColumn != nullptr, prompt != nullptr || slotBusy, at.x, at.y);
  const engine::CursorShape shape = resize ? engine::CursorShape::HorizontalResize : engine::CursorShape::Default;
  if (shape == cursorShape || !host) return;
  cursorShape = shape;
  host->setCursorShape(shape);
}

speedSettings UI::speed() const { return speedSettings{project.SpeedUnit, language()}; }
displayedAxis UI::displayAxis(std::string_view unit) const { return ui::displayAxis(speed(), unit); }
std::string UI::speedText(int precision, double kmh) const { return ui::speedText(speed(), precision, kmh); }
std::string UI::resultText(std::string_view unit, int precision, double value) const {
  return ui::resultText(speed(), unit, precision, value);
}
std::string UI::gateLabel(const simulation::Scenario& test) const { return ui::gateLabel(speed(), test); }

}  // namespace kelmor::ui
