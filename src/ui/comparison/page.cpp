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

void comparisonPage::poll(UI& ui) { pollComparison(ui); }

void comparisonPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) {
  drawComparisonWorkspace(ui, screen, x, y, width);
}

// --- what the comparison reads of the editor --------------------------------

std::vector<carpVariant> comparisonPage::comparisonVariants(const UI& ui) const {
  std::vector<carpVariant> out;
  // With no configuration open there is nothing to compare, so neither the saved twin nor any
  // stored snapshot is offered.
  if (ui.editor.row.ID.empty()) return out;
  // The saved file stands beside a draft that differs from it; it carries
  // no bytes and runs from its file.
  if (!ui.editor.baseHash.empty() && (ui.editor.dirty || ui.editor.hasPairedDraft(ui)) &&
      !ui.editor.hideSavedVariants.contains(ui.editor.row.ID)) {
    // The saved twin copies the editor's row with empty raw bytes, chassis and error; the "#saved"
    // suffix (e.g. "abc" becomes "abc#saved") keeps its ID apart from the draft's.
    carpVariant saved{.row = ui.editor.row, .raw = {}, .chassis = {}, .err = {}};
    saved.row.ID += "#saved";
    saved.row.Car = ui.tr("Saved CARP");
    out.push_back(std::move(saved));
  }
  // Snapshots stored under this configuration's ID follow the saved twin, in their stored order.
  if (auto it = ui.editor.carpSnapshots.find(ui.editor.row.ID); it != ui.editor.carpSnapshots.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

comparisonEditor comparisonPage::comparisonEditorOf(const UI& ui) const {
  comparisonEditor e;
  e.row = ui.editor.row;
  // When open() reports false, the unsaved flag, draft label and variants keep their defaults.
  if (!e.open()) return e;
  e.unsaved = ui.editor.dirty || ui.editor.hasPairedDraft(ui);
  e.draftLabel = ui.tr("Draft CARP");
  // Only the variants' rows are moved over; their bytes, chassis and errors are dropped here,
  // whereas comparisonRunSource carries them into the runs.
  for (carpVariant& v : comparisonVariants(ui)) e.variants.push_back(std::move(v.row));
  return e;
}

chartRunSource comparisonPage::comparisonRunSource(const UI& ui, const editorState* shown) const {
  chartRunSource src;
  src.conditions = conditions;
  src.workers = workers;
  src.styles = &lineStyles;
  for (carpVariant& v : comparisonVariants(ui))
    src.editorVariants.push_back(runVariant{.row = std::move(v.row), .raw = std::move(v.raw),
                                            .chassis = std::move(v.chassis), .err = std::move(v.err)});
  // A preview passes its own editor state; null falls back to the live editor, so the live run
  // below reflects whichever state is shown.
  const editorState& e = shown != nullptr ? *shown : ui.editor.state();
  // A ZRK document counts as changed when a draft exists for the TXT slot at the same level, even
  // if the ZRK itself is clean.
  const bool pairedDraft =
      e.doc.Kind() == vehicle::Kind::ZRK && e.drafts.contains(ui.editor.slotAt(ui, e.row.Level, vehicle::Kind::TXT).first.ID);
  // A clean editor with no paired draft leaves src.live unset, so no live run is added.
  if (!e.row.ID.empty() && (e.dirty || pairedDraft)) {
    carpVariant live = ui.editor.liveVariant(ui, &e);
    src.live = runVariant{.row = std::move(live.row), .raw = std::move(live.raw), .chassis = std::move(live.chassis),
                          .err = std::move(live.err)};
  }
  src.draftLabel = ui.tr("Draft CARP");
  src.manualShifts = &ui.project.ManualShifts;
  src.carShifts = &ui.project.CarManualShifts;
  src.cache = ui.cache.Folder;
  return src;
}

std::string comparisonPage::editorComparisonStamp(UI& ui) {
  editorStampInput in;
  in.id = ui.editor.row.ID;
  in.dirty = ui.editor.dirty;
  in.baseHash = ui.editor.baseHash;
  in.doc = &ui.editor.doc;
  // With a paired TXT draft its document enters the stamp too, so an edit to either document
  // changes the stamp; at() throws if that draft is missing.
  if (ui.editor.hasPairedDraft(ui)) {
    in.pairedDirty = true;
    in.paired = &ui.editor.drafts.at(ui.editor.slotAt(ui, ui.editor.row.Level, vehicle::Kind::TXT).first.ID).doc;
  }
  return stamps.stamp(in);
}

// --- the set-up ----------------------------------------------------------------

workspace::ComparisonSetup comparisonPage::comparisonSetup(const UI& ui, const comparisonState& s) const {
  // With no comparison stored in the project, AI mode 0 is used.
  return storedSetup(s, ui.project.Comparison ? ui.project.Comparison->AIMode : 0);
}

Status comparisonPage::saveComparisonSetup(UI& ui, const workspace::ComparisonSetup& setup) {
  return ui.changeProject([&setup](workspace::Project& p) { p.Comparison = setup; });
}

void comparisonPage::setupComparison(UI& ui) {
  // While a comparison is active it is kept as it is and nothing is imported.
  if (active) return;
  std::vector<benchmark::Record> records = ui.results;
  // The current results come first, then the baseline records, in the one list given to the
  // import.
  records.insert(records.end(), ui.baseline.begin(), ui.baseline.end());
  importComparison(ui, records);
}

void comparisonPage::importComparison(UI& ui, const std::vector<benchmark::Record>& records) {
  dropComparisonRun(*this);  // a run of the model it replaces never delivers into this one
  const comparisonEditor ed = comparisonEditorOf(ui);
  comparisonModel next = importedComparison(state(), records, ui.preset, ui.project.Comparison, ed);
  // Stable colours are reset, so the new comparison assigns its own instead of inheriting the
  // replaced model's.
  next.stableColors = {};
  state() = std::move(next);
  // The editor stamp is taken only when records were imported and the editor is open; otherwise
  // editorStamp keeps its previous value.
  if (!records.empty() && ed.open()) editorStamp = editorComparisonStamp(ui);
  group = 0;
  testPage = 0;
  ui.scroll = 0;
  // Cleared here so that revealRememberedTest sets it again only when the remembered test is among
  // the new tests.
  revealTest = false;
  revealRememberedTest(ui);
  lines.clear();
  clearVisible();
}

void comparisonPage::revealRememberedTest(UI& ui) {
  // The first test whose ID equals the remembered one wins; with no match, group and revealTest
  // stay as they were.
  for (std::size_t i = 0; i < tests.size(); ++i)
    if (tests[i].ID == ui.project.ComparisonTest) {
      group = std::int64_t(i);
      revealTest = true;
      return;
    }
}

void comparisonPage::selectComparisonTest(UI& ui, std::int64_t index) {
  // Out-of-range indexes, negatives included, change nothing.
  if (index < 0 || std::size_t(index) >= tests.size()) return;
  group = index;
  ui.scroll = 0;
  contentScroll = 0;
  lines.clear();
  const std::string id = tests[std::size_t(index)].ID;
  // Reselecting the already remembered test writes nothing to the project.
  if (id == ui.project.ComparisonTest) return;
  if (Status s = ui.changeProject([&id](workspace::Project& p) { p.ComparisonTest = id; }); !s) {
    // The choice stays on screen and in memory; only the file missed it.
    ui.project.ComparisonTest = id;
    ui.err(s.error());
  }
}

void comparisonPage::openCurrentTests(UI& ui) {
  setupComparison(ui);
  primaryCARP.clear();
  // An empty driver entry stored under the editor's ID is erased; a non-empty one is kept.
  if (auto it = drivers.find(ui.editor.row.ID); it != drivers.end() && it->second.empty()) drivers.erase(it);
  mode = 0;
  view = 0;
  contentScroll = 0;
  // useEditor lets recalculateComparison include the editor's stamp; reset is false, so group and
  // scroll stay as the set-up left them.
  useEditor = true;
  ui.gotoTab(tabComparison);
  recalculateComparison(ui, false);
}

void comparisonPage::updateComparisonEditor(UI& ui) {
  // The results are moved out before recalculateComparison clears them, so the other
  // configurations' curves can be put back.
  std::vector<benchmark::Record> kept = std::move(results);
  recalculateComparison(ui, false);
  // With no run pending, the kept results are dropped.
  if (!pending) return;
  // The other configurations' curves stay while the editor's reruns.
  const comparisonEditor ed = comparisonEditorOf(ui);
  std::set<comparisonLineKey> others;
  // A line counts as another configuration's when the editor's group does not include its row ID;
  // only records whose line key matches such a line go back into results.
  for (const comparisonLine& l : comparisonLines(ui))
    if (!ed.inGroup(l.row.ID)) others.insert(l.key());
  for (benchmark::Record& r : kept)
    if (others.contains(recordLineKey(r))) results.push_back(std::move(r));
}

std::vector<library::Row> comparisonPage::comparisonRows(const UI& ui) const {
  return ui::comparisonRows(*this, comparisonEditorOf(ui));
}

std::vector<comparisonLine> comparisonPage::comparisonLines(const UI& ui) const {
  return ui::comparisonLines(*this, comparisonEditorOf(ui));
}

library::Row comparisonPage::comparisonBaseline(const UI& ui) const {
  return ui::comparisonBaseline(*this, comparisonEditorOf(ui));
}

std::vector<benchmark::Record> comparisonPage::orderComparisonRecords(
    const UI& ui, const std::vector<benchmark::Record>& records) const {
  return ui::orderComparisonRecords(comparisonRows(ui), records);
}

// --- runs --------------------------------------------------------------------

void comparisonPage::recalculateComparison(UI& ui, bool reset) {
  // A run in flight is dropped first, so its delivery cannot land in the results cleared next.
  dropComparisonRun(*this);
  results.clear();
  // In replay mode (3) the race is cleared and stopped, since its traces come from the results
  // being discarded.
  if (mode == 3) {
    ui.replay.race.clear();
    ui.replay.play = false;
  }
  lines.clear();
  if (reset) {
    group = 0;
    testPage = 0;
    ui.scroll = 0;
    revealTest = false;
    revealRememberedTest(ui);
  }
  const comparisonEditor ed = comparisonEditorOf(ui);
  // Without useEditor or an open editor the stamp is empty.
  std::string stamp = useEditor && ed.open() ? editorComparisonStamp(ui) : std::string();
  recalculateModel(*this, tasks, ui.ctx, ed, std::move(stamp), comparisonRunSource(ui), simulate);
}

void comparisonPage::pollComparison(UI& ui) {
  const comparisonPoll got = pollModel(*this, tasks);
  // Nothing has finished yet; the next poll checks again.
  if (!got.taken) return;
  if (got.err) {
    // On error, lines stay as they are and the replay does not restart.
    ui.err(*got.err);
    return;
  }
  // A shown replay starts again on the new runs; left empty, it would say
  // there are no traces until "Test replay" is pressed again.
  if (mode == 3) ui.replay.startRace(ui);
  lines.clear();
  // With 6 runs, for example, the message reads "6 comparison runs ready" in the locale's wording.
  ui.message(fillFormat(ui.tr("%d comparison runs ready"), {std::to_string(got.runs)}));
}

// --- the screen --------------------------------------------------------------

bool comparisonPage::comparisonPending() const { return pending.has_value(); }

bool comparisonPage::comparisonLineShown(const comparisonLineKey& key) const {
  // A line hidden by its style never shows; with no filter every other line shows, and with one a
  // line shows only when its configuration ID is present and set to true.
  if (lineStyle(lineStyles, key).hidden) return false;
  const std::map<std::string, bool>* shown = visible();
  if (!shown) return true;
  auto it = shown->find(key.id);
  return it != shown->end() && it->second;
}

std::map<comparisonLineKey, Color> comparisonPage::comparisonLineColors(const std::vector<comparisonLine>& lines) {
  return ui::comparisonLineColors(*this, lines);
}

}  // namespace kelmor::ui
