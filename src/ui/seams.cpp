// The least the shell needs of the screens that come later: empty pages,
// polls that find nothing, handlers that take no input. Each goes when its
// screen is built.
#include "ui/ui.h"

#include "benchmark/rank.h"
#include "vehicle/library/scan.h"

#include <algorithm>

namespace kelmor::ui {

// --- pages -----------------------------------------------------------------------
void UI::drawLibrary(engine::Canvas&, int, int, int) {}
void UI::drawEditor(engine::Canvas&, int, int, int) {}
void UI::drawComparisonWorkspace(engine::Canvas&, int, int, int) {}
void UI::drawReports(engine::Canvas&, int, int, int) {}
void UI::drawHistory(engine::Canvas&, int, int, int) {}

// --- library and editor ------------------------------------------------------------
void UI::openPath(const std::string& path) {
  // Inspection runs as the background operation; the function it returns inserts the rows and
  // opens the first one. A file with no entries counts as an error.
  start([this, path](const Context&) -> workResult {
    Result<std::vector<library::Row>> rows = library::Inspect(path);
    if (!rows) return {nullptr, rows.error()};
    if (rows->empty()) return {nullptr, Error("no supported CARP entries in " + path)};
    return {[this, rows = std::move(*rows)] {
              insertRows(rows);
              load(rows.front());
            },
            std::nullopt};
  });
}

void UI::load(const library::Row& r) {
  // The editor's row is replaced outright, then the editor tab is shown.
  row = r;
  gotoTab(tabEditor);
}


// --- charts and comparison -----------------------------------------------------------
void UI::pollComparison() {}
void UI::updateDetachedCharts() {}
void UI::storeDetachedPositions(bool) {}
bool UI::updateChart(engine::Point) { return false; }

// --- tests, history and replay --------------------------------------------------------
bool UI::updateReplay(engine::Point) { return false; }

Status UI::refreshHistory() {
  // Pruning comes first, but the entries are reread even when it fails, so the list shows what is
  // left; a pruning error is returned ahead of a read error.
  Status pruned = history.Prune(project.HistoryLimit);
  Result<std::vector<benchmark::HistoryEntry>> entries = history.Entries();
  if (entries) historyEntries = std::move(*entries);
  if (!pruned) return pruned;
  if (!entries) return fail(entries.error());
  return {};
}

Result<std::string> UI::saveHistory(const std::vector<benchmark::Record>& records) {
  // The shown list is reread only on the History tab; a failed reread is ignored, since the save
  // itself succeeded.
  benchmark::Saved saved = history.SaveLimited(records, project.HistoryLimit);
  if (!saved.status) return fail(saved.status.error());
  if (tab == tabHistory) {
    if (auto entries = history.Entries()) historyEntries = std::move(*entries);
  }
  return saved.id;
}

// --- comparison model: what undo steps need of it until its screen is built ------------
void UI::recalculateComparison(bool reset) {
  // The running calculation is cancelled before its run state is cleared.
  if (comparison.cancel) comparison.cancel();
  comparison.clearRunState();
  if (reset) {
    // A reset also returns the comparison view to the first group and page, scrolled to the top.
    compareGroup = 0;
    compareTestPage = 0;
    compareContentScroll = 0;
    compareRevealTest = true;
  }
}

// The baseline is the row open in the editor.
library::Row UI::comparisonBaseline() const { return row; }

// Records are ordered by where their configuration stands among the comparison rows; unknown ones
// go last, and the stable sort keeps their given order within each configuration. With rows A, B
// and records b1, x, a1, b2, the keys are 2, 3, 1, 2, giving a1, b1, b2, x.
std::vector<benchmark::Record> UI::orderComparisonRecords(const std::vector<benchmark::Record>& records) const {
  std::vector<std::pair<std::size_t, benchmark::Record>> keyed;
  keyed.reserve(records.size());
  for (const benchmark::Record& r : records) {
    std::size_t at = comparison.rows.size() + 1;  // not among the rows: last
    for (std::size_t i = 0; i < comparison.rows.size(); ++i)
      if (comparison.rows[i].ID == r.Job.Input.Row.ID) {
        at = i + 1;
        break;
      }
    keyed.emplace_back(at, r);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<benchmark::Record> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

std::string UI::replayMode(const simulation::Strategy& s) const {
  // Force and redline strategies both show as Manual; every other strategy gets benchmark's label,
  // translated.
  if (s.Mode == "force" || s.Mode == "redline") return tr("Manual");
  return tr(benchmark::StrategyLabel(s));
}

void UI::showRunDetails(const benchmark::Record& r) {
  // The text holds car and source, the driver, then test and status, with the value when the run
  // has one, and then each diagnostic on its own line.
  std::string text = r.Job.Input.Row.Car + " · " + r.Job.Input.Row.Source.Name() + "\n" + replayMode(r.Job.Strategy) +
                     "\n" + r.Job.Test.ID + " · " + r.Run.Status;
  if (r.Run.Value) text += " · " + resultText(r.Run.Unit, 3, *r.Run.Value);
  for (const std::string& d : r.Run.Diagnostics) text += "\n" + d;
  info("Details", text);
}

Status UI::saveComparisonSetup(const workspace::ComparisonSetup& setup) {
  std::optional<workspace::ComparisonSetup> previous = project.Comparison;
  project.Comparison = setup;
  // On a failed save the previous setup is restored, so the project in memory matches the one
  // stored.
  if (Status s = projectSave(); !s) {
    project.Comparison = std::move(previous);
    return s;
  }
  return {};
}

}  // namespace kelmor::ui
