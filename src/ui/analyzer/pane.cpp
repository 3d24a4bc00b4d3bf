// The Analyzer pane: its detail list (the edited configuration analysed
// every frame, its variants beside it, the other compared cars from the
// roster load's cache), the line colours and widths, the dyno chart and
// the help of each view.
#include "ui/analyzer/pane.h"

#include "base/number.h"
#include "ui/analyzer/analysis.h"
#include "ui/editor/paired_slot.h"
#include "ui/editor/value_dialogs.h"
#include "ui/locales.h"
#include "ui/reports/detail.h"
#include "ui/ui.h"
#include "vehicle/library/slots.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kelmor::ui {

namespace {

// A record of a CARP text when it holds exactly one value.
std::optional<double> singleRecord(const vehicle::Document& txt, std::int64_t record) {
  // A missing or multi-valued record gives nullopt: a record holding two numbers is treated as if
  // it were absent.
  const std::vector<double> v = txt.CARPRecord(nullptr, record);
  if (v.size() != 1) return std::nullopt;
  return v.front();
}

// A row with no analysis, so a car that cannot be read or analysed still appears in the list.
reports::Detail bareDetail(library::Row row) {
  reports::Detail d;
  d.Row = std::move(row);
  return d;
}

// The missing rows as one text: a cancelled load is remembered by it.
std::string rosterKey(const std::vector<library::Row>& rows) {
  // Rows A (hash 1) and B (hash 2) give "A 1/B 2/"; a changed ID, hash or order gives a different
  // key.
  std::string key;
  for (const library::Row& r : rows) key += r.ID + " " + r.Hash + "/";
  return key;
}

// A compared car from its file: the bare row when it cannot be read or
// analysed, and a road-load curve only beside a detail.
std::pair<reports::Detail, std::vector<vehicle::RoadPoint>> analyzeRosterCar(const library::Row& row) {
  // A failed load or analysis falls back to the bare row; a failed road curve only leaves the
  // curve empty.
  library::Loaded loaded = library::Load(row.Source.Path, row.Source.Entry);
  if (!loaded.status) return {bareDetail(row), {}};
  Result<reports::Detail> d = analyzerDetail(loaded.document, row);
  if (!d) return {bareDetail(row), {}};
  Result<std::vector<vehicle::RoadPoint>> road = analyzerRoadWithPair(loaded.document, nullptr, row);
  return {std::move(*d), road ? std::move(*road) : std::vector<vehicle::RoadPoint>{}};
}

// The analysis of a document under a row. The pane asks for the draft's and
// its variants' every frame; it is made again only when either changes.
std::optional<reports::Detail> analyzedOnce(std::map<std::string, analyzedDocument>& kept,
                                            const vehicle::Document& doc, library::Row row) {
  // There is one entry per row ID. It is reused while both the document revision and the row are
  // unchanged, so a renamed or rehashed row is analysed again.
  analyzedDocument& k = kept[row.ID];
  if (k.revision == doc.Revision() && k.row == row) return k.detail;
  k.row = row;
  k.revision = doc.Revision();
  // Cleared first so that a failed analysis returns nullopt rather than the previous result.
  k.detail.reset();
  if (Result<reports::Detail> d = analyzerDetail(doc, std::move(row))) k.detail = std::move(*d);
  return k.detail;
}

}  // namespace

// Finds the TXT slot at the row's level and passes any draft parked for that slot to
// pairedEditorSlot.
pairedSlot analyzerPairedSlot(UI& ui, const editorState& e) {
  const auto [slot, found] = ui.editor.slotAt(ui, e.row.Level, vehicle::Kind::TXT);
  const auto parked = e.drafts.find(slot.ID);
  return pairedEditorSlot(e.row, slot, found, parked == e.drafts.end() ? nullptr : &parked->second,
                          ui.editor.pairedCache);
}

std::vector<reports::Detail> analyzerPane::analyzerDetails(UI& ui, const chartSources* shown) {
  std::vector<reports::Detail> out;
  // With shown, the preview's editor state is analysed; otherwise the live editor's state is used.
  const editorState& e = shown != nullptr ? shown->editor : ui.editor.state();
  const vehicle::Document& doc = e.doc;
  const std::string edited = e.row.ID;
  if (!edited.empty()) {
    library::Row copy = e.row;
    const bool zrk = doc.Kind() == vehicle::Kind::ZRK;
    // A ZRK whose paired TXT slot holds a parked draft is listed as a draft, even when the ZRK
    // itself is saved.
    const bool pairedDraft = zrk && e.drafts.contains(ui.editor.slotAt(ui, e.row.Level, vehicle::Kind::TXT).first.ID);
    if (e.dirty || pairedDraft) {
      copy.Car = draftCarName(ui.tr("Draft CARP"), copy.Car);
      if (shown != nullptr) {
        // A preview's candidate is new at every refresh: nothing to keep.
        Result<std::string> bytes = doc.Bytes();
        // On a Bytes failure, the row keeps its stored hash.
        if (bytes) copy.Hash = vehicle::Hash(*bytes);
      } else {
        // Hashing the draft's bytes every frame would cost more than the
        // analysis: the hash is kept per document revision.
        if (const std::uint64_t rev = doc.Revision(); draftHashRevision != rev) {
          Result<std::string> bytes = doc.Bytes();
          draftHash = bytes ? vehicle::Hash(*bytes) : std::string();
          draftHashRevision = rev;
        }
        if (!draftHash.empty()) copy.Hash = draftHash;
      }
    }
    // A ZRK document takes its mass from record 2 of the paired TXT, when that record holds one
    // value.
    if (zrk) {
      const pairedSlot paired = analyzerPairedSlot(ui, e);
      if (paired.doc)
        if (std::optional<double> mass = singleRecord(*paired.doc, 2)) copy.Specs = vehicle::Specs{.MassKg = *mass};
    }
    // The candidate stays out of the kept analyses, which the pane's live
    // draft would otherwise have to make again on its next frame.
    std::optional<reports::Detail> d;
    if (shown != nullptr) {
      if (Result<reports::Detail> r = analyzerDetail(doc, std::move(copy))) d = std::move(*r);
    } else {
      d = analyzedOnce(analyses, doc, std::move(copy));
    }
    if (d) out.push_back(std::move(*d));
  }
  // The edited configuration comes first, then the comparison rows in their order; its own row is
  // skipped so it is not listed twice.
  for (const library::Row& row : ui.comparison.comparisonRows(ui)) {
    if (row.ID == edited) continue;
    // Saved states and snapshots are analysed here from their documents, like the draft; any
    // failure lists the bare row instead.
    if (analyzerVariantID(edited, row.ID)) {
      variantDocuments v = ui.editor.analyzerVariant(ui, row);
      if (v.status) {
        library::Row r = row;
        if (v.chassis)
          if (std::optional<double> mass = singleRecord(*v.chassis, 2)) r.Specs = vehicle::Specs{.MassKg = *mass};
        if (std::optional<reports::Detail> d = analyzedOnce(analyses, v.doc, std::move(r))) {
          out.push_back(std::move(*d));
          continue;
        }
      }
      out.push_back(bareDetail(row));
      continue;
    }
    // Other cars reuse the roster load's result only for the same ID and hash. A changed file
    // shows as bare until loadAnalyzerRoster replaces it.
    auto cached = std::find_if(saved.begin(), saved.end(), [&](const reports::Detail& d) {
      return d.Row.ID == row.ID && d.Row.Hash == row.Hash;
    });
    out.push_back(cached == saved.end() ? bareDetail(row) : *cached);
  }
  // Analyses of configurations no longer listed go.
  std::erase_if(analyses, [&](const auto& e) {
    return std::none_of(out.begin(), out.end(), [&](const reports::Detail& d) { return d.Row.ID == e.first; });
  });
  return out;
}

void analyzerPane::loadAnalyzerRoster(UI& ui) {
  // Starts nothing while other work runs or a prompt is open.
  if (ui.busy() || ui.prompt) return;
  std::map<std::string, std::string> hashes;
  for (const reports::Detail& d : saved) hashes[d.Row.ID] = d.Row.Hash;
  const std::string edited = ui.editor.row.ID;
  std::vector<library::Row> missing;
  for (const library::Row& row : ui.comparison.comparisonRows(ui)) {
    if (row.ID == edited || analyzerVariantID(edited, row.ID)) continue;
    auto it = hashes.find(row.ID);
    // Rows never loaded, or whose hash changed, are loaded again.
    if (it == hashes.end() || it->second != row.Hash) missing.push_back(row);
  }
  if (missing.empty()) {
    rosterCancelled.clear();
    return;
  }
  std::string key = rosterKey(missing);
  if (key == rosterCancelled) return;  // cancelled by the user: waits for a change or "Load cars again"
  // analyzeCar, when set, replaces analyzeRosterCar for each row; it is copied into the job.
  ui.start([this, missing = std::move(missing), key = std::move(key),
            analyze = analyzeCar](const Context& ctx) -> workResult {
    std::vector<reports::Detail> details;
    std::map<std::string, std::vector<vehicle::RoadPoint>> curves;
    for (const library::Row& row : missing) {
      // On cancellation, the partial results are dropped and the apply step records the key, so
      // the next frame does not restart the same load.
      if (ctx.cancelled())
        return {[this, key] { rosterCancelled = key; }, ctx.err().error()};
      auto [detail, curve] = analyze ? analyze(row) : analyzeRosterCar(row);
      // Cars without a curve are not put in curves; the apply step then stores an empty curve for
      // them.
      if (!curve.empty()) curves[row.ID] = std::move(curve);
      details.push_back(std::move(detail));
    }
    // Only the apply step, on the interface thread, touches the record.
    return {[this, details = std::move(details), curves = std::move(curves)]() mutable {
              for (reports::Detail& d : details) {
                const std::string id = d.Row.ID;
                // Old entries with the same ID are removed first, so saved keeps one entry per
                // reloaded ID.
                std::erase_if(saved, [&](const reports::Detail& s) { return s.Row.ID == id; });
                auto curve = curves.find(id);
                road[id] = curve == curves.end() ? std::vector<vehicle::RoadPoint>{} : std::move(curve->second);
                saved.push_back(std::move(d));
              }
              rosterCancelled.clear();
            },
            std::nullopt};
  });
}

void analyzerPane::addAnalyzerCar(UI& ui) {
  ui.comparison.setupComparison(ui);
  // A car already in the comparison is refused with an error.
  ui.comparison.chooseComparisonCARP(ui, "Add car…", [&ui](library::Row row) -> Status {
    for (const library::Row& r : ui.comparison.comparisonRows(ui))
      if (r.ID == row.ID) return fail(Error("this configuration is already in the comparison"));
    // Taken before the row is added and called after the recalculation, so the undo step holds
    // both states.
    std::function<void()> done = ui.comparison.trackComparison(ui, "Add car");
    ui.comparison.rows.push_back(std::move(row));
    ui.comparison.recalculateComparison(ui, false);
    done();
    return {};
  });
}

void analyzerPane::analyzerAction(UI& ui, const library::Row& row) {
  std::vector<option> items{{"Line color", "Choose the curve color."},
                            {"Line width…", "Choose the thickness of this line."}};
  // The edited configuration is never offered for removal.
  if (row.ID != ui.editor.row.ID) items.push_back({"Remove", "Remove this configuration from the Analyzer."});
  ui.pick(row.Car, "Analyzer series", std::move(items), [this, &ui, row](std::int64_t i) -> Status {
    const std::string id = row.ID;
    if (i == 0) {
      auto it = colors.find(id);
      ui.comparison.choosePlotColor(ui, it == colors.end() ? kNoColor : it->second, true, [this, &ui, id](Color c) {
        std::function<void()> done = trackAnalyzer(ui, "Line color");
        // A colour with zero alpha drops the user colour, leaving the choice to autoColors again.
        if (c.a == 0)
          colors.erase(id);
        else
          colors[id] = c;
        done();
      });
    } else if (i == 1) {
      auto it = widths.find(id);
      ui.comparison.chooseLineWidth(
          ui,
          [this, &ui, id](float width) {
            std::function<void()> done = trackAnalyzer(ui, "Line width…");
            // Width 0 drops the override. It is also the value shown when none is set, and the
            // width the dyno plot uses for unset lines.
            if (width == 0)
              widths.erase(id);
            else
              widths[id] = width;
            done();
          },
          it == widths.end() ? 0.0f : it->second);
    } else if (i == 2) {
      // The saved state and the snapshots belong to the variant chooser.
      if (analyzerVariantID(ui.editor.row.ID, id)) {
        ui.editor.chooseVariants(ui);
        return {};
      }
      return ui.comparison.removeComparisonRow(ui, row);
    }
    return {};
  });
}

std::map<std::string, Color> analyzerPane::analyzerLineColors(const std::vector<reports::Detail>& details) {
  std::vector<std::string> ids;
  ids.reserve(details.size());
  for (const reports::Detail& d : details) ids.push_back(d.Row.ID);
  // Each ID's user colour, or kNoColor, goes to autoColors, which returns one colour per ID in the
  // same order.
  const std::vector<Color> assigned = autoColors.assign(ids, [this](const std::string& id) {
    auto it = colors.find(id);
    return it == colors.end() ? kNoColor : it->second;
  });
  std::map<std::string, Color> out;
  for (std::size_t i = 0; i < ids.size(); ++i) out.emplace(ids[i], assigned[i]);
  return out;
}

std::pair<charts::Plot, std::vector<chartGuide>> analyzerPane::analyzerDynoPlot(
    UI& ui, const std::vector<reports::Detail>& details, std::int64_t kind) {
  const std::map<std::string, Color> lineColors = analyzerLineColors(details);
  std::vector<reports::Detail> kept;
  for (const reports::Detail& d : details) {
    // Takes the first 16 entries that have dyno curves; entries without curves are skipped and do
    // not count toward the limit.
    if (kept.size() >= kAnalyzerDynoLines) break;
    if (!d.Dyno.empty()) kept.push_back(d);
  }
  if (kept.empty() || (kind != analyzerPower && kind != analyzerTorque)) return {};
  std::vector<charts::Plot> plots = reports::DynoPlots(kept, int(kAnalyzerDynoLines));
  if (plots.size() < 2) return {};
  // The plots are indexed by kind, so Power (0) and Torque (1) read the first two plots; fewer
  // than two plots gives no chart.
  charts::Plot plot = std::move(plots[std::size_t(kind)]);
  // Series j is styled from kept[j]; width 0 is set where the user chose none.
  for (std::size_t j = 0; j < plot.Series.size() && j < kept.size(); ++j) {
    const std::string& id = kept[j].Row.ID;
    if (auto c = lineColors.find(id); c != lineColors.end()) plot.Series[j].Color = c->second;
    auto w = widths.find(id);
    plot.Series[j].Width = w == widths.end() ? 0.0f : w->second;
  }
  std::vector<chartGuide> guides;
  std::set<std::string> vehicles;
  for (const reports::Detail& d : kept) {
    // Reference guides are added once per vehicle, however many of its configurations are listed.
    if (!vehicles.insert(d.Row.VehicleID).second) continue;
    for (chartGuide& g : addDynoReference(ui, plot, kind == analyzerPower, d.Row)) guides.push_back(std::move(g));
  }
  return {std::move(plot), std::move(guides)};
}

void analyzerPane::analyzerHelp(UI& ui) {
  if (plotKind == analyzerManual || plotKind == analyzerAutomatic) {
    gearTableHelp(ui);
    return;
  }
  // Russian readers get the Russian text; every other language the English.
  const std::string_view text = analyzerHelpText(plotKind);
  ui.info("Details", ui.language() == uiLanguage::russian ? ui.tr(text) : std::string(text));
}

// --- undo steps -----------------------------------------------------------------

analyzerState analyzerPane::takeAnalyzerState() const { return state(); }

void analyzerPane::restoreAnalyzer(const analyzerState& s) { state() = s; }

// Call this before changing colours or widths and run the returned function afterwards. It records
// an undo step only when the state changed. Undoing or redoing restores the whole state, sets the
// editor pane to 1 and switches to the editor tab.
std::function<void()> analyzerPane::trackAnalyzer(UI& ui, std::string title) {
  return [this, &ui, title = std::move(title), before = takeAnalyzerState()] {
    analyzerState after = takeAnalyzerState();
    if (before == after) return;
    ui.remember(title, [this, &ui, before, after](bool undo) -> Status {
      restoreAnalyzer(undo ? before : after);
      ui.editor.pane = 1;
      ui.gotoTab(tabEditor);
      return {};
    });
  };
}

}  // namespace kelmor::ui
