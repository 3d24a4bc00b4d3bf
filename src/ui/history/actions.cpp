// What the History tab does with a session: open it (restored, or run again
// when this build would give other results), show what it holds, rename or
// delete it; and with the open records: run them again as a new session,
// or keep them as the baseline.
#include "ui/history/page.h"

#include "base/number.h"
#include "benchmark/run_key.h"
#include "ui/comparison/pickers.h"
#include "ui/history/history_list.h"
#include "ui/locales.h"
#include "ui/ui.h"

namespace kelmor::ui {

namespace {

// The name a session shows, translated when it has none.
std::string shownName(const UI& ui, const benchmark::HistoryEntry& e) {
  return e.Name.empty() ? ui.tr("Snapshot") : e.Name;
}

}  // namespace

void historyPage::clearOpenedRace(UI& ui) {
  ui.comparison.group = 0;
  ui.comparison.testPage = 0;
  ui.comparison.lines.clear();
  ui.comparison.mode = 0;
  ui.replay.race.clear();
  ui.replay.play = false;
  ui.replay.playTime = 0;
  ui.replay.carry = 0;
  ui.scroll = 0;
}

void historyPage::openHistory(UI& ui, const benchmark::HistoryEntry& entry) {
  // The job reads only its copies; `this` and `ui` are for the apply step,
  // which runs on the interface's thread.
  ui.start([this, &ui, folder = folder, cacheFolder = ui.cache.Folder, workers = ui.preset.Workers,
            entry](const Context& ctx) -> workResult {
    benchmark::Restored r = folder.Restore(ctx, entry.ID, workers, cacheFolder);
    if (!r.status) return {nullptr, r.status.error()};
    return {[this, &ui, entry, rerun = r.rerun, records = std::move(r.session.Results)]() mutable {
              clearOpenedRace(ui);
              ui.results = records;
              ui.comparison.importComparison(ui, std::move(records));
              ui.gotoTab(tabComparison);
              ui.message(fillFormat(ui.tr(rerun ? "Recalculated history: %s" : "Opened history: %s"),
                                    {shownName(ui, entry)}));
            },
            std::nullopt};
  });
}

void historyPage::historyInfo(UI& ui, const benchmark::HistoryEntry& entry) {
  Result<benchmark::Session> session = folder.Load(entry.ID);
  if (!session) {
    ui.info("Details", session.error().message());
    return;
  }
  std::vector<option> items;
  items.push_back({ui.tr("Snapshot ID"), entry.ID});
  for (const benchmark::HistoryCar& car : entry.Cars) items.push_back({historyCarText(car), car.Source});
  for (const benchmark::Record& r : session->Results) {
    const simulation::Conditions& c = r.Job.Input.Conditions;
    const std::string result = r.Run.Value ? ui.resultText(r.Run.Unit, 3, *r.Run.Value) : r.Run.Status;
    std::string detail = runLabel(r) + " · " + ui.tr(benchmark::StrategyLabel(r.Job.Strategy)) + " · " + result +
                         " · " + r.Model + " · " + formatGeneral(c.GradePercent, 6) + "% · #" +
                         std::to_string(c.Material) + "/" + std::to_string(c.Weather);
    if (simulation::PlayerLaunchRPM(r.Job.Test, c, r.Job.Strategy) >= 1)
      detail += " · " + std::to_string(c.LaunchRPM) + " " + ui.tr("RPM");
    items.push_back({r.Job.Test.ID, std::move(detail)});
  }
  const std::string title = ui.tr("Snapshot info") + " · " + shownName(ui, entry);
  const std::string detail = historyDate(entry) + " · " + std::to_string(session->Results.size()) + " " + ui.tr("Tests");
  ui.pick(title, detail, items, [&ui, items](std::int64_t i) {
    if (i < 0 || std::size_t(i) >= items.size()) return Status{};
    ui.info("Details", items[std::size_t(i)].title + "\n" + items[std::size_t(i)].detail);
    return Status{};
  });
}

void historyPage::renameHistory(UI& ui, const benchmark::HistoryEntry& entry) {
  ui.ask("Rename snapshot", historyDate(entry), entry.Name, [this, &ui, id = entry.ID](std::string name) -> Status {
    TRY(folder.Rename(id, name));
    return refreshHistory(ui);
  });
}

void historyPage::deleteHistory(UI& ui, const benchmark::HistoryEntry& entry) {
  ui.confirm("Delete history session", shownName(ui, entry) + " · " + historyDate(entry), "Delete",
             [this, &ui, id = entry.ID]() -> Status {
               TRY(folder.Delete(id));
               return refreshHistory(ui);
             });
}

void historyPage::rerunHistory(UI& ui) {
  if (queue || ui.results.empty() || ui.busy()) return;
  std::vector<benchmark::Job> jobs;
  jobs.reserve(ui.results.size());
  for (const benchmark::Record& r : ui.results) jobs.push_back(r.Job);
  // On the interface's own context: leaving the tab or cancelling the
  // background operation does not stop a re-run.
  queue = std::make_shared<benchmark::Queue>(benchmark::Start(ui.ctx, std::move(jobs), ui.preset.Workers, ""));
  ui.gotoTab(tabComparison);
  ui.comparison.importComparison(ui, ui.results);
}

void historyPage::useResultsAsBaseline(UI& ui) {
  ui.comparison.lines.clear();
  ui.baseline = ui.results;
  for (benchmark::Record& r : ui.baseline) r.Job.Input.Row.Car += " (baseline)";
  ui.message(fillFormat(ui.tr("Baseline: %d tests"), {std::to_string(ui.baseline.size())}));
}

void historyPage::clearBaseline(UI& ui) {
  ui.baseline.clear();
  ui.comparison.lines.clear();
  ui.message(ui.tr("Baseline cleared"));
}

}  // namespace kelmor::ui
