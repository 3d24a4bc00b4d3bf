// The Comparison tab as the frame calls it, and what the undo steps and the
// test table need of the comparison model.
#include "ui/comparison/page.h"

#include "benchmark/rank.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

void comparisonPage::poll(UI& ui) { ui.pollComparison(); }

void comparisonPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) {
  ui.drawComparisonWorkspace(screen, x, y, width);
}

// Until the comparison screen is built: its two view modes, so a session
// opened from the History tab can be replayed.
void UI::drawComparisonWorkspace(engine::Canvas& screen, int x, int y, int width) {
  buttonHint(screen, "Test results", "", x, y, 120, comparison.mode == 0, [this] {
    comparison.mode = 0;
    scroll = 0;
  });
  buttonHint(screen, "Test replay", "", x + 126, y, 108, comparison.mode == 3, [this] {
    if (comparison.mode != 3) replay.selection = {};
    comparison.mode = 3;
    startRace();
  });
  if (comparison.mode == 3) drawRace(screen, x, y + 79, width);
}

// What the History tab and the replay need of the comparison model; the
// comparison screen fills these in.
void UI::importComparison(std::vector<benchmark::Record>) {}
bool UI::comparisonPending() const { return comparison.run.pending != nullptr; }
std::vector<comparisonLine> UI::comparisonLines() const { return {}; }
bool UI::comparisonLineShown(const comparisonLineKey& key) const {
  return comparison.visible.empty() || comparison.visible.count(key.id) > 0;
}
std::map<comparisonLineKey, Color> UI::comparisonLineColors(const std::vector<comparisonLine>& lines) {
  std::vector<comparisonLineKey> keys;
  for (const comparisonLine& l : lines) keys.push_back(l.key());
  const std::vector<Color> colors =
      comparison.run.stableColors.assign(keys, [](const comparisonLineKey&) { return kNoColor; });
  std::map<comparisonLineKey, Color> out;
  for (std::size_t i = 0; i < keys.size(); ++i) out.emplace(keys[i], colors[i]);
  return out;
}

void UI::pollComparison() {}

void UI::recalculateComparison(bool reset) {
  if (comparison.run.cancel) comparison.run.cancel();
  comparison.clearRunState();
  if (reset) {
    comparison.group = 0;
    comparison.testPage = 0;
    comparison.contentScroll = 0;
    comparison.revealTest = true;
  }
}

library::Row UI::comparisonBaseline() const { return editor.row; }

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

void UI::showRunDetails(const benchmark::Record& r) {
  std::string text = r.Job.Input.Row.Car + " · " + r.Job.Input.Row.Source.Name() + "\n" + replayMode(r.Job.Strategy) +
                     "\n" + r.Job.Test.ID + " · " + r.Run.Status;
  if (r.Run.Value) text += " · " + resultText(r.Run.Unit, 3, *r.Run.Value);
  for (const std::string& d : r.Run.Diagnostics) text += "\n" + d;
  info("Details", text);
}

Status UI::saveComparisonSetup(const workspace::ComparisonSetup& setup) {
  return changeProject([&setup](workspace::Project& p) { p.Comparison = setup; });
}

}  // namespace kelmor::ui
