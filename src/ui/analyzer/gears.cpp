// The analyzer's gear table: per-gear figures of the edited configuration
// and its variants, or their differences to the edited one.
#include "ui/analyzer/pane.h"

#include "ui/gear_table.h"
#include "ui/theme.h"
#include "ui/ui.h"

namespace kelmor::ui {

// Draws the gear rows of each source, or their deltas to the baseline when gearDelta is on. Delta
// rows are 39 px high instead of 27, and the manual and automatic tables keep separate state under
// their own keys.
void analyzerPane::drawGearTable(UI& ui, engine::Canvas& screen, const std::vector<gearTableSource>& details, int x, int y, int width) {
  ui.buttonHint(screen, "Show deltas", "", x, y, 142, gearDelta, [this] { gearDelta = !gearDelta; });
  ui.labelRaw(screen, ui.tr("Baseline") + ": " + ui.editor.row.Car + " / " + ui.editor.row.Source.Name(), x + 155, y + 6,
              width - 193, themeMuted, ui.small);
  ui.buttonHint(screen, "?", "Gear table help", x + width - 32, y, 32, false, [this, &ui] { gearTableHelp(ui); });
  // 3 is analyzerAutomatic; gearTableHelp makes the same test.
  const bool automatic = plotKind == 3;
  std::vector<std::int64_t> widths = gearTableWidths(width);
  const std::vector<tableRow> rows = gearTableRows(details, gearDelta, ui.language());
  ui.drawDataTable(screen, automatic ? "gears/automatic" : "gears/manual", x, y + 37, width, gearDelta ? 39 : 27,
                   ui.scroll, gearTableHeaders(), widths, rows);
}

void analyzerPane::gearTableHelp(UI& ui) {
  ui.info(gearTableHelpTitle(ui.language(), plotKind == 3), gearTableHelpText(ui.language(), plotKind == 3));
}

}  // namespace kelmor::ui
