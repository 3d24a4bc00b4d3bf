// The comparison's steps and prompts: the undo step of any change to the
// model, a line changed, added or removed, the transmission mode, line
// styles and launches, the driver, AI, CARP, colour, width, test and
// history pickers, and the texts of one run.
#include "ui/comparison/page.h"

#include "base/number.h"
#include "base/text.h"
#include "simulation/validate.h"
#include "ui/comparison/editing.h"
#include "ui/aidriver/settings.h"
#include "ui/comparison/pickers.h"
#include "ui/conditions/tests_ui.h"
#include "ui/history/history_list.h"
#include "ui/editor/pickers.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "app/services.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace kelmor::ui {
namespace {

// The entry name of a line's source, else its file's base name.
std::string entryName(const library::Row& r) { return r.Source.Name(); }

}  // namespace

// --- steps -------------------------------------------------------------------

comparisonState comparisonPage::comparisonSnapshot() const { return snapshot(); }

// Snapshots the model now and returns a closure to call after the change; callers must create it
// before mutating, or before and after would compare equal.
std::function<void()> comparisonPage::trackComparison(UI& ui, std::string title) {
  return [this, &ui, title = std::move(title), before = comparisonSnapshot()] {
    comparisonState after = comparisonSnapshot();
    // An unchanged model records no undo step and saves nothing.
    if (before == after) return;
    // The setup is saved only when the part derived from the model differs, on the change itself
    // and again on each undo or redo.
    const bool persist = comparisonSetup(ui, before) != comparisonSetup(ui, after);
    if (persist)
      if (Status s = saveComparisonSetup(ui, comparisonSetup(ui, after)); !s) ui.err(s.error());
    // The step restores before on undo and after on redo, replacing the whole state.
    ui.remember(title, [this, &ui, before, after, persist](bool undo) -> Status {
      const comparisonState& st = undo ? before : after;
      if (persist) TRY(saveComparisonSetup(ui, comparisonSetup(ui, st)));
      dropComparisonRun(*this);
      // Colours already handed out stay with their lines.
      autoPlotColors<comparisonLineKey> colours = std::move(stableColors);
      // Assigning the state would overwrite stableColors, so they are moved out first and put back
      // afterwards.
      state() = st;
      stableColors = std::move(colours);
      clearVisible();
      recalculateComparison(ui, true);
      ui.gotoTab(tabComparison);
      return {};
    });
  };
}

// The run is dropped before the state is replaced and the visible set cleared after, matching the
// undo path in trackComparison.
void comparisonPage::installComparison(comparisonModel next) {
  dropComparisonRun(*this);
  // Colours already handed out stay with their lines.
  next.stableColors = std::move(stableColors);
  state() = std::move(next);
  clearVisible();
}

Status comparisonPage::changeComparisonLine(UI& ui, const std::optional<comparisonLine>& old,
                                            const comparisonLine& next) {
  // Worked out on a copy first: a refusal changes nothing and records
  // nothing, and the step's title depends on what the change turns out to be.
  comparisonModel trial = snapshot();
  // The free function edits only the trial; its refusal message is translated here and nothing is
  // installed.
  Result<lineChangeKind> kind = ui::changeComparisonLine(trial, comparisonEditorOf(ui), old, next);
  if (!kind) return fail(Error(ui.tr(kind.error().message())));
  // A change that amounts to nothing installs and records nothing.
  if (*kind == lineChangeKind::none) return {};
  // Tracking starts before the trial is installed, so the snapshot holds the pre-change model.
  std::function<void()> done =
      trackComparison(ui, *kind == lineChangeKind::handedOver ? "Change CARP…" : "Change comparison line");
  installComparison(std::move(trial));
  recalculateComparison(ui, false);
  done();
  return {};
}

void comparisonPage::setComparisonMode(UI& ui, std::int64_t transmission) {
  // A visibility set in which every entry is hidden is cleared rather than kept.
  if (visibleSet && std::none_of(shown.begin(), shown.end(), [](const auto& e) { return e.second; })) clearVisible();
  lines.clear();
  std::function<void()> done = trackComparison(ui, "Transmission mode");
  // When setPlayerMode refuses, done is never called, so no step is recorded and nothing is
  // recalculated.
  if (!setPlayerMode(*this, transmission)) return;
  recalculateComparison(ui, false);
  done();
}

// Conditions and workers change together under one "Test conditions" step.
void comparisonPage::setComparisonConditions(UI& ui, std::int64_t workers, const simulation::Conditions& conditions) {
  std::function<void()> done = trackComparison(ui, "Test conditions");
  this->conditions = conditions;
  this->workers = workers;
  recalculateComparison(ui, false);
  done();
}

// A zero style is erased rather than stored, so lineStyles only keeps keys with something set.
void comparisonPage::storeLineStyle(const comparisonLineKey& key, const comparisonLineStyle& style) {
  if (style.zero())
    lineStyles.erase(key);
  else
    lineStyles[key] = style;
}

// The change runs on a copy; an unchanged style records nothing. The step stores only this key's
// style: no model snapshot, no setup save and no recalculation.
void comparisonPage::updateLineStyle(UI& ui, const comparisonLineKey& key,
                                     const std::function<void(comparisonLineStyle&)>& change) {
  const comparisonLineStyle before = lineStyle(lineStyles, key);
  comparisonLineStyle after = before;
  change(after);
  if (after == before) return;
  storeLineStyle(key, after);
  ui.remember("Line style", [this, key, before, after](bool undo) -> Status {
    storeLineStyle(key, undo ? before : after);
    return {};
  });
}

// movedLineOrder gives nothing when the line cannot move by delta, and then no step is recorded.
void comparisonPage::moveComparisonLine(UI& ui, std::int64_t delta, const comparisonLineKey& key) {
  std::optional<std::vector<comparisonLineKey>> order = movedLineOrder(*this, comparisonEditorOf(ui), key, delta);
  if (!order) return;
  // The old order is kept for undo while the new one is installed in the same step.
  std::vector<comparisonLineKey> before = std::exchange(lineOrder, std::move(*order));
  restartComparisonReplay(ui);
  ui.remember("Reorder lines", [this, &ui, before, after = lineOrder](bool undo) -> Status {
    lineOrder = undo ? before : after;
    restartComparisonReplay(ui);
    return {};
  });
}

void comparisonPage::restartComparisonReplay(UI& ui) {
  // Rebuilt at once: left empty, the shown replay would say there are no
  // traces until "Test replay" is pressed again.
  if (mode == 3) ui.replay.startRace(ui);
}

// --- line pickers -------------------------------------------------------------------

void comparisonPage::chooseComparisonDriver(UI& ui, const simulation::Strategy& current,
                                            std::function<Status(simulation::Strategy)> apply) {
  // Opened with no single-choice callback; choose is set below so the picker can open the AI
  // picker from inside it.
  ui.pick("Driver", "Each comparison card represents one driver and one CARP.",
          {{"Player · Automatic", "Run this CARP with the player's automatic gearbox."},
           {"Player · Manual", "Run this CARP with the player's manual gearbox."},
           {"AI driver…", "Choose one difficulty and AI profile for this CARP."}},
          {});
  // A weak reference so the closure stored on this prompt does not own it.
  std::weak_ptr<ui::prompt> self = ui.prompt;
  // driverPickerCurrent returns a 1-based option.
  ui.prompt->pick()->currentItem = driverPickerCurrent(current);
  ui.prompt->pick()->choose = [this, &ui, self, current, apply](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty()) return {};
    // Options 0 and 1 are the player's automatic and manual drivers; 2 opens the AI picker.
    if (chosen.front() < 2) return apply(pickedPlayerDriver(chosen.front(), current, manual));
    chooseComparisonAI(ui, current, apply);
    // Set after chooseComparisonAI has replaced ui.prompt, so closing the AI picker returns to
    // this one.
    ui.prompt->parent = self.lock();
    return {};
  };
}

void comparisonPage::chooseComparisonAI(UI& ui, const simulation::Strategy& current,
                                        std::function<Status(simulation::Strategy)> apply) {
  // Titles are built from choices.options before the options are moved into the shared list below.
  aiChoices choices = comparisonAIChoices(current, ai);
  std::vector<option> items;
  items.reserve(choices.options.size());
  for (std::size_t i = 0; i < choices.options.size(); ++i)
    items.push_back(
        {aiSummary(choices.options[i], ui.language()), aiProfileDetail(choices.profiles[i], ui.language())});
  auto strategies = std::make_shared<std::vector<simulation::Strategy>>(std::move(choices.options));
  ui.pick("AI driver…", "Choose one difficulty and AI profile for this CARP.", std::move(items),
          [strategies, apply = std::move(apply)](std::int64_t i) -> Status {
            // An index outside the option list is ignored; the same guard is used by every list
            // picker here.
            if (i < 0 || std::size_t(i) >= strategies->size()) return {};
            return apply((*strategies)[std::size_t(i)]);
          });
  // Stays 0 when no option matches the current driver.
  ui.prompt->pick()->currentItem = choices.current;
}

std::pair<std::string, std::function<void()>> comparisonPage::comparisonTransmissionToggle(UI& ui,
                                                                                           const comparisonLine& line) {
  const comparisonListing listing = comparisonListingOf(*this, comparisonEditorOf(ui));
  gearboxToggle t = comparisonGearboxToggle(linkedComparisonPlayer(*this, listing, line), line.driver, manual);
  // A linked card or a non-player driver gives an empty label and no action, so no button is
  // shown.
  if (!t.target) return {};
  return {t.label, [this, &ui, line, target = *t.target] {
            comparisonLine next = line;
            next.driver = target;
            // The button's action returns nothing, so a refused change is shown through ui.err.
            if (Status s = changeComparisonLine(ui, line, next); !s) ui.err(s.error());
          }};
}

void comparisonPage::changeCardCARP(UI& ui, const comparisonLine& line) {
  std::vector<library::Row> siblings;
  // Siblings are looked up only for a loose file (no archive entry) that has a vehicle ID.
  if (line.row.Source.Entry.empty() && !line.row.VehicleID.empty()) siblings = siblingDocuments(line.row);
  auto rows = std::make_shared<std::vector<library::Row>>(
      cardCARPChoices(line, comparisonRows(ui), ui.library.cat.Rows, siblings));
  const comparisonEditor ed = comparisonEditorOf(ui);
  std::vector<option> items;
  std::int64_t current = 0;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const library::Row& r = (*rows)[i];
    std::string title = entryName(r);
    // Configurations of the editor's group other than the editor row, and the editor row while
    // unsaved, get the car name appended so drafts and snapshots can be told apart.
    const bool variant = ed.open() && r.ID != ed.row.ID && ed.inGroup(r.ID);
    if (variant || (r.ID == ed.row.ID && ed.unsaved)) title += " · " + r.Car;
    items.push_back({title, r.Source.Display(ui.library.scanRoot)});
    // The first row with the line's ID is current, 1-based; 0 when the line's own configuration is
    // absent.
    if (current == 0 && r.ID == line.row.ID) current = std::int64_t(i) + 1;
  }
  ui.pick("Change CARP…", "Choose another CARP for this vehicle.", std::move(items),
          [this, &ui, rows, line](std::int64_t i) -> Status {
            if (i < 0 || std::size_t(i) >= rows->size()) return {};
            comparisonLine next = line;
            next.row = (*rows)[std::size_t(i)];
            return changeComparisonLine(ui, line, next);
          });
  ui.prompt->pick()->currentItem = current;
}

// Builds the menu from title, detail and action entries; a linked card loses "Change driver…" and
// a protected line loses "Remove line".
void comparisonPage::comparisonLineAction(UI& ui, const comparisonLine& line) {
  const comparisonListing listing = comparisonListingOf(*this, comparisonEditorOf(ui));
  const bool linked = linkedComparisonPlayer(*this, listing, line);
  const bool locked = protectedComparisonLine(*this, comparisonEditorOf(ui), listing, line);
  const comparisonLineKey key = line.key();
  struct entry {
    std::string_view title, detail;
    std::function<Status()> run;
  };
  std::vector<entry> entries;
  if (!linked)
    entries.push_back(
        {"Change driver…", "Switch between player and AI, or choose another AI profile.", [this, &ui, line] {
           chooseComparisonDriver(ui, line.driver, [this, &ui, line](simulation::Strategy d) {
             comparisonLine next = line;
             next.driver = std::move(d);
             return changeComparisonLine(ui, line, next);
           });
           return Status{};
         }});
  entries.push_back(
      {"Change CARP…", "Choose a different vehicle or TXT/ZRK configuration for this card.", [this, &ui, line] {
         chooseComparisonCARP(ui, "Change CARP…", [this, &ui, line](library::Row r) {
           comparisonLine next = line;
           next.row = std::move(r);
           return changeComparisonLine(ui, line, next);
         });
         return Status{};
       }});
  entries.push_back({"Line color", "Set the color for this line.", [this, &ui, key] {
                       choosePlotColor(ui, lineStyle(lineStyles, key).color, true, [this, &ui, key](Color c) {
                         updateLineStyle(ui, key, [c](comparisonLineStyle& s) { s.color = c; });
                       });
                       return Status{};
                     }});
  entries.push_back({"Line style", "Set the pattern for this line.", [this, &ui, key] {
                       chooseLinePattern(ui, key);
                       return Status{};
                     }});
  entries.push_back({"Line width…", "Choose the thickness of this line.", [this, &ui, key] {
                       chooseLineWidth(
                           ui,
                           [this, &ui, key](float width) {
                             updateLineStyle(ui, key, [width](comparisonLineStyle& s) { s.width = width; });
                           },
                           lineStyle(lineStyles, key).width);
                       return Status{};
                     }});
  entries.push_back({"Launch…", "Choose the launch conditions for this card.", [this, &ui, line] {
                       editComparisonLaunch(ui, line);
                       return Status{};
                     }});
  if (!locked)
    entries.push_back({"Remove line", "Remove only this card from the comparison.",
                       [this, &ui, line] { return changeComparisonLine(ui, line, comparisonLine{}); }});
  std::vector<option> items;
  // Actions are shared with the choose callback and stay index-aligned with items.
  auto actions = std::make_shared<std::vector<std::function<Status()>>>();
  for (entry& e : entries) {
    items.push_back({std::string(e.title), std::string(e.detail)});
    actions->push_back(std::move(e.run));
  }
  ui.pick(line.row.Car + " / " + entryName(line.row), ui.replay.replayMode(ui, line.driver), std::move(items), {});
  std::weak_ptr<ui::prompt> self = ui.prompt;
  // The guard keeps a stale or negative index from reaching the action list.
  ui.prompt->pick()->choose = [&ui, self, actions](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty() || chosen.front() < 0 || std::size_t(chosen.front()) >= actions->size()) return {};
    Status s = (*actions)[std::size_t(chosen.front())]();
    // A picker opened from the menu goes back to it.
    if (s && ui.prompt && !ui.prompt->parent) ui.prompt->parent = self.lock();
    return s;
  };
}

void comparisonPage::chooseLinePattern(UI& ui, const comparisonLineKey& key) {
  // Index 0, the empty pattern, is "Auto"; option i sets patterns[i].
  static constexpr std::array<std::string_view, 4> patterns = {"", "solid", "dashed", "dotted"};
  const std::string& current = lineStyle(lineStyles, key).pattern;
  ui.pick("Line style", "Set the pattern for this line.", {{"Auto", ""}, {"Solid", ""}, {"Dashed", ""}, {"Dotted", ""}},
          [this, &ui, key](std::int64_t i) -> Status {
            if (i < 0 || i >= 4) return {};
            updateLineStyle(ui, key,
                            [i](comparisonLineStyle& s) { s.pattern = std::string(patterns[std::size_t(i)]); });
            return {};
          });
  const auto at = std::find(patterns.begin(), patterns.end(), current);
  // Current is 1-based: "dashed" shows option 3; a pattern not among the four shows 0.
  ui.prompt->pick()->currentItem = at == patterns.end() ? 0 : std::int64_t(at - patterns.begin()) + 1;
}

void comparisonPage::editComparisonLaunch(UI& ui, const comparisonLine& line) {
  const comparisonLineKey key = line.key();
  // The form opens from the line's stored launch, with the test conditions' RPM for the handbrake
  // text.
  const launchFormFields fields = launchFormOf(lineStyle(lineStyles, key).launch, conditions.LaunchRPM);
  ui.askForm("Launch…", "Set how this card starts from rest.",
             {{"Launch", std::to_string(fields.choice)}, {"Handbrake target RPM", fields.rpm}},
             [this, &ui, key](const std::vector<std::string>& values) -> Status {
               Result<std::int64_t> launch = launchFromForm(values.at(0), values.at(1));
               // Any refusal gives the same translated message with 30000 as the limit.
               if (!launch) return fail(Error(fillFormat(ui.tr(kLaunchRPMFormat), {"30000"})));
               // Tracking starts only after the input parses, so a refusal records nothing; unlike
               // updateLineStyle, a launch changes the run, so it is stored under a model step and
               // recalculated.
               std::function<void()> done = trackComparison(ui, "Launch…");
               comparisonLineStyle style = lineStyle(lineStyles, key);
               style.launch = *launch;
               storeLineStyle(key, style);
               recalculateComparison(ui, false);
               done();
               return {};
             });
  // Set after askForm has made the prompt; the three choices follow the form's codes 0, 1 and 2.
  ui.prompt->form()->choices[0] = {{"Use test conditions", ""}, {"From idle", ""}, {"Handbrake launch", ""}};
}

void comparisonPage::chooseLineWidth(UI& ui, std::function<void(float)> apply, float current) {
  // The prompt starts from the current width cut to a whole number, e.g. 2.5 shows "2".
  ui.ask("Line width…", std::string(kLineWidthHint), std::to_string(std::int64_t(current)),
         [&ui, apply = std::move(apply)](std::string text) -> Status {
           Result<float> width = parseLineWidth(text);
           if (!width) return fail(Error(ui.tr(kLineWidthHint)));
           apply(*width);
           return {};
         });
}

// --- comparison pickers --------------------------------------------------------------

void comparisonPage::addComparisonCar(UI& ui) {
  // Opens the CARP picker, then the driver picker for the chosen row; the new line is an addition,
  // with no old line.
  setupComparison(ui);
  chooseComparisonCARP(ui, "Add car…", [this, &ui](library::Row r) -> Status {
    chooseComparisonDriver(ui, simulation::Strategy{}, [this, &ui, r](simulation::Strategy d) {
      return changeComparisonLine(ui, std::nullopt, comparisonLine{.row = r, .driver = std::move(d)});
    });
    return {};
  });
}

// Catalogue rows first, then compared rows the catalogue lacks, each ID once.
std::vector<library::Row> comparisonPage::comparisonCandidates(const UI& ui) const {
  std::vector<library::Row> out = ui.library.cat.Rows;
  std::set<std::string> ids;
  for (const library::Row& r : out) ids.insert(r.ID);
  for (const library::Row& r : comparisonRows(ui))
    if (ids.insert(r.ID).second) out.push_back(r);
  return out;
}

void comparisonPage::chooseComparisonCARP(UI& ui, std::string title, std::function<Status(library::Row)> apply) {
  // Only "Add car…" preselects the editor's vehicle and configuration; other titles pass an empty
  // row.
  const library::Row preferred = title == "Add car…" ? ui.editor.row : library::Row{};
  // The editor's two pickers: vehicles with their pictures, then the
  // configurations of the chosen one.
  ui.editor.pickVehicleFirst(ui, title, comparisonCandidates(ui), preferred.VehicleID,
                             [&ui, apply, preferredID = preferred.ID](vehicleGroup g) -> Status {
                               return ui.editor.pickCarpFirst(ui, g, preferredID, apply);
                             });
  // The picker's extra button opens a file instead of choosing from the library.
  ui.prompt->aux = "Open CARP…";
  ui.prompt->auxAction = [this, &ui, title, apply] {
    // The picker is closed before the file dialog opens.
    ui.prompt = nullptr;
    ui.chooseFile(false, "", "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*",
                  [this, &ui, title, apply](std::string path) { openComparisonCARP(ui, path, title, apply); });
  };
}

void comparisonPage::openComparisonCARP(UI& ui, const std::string& path, std::string title,
                                        std::function<Status(library::Row)> apply) {
  // The file is read inside ui.start's work; the returned function applies its rows.
  ui.start([&ui, path, title = std::move(title), apply = std::move(apply)](const Context&) -> workResult {
    Result<std::vector<library::Row>> rows = app::Rows(path, "");
    if (!rows) return {{}, rows.error()};
    // A file holding no configuration fails with its path.
    if (rows->empty()) return {{}, Error(fmt::format("no CARP files in {}", path))};
    return {[&ui, rows = std::move(*rows), title, apply] {
      // Rows enter the library before use, whether one is applied or picked.
      ui.library.insertRows(rows);
      // A single configuration is applied at once; several open a picker for the exact file.
      if (rows.size() == 1) {
        if (Status s = apply(rows.front()); !s) ui.err(s.error());
        return;
      }
      std::vector<option> items;
      for (const library::Row& r : rows) items.push_back({entryName(r), r.Car});
      ui.pick(title, "Select the exact TXT or ZRK file to simulate.", std::move(items),
              [rows, apply](std::int64_t i) -> Status {
                if (i < 0 || std::size_t(i) >= rows.size()) return {};
                return apply(rows[std::size_t(i)]);
              });
    }, std::nullopt};
  });
}

// The row's drivers, line styles and entry are removed under one "Remove car" step, then the run
// is recalculated.
Status comparisonPage::removeComparisonRow(UI& ui, const library::Row& row) {
  std::function<void()> done = trackComparison(ui, "Remove car");
  drivers.erase(row.ID);
  std::erase_if(lineStyles, [&](const auto& e) { return e.first.id == row.ID; });
  if (auto it = std::find_if(rows.begin(), rows.end(), [&](const library::Row& r) { return r.ID == row.ID; });
      it != rows.end())
    rows.erase(it);
  recalculateComparison(ui, false);
  // The analyzer's saved details and road entry for the row are dropped as well.
  std::erase_if(ui.analyzer.saved, [&](const reports::Detail& d) { return d.Row.ID == row.ID; });
  ui.analyzer.road.erase(row.ID);
  done();
  return {};
}

void comparisonPage::choosePlotColor(UI& ui, Color current, bool offerAuto, std::function<void(Color)> apply) {
  std::vector<option> items;
  for (const std::string& t : colorPickerTitles(offerAuto)) items.push_back({t, ""});
  items.back().detail = std::string(kCustomColorHint);
  // Offset of the palette in the items: with Auto, 0 is Auto, 1–8 the palette and 9 the custom
  // option; without it, 0–7 and 8.
  const std::size_t first = offerAuto ? 1 : 0;
  ui.pick("Line color", "Choose the color for this configuration.", std::move(items), {});
  std::weak_ptr<ui::prompt> self = ui.prompt;
  ui.prompt->pick()->currentItem = colorPickerCurrent(current, offerAuto);
  ui.prompt->pick()->choose = [&ui, self, current, offerAuto, first,
                               apply](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty()) return {};
    const std::size_t i = std::size_t(chosen.front());
    // "Auto" applies kNoColor.
    if (offerAuto && i == 0) {
      apply(kNoColor);
      return {};
    }
    if (i >= first && i < first + kLinePalette.size()) {
      apply(kLinePalette[i - first].color);
      return {};
    }
    // Any remaining index opens the custom prompt, prefilled from the current colour.
    ui.ask("Custom color…", std::string(kCustomColorHint), customColorText(current),
           [&ui, apply](std::string text) -> Status {
             Result<Color> c = parseCustomColor(text);
             if (!c) return fail(Error(ui.tr(kCustomColorHint)));
             apply(*c);
             return {};
           });
    // The custom prompt returns to this picker when closed.
    ui.prompt->parent = self.lock();
    return {};
  };
}

void comparisonPage::pickComparisonHistory(UI& ui) {
  // A failed refresh shows its error and opens no picker.
  if (Status s = ui.history.refreshHistory(ui); !s) {
    ui.err(s.error());
    return;
  }
  std::vector<option> items;
  for (const benchmark::HistoryEntry& e : ui.history.entries)
    items.push_back({e.Name.empty() ? ui.tr("Snapshot") : e.Name, historyDate(e) + historyCarsDetail(e)});
  // A copy, so a later refresh cannot change which session an index opens.
  auto entries = std::make_shared<std::vector<benchmark::HistoryEntry>>(ui.history.entries);
  ui.pick("Load test results", "Choose a history session. Your editor draft stays open.", std::move(items),
          [&ui, entries](std::int64_t i) -> Status {
            if (i < 0 || std::size_t(i) >= entries->size()) return {};
            ui.history.openHistory(ui, (*entries)[std::size_t(i)]);
            return {};
          });
}

// --- texts of a run -------------------------------------------------------------------

std::string comparisonPage::runSummary(const UI& ui, const benchmark::Record& r) const {
  // A run without a value shows its status text instead.
  if (!r.Run.Value) return r.Run.Status;
  return ui.resultText(r.Run.Unit, 3, *r.Run.Value) + " · " +
         fillFormat(ui.tr("Peak: %s"), {ui.speedText(1, r.Run.PeakKMH)});
}

void comparisonPage::showRunDetails(UI& ui, const benchmark::Record& r) {
  std::string text = runLabel(r) + "\n" + ui.replay.replayMode(ui, r.Job.Strategy) + " · " + runSummary(ui, r) + "\n" +
                     testDescription(ui, r.Job.Test, r.Job.Input.Conditions);
  // Shift points are listed only when the schedule parses; entry i is the shift from gear i+1 to
  // i+2, so the first is 1 → 2.
  if (Result<std::vector<int>> rpm = r.Run.ShiftRPM.RPM(); rpm)
    for (std::size_t i = 0; i < rpm->size(); ++i)
      text += "\n" + fillFormat(ui.tr("Gear %d → %d (RPM)"), {std::to_string(i + 1), std::to_string(i + 2)}) + ": " +
              std::to_string((*rpm)[i]);
  // Diagnostics follow after one blank line.
  if (!r.Run.Diagnostics.empty()) {
    text += "\n";
    for (const std::string& d : r.Run.Diagnostics) text += "\n" + d;
  }
  ui.info("Details", text);
}

}  // namespace kelmor::ui
