// The History tab as the frame calls it: its listing, refreshed whenever the
// tab is shown, and the re-run batch, collected after the background result.
#include "ui/history/page.h"

#include "ui/ui.h"

#include <fmt/format.h>

namespace kelmor::ui {

void historyPage::enter(UI& ui) {
  if (Status st = ui.refreshHistory(); !st) ui.err(st.error());
}

void historyPage::collect(UI& ui) { ui.collectHistoryRun(); }

void historyPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawHistory(screen, x, y, width); }

void UI::drawHistory(engine::Canvas&, int, int, int) {}

Status UI::refreshHistory() {
  Status pruned = history.folder.Prune(project.HistoryLimit);
  Result<std::vector<benchmark::HistoryEntry>> entries = history.folder.Entries();
  if (entries) history.entries = std::move(*entries);
  if (!pruned) return pruned;
  if (!entries) return fail(entries.error());
  return {};
}

Result<std::string> UI::saveHistory(const std::vector<benchmark::Record>& records) {
  benchmark::Saved saved = history.folder.SaveLimited(records, project.HistoryLimit);
  if (!saved.status) return fail(saved.status.error());
  if (tab == tabHistory) {
    if (auto entries = history.folder.Entries()) history.entries = std::move(*entries);
  }
  return saved.id;
}

void UI::collectHistoryRun() {
  if (!history.queue || !history.queue->Done().closed()) return;
  std::vector<benchmark::Record> records = std::move(*history.queue).Results();
  history.queue.reset();
  comparison.group = 0;
  comparison.testPage = 0;
  comparison.lines.clear();
  comparison.mode = 0;
  results = records;
  replay.race.clear();
  replay.play = false;
  replay.playTime = 0;
  replay.carry = 0;
  scroll = 0;
  if (history.folder.Folder.empty()) return;
  Result<std::string> id = saveHistory(results);
  if (!id) {
    err(id.error());
    return;
  }
  message(fmt::format("{} tests completed · {}", records.size(), *id));
}

}  // namespace kelmor::ui
