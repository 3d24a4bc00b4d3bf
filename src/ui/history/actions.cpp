// What the History tab does with a session: open it (restored, or run again
// when this build would give other results), show what it holds, rename or
// delete it; and with the open records: run them again as a new session,
// or keep them as the baseline.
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

void UI::clearOpenedRace() {
  comparison.group = 0;
  comparison.testPage = 0;
  comparison.lines.clear();
  comparison.mode = 0;
  replay.race.clear();
  replay.play = false;
  replay.playTime = 0;
  replay.carry = 0;
  scroll = 0;
}

void UI::openHistory(const benchmark::HistoryEntry& entry) {
  // The job reads only its copies; `this` is for the apply step, which runs
  // on the interface's thread.
  start([this, folder = history.folder, cacheFolder = cache.Folder, workers = preset.Workers,
         entry](const Context& ctx) -> workResult {
    benchmark::Restored r = folder.Restore(ctx, entry.ID, workers, cacheFolder);
    if (!r.status) return {nullptr, r.status.error()};
    return {[this, entry, rerun = r.rerun, records = std::move(r.session.Results)]() mutable {
              clearOpenedRace();
              results = records;
              comparison.importComparison(*this, std::move(records));
              gotoTab(tabComparison);
              message(fillFormat(tr(rerun ? "Recalculated history: %s" : "Opened history: %s"),
                                 {shownName(*this, entry)}));
            },
            std::nullopt};
  });
}

void UI::historyInfo(const benchmark::HistoryEntry& entry) {
  Result<benchmark::Session> session = history.folder.Load(entry.ID);
  if (!session) {
    info("Details", session.error().message());
    return;
  }
  std::vector<option> items;
  items.push_back({tr("Snapshot ID"), entry.ID});
  for (const benchmark::HistoryCar& car : entry.Cars) items.push_back({historyCarText(car), car.Source});
  for (const benchmark::Record& r : session->Results) {
    const simulation::Conditions& c = r.Job.Input.Conditions;
    const std::string result = r.Run.Value ? resultText(r.Run.Unit, 3, *r.Run.Value) : r.Run.Status;
    std::string detail = runLabel(r) + " · " + tr(benchmark::StrategyLabel(r.Job.Strategy)) + " · " + result +
                         " · " + r.Model + " · " + formatGeneral(c.GradePercent, 6) + "% · #" +
                         std::to_string(c.Material) + "/" + std::to_string(c.Weather);
    if (simulation::PlayerLaunchRPM(r.Job.Test, c, r.Job.Strategy) >= 1)
      detail += " · " + std::to_string(c.LaunchRPM) + " RPM";
    items.push_back({r.Job.Test.ID, std::move(detail)});
  }
  const std::string title = tr("Snapshot info") + " · " + shownName(*this, entry);
  const std::string detail = historyDate(entry) + " · " + std::to_string(session->Results.size()) + " " + tr("Tests");
  pick(title, detail, items, [this, items](std::int64_t i) {
    if (i < 0 || std::size_t(i) >= items.size()) return Status{};
    info("Details", items[std::size_t(i)].title + "\n" + items[std::size_t(i)].detail);
    return Status{};
  });
}

void UI::renameHistory(const benchmark::HistoryEntry& entry) {
  ask("Rename snapshot", historyDate(entry), entry.Name, [this, id = entry.ID](std::string name) -> Status {
    TRY(history.folder.Rename(id, name));
    return refreshHistory();
  });
}

void UI::deleteHistory(const benchmark::HistoryEntry& entry) {
  confirm("Delete history session", shownName(*this, entry) + " · " + historyDate(entry), "Delete",
          [this, id = entry.ID]() -> Status {
            TRY(history.folder.Delete(id));
            return refreshHistory();
          });
}

void UI::rerunHistory() {
  if (history.queue || results.empty() || busy()) return;
  std::vector<benchmark::Job> jobs;
  jobs.reserve(results.size());
  for (const benchmark::Record& r : results) jobs.push_back(r.Job);
  // On the interface's own context: leaving the tab or cancelling the
  // background operation does not stop a re-run.
  history.queue = std::make_shared<benchmark::Queue>(benchmark::Start(ctx, std::move(jobs), preset.Workers, ""));
  gotoTab(tabComparison);
  comparison.importComparison(*this, results);
}

void UI::useResultsAsBaseline() {
  comparison.lines.clear();
  baseline = results;
  for (benchmark::Record& r : baseline) r.Job.Input.Row.Car += " (baseline)";
  message(fillFormat(tr("Baseline: %d tests"), {std::to_string(baseline.size())}));
}

void UI::clearBaseline() {
  baseline.clear();
  comparison.lines.clear();
  message(tr("Baseline cleared"));
}

}  // namespace kelmor::ui
