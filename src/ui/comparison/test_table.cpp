// The comparison's test table: one row per run of the shown test, in the
// order of the cards, measured against the baseline configuration.
#include "ui/comparison/page.h"

#include "ui/run_table.h"
#include "ui/theme.h"
#include "ui/ui.h"

namespace kelmor::ui {

void comparisonPage::drawTestTable(UI& ui, engine::Canvas& screen, const std::vector<benchmark::Record>& records, int x, int y,
                       int width) {
  if (records.empty()) {
    ui.label(screen, "No results for this test yet.", x + 8, y + 7, width - 16, themeMuted, ui.small);
    return;
  }
  const std::vector<benchmark::Record> ordered = orderComparisonRecords(ui, records);
  testTableInput in;
  in.records = &ordered;
  in.baselineID = comparisonBaseline(ui).ID;
  in.hideDelta = hideTestDelta;
  in.speed = ui.speed();
  in.mode = [&ui](const simulation::Strategy& s) { return ui.replay.replayMode(ui, s); };
  in.details = [this, &ui](const benchmark::Record& r) { showRunDetails(ui, r); };
  const std::vector<tableRow> rows = testTableRows(in);
  std::vector<std::int64_t> widths = testTableWidths(width, hideTestDelta);
  ui.drawDataTable(screen, "tests", x, y, width, 39, contentScroll, testTableHeaders(hideTestDelta), widths,
                rows);
}

}  // namespace kelmor::ui
