// The History tab as the frame calls it: its listing, refreshed whenever the
// tab is shown, and the re-run batch, collected after the background result.
#include "ui/history/page.h"

#include "ui/locales.h"
#include "ui/ui.h"

namespace kelmor::ui {

void historyPage::enter(UI& ui) {
  if (Status st = ui.refreshHistory(); !st) ui.err(st.error());
}

void historyPage::collect(UI& ui) { ui.collectHistoryRun(); }

void historyPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawHistory(screen, x, y, width); }

Status UI::refreshHistory() {
  TRY(history.folder.Prune(project.HistoryLimit));
  // A listing that fails leaves the last good one on screen.
  history.entries = TRY(history.folder.Entries());
  return {};
}

benchmark::Saved UI::saveHistory(const std::vector<benchmark::Record>& records) {
  benchmark::Saved saved = history.folder.SaveLimited(records, project.HistoryLimit);
  // The session is on disk even when the listing cannot be read again.
  if (saved.status && tab == tabHistory) saved.status = refreshHistory();
  return saved;
}

void UI::collectHistoryRun() {
  if (!history.queue || !history.queue->Done().closed()) return;
  std::vector<benchmark::Record> records = std::move(*history.queue).Results();
  history.queue.reset();
  clearOpenedRace();
  results = records;
  if (history.folder.Folder.empty()) return;
  const benchmark::Saved saved = saveHistory(results);
  if (!saved.status) {
    err(saved.status.error());
    return;
  }
  message(fillFormat(tr("%d tests completed · %s"), {std::to_string(records.size()), saved.id}));
}

}  // namespace kelmor::ui
