// The body of the Vehicle Editor below its header: the pane switch and the
// Parameters pane, which lists every editable value of the draft in
// collapsible groups, with the toolbar actions that work on the whole draft
// (filter, torque scaling, validation, grouping, the gearbox copy and the
// save of a paired CARP draft).
//
// The field list comes from the page's fieldListCache and is only rebuilt
// when a document's revision or the question changes, so the draft is read
// here through const references: a mutable access would renew its revision.
#include "ui/editor/page.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"
#include "ui/editor/parameter_help.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "vehicle/conversions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace kelmor::ui {

// Without a document, only the start hint and a designer button are drawn. Otherwise the pane
// buttons choose which of the three bodies fills the space 39 px below the header.
void editorPage::drawEditor(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const int y0 = editorHeader(ui, screen, x, y, w);
  // std::as_const keeps this check on the const overload of the draft.
  if (std::as_const(doc).IsEmpty()) {
    ui.label(screen, "Choose a vehicle or open a CAR.VIV or CARP file to start editing.", x, y0 + 9, w, themeMuted,
             ui.face);
    ui.buttonHint(screen, "CARP Designer", "", x, y0 + 43, 184, true, [this, &ui] { openCARPDesigner(ui, true); });
    return;
  }
  static constexpr std::array<std::string_view, 3> panes = {"Parameters", "Analyzer", "CARP Designer"};
  // The loop index is both the button's position, 137 px apart, and the value stored in pane. Any
  // pane value other than 1 or 2 falls to the Parameters branch.
  for (int i = 0; i < 3; ++i)
    ui.buttonHint(screen, panes[static_cast<std::size_t>(i)], "", x + 137 * i, y0, 131, pane == i, [this, &ui, i] {
      pane = i;
      ui.gotoTab(tabEditor);
    });
  // The diagnostics button appears only when the open row carries an issue text.
  if (!row.Issue.empty())
    ui.buttonHint(screen, "CARP diagnostics", "View CARP diagnostics", x + 411, y0, 153, false,
                  [this, &ui] { showDiagnostics(ui, row, row.Issue); });
  if (pane == 1) {
    ui.analyzer.draw(ui, screen, x, y0 + 39, w);
  } else if (pane == 2) {
    drawDesigner(ui, screen, x, y0 + 39, w);
  } else {
    drawParameters(ui, screen, x, y0 + 39, w);
  }
}

namespace {

// Where a group stands in the list; groups the list does not know follow "AI".
int groupRank(std::string_view group) {
  // A linear search of nine names. A group not in the list gets rank 9, after all of them; for
  // example "Limits" ranks 5 and "Other" ranks 9.
  static constexpr std::array<std::string_view, 9> order = {
      "Identity / mass", "Engine", "Transmission", "Manual transmission", "Automatic transmission",
      "Limits", "Drive / brakes", "Chassis / assists", "AI"};
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == group) return static_cast<int>(i);
  return static_cast<int>(order.size());
}

// One line of the list: a group header (group set) or a field.
struct fieldRow {
  std::string group;                      // set: a header
  const vehicle::Field* field = nullptr;  // else the field, owned by the cached list
  std::size_t count = 0;                  // a header's number of fields, shown or not
};

// Buckets the fields by group in order of each group's first appearance, then stable-sorts the
// buckets by rank. Groups of equal rank, such as all unknown ones, therefore keep their appearance
// order, and fields keep list order inside a group. Each group yields a header row, followed by
// its fields only when forced or open.
std::vector<fieldRow> listRows(const std::vector<vehicle::Field>& fields, bool forced,
                               const std::set<std::string>& openGroups) {
  std::vector<std::pair<std::string, std::vector<const vehicle::Field*>>> groups;
  for (const vehicle::Field& f : fields) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == f.Group; });
    // Appending keeps the buckets in first-appearance order, which the stable sort then preserves
    // among equal ranks.
    if (it == groups.end()) it = groups.insert(groups.end(), {f.Group, {}});
    // The rows point into fields, so they are valid only while that vector is unchanged; here it
    // is the page's cached list, read within one frame.
    it->second.push_back(&f);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return groupRank(a.first) < groupRank(b.first); });
  std::vector<fieldRow> rows;
  for (const auto& [name, members] : groups) {
    // The count is the full membership, so a closed group still shows how many fields it hides.
    rows.push_back({name, nullptr, members.size()});
    if (forced || openGroups.contains(name))
      for (const vehicle::Field* f : members) rows.push_back({"", f, 0});
  }
  return rows;
}

inline constexpr std::string_view kUnusedByZRKHint =
    "The stock AI acceleration table is used by Legacy TXT. ZRK calculates AI drive from the engine and gears.";

}  // namespace

// Lays out two toolbar lines, an optional legend, a header line and a scrolling list of 31 px
// rows. In overrides mode the value area splits into a TXT column and a ZRK column.
void editorPage::drawParameters(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const vehicle::Document& draft = doc;
  const bool zrk = draft.ZRK() != nullptr;
  // overridesOnly alone still forces groups open and filters the list, but the two-column layout
  // needs a ZRK draft.
  const bool overridesMode = overridesOnly && zrk;

  // Toolbars.
  ui.buttonHint(screen, "Convert…", "", x, y, 88, false, [this, &ui] { convertDraft(ui); });
  ui.buttonHint(screen, "Find parameter…", "", x + 95, y, 118, false, [this, &ui] { filterPrompt(ui); });
  ui.buttonHint(screen, "Scale torque…", "", x + 220, y, 119, false, [this, &ui] { scaleTorquePrompt(ui); });
  ui.buttonHint(screen, "Validate", "", x + 346, y, 90, false, [this, &ui] { validateDraft(ui); });
  ui.buttonHint(screen, "Blend torque…", "", x + 443, y, 111, false, [this, &ui] { blendDraft(ui); });
  if (zrk) ui.buttonHint(screen, "Resample RPM…", "", x + 561, y, 114, false, [this, &ui] { editTorqueInterval(ui); });
  const bool byParameter = ui.project.ParametersByField;
  // Builds one callback per grouping button. On failure the error is shown and scroll and open
  // groups stay, because setParameterGrouping returns before resetting them.
  const auto grouping = [this, &ui](bool value) {
    return [this, &ui, value] {
      if (Status s = setParameterGrouping(ui, value); !s) ui.err(s.error());
    };
  };
  ui.buttonHint(screen, "By parameter", "", x, y + 38, 127, byParameter, grouping(true));
  ui.buttonHint(screen, "By gear", "", x + 134, y + 38, 104, !byParameter, grouping(false));
  ui.buttonHint(screen, "Copy gearbox…", "", x + 245, y + 38, 149, false, [this, &ui] { chooseGearboxCopy(ui); });
  ui.buttonHint(screen, "Curves…", "", x + 402, y + 38, 106, false, [this, &ui] { chooseParameterCurve(ui); });
  if (zrk && pairedDirty(ui)) {
    std::function<void()> save;
    // While another job runs, the button is drawn with an empty action.
    if (!ui.busy()) save = [this, &ui] { savePairedTXT(ui); };
    ui.buttonHint(screen, "Save paired TXT", "Paired TXT has unsaved changes", x + w - 155, y + 38, 155, false,
                  std::move(save));
  }

  // Legend and the header line.
  int yH = y + 76;
  // The legend takes one small line, which pushes the header line down by 19 px.
  if (zrk && !overridesMode) {
    ui.label(screen, "Blue: inherited from TXT · purple: ZRK override · gray: unused by ZRK", x, y + 76, w, themeMuted,
             ui.small);
    yH = y + 95;
  }
  // f is where the value column starts, and e, in overrides mode, where the ZRK column starts. For
  // example, w = 1000 gives f = 400 and e = (1000 + 400 − 217) / 2 = 591, so TXT spans 400 to 591
  // and ZRK starts at 591.
  int f = w / 2, e = 0;
  if (overridesMode) {
    f = 2 * w / 5;
    e = (w + f - 217) / 2;
    ui.label(screen, "ZRK overrides only", x, yH, f, themeMuted, ui.small);
    ui.label(screen, "TXT", x + f + 4, yH, e - f - 7, themeBlue, ui.small);
    ui.label(screen, "ZRK", x + e + 4, yH, w - e - 7, themePurple, ui.small);
  } else {
    std::string head = ui.tr("All groups");
    if (!fieldFilter.empty()) head += " · search: " + fieldFilter;
    head += " / " + ui.tr("Click a value to edit");
    ui.labelRaw(screen, head, x, yH, w, themeMuted, ui.small);
  }

  // The fields and the list's rows.
  const std::string words = toLower(trimSpace(fieldFilter));
  // A reference into the page's field cache, which is rebuilt only when a revision or the query
  // changes.
  const std::vector<vehicle::Field>& fields = visibleFields(ui, words);
  if (overridesOnly && fields.empty()) ui.label(screen, "No ZRK overrides", x, yH + 28, w, themeMuted, ui.small);
  // A search or the overrides view expands every group and hides the toggle, so a match cannot sit
  // inside a closed group.
  const bool forced = overridesOnly || !words.empty();
  const std::vector<fieldRow> rows = listRows(fields, forced, openGroups);

  // The number of rows that fit between the list top and 62 px above the window bottom. For
  // example, ui.h = 800 and yH = 176 give (800 − 176 − 62) / 31 = 18.
  const std::int64_t n = (ui.h - yH - 62) / 31;
  if (n <= 0) return;
  const auto total = static_cast<std::int64_t>(rows.size());
  // Clamped every frame so that a list shortened by filtering or collapsing never leaves the view
  // past its end; when total ≤ n, scroll becomes 0.
  ui.scroll = std::clamp<std::int64_t>(ui.scroll, 0, std::max<std::int64_t>(0, total - n));
  const int yL = yH + 22;
  ui.drawListScrollbar(screen, x, yL, w, static_cast<int>(31 * n), 12, total, n, &ui.scroll);

  // The paired text of the overridden records, looked up once a frame.
  std::optional<pairedSlot> paired;
  // The paired slot is resolved once per frame, not once per row.
  if (overridesMode) paired = pairedEditorSlot(ui);

  for (std::int64_t k = ui.scroll; k < ui.scroll + n && k < total; ++k) {
    const fieldRow& r = rows[static_cast<std::size_t>(k)];
    const int yk = yL + static_cast<int>(31 * (k - ui.scroll));
    if (r.field == nullptr) {
      screen.fillRect(x, yk, w, 30, themePanel);
      // A minus sign marks an open group and a plus a closed one.
      if (!forced) ui.labelRaw(screen, openGroups.contains(r.group) ? "\u2212" : "+", x + 8, yk + 4, 20, themeAccent, ui.face);
      ui.labelRaw(screen, ui.tr(r.group) + " (" + std::to_string(r.count) + ")", x + 30, yk + 4, w - 38, themeText,
                  ui.face);
      if (!forced)
        ui.addHit(engine::Rect{x, yk, x + w, yk + 30}, [this, group = r.group] {
          if (!openGroups.erase(group)) openGroups.insert(group);
        });
      continue;
    }
    const vehicle::Field& field = *r.field;
    screen.fillRect(x, yk, w, 30, k % 2 == 0 ? themeHeader : themePanel);
    Color labelColour = themeText, valueColour = themeAccent;
    std::string text = gearLabelText(field.Label, ui.language());
    bool overridden = false;
    std::string record;
    // Only TXT-prefixed keys get the source tag and its colour. The rest of the key is the record
    // number as text, kept for the override lookups below.
    if (field.Key.starts_with(kTxtPrefix)) {
      record = field.Key.substr(kTxtPrefix.size());
      overridden = overriddenField(draft, record);
      text = (overridden ? "ZRK · " : "TXT · ") + gearLabelText(field.Label, ui.language());
      labelColour = valueColour = overridden ? themePurple : themeBlue;
      // Gray applies only when the record is not overridden, so an override keeps its purple even
      // when ZRK ignores the record.
      if (ignoredByZRK(record)) {
        text = ui.tr("Unused by ZRK") + " · " + text;
        if (!overridden) labelColour = valueColour = themeSubtle;
        ui.hoverHelp(x, yk, w, 30, ui.tr(kUnusedByZRKHint));
      }
    }
    ui.labelRaw(screen, text, x + 29, yk + 6, f - 33, labelColour, ui.small);
    const bool curve = curveField(field.Key);
    // edge is the right end of the clickable value area. It leaves 118 px when a Graph button or
    // the override columns need room, otherwise 48 px for the help button; a Use TXT button takes
    // another 99 px.
    int edge = overridesMode || curve ? w - 118 : w - 48;
    if (curve)
      ui.buttonHint(screen, "Graph…", "", x + edge + 3, yk + 1, 65, false,
                    [this, &ui, key = field.Key] { editShownField(ui, key, true); });
    if (overridden) {
      ui.buttonHint(screen, "Use TXT", "Use the paired TXT value again.", x + edge - 96, yk + 1, 94, false,
                    [this, &ui, record] {
                      if (Status s = clearZRKOverride(ui, record); !s) ui.err(s.error());
                    });
      edge -= 99;
    }
    // The click passes only the key; editShownField finds the field again when it happens.
    ui.addHit(engine::Rect{x, yk, x + edge, yk + 30}, [this, &ui, key = field.Key] { editShownField(ui, key, false); });
    int t = f, copyFrom = x;
    if (!overridesMode) {
      ui.labelRaw(screen, fieldSummary(draft, field, ui.language()), x + f + 4, yk + 6, edge - f - 7, valueColour,
                  ui.small);
    } else {
      // txt stays empty when there is no paired TXT document or the record key is not numeric, so
      // the TXT column then shows an empty summary and registers nothing to copy.
      std::vector<double> txt;
      if (paired && paired->doc != nullptr && paired->doc->TXT() != nullptr)
        if (std::optional<std::int64_t> number = recordOf(record)) txt = paired->doc->TXT()->Get(*number);
      // A copy carrying the paired values lets overrideValueSummary format the TXT side the same
      // way as the ZRK side.
      vehicle::Field shown = field;
      shown.Values = txt;
      ui.labelRaw(screen, overrideValueSummary(draft, shown, ui.language()), x + f + 4, yk + 6, e - f - 7, themeBlue,
                  ui.small);
      ui.addHit(engine::Rect{x + f, yk, x + e, yk + 30},
                [this, &ui, txt, field] { showOverrideComparison(ui, txt, field); });
      ui.hoverHelp(x + f, yk, e - f, 30, ui.tr("Compare TXT and ZRK values"));
      // Each entry ties a screen rectangle to the values that Ctrl+C copies there. The TXT column
      // gets its own entry so that it copies the TXT values, not the ZRK ones.
      if (!txt.empty()) parameterValues.push_back({Rect{x + f, yk, x + e, yk + 30}, txt});
      ui.labelRaw(screen, overrideValueSummary(draft, field, ui.language()), x + e + 4, yk + 6, edge - e - 7,
                  valueColour, ui.small);
      // In overrides mode the hover hint and the copy area of the field's own values start at the
      // ZRK column.
      t = e;
      copyFrom = x + e;
    }
    if (!field.Values.empty()) {
      parameterValues.push_back({Rect{copyFrom, yk, x + edge, yk + 30}, field.Values});
      ui.hoverHelp(x + t, yk, edge - t, 30, ui.tr("Ctrl+C copies the parameter values."));
    }
    ui.buttonHint(screen, "?", "About this parameter", x + w - 44, yk + 1, 28, false, [this, &ui, key = field.Key] {
      // The field is looked up again when clicked, so a field that has left the visible list by
      // then shows no help.
      if (const vehicle::Field* shown = shownField(ui, key)) showParameterHelp(ui, *shown);
    });
  }
}

// Goes through the same cached list as drawing, with the current filter. The returned pointer
// refers into that cache and lasts only until the cache is rebuilt.
const vehicle::Field* editorPage::shownField(UI& ui, const std::string& key) {
  for (const vehicle::Field& f : visibleFields(ui, toLower(trimSpace(fieldFilter))))
    if (f.Key == key) return &f;
  return nullptr;
}

void editorPage::editShownField(UI& ui, const std::string& key, bool graph) {
  // A click acts on the field as it is now, found again by its key: a row
  // keeps no copy of values that may be many.
  if (const vehicle::Field* f = shownField(ui, key)) editParameterMode(ui, graph, *f);
}

// ---------------------------------------------------------------------------------
// The field model over the page and the toolbar's actions
// ---------------------------------------------------------------------------------

pairedSlot editorPage::pairedEditorSlot(UI& ui) {
  // The TXT slot at the open row's level. When that slot has a parked draft, the draft is passed
  // so that its edited document is used instead of the file.
  const auto [slot, found] = slotAt(ui, row.Level, vehicle::Kind::TXT);
  const auto parked = drafts.find(slot.ID);
  return kelmor::ui::pairedEditorSlot(row, slot, found, parked == drafts.end() ? nullptr : &parked->second,
                                      pairedCache);
}

const std::vector<vehicle::Field>& editorPage::visibleFields(UI& ui, const std::string& words) {
  const vehicle::Document& draft = doc;
  std::optional<pairedSlot> paired;
  // Only a ZRK draft has a paired TXT whose values the list can show.
  if (draft.ZRK() != nullptr) paired = pairedEditorSlot(ui);
  fieldQuery query;
  query.byGear = !ui.project.ParametersByField;
  query.overridesOnly = overridesOnly;
  query.words = words;
  const uiLanguage language = ui.language();
  // The language is captured by value, so the query holds no reference to the UI.
  query.translate = [language](std::string_view s) { return tr(language, s); };
  return fieldList.visible(draft, paired ? paired->doc : nullptr, query, language);
}

Status editorPage::setParameterGrouping(UI& ui, bool byParameter) {
  // Returns early when nothing changes, so a click on the already active button keeps scroll and
  // open groups.
  if (ui.project.ParametersByField == byParameter) return {};
  TRY(ui.changeProject([byParameter](workspace::Project& p) { p.ParametersByField = byParameter; }));
  // Group names and row positions differ between the two groupings, so the old scroll and open set
  // would not apply.
  ui.scroll = 0;
  openGroups.clear();
  return {};
}

void editorPage::chooseGearboxCopy(UI& ui) {
  static constexpr std::array<std::string_view, 2> titles = {"Manual → Automatic", "Automatic → Manual"};
  ui.pick("Copy gearbox…", "Choose which gearbox to copy from. The destination gearbox in the draft will be replaced.",
          {option{std::string(titles[0]), ""}, option{std::string(titles[1]), ""}},
          [this, &ui](std::int64_t i) -> Status {
            // Index 1 is "Automatic → Manual", so it copies the automatic gearbox onto the manual
            // one.
            const bool automaticOntoManual = i == 1;
            ui.confirm(std::string(titles[automaticOntoManual ? 1 : 0]),
                       "Replace the destination gear count and gear values?", "Copy",
                       [this, &ui, automaticOntoManual]() -> Status {
                         // Copies from doc as it is when the dialog is confirmed, not when the
                         // option was picked. A failure returns its error to the dialog and leaves
                         // the draft untouched.
                         vehicle::Document copied = TRY(vehicle::CopyGearbox(doc, automaticOntoManual));
                         replaceDraft(ui, "Copy gearbox…", std::move(copied));
                         return {};
                       });
            return {};
          });
}

// trackEditor runs before the draft changes, and the callback it returns runs after, bracketing
// the change for the undo step named by title. The road plot is cleared because it was drawn from
// the old draft.
void editorPage::replaceDraft(UI& ui, std::string title, vehicle::Document changed) {
  std::function<void()> done = trackEditor(ui, std::move(title));
  doc = std::move(changed);
  dirty = true;
  ui.analyzer.roadPlot.clear();
  done();
  ui.message("Draft updated · save to publish changes");
}

void editorPage::showParameterHelp(UI& ui, const vehicle::Field& f) {
  parameterHelpMessage help = parameterHelpFor(doc, f, ui.language());
  ui.info(std::move(help.title), std::move(help.text));
}

// When both exist, the torque warning comes first, followed by an empty line and the validation
// error; either one alone is shown alone. Only a draft that passes both tests gets the short
// "valid" message.
void editorPage::validateDraft(UI& ui) {
  const vehicle::Document& draft = doc;
  const Status valid = draft.Validate();
  const std::string warning = draft.LegacyTorqueWarning();
  if (valid && warning.empty()) {
    ui.message("Draft is valid");
    return;
  }
  std::string text = warning;
  if (!valid) text = warning.empty() ? valid.error().message() : warning + "\n\n" + valid.error().message();
  showDiagnostics(ui, row, text);
}

void editorPage::scaleTorquePrompt(UI& ui) {
  ui.ask("Scale torque curve", "Enter a multiplier. Changes apply to the draft only.", "1.05",
         [this, &ui](std::string text) -> Status {
           // A multiplier that does not parse, or a failed scaling, is returned to the prompt and
           // the draft stays as it was.
           const double factor = TRY(readTypedNumber(text));
           vehicle::ValidatedDocument scaled = vehicle::ScaleCurve(doc, factor);
           TRY(scaled.status);
           replaceDraft(ui, "Scale torque", std::move(scaled.document));
           return {};
         });
}

void editorPage::filterPrompt(UI& ui) {
  ui.ask("Parameter filter", "Filter by ID, label or group (Engine, AI, Transmission, …)", fieldFilter,
         [this, &ui](std::string text) -> Status {
           // A new filter leaves the overrides view and goes back to the top, since the old scroll
           // position belongs to a different list.
           fieldFilter = std::move(text);
           overridesOnly = false;
           ui.scroll = 0;
           return {};
         });
}

void editorPage::savePairedTXT(UI& ui) {
  const pairedSlot paired = pairedEditorSlot(ui);
  if (paired.doc == nullptr) {
    // The slot's own error is shown when it has one; otherwise a generic not-found error is shown.
    ui.err(paired.err ? *paired.err : Error("paired TXT not found"));
    return;
  }
  saveEditorSlot(ui, *paired.doc, paired.row.Hash, paired.row);
}

bool editorPage::pairedDirty(UI& ui) const { return hasPairedDraft(ui); }

// Works on a clone so that removing the override goes through replaceDraft as one undoable step. A
// record that is not overridden or not numeric, or a draft without ZRK data, changes nothing and
// is not an error.
Status editorPage::clearZRKOverride(UI& ui, const std::string& record) {
  if (!overriddenField(doc, record)) return {};
  vehicle::Document cleared = TRY(std::as_const(doc).Clone());
  const std::optional<std::int64_t> number = recordOf(record);
  if (!number || cleared.ZRK() == nullptr) return {};
  cleared.ZRK()->Overrides.erase(*number);
  replaceDraft(ui, "Clear ZRK override", std::move(cleared));
  return {};
}

// Keys whose values are drawn as a curve get the Graph button. They are a fixed list of records
// and named keys, every column key, and records 67 to 74.
bool curveField(std::string_view key) {
  if (key.starts_with(kTxtPrefix)) key.remove_prefix(kTxtPrefix.size());
  static constexpr std::array<std::string_view, 15> keys = {
      "5", "6", "7", "8", "9", "10", "20", "21", "22", "23", "76", "77", "78", "torque", "ai.acceleration"};
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
  if (key.starts_with(kColumnPrefix)) return true;
  // The eight sections of the AI acceleration table, written as plain digits.
  if (key.empty() || key.size() > 4 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int number = std::stoi(std::string(key));
  return number >= 67 && number <= 74;
}

}  // namespace kelmor::ui
