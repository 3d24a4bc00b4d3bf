// The History tab as the frame calls it: its listing, refreshed whenever the
// tab is shown, and the re-run batch, collected after the background result.
#include "ui/history/page.h"

#include "ui/locales.h"
#include "ui/ui.h"

namespace kelmor::ui {

void historyPage::enter(UI& ui) {
  if (Status st = refreshHistory(ui); !st) ui.err(st.error());
}

void historyPage::collect(UI& ui) { collectHistoryRun(ui); }

void historyPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawHistory(ui, screen, x, y, width); }

Status historyPage::refreshHistory(UI& ui) {
  TRY(folder.Prune(ui.project.HistoryLimit));
  // A listing that fails leaves the last good one on screen.
  entries = TRY(folder.Entries());
  return {};
}

benchmark::Saved historyPage::saveHistory(UI& ui, const std::vector<benchmark::Record>& records) {
  benchmark::Saved saved = folder.SaveLimited(records, ui.project.HistoryLimit);
  // The session is on disk even when the listing cannot be read again.
  if (saved.status && ui.tab == tabHistory) saved.status = refreshHistory(ui);
  return saved;
}

void historyPage::collectHistoryRun(UI& ui) {
  if (!queue || !queue->Done().closed()) return;
  std::vector<benchmark::Record> records = std::move(*queue).Results();
  queue.reset();
  clearOpenedRace(ui);
  ui.results = records;
  if (folder.Folder.empty()) return;
  const benchmark::Saved saved = saveHistory(ui, ui.results);
  showSaved(ui, saved, fillFormat(ui.tr("%d tests completed · %s"), {std::to_string(records.size()), saved.id}));
}

void historyPage::showSaved(UI& ui, const benchmark::Saved& saved, const std::string& done) {
  if (saved.status) {
    ui.message(done);
  } else if (saved.stored) {
    ui.err(Error(fillFormat(ui.tr("%s; the history list could not be refreshed: %s"),
                            {done, saved.status.error().message()})));
  } else {
    ui.err(saved.status.error());
  }
}

}  // namespace kelmor::ui
