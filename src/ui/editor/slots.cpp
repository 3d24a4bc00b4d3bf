// The configuration slots of the vehicle open in the editor: listing them,
// creating an unsaved slot, saving and deleting slot files. File work runs
// as the background operation with slotBusy set; each change records one
// undo step.
#include "ui/editor/page.h"

#include "app/services.h"
#include "base/path.h"
#include "base/text.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/slots.h"
#include "ui/snapshots.h"
#include "ui/ui.h"
#include "ui/undo.h"
#include "vehicle/conversions.h"
#include "vehicle/document.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"
#include "vehicle/templates.h"

namespace kelmor::ui {
namespace {

std::string sourceText(const library::Row& r) { return r.Source.String(); }

}  // namespace

// The catalogue rows of the open vehicle plus its unsaved slots, put in slot order by sortSlots.
std::vector<library::Row> editorPage::carSlots(const UI& ui) const {
  std::vector<library::Row> out;
  for (const library::Row& r : ui.library.cat.Rows)
    if (r.VehicleID == row.VehicleID) out.push_back(r);
  for (const auto& [id, r] : draftSlots)
    if (r.VehicleID == row.VehicleID) out.push_back(r);
  sortSlots(out);
  return out;
}

// Searches only the catalogue. When nothing matches, it returns the row that a new slot of that
// level and kind would get, together with false, so unsaved slots in draftSlots are not found
// here.
std::pair<library::Row, bool> editorPage::slotAt(const UI& ui, int level, vehicle::Kind kind) const {
  for (const library::Row& r : ui.library.cat.Rows)
    if (r.VehicleID == row.VehicleID && r.Level == level && r.Kind == kind) return {r, true};
  return {library::Slot(row, level, kind), false};
}

// Prefers the most current copy: the open document, then a parked draft, then the bytes on disk.
// It never hands out the editor's own documents, only clones or a fresh parse.
Result<vehicle::Document> editorPage::slotDocument(const library::Row& r) const {
  if (r.ID == row.ID) return doc.Clone();
  if (auto d = drafts.find(r.ID); d != drafts.end()) return d->second.doc.Clone();
  const std::string bytes = TRY(library::Read(r.Source.Path, r.Source.Entry));
  return vehicle::Parse(r.Kind, bytes);
}

void editorPage::keepDraft() {
  // A clean document or one without an ID is not parked, so switching away from it keeps nothing.
  if (!dirty || row.ID.empty()) return;
  drafts[row.ID] = editorDraft{doc, original, baseHash};
}

// Resets all per-document view state (filter, open groups, overrides view, road plot and paired
// cache), so nothing from the previous document carries over.
void editorPage::setEditor(UI& ui, vehicle::Document d, vehicle::Document orig, std::string hash, bool isDirty,
                           library::Row r) {
  row = std::move(r);
  doc = std::move(d);
  original = std::move(orig);
  baseHash = std::move(hash);
  dirty = isDirty;
  fieldFilter.clear();
  openGroups.clear();
  overridesOnly = false;
  ui.analyzer.roadPlot.clear();
  pairedCache = {};
  ui.gotoTab(tabEditor);
  ui.message(row.Source.String());
}

// Suggests the current forward gear counts, each gear list minus its reverse and neutral entries;
// for example, a manual list of 7 suggests 5. The function returns once the form is shown, and
// next runs later, only after both counts parse.
Status editorPage::askConversionGears(UI& ui, std::string title, const vehicle::Document& d,
                                      std::function<Status(int manual, int automatic)> next) {
  const vehicle::Engine e = TRY(vehicle::EngineOf(d));
  ui.askForm(std::move(title), "Forward gears only; reverse and neutral are included automatically.",
             {option{"Manual forward gears", std::to_string(static_cast<int>(e.Manual.size()) - 2)},
              option{"Automatic forward gears", std::to_string(static_cast<int>(e.Automatic.size()) - 2)}},
             [next = std::move(next)](const std::vector<std::string>& values) -> Status {
               const gearCounts g = TRY(parseGearCounts(values.at(0), values.at(1)));
               return next(g.manual, g.automatic);
             });
  return {};
}

Status editorPage::createSlot(UI& ui, const vehicle::Document& d, const library::Row& dest) {
  // Cloned before any state changes, so a failed clone leaves the editor as it was. The clone
  // becomes the original that edits are compared with.
  vehicle::Document copy = TRY(d.Clone());
  std::function<void()> done = trackEditor(ui, "Create slot");
  // The open document is parked before setEditor replaces it. The empty base hash marks the new
  // slot as never written, so its first save reads no old bytes.
  keepDraft();
  draftSlots[dest.ID] = dest;
  setEditor(ui, d, std::move(copy), "", true, dest);
  done();
  ui.message("New slot ready. Use Save to write it to the vehicle.");
  return {};
}

Status editorPage::copyIntoSlot(UI& ui, const vehicle::Document& d, const library::Row& dest) {
  // A document of the same kind is copied directly, and one bound for ZRK goes through gear
  // conversion. Only the ZRK-to-TXT case below needs a chassis.
  if (d.Kind() == dest.Kind) return createSlot(ui, d, dest);
  if (dest.Kind == vehicle::Kind::ZRK)
    return askConversionGears(ui, "Copy to ZRK", d, [this, &ui, d, dest](int m, int a) -> Status {
      vehicle::ValidatedDocument v = vehicle::ToExtendedGears(d, m, a);
      TRY(v.status);
      return createSlot(ui, v.document, dest);
    });
  // A ZRK text into a TXT slot needs a chassis: the first TXT slot that
  // validates, else an empty CARP text.
  std::optional<vehicle::Document> chassis;
  // Slots that fail to load or validate are skipped, not reported.
  for (const library::Row& s : carSlots(ui)) {
    if (s.Kind != vehicle::Kind::TXT) continue;
    Result<vehicle::Document> c = slotDocument(s);
    if (c && c->Validate()) {
      chassis = std::move(*c);
      break;
    }
  }
  if (!chassis) chassis = TRY(vehicle::EmptyLegacy());
  // The chassis is captured by value, so the conversion uses it as found now, even if slots change
  // before the form is answered.
  return askConversionGears(ui, "Copy to TXT", d, [this, &ui, d, dest, chassis = *chassis](int m, int a) -> Status {
    vehicle::ValidatedDocument v = vehicle::ToLegacyGears(d, chassis, m, a);
    TRY(v.status);
    return createSlot(ui, v.document, dest);
  });
}

void editorPage::newSlot(UI& ui, int level, vehicle::Kind kind) {
  auto [dest, exists] = slotAt(ui, level, kind);
  // An existing slot is never created again.
  if (exists) return;
  auto [pair, paired] = slotAt(ui, level, vehicle::Kind::TXT);
  // The TXT partner may exist only as an unsaved slot, which slotAt does not see.
  if (!paired)
    if (auto d = draftSlots.find(pair.ID); d != draftSlots.end()) {
      pair = d->second;
      paired = true;
    }
  if (kind == vehicle::Kind::ZRK && !paired) {
    ui.info("Details", "Create the TXT slot at this level before creating ZRK.");
    return;
  }
  const std::vector<library::Row> slots = carSlots(ui);
  // Option 0 is Empty, options 1 to slots.size() copy the listed slots, and the last option is
  // External.
  std::vector<option> rows{{"Empty", "Start with editable defaults and zero engine torque."}};
  for (const library::Row& s : slots)
    rows.push_back(option{ui.tr("Copy") + " " + s.Source.Name(), s.Source.Display(ui.library.scanRoot)});
  rows.push_back(option{"External file…", "Select a CARP file or an entry from CAR.VIV."});
  ui.pick(fillFormat(ui.tr("Create %s"), {dest.Source.Name()}), "Choose the source for this slot.", std::move(rows),
          // Bindings are copied by name: clang before 16 cannot capture them.
          [this, &ui, kind, pair = pair, slots, dest = dest](std::int64_t i) -> Status {
            if (i == 0 && kind == vehicle::Kind::TXT) return createSlot(ui, TRY(vehicle::EmptyLegacy()), dest);
            if (i == 0) {
              // The paired TXT is read only to suggest the gear counts; EmptyExtended receives
              // just the counts.
              const vehicle::Document chassis = TRY(slotDocument(pair));
              return askConversionGears(ui, "Empty ZRK", chassis, [this, &ui, dest](int m, int a) -> Status {
                vehicle::ValidatedDocument v = vehicle::EmptyExtended(m, a);
                TRY(v.status);
                return createSlot(ui, v.document, dest);
              });
            }
            // For example, with three slots, i = 2 copies slots[1] and i = 4 opens the file
            // chooser.
            if (i <= static_cast<std::int64_t>(slots.size()))
              return copyIntoSlot(ui, TRY(slotDocument(slots[static_cast<std::size_t>(i - 1)])), dest);
            ui.chooseFile(false, "", "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*",
                          [this, &ui, dest](std::string path) { copyExternal(ui, path, dest); });
            return {};
          });
}

void editorPage::copyExternal(UI& ui, const std::string& path, const library::Row& dest) {
  // An archive is listed in the background job, and the entry picker is built in the callback that
  // the job returns.
  if (equalFold(fileExtension(path), ".viv")) {
    ui.start([this, &ui, path, dest](const Context& ctx) -> workResult {
      if (ctx.cancelled()) return {nullptr, ctx.err().error()};
      Result<std::vector<library::Row>> rows = app::Rows(path, "");
      if (!rows) return {nullptr, rows.error()};
      // An archive without configuration entries is an error rather than an empty picker.
      if (rows->empty()) return {nullptr, Error("no CARP entries in " + path)};
      return {[this, &ui, path, dest, rows = std::move(*rows)] {
                std::vector<option> items;
                for (const library::Row& r : rows) items.push_back(option{r.Source.Name(), r.Car});
                ui.pick("Choose CARP entry", path, std::move(items), [this, &ui, rows, dest](std::int64_t i) -> Status {
                  return copyIntoSlot(ui, TRY(slotDocument(rows.at(static_cast<std::size_t>(i)))), dest);
                });
              },
              std::nullopt};
    });
    return;
  }
  const vehicle::Identification id = vehicle::Identify(pathBase(path));
  // A loose file must be named like a configuration, since its kind comes from the name alone.
  if (!id.IsConfiguration) {
    ui.err(Error("choose a CARP file or CAR.VIV"));
    return;
  }
  library::Row external;
  external.Source.Path = path;
  external.Kind = id.Kind;
  external.ID = "external";
  // The row carries only a path and a kind; slotDocument reads and parses the file from it.
  Result<vehicle::Document> d = slotDocument(external);
  if (!d) {
    ui.err(d.error());
    return;
  }
  if (Status s = copyIntoSlot(ui, *d, dest); !s) ui.err(s.error());
}

void editorPage::slotOptions(UI& ui, const library::Row& r) {
  const bool unsaved = draftSlots.contains(r.ID);
  std::vector<option> rows{{"Open slot", r.Source.Name()}};
  rows.push_back(unsaved ? option{"Discard new slot", "Remove the unsaved slot."}
                         : option{"Delete slot…", "Remove this CARP from the archive or folder."});
  if (!r.Issue.empty()) rows.push_back(option{"CARP diagnostics", r.Issue});
  // The diagnostics option exists only when the row has an issue, so the final branch is reached
  // only then.
  ui.pick(r.Source.Name(), "Slot actions", std::move(rows), [this, &ui, r, unsaved](std::int64_t i) -> Status {
    if (i == 0) ui.library.load(ui, r);
    else if (i == 1) confirmDeleteSlot(ui, unsaved, r);
    else ui.info("CARP diagnostics", sourceText(r) + "\n\n" + r.Issue);
    return {};
  });
}

// True only when a ZRK document is open and the TXT slot at its level has a parked draft.
bool editorPage::hasPairedDraft(const UI& ui) const {
  if (doc.Kind() != vehicle::Kind::ZRK) return false;
  return drafts.contains(slotAt(ui, row.Level, vehicle::Kind::TXT).first.ID);
}

void editorPage::saveCurrent(UI& ui) {
  // The designer's car has no file yet: its first save chooses one.
  if (row.ID == kNewCARPID) {
    saveDraft(ui, false);
    return;
  }
  // Without a parked TXT partner, only the open slot can need saving.
  if (!hasPairedDraft(ui)) {
    saveActiveSlot(ui);
    return;
  }
  const library::Row pair = slotAt(ui, row.Level, vehicle::Kind::TXT).first;
  const editorDraft& d = drafts.at(pair.ID);
  library::Row pairRow = pair;
  pairRow.Hash = d.hash;
  Result<vehicle::Document> pairDoc = d.doc.Clone();
  if (!pairDoc) {
    ui.err(pairDoc.error());
    return;
  }
  // The open ZRK is clean, so only the TXT draft is saved.
  if (!dirty) {
    saveEditorSlot(ui, *pairDoc, pairRow.Hash, pairRow);
    return;
  }
  // When both are dirty, the user chooses one save per command.
  ui.pick("Save", "Both configuration files have unsaved changes.",
          {option{"Save ZRK", row.Source.Name()}, option{"Save TXT", pairRow.Source.Name()}},
          [this, &ui, pairDoc = *pairDoc, pairRow](std::int64_t i) -> Status {
            if (i == 0) saveActiveSlot(ui);
            else saveEditorSlot(ui, pairDoc, pairRow.Hash, pairRow);
            return {};
          });
}

void editorPage::saveActiveSlot(UI& ui) {
  if (!dirty) return;
  Result<vehicle::Document> copy = doc.Clone();
  if (!copy) {
    ui.err(copy.error());
    return;
  }
  // A converted document no longer matches its slot's kind and cannot overwrite that file.
  if (row.Kind != copy->Kind()) {
    ui.err(Error("save the converted file with Save As"));
    return;
  }
  saveEditorSlot(ui, *copy, baseHash, row);
}

void editorPage::saveEditorSlot(UI& ui, vehicle::Document d, std::string hash, library::Row r) {
  if (ui.busy()) {
    ui.err(Error("another operation is active"));
    return;
  }
  // The before-state is taken on the UI thread before the job starts, for the undo step.
  slotState before = takeSlotState(ui, r.ID);
  ui.slotBusy = true;
  ui.start([this, &ui, d = std::move(d), hash, r, before = std::move(before)](const Context& ctx) -> workResult {
    if (ctx.cancelled()) return {nullptr, ctx.err().error()};
    std::optional<std::string> old;
    // A slot with a base hash already has a file, whose current bytes are kept for undo. A new
    // slot leaves old unset.
    if (!hash.empty()) {
      Result<std::string> bytes = library::Read(r.Source.Path, r.Source.Entry);
      if (!bytes) return {nullptr, bytes.error()};
      old = std::move(*bytes);
    }
    Result<std::string> saved = d.Bytes();
    if (!saved) return {nullptr, saved.error()};
    if (Status s = library::SaveSlot(r.Source, d, hash); !s) return {nullptr, s.error()};
    Result<std::vector<library::Row>> rows = app::Rows(r.Source.Path, r.Source.Entry);
    // When the listing fails after the file is written, the undo step is still recorded and the
    // error is reported.
    if (!rows)
      return {[this, &ui, old, saved = *saved, r, before] { trackSlot(ui, "Save slot", old, saved, r, before); },
              rows.error()};
    return {[this, &ui, old, saved = *saved, r, before, d, rows = std::move(*rows)] {
              ui.library.insertRows(rows);
              pairedCache = {};
              draftSlots.erase(r.ID);
              const std::string savedHash = vehicle::Hash(saved);
              // Editor state is rebound only when the save yields exactly one row.
              if (rows.size() == 1) {
                if (r.ID == row.ID) {
                  baseHash = savedHash;
                  row = rows.front();
                  if (Result<vehicle::Document> c = d.Clone()) original = std::move(*c);
                  Result<std::string> now = doc.Bytes();
                  // dirty is recomputed from the hash, so edits made while the save ran keep the
                  // document marked dirty.
                  dirty = !now || vehicle::Hash(*now) != baseHash;
                  drafts.erase(r.ID);
                } else if (auto it = drafts.find(r.ID); it != drafts.end()) {
                  Result<std::string> draftBytes = it->second.doc.Bytes();
                  if (draftBytes && vehicle::Hash(*draftBytes) == savedHash) {
                    drafts.erase(it);
                  } else {
                    if (Result<vehicle::Document> c = d.Clone()) it->second.original = std::move(*c);
                    it->second.hash = savedHash;
                  }
                }
              }
              ui.message(fillFormat(ui.tr("Saved %s"), {sourceText(r)}));
              trackSlot(ui, "Save slot", old, saved, r, before);
            },
            std::nullopt};
  });
}

void editorPage::saveAs(UI& ui) {
  ui.pick("Save As", "Choose what to save.",
          {option{"Individual CARP", "Save the selected configuration as a separate file."},
           option{"CAR.VIV archive", "Copy the vehicle archive with this configuration."}},
          [this, &ui](std::int64_t i) -> Status {
            // An archive copy needs the vehicle to come from an archive entry.
            if (i == 1 && row.Source.Entry.empty())
              return tl::unexpected(Error("the selected vehicle does not have a CAR.VIV archive"));
            saveDraft(ui, i == 1);
            return {};
          });
}

void editorPage::saveDraft(UI& ui, bool archive) {
  Result<vehicle::Document> copy = doc.Clone();
  if (!copy) {
    ui.err(copy.error());
    return;
  }
  // The row and the document of this moment: later edits do not reach the file.
  const library::Row source = row;
  const vehicle::Kind kind = copy->Kind();
  const std::string name = library::Name(source.Level, kind);
  // The entry name keeps the slot's level and kind inside the new archive.
  const std::string suggestion = archive ? "tuned-car.viv" : name;
  const std::string filter =
      archive ? "QRX5 BIGF archive|*.viv|All files|*.*"
              : (kind == vehicle::Kind::ZRK ? "CARP ZRK|*.zrk|All files|*.*" : "CARP TXT|*.txt|All files|*.*");
  const std::string entry = archive ? name : "";
  ui.chooseNewFile(suggestion, filter, archive ? ".viv" : "." + std::string(vehicle::KindName(kind)),
                    [this, &ui, source, d = *copy, entry](std::string path) {
                      ui.message(fillFormat(ui.tr("Saving %s"), {path}));
                      ui.start([this, &ui, source, d, entry, path](const Context& ctx) -> workResult {
                        if (ctx.cancelled()) return {nullptr, ctx.err().error()};
                        // Replace off: the library never writes over an existing file here.
                        if (Status s = library::Save(source.Source, d, path, false, entry, ""); !s)
                          return {nullptr, s.error()};
                        Result<std::vector<library::Row>> rows = app::Rows(path, entry);
                        std::optional<Error> listing;
                        if (!rows) listing = rows.error();
                        // A failed listing is carried separately, because the file has already
                        // been written.
                        std::vector<library::Row> listed = rows ? std::move(*rows) : std::vector<library::Row>{};
                        return {[this, &ui, source, d, path, entry, listed = std::move(listed), listing] {
                                  savedDraft(ui, source, d, path, entry, listed, listing);
                                },
                                std::nullopt};
                      });
                    });
}

void editorPage::savedDraft(UI& ui, const library::Row& source, const vehicle::Document& d, const std::string& path,
                            const std::string& entry, const std::vector<library::Row>& rows,
                            const std::optional<Error>& listing) {
  ui.library.insertRows(rows);
  // The file is written either way: a listing that failed afterwards is a
  // warning, and the new car still moves onto the file it now lives in.
  const std::string saved = listing ? fillFormat(ui.tr("Saved %s · %s"), {path, listing->message()})
                                    : fillFormat(ui.tr("Saved %s"), {path});
  // The designer's new car counts only when it is saved as a loose file.
  const bool newCar = row.ID == kNewCARPID && source.Source.Path == "carp.txt" && entry.empty();
  // The car moves onto its file only when the listing failed or gave exactly one row. Any other
  // outcome just reports the save.
  if (!newCar || (!listing && rows.size() != 1)) {
    ui.message(saved);
    return;
  }
  library::Row bound;
  if (!listing) {
    bound = rows.front();
  } else {
    bound = source;
    bound.Source = library::Source{path, ""};
    bound.ID = library::ConfigurationID(path, "");
    bound.VehicleID = library::VehicleID(library::PathIdentity(pathDir(path)));
    Result<std::string> bytes = d.Bytes();
    bound.Hash = bytes ? vehicle::Hash(*bytes) : "";
  }
  // Two clones, because the draft and its as-opened original must be separate documents.
  Result<vehicle::Document> draft = d.Clone();
  Result<vehicle::Document> asOpened = d.Clone();
  if (!draft || !asOpened) {
    ui.err(!draft ? draft.error() : asOpened.error());
    return;
  }
  rebindNewCARPVariants(bound);
  setEditor(ui, std::move(*draft), std::move(*asOpened), bound.Hash, false, bound);
  ui.message(saved);
}

void editorPage::confirmDeleteSlot(UI& ui, bool draft, library::Row r) {
  ui.confirm(fillFormat(ui.tr("Remove %s?"), {r.Source.Name()}), sourceText(r), "Remove",
             [this, &ui, draft, r]() -> Status {
               if (ui.busy()) return tl::unexpected(Error("another operation is active"));
               // A TXT slot cannot be removed while a ZRK at its level depends on it.
               if (r.Kind == vehicle::Kind::TXT)
                 for (const library::Row& s : carSlots(ui))
                   if (s.Kind == vehicle::Kind::ZRK && s.Level == r.Level)
                     return tl::unexpected(Error("remove " + s.Source.Name() + " first"));
               // An unsaved slot has no file, so removing it changes only memory, bracketed as one
               // editor undo step.
               if (draft) {
                 std::function<void()> done = trackEditor(ui, "Discard new slot");
                 removeSlot(ui, r);
                 done();
                 return {};
               }
               // The hash comes from the most current known state: the open document, then a
               // parked draft, then the catalogue row.
               std::string hash = r.ID == row.ID               ? baseHash
                                  : drafts.contains(r.ID) ? drafts.at(r.ID).hash
                                                          : r.Hash;
               // When no hash is known, the current file contents supply one.
               if (hash.empty()) hash = vehicle::Hash(TRY(library::Read(r.Source.Path, r.Source.Entry)));
               slotState before = takeSlotState(ui, r.ID);
               ui.slotBusy = true;
               ui.start([this, &ui, r, hash, before = std::move(before)](const Context& ctx) -> workResult {
                 if (ctx.cancelled()) return {nullptr, ctx.err().error()};
                 // The old bytes are kept so that undo can write the file back.
                 Result<std::string> old = library::Read(r.Source.Path, r.Source.Entry);
                 if (!old) return {nullptr, old.error()};
                 if (Status s = library::DeleteSlot(r.Source, hash); !s) return {nullptr, s.error()};
                 return {[this, &ui, r, old = *old, before] {
                           removeSlot(ui, r);
                           trackSlot(ui, "Delete slot", old, std::nullopt, r, before);
                         },
                         std::nullopt};
               });
               return {};
             });
}

// Removes every trace of the slot's ID: drafts, the catalogue, analyzer results and comparison
// rows.
void editorPage::removeSlot(UI& ui, const library::Row& r) {
  const std::string id = r.ID;
  drafts.erase(id);
  draftSlots.erase(id);
  const bool wasChosen = ui.library.chosen.erase(id) > 0;
  if (auto it = std::find_if(ui.library.cat.Rows.begin(), ui.library.cat.Rows.end(),
                             [&](const library::Row& x) { return x.ID == id; });
      it != ui.library.cat.Rows.end())
    ui.library.cat.Rows.erase(it);
  ui.library.resetLibraryView();
  std::erase_if(ui.analyzer.saved, [&](const reports::Detail& d) { return d.Row.ID == id; });
  ui.analyzer.road.erase(id);
  ui.analyzer.colors.erase(id);
  bool comparisonChanged = false;
  if (auto it = std::find_if(ui.comparison.rows.begin(), ui.comparison.rows.end(),
                             [&](const library::Row& x) { return x.ID == id; });
      it != ui.comparison.rows.end()) {
    ui.comparison.rows.erase(it);
    comparisonChanged = true;
  }
  comparisonChanged |=
      std::erase_if(ui.comparison.extraCards, [&](const comparisonLine& l) { return l.row.ID == id; }) > 0;
  // When the removed slot was open, the editor is emptied and the first remaining slot of the
  // vehicle is loaded.
  if (row.ID == id) {
    row.ID.clear();
    baseHash.clear();
    dirty = false;
    doc = {};
    original = {};
    ui.analyzer.roadPlot.clear();
    const std::vector<library::Row> left = carSlots(ui);
    if (!left.empty()) ui.library.load(ui, firstEditorRow(left));
  }
  // The comparison is recalculated only when one of its rows or cards was removed.
  if (comparisonChanged) ui.comparison.recalculateComparison(ui, false);
  ui.message(fillFormat(ui.tr("Removed %s"), {r.Source.Name()}));
  // The selection is saved only when this slot had been chosen.
  if (wasChosen)
    if (Status s = ui.saveSelection(); !s) ui.err(s.error());
}

// --- undo steps of slot files ---------------------------------------------------

slotState editorPage::takeSlotState(const UI& ui, const std::string& id) const {
  // Records where the slot stands in the catalogue and in the comparison, so undo can put it back
  // in place. Fields for a list without the slot keep their defaults.
  slotState s;
  s.editor = takeEditorState();
  s.analyzer = ui.analyzer.takeAnalyzerState();
  s.comparisonCards = ui.comparison.extraCards;
  auto c = ui.library.chosen.find(id);
  s.selected = c != ui.library.chosen.end() && c->second;
  for (std::size_t i = 0; i < ui.library.cat.Rows.size(); ++i)
    if (ui.library.cat.Rows[i].ID == id) {
      s.index = std::int64_t(i);
      s.row = ui.library.cat.Rows[i];
      break;
    }
  for (std::size_t i = 0; i < ui.comparison.rows.size(); ++i)
    if (ui.comparison.rows[i].ID == id) {
      s.comparisonIndex = std::int64_t(i);
      s.comparisonRow = ui.comparison.rows[i];
      break;
    }
  return s;
}

void editorPage::trackSlot(UI& ui, std::string title, std::optional<std::string> oldRaw,
                           std::optional<std::string> newRaw, library::Row slot, slotState before) {
  // The after-state is taken now; redo restores it and undo restores before.
  slotState after = takeSlotState(ui, slot.ID);
  ui.remember(std::move(title), [this, &ui, before = std::move(before), after = std::move(after),
                                 oldRaw = std::move(oldRaw), newRaw = std::move(newRaw),
                                 slot = std::move(slot)](bool undo) -> Status {
    // The file first: when it is not as the step left it, nothing changes.
    if (Status s = restoreSlotContent(slot, undo, oldRaw, newRaw); !s) return s;
    const slotState& st = undo ? before : after;
    ui.library.cat.Rows = restoreRow(std::move(ui.library.cat.Rows), slot.ID, st.index, st.row);
    ui.library.resetLibraryView();
    ui.comparison.rows = restoreRow(std::move(ui.comparison.rows), slot.ID, st.comparisonIndex, st.comparisonRow);
    ui.comparison.extraCards = st.comparisonCards;
    const bool wasChosen = ui.library.chosen.contains(slot.ID);
    if (st.selected) ui.library.chosen[slot.ID] = true;
    else ui.library.chosen.erase(slot.ID);
    // The step itself is the slot file; a selection that cannot be saved now
    // stays chosen here and goes with the next save of the selection.
    if (wasChosen != st.selected) (void)ui.saveSelection();
    restoreEditor(ui, st.editor);
    ui.analyzer.restoreAnalyzer(st.analyzer);
    // An inactive comparison is not recalculated.
    if (ui.comparison.active) ui.comparison.recalculateComparison(ui, false);
    return {};
  });
}

}  // namespace kelmor::ui
