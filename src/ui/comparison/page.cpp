// The Comparison tab as the frame calls it, and the interface's side of the
// comparison model: what it reads of the Vehicle Editor and the project,
// the set-up, the remembered test, following the editor, and the
// recalculations with their poll.
#include "ui/comparison/page.h"

#include "ui/ui.h"

#include "ui/locales.h"

#include <algorithm>
#include <set>

namespace kelmor::ui {

void comparisonPage::poll(UI& ui) { ui.pollComparison(); }

void comparisonPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) {
  ui.drawComparisonWorkspace(screen, x, y, width);
}

// --- what the comparison reads of the editor --------------------------------

std::vector<carpVariant> UI::comparisonVariants() const {
  std::vector<carpVariant> out;
  if (editor.row.ID.empty()) return out;
  // The saved file stands beside a draft that differs from it; it carries
  // no bytes and runs from its file.
  if (!editor.baseHash.empty() && (editor.dirty || hasPairedDraft()) &&
      !editor.hideSavedVariants.contains(editor.row.ID)) {
    carpVariant saved{.row = editor.row, .raw = {}, .chassis = {}, .err = {}};
    saved.row.ID += "#saved";
    saved.row.Car = tr("Saved CARP");
    out.push_back(std::move(saved));
  }
  if (auto it = editor.carpSnapshots.find(editor.row.ID); it != editor.carpSnapshots.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

comparisonEditor UI::comparisonEditorOf() const {
  comparisonEditor e;
  e.row = editor.row;
  if (!e.open()) return e;
  e.unsaved = editor.dirty || hasPairedDraft();
  e.draftLabel = tr("Draft CARP");
  for (carpVariant& v : comparisonVariants()) e.variants.push_back(std::move(v.row));
  return e;
}

chartRunSource UI::comparisonRunSource(const editorState* shown) const {
  chartRunSource src;
  src.conditions = comparison.conditions;
  src.workers = comparison.workers;
  src.styles = &comparison.lineStyles;
  for (carpVariant& v : comparisonVariants())
    src.editorVariants.push_back(runVariant{.row = std::move(v.row), .raw = std::move(v.raw),
                                            .chassis = std::move(v.chassis), .err = std::move(v.err)});
  const editorState& e = shown != nullptr ? *shown : editor.state();
  const bool pairedDraft =
      e.doc.Kind() == vehicle::Kind::ZRK && e.drafts.contains(slotAt(e.row.Level, vehicle::Kind::TXT).first.ID);
  if (!e.row.ID.empty() && (e.dirty || pairedDraft)) {
    carpVariant live = liveVariant(&e);
    src.live = runVariant{.row = std::move(live.row), .raw = std::move(live.raw), .chassis = std::move(live.chassis),
                          .err = std::move(live.err)};
  }
  src.draftLabel = tr("Draft CARP");
  src.manualShifts = &project.ManualShifts;
  src.carShifts = &project.CarManualShifts;
  src.cache = cache.Folder;
  return src;
}

std::string UI::editorComparisonStamp() {
  editorStampInput in;
  in.id = editor.row.ID;
  in.dirty = editor.dirty;
  in.baseHash = editor.baseHash;
  in.doc = &editor.doc;
  if (hasPairedDraft()) {
    in.pairedDirty = true;
    in.paired = &editor.drafts.at(slotAt(editor.row.Level, vehicle::Kind::TXT).first.ID).doc;
  }
  return comparison.stamps.stamp(in);
}

// --- the set-up ----------------------------------------------------------------

workspace::ComparisonSetup UI::comparisonSetup(const comparisonState& s) const {
  return storedSetup(s, project.Comparison ? project.Comparison->AIMode : 0);
}

Status UI::saveComparisonSetup(const workspace::ComparisonSetup& setup) {
  return changeProject([&setup](workspace::Project& p) { p.Comparison = setup; });
}

void UI::setupComparison() {
  if (comparison.active) return;
  std::vector<benchmark::Record> records = results;
  records.insert(records.end(), baseline.begin(), baseline.end());
  importComparison(records);
}

void UI::importComparison(const std::vector<benchmark::Record>& records) {
  dropComparisonRun(comparison);  // a run of the model it replaces never delivers into this one
  const comparisonEditor ed = comparisonEditorOf();
  comparisonModel next = importedComparison(comparison.state(), records, preset, project.Comparison, ed);
  next.stableColors = {};
  comparison.state() = std::move(next);
  if (!records.empty() && ed.open()) comparison.editorStamp = editorComparisonStamp();
  comparison.group = 0;
  comparison.testPage = 0;
  scroll = 0;
  comparison.revealTest = false;
  revealRememberedTest();
  comparison.lines.clear();
  comparison.clearVisible();
}

void UI::revealRememberedTest() {
  for (std::size_t i = 0; i < comparison.tests.size(); ++i)
    if (comparison.tests[i].ID == project.ComparisonTest) {
      comparison.group = std::int64_t(i);
      comparison.revealTest = true;
      return;
    }
}

void UI::selectComparisonTest(std::int64_t index) {
  if (index < 0 || std::size_t(index) >= comparison.tests.size()) return;
  comparison.group = index;
  scroll = 0;
  comparison.contentScroll = 0;
  comparison.lines.clear();
  const std::string id = comparison.tests[std::size_t(index)].ID;
  if (id == project.ComparisonTest) return;
  if (Status s = changeProject([&id](workspace::Project& p) { p.ComparisonTest = id; }); !s) {
    // The choice stays on screen and in memory; only the file missed it.
    project.ComparisonTest = id;
    err(s.error());
  }
}

void UI::openCurrentTests() {
  setupComparison();
  comparison.primaryCARP.clear();
  if (auto it = comparison.drivers.find(editor.row.ID); it != comparison.drivers.end() && it->second.empty())
    comparison.drivers.erase(it);
  comparison.mode = 0;
  comparison.view = 0;
  comparison.contentScroll = 0;
  comparison.useEditor = true;
  gotoTab(tabComparison);
  recalculateComparison(false);
}

void UI::updateComparisonEditor() {
  std::vector<benchmark::Record> kept = std::move(comparison.results);
  recalculateComparison(false);
  if (!comparison.pending) return;
  // The other configurations' curves stay while the editor's reruns.
  const comparisonEditor ed = comparisonEditorOf();
  std::set<comparisonLineKey> others;
  for (const comparisonLine& l : comparisonLines())
    if (!ed.inGroup(l.row.ID)) others.insert(l.key());
  for (benchmark::Record& r : kept)
    if (others.contains(recordLineKey(r))) comparison.results.push_back(std::move(r));
}

std::vector<library::Row> UI::comparisonRows() const { return ui::comparisonRows(comparison, comparisonEditorOf()); }

std::vector<comparisonLine> UI::comparisonLines() const {
  return ui::comparisonLines(comparison, comparisonEditorOf());
}

library::Row UI::comparisonBaseline() const { return ui::comparisonBaseline(comparison, comparisonEditorOf()); }

std::vector<benchmark::Record> UI::orderComparisonRecords(const std::vector<benchmark::Record>& records) const {
  return ui::orderComparisonRecords(comparisonRows(), records);
}

// --- runs --------------------------------------------------------------------

void UI::recalculateComparison(bool reset) {
  dropComparisonRun(comparison);
  comparison.results.clear();
  if (comparison.mode == 3) {
    replay.race.clear();
    replay.play = false;
  }
  comparison.lines.clear();
  if (reset) {
    comparison.group = 0;
    comparison.testPage = 0;
    scroll = 0;
    comparison.revealTest = false;
    revealRememberedTest();
  }
  const comparisonEditor ed = comparisonEditorOf();
  std::string stamp = comparison.useEditor && ed.open() ? editorComparisonStamp() : std::string();
  recalculateModel(comparison, comparison.tasks, ctx, ed, std::move(stamp), comparisonRunSource(),
                   comparison.simulate);
}

void UI::pollComparison() {
  const comparisonPoll got = pollModel(comparison, comparison.tasks);
  if (!got.taken) return;
  if (got.err) {
    err(*got.err);
    return;
  }
  // A shown replay starts again on the new runs; left empty, it would say
  // there are no traces until "Test replay" is pressed again.
  if (comparison.mode == 3) replay.startRace(*this);
  comparison.lines.clear();
  message(fillFormat(tr("%d comparison runs ready"), {std::to_string(got.runs)}));
}

// --- the screen --------------------------------------------------------------

bool UI::comparisonPending() const { return comparison.pending.has_value(); }

bool UI::comparisonLineShown(const comparisonLineKey& key) const {
  if (lineStyle(comparison.lineStyles, key).hidden) return false;
  const std::map<std::string, bool>* shown = comparison.visible();
  if (!shown) return true;
  auto it = shown->find(key.id);
  return it != shown->end() && it->second;
}

std::map<comparisonLineKey, Color> UI::comparisonLineColors(const std::vector<comparisonLine>& lines) {
  return ui::comparisonLineColors(comparison, lines);
}

}  // namespace kelmor::ui
