// The comparison's steps and prompts: a line changed, added or removed with
// its undo step, the transmission mode, line styles and launches, the
// driver, AI, CARP, colour, width, test and history pickers, and the texts
// of one run.
#include "ui/comparison/page.h"

#include "base/number.h"
#include "base/text.h"
#include "simulation/validate.h"
#include "ui/comparison/editing.h"
#include "ui/aidriver/settings.h"
#include "ui/comparison/pickers.h"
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

void UI::installComparison(comparisonModel next) {
  dropComparisonRun(comparison);
  // Colours already handed out stay with their lines.
  next.stableColors = std::move(comparison.stableColors);
  comparison.state() = std::move(next);
  comparison.clearVisible();
}

Status UI::changeComparisonLine(const std::optional<comparisonLine>& old, const comparisonLine& next) {
  // Worked out on a copy first: a refusal changes nothing and records
  // nothing, and the step's title depends on what the change turns out to be.
  comparisonModel trial = comparison.snapshot();
  Result<lineChangeKind> kind = ui::changeComparisonLine(trial, comparisonEditorOf(), old, next);
  if (!kind) return fail(Error(tr(kind.error().message())));
  if (*kind == lineChangeKind::none) return {};
  std::function<void()> done =
      trackComparison(*kind == lineChangeKind::handedOver ? "Change CARP…" : "Change comparison line");
  installComparison(std::move(trial));
  recalculateComparison(false);
  done();
  return {};
}

void UI::setComparisonMode(std::int64_t mode) {
  if (comparison.visibleSet &&
      std::none_of(comparison.shown.begin(), comparison.shown.end(), [](const auto& e) { return e.second; }))
    comparison.clearVisible();
  comparison.lines.clear();
  std::function<void()> done = trackComparison("Transmission mode");
  if (!setPlayerMode(comparison, mode)) return;
  recalculateComparison(false);
  done();
}

void UI::setComparisonConditions(std::int64_t workers, const simulation::Conditions& conditions) {
  std::function<void()> done = trackComparison("Test conditions");
  comparison.conditions = conditions;
  comparison.workers = workers;
  recalculateComparison(false);
  done();
}

void UI::storeLineStyle(const comparisonLineKey& key, const comparisonLineStyle& style) {
  if (style.zero())
    comparison.lineStyles.erase(key);
  else
    comparison.lineStyles[key] = style;
}

void UI::updateLineStyle(const comparisonLineKey& key, const std::function<void(comparisonLineStyle&)>& change) {
  const comparisonLineStyle before = lineStyle(comparison.lineStyles, key);
  comparisonLineStyle after = before;
  change(after);
  if (after == before) return;
  storeLineStyle(key, after);
  remember("Line style", [this, key, before, after](bool undo) -> Status {
    storeLineStyle(key, undo ? before : after);
    return {};
  });
}

void UI::moveComparisonLine(std::int64_t delta, const comparisonLineKey& key) {
  std::optional<std::vector<comparisonLineKey>> order = movedLineOrder(comparison, comparisonEditorOf(), key, delta);
  if (!order) return;
  std::vector<comparisonLineKey> before = std::exchange(comparison.lineOrder, std::move(*order));
  restartComparisonReplay();
  remember("Reorder lines", [this, before, after = comparison.lineOrder](bool undo) -> Status {
    comparison.lineOrder = undo ? before : after;
    restartComparisonReplay();
    return {};
  });
}

void UI::restartComparisonReplay() {
  // Rebuilt at once: left empty, the shown replay would say there are no
  // traces until "Test replay" is pressed again.
  if (comparison.mode == 3) replay.startRace(*this);
}

// --- line pickers -------------------------------------------------------------------

void UI::chooseComparisonDriver(const simulation::Strategy& current, std::function<Status(simulation::Strategy)> apply) {
  pick("Driver", "Each comparison card represents one driver and one CARP.",
       {{"Player · Automatic", "Run this CARP with the player's automatic gearbox."},
        {"Player · Manual", "Run this CARP with the player's manual gearbox."},
        {"AI driver…", "Choose one difficulty and AI profile for this CARP."}},
       {});
  std::weak_ptr<ui::prompt> self = prompt;
  prompt->pick()->currentItem = driverPickerCurrent(current);
  prompt->pick()->choose = [this, self, current, apply](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty()) return {};
    if (chosen.front() < 2) return apply(pickedPlayerDriver(chosen.front(), current, comparison.manual));
    chooseComparisonAI(current, apply);
    prompt->parent = self.lock();
    return {};
  };
}

void UI::chooseComparisonAI(const simulation::Strategy& current, std::function<Status(simulation::Strategy)> apply) {
  aiChoices choices = comparisonAIChoices(current, comparison.ai);
  std::vector<option> items;
  items.reserve(choices.options.size());
  for (std::size_t i = 0; i < choices.options.size(); ++i)
    items.push_back({aiSummary(choices.options[i], language()), aiProfileDetail(choices.profiles[i], language())});
  auto strategies = std::make_shared<std::vector<simulation::Strategy>>(std::move(choices.options));
  pick("AI driver…", "Choose one difficulty and AI profile for this CARP.", std::move(items),
       [strategies, apply = std::move(apply)](std::int64_t i) -> Status {
         if (i < 0 || std::size_t(i) >= strategies->size()) return {};
         return apply((*strategies)[std::size_t(i)]);
       });
  prompt->pick()->currentItem = choices.current;
}

std::pair<std::string, std::function<void()>> UI::comparisonTransmissionToggle(const comparisonLine& line) {
  const comparisonListing listing = comparisonListingOf(comparison, comparisonEditorOf());
  gearboxToggle t = comparisonGearboxToggle(linkedComparisonPlayer(comparison, listing, line), line.driver,
                                            comparison.manual);
  if (!t.target) return {};
  return {t.label, [this, line, target = *t.target] {
            comparisonLine next = line;
            next.driver = target;
            if (Status s = changeComparisonLine(line, next); !s) err(s.error());
          }};
}

void UI::changeCardCARP(const comparisonLine& line) {
  std::vector<library::Row> siblings;
  if (line.row.Source.Entry.empty() && !line.row.VehicleID.empty()) siblings = siblingDocuments(line.row);
  auto rows = std::make_shared<std::vector<library::Row>>(
      cardCARPChoices(line, comparisonRows(), library.cat.Rows, siblings));
  const comparisonEditor ed = comparisonEditorOf();
  std::vector<option> items;
  std::int64_t current = 0;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const library::Row& r = (*rows)[i];
    std::string title = entryName(r);
    const bool variant = ed.open() && r.ID != ed.row.ID && ed.inGroup(r.ID);
    if (variant || (r.ID == ed.row.ID && ed.unsaved)) title += " · " + r.Car;
    items.push_back({title, r.Source.Display(library.scanRoot)});
    if (current == 0 && r.ID == line.row.ID) current = std::int64_t(i) + 1;
  }
  pick("Change CARP…", "Choose another CARP for this vehicle.", std::move(items),
       [this, rows, line](std::int64_t i) -> Status {
         if (i < 0 || std::size_t(i) >= rows->size()) return {};
         comparisonLine next = line;
         next.row = (*rows)[std::size_t(i)];
         return changeComparisonLine(line, next);
       });
  prompt->pick()->currentItem = current;
}

void UI::comparisonLineAction(const comparisonLine& line) {
  const comparisonListing listing = comparisonListingOf(comparison, comparisonEditorOf());
  const bool linked = linkedComparisonPlayer(comparison, listing, line);
  const bool locked = protectedComparisonLine(comparison, comparisonEditorOf(), listing, line);
  const comparisonLineKey key = line.key();
  struct entry {
    std::string_view title, detail;
    std::function<Status()> run;
  };
  std::vector<entry> entries;
  if (!linked)
    entries.push_back({"Change driver…", "Switch between player and AI, or choose another AI profile.", [this, line] {
                         chooseComparisonDriver(line.driver, [this, line](simulation::Strategy d) {
                           comparisonLine next = line;
                           next.driver = std::move(d);
                           return changeComparisonLine(line, next);
                         });
                         return Status{};
                       }});
  entries.push_back({"Change CARP…", "Choose a different vehicle or TXT/ZRK configuration for this card.", [this, line] {
                       chooseComparisonCARP("Change CARP…", [this, line](library::Row r) {
                         comparisonLine next = line;
                         next.row = std::move(r);
                         return changeComparisonLine(line, next);
                       });
                       return Status{};
                     }});
  entries.push_back({"Line color", "Set the color for this line.", [this, key] {
                       choosePlotColor(lineStyle(comparison.lineStyles, key).color, true, [this, key](Color c) {
                         updateLineStyle(key, [c](comparisonLineStyle& s) { s.color = c; });
                       });
                       return Status{};
                     }});
  entries.push_back({"Line style", "Set the pattern for this line.", [this, key] {
                       chooseLinePattern(key);
                       return Status{};
                     }});
  entries.push_back({"Line width…", "Choose the thickness of this line.", [this, key] {
                       chooseLineWidth(
                           [this, key](float width) {
                             updateLineStyle(key, [width](comparisonLineStyle& s) { s.width = width; });
                           },
                           lineStyle(comparison.lineStyles, key).width);
                       return Status{};
                     }});
  entries.push_back({"Launch…", "Choose the launch conditions for this card.", [this, line] {
                       editComparisonLaunch(line);
                       return Status{};
                     }});
  if (!locked)
    entries.push_back({"Remove line", "Remove only this card from the comparison.", [this, line] {
                         return changeComparisonLine(line, comparisonLine{});
                       }});
  std::vector<option> items;
  auto actions = std::make_shared<std::vector<std::function<Status()>>>();
  for (entry& e : entries) {
    items.push_back({std::string(e.title), std::string(e.detail)});
    actions->push_back(std::move(e.run));
  }
  pick(line.row.Car + " / " + entryName(line.row), replay.replayMode(*this, line.driver), std::move(items), {});
  std::weak_ptr<ui::prompt> self = prompt;
  prompt->pick()->choose = [this, self, actions](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty() || chosen.front() < 0 || std::size_t(chosen.front()) >= actions->size()) return {};
    Status s = (*actions)[std::size_t(chosen.front())]();
    // A picker opened from the menu goes back to it.
    if (s && prompt && !prompt->parent) prompt->parent = self.lock();
    return s;
  };
}

void UI::chooseLinePattern(const comparisonLineKey& key) {
  static constexpr std::array<std::string_view, 4> patterns = {"", "solid", "dashed", "dotted"};
  const std::string& current = lineStyle(comparison.lineStyles, key).pattern;
  pick("Line style", "Set the pattern for this line.", {{"Auto", ""}, {"Solid", ""}, {"Dashed", ""}, {"Dotted", ""}},
       [this, key](std::int64_t i) -> Status {
         if (i < 0 || i >= 4) return {};
         updateLineStyle(key, [i](comparisonLineStyle& s) { s.pattern = std::string(patterns[std::size_t(i)]); });
         return {};
       });
  const auto at = std::find(patterns.begin(), patterns.end(), current);
  prompt->pick()->currentItem = at == patterns.end() ? 0 : std::int64_t(at - patterns.begin()) + 1;
}

void UI::editComparisonLaunch(const comparisonLine& line) {
  const comparisonLineKey key = line.key();
  const launchFormFields fields = launchFormOf(lineStyle(comparison.lineStyles, key).launch, comparison.conditions.LaunchRPM);
  askForm("Launch…", "Set how this card starts from rest.",
          {{"Launch", std::to_string(fields.choice)}, {"Handbrake target RPM", fields.rpm}},
          [this, key](const std::vector<std::string>& values) -> Status {
            Result<std::int64_t> launch = launchFromForm(values.at(0), values.at(1));
            if (!launch) return fail(Error(fillFormat(tr(kLaunchRPMFormat), {"30000"})));
            std::function<void()> done = trackComparison("Launch…");
            comparisonLineStyle style = lineStyle(comparison.lineStyles, key);
            style.launch = *launch;
            storeLineStyle(key, style);
            recalculateComparison(false);
            done();
            return {};
          });
  prompt->form()->choices[0] = {{"Use test conditions", ""}, {"From idle", ""}, {"Handbrake launch", ""}};
}

void UI::chooseLineWidth(std::function<void(float)> apply, float current) {
  ask("Line width…", std::string(kLineWidthHint), std::to_string(std::int64_t(current)),
      [this, apply = std::move(apply)](std::string text) -> Status {
        Result<float> width = parseLineWidth(text);
        if (!width) return fail(Error(tr(kLineWidthHint)));
        apply(*width);
        return {};
      });
}

// --- comparison pickers --------------------------------------------------------------

void UI::addComparisonCar() {
  setupComparison();
  chooseComparisonCARP("Add car…", [this](library::Row r) -> Status {
    chooseComparisonDriver(simulation::Strategy{}, [this, r](simulation::Strategy d) {
      return changeComparisonLine(std::nullopt, comparisonLine{.row = r, .driver = std::move(d)});
    });
    return {};
  });
}

std::vector<library::Row> UI::comparisonCandidates() const {
  std::vector<library::Row> out = library.cat.Rows;
  std::set<std::string> ids;
  for (const library::Row& r : out) ids.insert(r.ID);
  for (const library::Row& r : comparisonRows())
    if (ids.insert(r.ID).second) out.push_back(r);
  return out;
}

void UI::chooseComparisonCARP(std::string title, std::function<Status(library::Row)> apply) {
  const library::Row preferred = title == "Add car…" ? editor.row : library::Row{};
  // The editor's two pickers: vehicles with their pictures, then the
  // configurations of the chosen one.
  editor.pickVehicleFirst(*this, title, comparisonCandidates(), preferred.VehicleID,
                          [this, apply, preferredID = preferred.ID](vehicleGroup g) -> Status {
                            return editor.pickCarpFirst(*this, g, preferredID, apply);
                          });
  prompt->aux = "Open CARP…";
  prompt->auxAction = [this, title, apply] {
    prompt = nullptr;
    chooseFile(false, "", "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*",
               [this, title, apply](std::string path) { openComparisonCARP(path, title, apply); });
  };
}

void UI::openComparisonCARP(const std::string& path, std::string title, std::function<Status(library::Row)> apply) {
  start([this, path, title = std::move(title), apply = std::move(apply)](const Context&) -> workResult {
    Result<std::vector<library::Row>> rows = app::Rows(path, "");
    if (!rows) return {{}, rows.error()};
    if (rows->empty()) return {{}, Error(fmt::format("no CARP files in {}", path))};
    return {[this, rows = std::move(*rows), title, apply] {
      insertRows(rows);
      if (rows.size() == 1) {
        if (Status s = apply(rows.front()); !s) err(s.error());
        return;
      }
      std::vector<option> items;
      for (const library::Row& r : rows) items.push_back({entryName(r), r.Car});
      pick(title, "Select the exact TXT or ZRK file to simulate.", std::move(items),
           [rows, apply](std::int64_t i) -> Status {
             if (i < 0 || std::size_t(i) >= rows.size()) return {};
             return apply(rows[std::size_t(i)]);
           });
    }, std::nullopt};
  });
}

Status UI::removeComparisonRow(const library::Row& row) {
  std::function<void()> done = trackComparison("Remove car");
  comparison.drivers.erase(row.ID);
  std::erase_if(comparison.lineStyles, [&](const auto& e) { return e.first.id == row.ID; });
  if (auto it = std::find_if(comparison.rows.begin(), comparison.rows.end(),
                             [&](const library::Row& r) { return r.ID == row.ID; });
      it != comparison.rows.end())
    comparison.rows.erase(it);
  recalculateComparison(false);
  std::erase_if(analyzer.saved, [&](const reports::Detail& d) { return d.Row.ID == row.ID; });
  analyzer.road.erase(row.ID);
  done();
  return {};
}

void UI::choosePlotColor(Color current, bool offerAuto, std::function<void(Color)> apply) {
  std::vector<option> items;
  for (const std::string& t : colorPickerTitles(offerAuto)) items.push_back({t, ""});
  items.back().detail = std::string(kCustomColorHint);
  const std::size_t first = offerAuto ? 1 : 0;
  pick("Line color", "Choose the color for this configuration.", std::move(items), {});
  std::weak_ptr<ui::prompt> self = prompt;
  prompt->pick()->currentItem = colorPickerCurrent(current, offerAuto);
  prompt->pick()->choose = [this, self, current, offerAuto, first, apply](const std::vector<std::int64_t>& chosen) -> Status {
    if (chosen.empty()) return {};
    const std::size_t i = std::size_t(chosen.front());
    if (offerAuto && i == 0) {
      apply(kNoColor);
      return {};
    }
    if (i >= first && i < first + kLinePalette.size()) {
      apply(kLinePalette[i - first].color);
      return {};
    }
    ask("Custom color…", std::string(kCustomColorHint), customColorText(current), [this, apply](std::string text) -> Status {
      Result<Color> c = parseCustomColor(text);
      if (!c) return fail(Error(tr(kCustomColorHint)));
      apply(*c);
      return {};
    });
    prompt->parent = self.lock();
    return {};
  };
}

void UI::pickComparisonHistory() {
  if (Status s = refreshHistory(); !s) {
    err(s.error());
    return;
  }
  std::vector<option> items;
  for (const benchmark::HistoryEntry& e : history.entries)
    items.push_back({e.Name.empty() ? tr("Snapshot") : e.Name, historyDate(e) + historyCarsDetail(e)});
  auto entries = std::make_shared<std::vector<benchmark::HistoryEntry>>(history.entries);
  pick("Load test results", "Choose a history session. Your editor draft stays open.", std::move(items),
       [this, entries](std::int64_t i) -> Status {
         if (i < 0 || std::size_t(i) >= entries->size()) return {};
         openHistory((*entries)[std::size_t(i)]);
         return {};
       });
}

// --- texts of a run -------------------------------------------------------------------

std::string UI::runSummary(const benchmark::Record& r) const {
  if (!r.Run.Value) return r.Run.Status;
  return resultText(r.Run.Unit, 3, *r.Run.Value) + " · " +
         fillFormat(tr("Peak: %s"), {speedText(1, r.Run.PeakKMH)});
}

void UI::showRunDetails(const benchmark::Record& r) {
  std::string text = runLabel(r) + "\n" + replay.replayMode(*this, r.Job.Strategy) + " · " + runSummary(r) + "\n" +
                     testDescription(r.Job.Test, r.Job.Input.Conditions);
  if (Result<std::vector<int>> rpm = r.Run.ShiftRPM.RPM(); rpm)
    for (std::size_t i = 0; i < rpm->size(); ++i)
      text += "\n" + fillFormat(tr("Gear %d → %d (RPM)"), {std::to_string(i + 1), std::to_string(i + 2)}) + ": " +
              std::to_string((*rpm)[i]);
  if (!r.Run.Diagnostics.empty()) {
    text += "\n";
    for (const std::string& d : r.Run.Diagnostics) text += "\n" + d;
  }
  info("Details", text);
}

}  // namespace kelmor::ui
