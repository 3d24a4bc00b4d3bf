// The configuration slots of the vehicle open in the editor: listing them,
// creating an unsaved slot, saving and deleting slot files. File work runs
// as the background operation with slotBusy set; each change records one
// undo step.
#include "ui/ui.h"
#include "ui/locales.h"


#include "app/services.h"
#include "base/path.h"
#include "base/text.h"
#include "ui/modal.h"
#include "ui/slots.h"
#include "vehicle/conversions.h"
#include "vehicle/document.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"
#include "vehicle/templates.h"

namespace kelmor::ui {
namespace {

// The full source text, used in messages, confirmations and diagnostics.
std::string sourceText(const library::Row& r) { return r.Source.String(); }

}  // namespace

// Saved catalogue rows of the edited vehicle come first, then its unsaved draft slots, which live
// only in editor.draftSlots until written; sortSlots then orders them by level.
std::vector<library::Row> UI::carSlots() const {
  std::vector<library::Row> out;
  for (const library::Row& r : library.cat.Rows)
    if (r.VehicleID == editor.row.VehicleID) out.push_back(r);
  for (const auto& [id, r] : editor.draftSlots)
    if (r.VehicleID == editor.row.VehicleID) out.push_back(r);
  sortSlots(out);
  return out;
}

// Only saved catalogue rows are searched; with no match it returns a new row from library::Slot
// and false, so callers still get that slot's ID and name. Draft slots are not looked at here;
// newSlot checks them itself.
std::pair<library::Row, bool> UI::slotAt(int level, vehicle::Kind kind) const {
  for (const library::Row& r : library.cat.Rows)
    if (r.VehicleID == editor.row.VehicleID && r.Level == level && r.Kind == kind) return {r, true};
  return {library::Slot(editor.row, level, kind), false};
}

// The open document comes first, then a kept draft, and only then the file; the first two are
// cloned so callers can change the result without touching the editor.
Result<vehicle::Document> UI::slotDocument(const library::Row& r) const {
  if (r.ID == editor.row.ID) return editor.doc.Clone();
  if (auto d = editor.drafts.find(r.ID); d != editor.drafts.end()) return d->second.doc.Clone();
  const std::string bytes = TRY(library::Read(r.Source.Path, r.Source.Entry));
  return vehicle::Parse(r.Kind, bytes);
}

void UI::keepDraft() {
  // Only a dirty editor with a row ID is kept, under that ID, with its original and base hash so
  // it can be reopened or saved later.
  if (!editor.dirty || editor.row.ID.empty()) return;
  editor.drafts[editor.row.ID] = editorDraft{editor.doc, editor.original, editor.baseHash};
}

// Filter, open groups, overrides-only, road plot and paired cache belong to the previous row and
// are cleared before switching to the editor tab.
void UI::setEditor(vehicle::Document d, vehicle::Document orig, std::string hash, bool isDirty, library::Row r) {
  editor.row = std::move(r);
  editor.doc = std::move(d);
  editor.original = std::move(orig);
  editor.baseHash = std::move(hash);
  editor.dirty = isDirty;
  editor.fieldFilter.clear();
  editor.openGroups.clear();
  editor.overridesOnly = false;
  analyzer.roadPlot.clear();
  editor.pairedCache = {};
  gotoTab(tabEditor);
  message(editor.row.Source.String());
}

Status UI::askConversionGears(std::string title, const vehicle::Document& d,
                              std::function<Status(int manual, int automatic)> next) {
  // The offered defaults are the current gear table sizes minus two for reverse and neutral; e.g.
  // a manual table of 7 entries offers 5. A document without a readable engine fails here, before
  // any form opens.
  const vehicle::Engine e = TRY(vehicle::EngineOf(d));
  askForm(std::move(title), "Forward gears only; reverse and neutral are included automatically.",
          {option{"Manual forward gears", std::to_string(static_cast<int>(e.Manual.size()) - 2)},
           option{"Automatic forward gears", std::to_string(static_cast<int>(e.Automatic.size()) - 2)}},
          [next = std::move(next)](const std::vector<std::string>& values) -> Status {
            // The form fails, and next is not called, unless both fields hold at least 1.
            const gearCounts g = TRY(parseGearCounts(values.at(0), values.at(1)));
            return next(g.manual, g.automatic);
          });
  // Success means only that the form opened; the conversion's own result comes back through the
  // form callback.
  return {};
}

Status UI::createSlot(const vehicle::Document& d, const library::Row& dest) {
  vehicle::Document copy = TRY(d.Clone());
  // trackEditor's closure is called after the changes so they make one "Create slot" undo step;
  // the current edits are kept as a draft first so the switch loses nothing.
  std::function<void()> done = trackEditor("Create slot");
  keepDraft();
  editor.draftSlots[dest.ID] = dest;
  // The new slot opens dirty with an empty base hash, since no file holds it yet.
  setEditor(d, std::move(copy), "", true, dest);
  done();
  message("New slot ready. Use Save to write it to the vehicle.");
  return {};
}

Status UI::copyIntoSlot(const vehicle::Document& d, const library::Row& dest) {
  // The same kind copies straight in; otherwise gear counts are asked for before converting.
  if (d.Kind() == dest.Kind) return createSlot(d, dest);
  if (dest.Kind == vehicle::Kind::ZRK)
    return askConversionGears("Copy to ZRK", d, [this, d, dest](int m, int a) -> Status {
      vehicle::ValidatedDocument v = vehicle::ToExtendedGears(d, m, a);
      TRY(v.status);
      return createSlot(v.document, dest);
    });
  // A ZRK text into a TXT slot needs a chassis: the first TXT slot that
  // validates, else an empty CARP text.
  std::optional<vehicle::Document> chassis;
  for (const library::Row& s : carSlots()) {
    if (s.Kind != vehicle::Kind::TXT) continue;
    Result<vehicle::Document> c = slotDocument(s);
    if (c && c->Validate()) {
      chassis = std::move(*c);
      break;
    }
  }
  // If no TXT slot validates, a blank legacy text is the chassis; when even that fails the error
  // returns before any form opens.
  if (!chassis) chassis = TRY(vehicle::EmptyLegacy());
  return askConversionGears("Copy to TXT", d, [this, d, dest, chassis = *chassis](int m, int a) -> Status {
    vehicle::ValidatedDocument v = vehicle::ToLegacyGears(d, chassis, m, a);
    TRY(v.status);
    return createSlot(v.document, dest);
  });
}

void UI::newSlot(int level, vehicle::Kind kind) {
  auto [dest, exists] = slotAt(level, kind);
  // A slot already saved at that level and kind is left alone.
  if (exists) return;
  auto [pair, paired] = slotAt(level, vehicle::Kind::TXT);
  // A draft slot under the ID slotAt gave also counts as the TXT pair.
  if (!paired)
    if (auto d = editor.draftSlots.find(pair.ID); d != editor.draftSlots.end()) {
      pair = d->second;
      paired = true;
    }
  // A ZRK slot needs the TXT slot of its level, saved or draft.
  if (kind == vehicle::Kind::ZRK && !paired) {
    info("Details", "Create the TXT slot at this level before creating ZRK.");
    return;
  }
  const std::vector<library::Row> slots = carSlots();
  // Row 0 is Empty, rows 1 to n copy the slots in carSlots order and the last row picks a file;
  // e.g. with two slots, index 3 is the file chooser.
  std::vector<option> rows{{"Empty", "Start with editable defaults and zero engine torque."}};
  for (const library::Row& s : slots) rows.push_back(option{tr("Copy") + " " + s.Source.Name(), s.Source.Display(library.scanRoot)});
  rows.push_back(option{"External file…", "Select a CARP file or an entry from CAR.VIV."});
  pick(fillFormat(tr("Create %s"), {dest.Source.Name()}), "Choose the source for this slot.", std::move(rows),
       // Bindings are copied by name: clang before 16 cannot capture them.
       [this, kind, pair = pair, slots, dest = dest](std::int64_t i) -> Status {
         // An empty TXT slot starts from the blank legacy text.
         if (i == 0 && kind == vehicle::Kind::TXT) return createSlot(TRY(vehicle::EmptyLegacy()), dest);
         if (i == 0) {
           // An empty ZRK reads its TXT pair only to offer that car's gear counts as the defaults;
           // EmptyExtended then builds from the counts alone.
           const vehicle::Document chassis = TRY(slotDocument(pair));
           return askConversionGears("Empty ZRK", chassis, [this, dest](int m, int a) -> Status {
             vehicle::ValidatedDocument v = vehicle::EmptyExtended(m, a);
             TRY(v.status);
             return createSlot(v.document, dest);
           });
         }
         if (i <= static_cast<std::int64_t>(slots.size()))
           return copyIntoSlot(TRY(slotDocument(slots[static_cast<std::size_t>(i - 1)])), dest);
         chooseFile(false, "", "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*",
                    [this, dest](std::string path) { copyExternal(path, dest); });
         return {};
       });
}

void UI::copyExternal(const std::string& path, const library::Row& dest) {
  // The extension is compared without regard to case, so ".VIV" is an archive too.
  if (equalFold(fileExtension(path), ".viv")) {
    // Listing the archive runs as background work; the closure it returns runs afterwards and
    // opens the pick list of its entries.
    start([this, path, dest](const Context& ctx) -> workResult {
      // A cancelled operation returns the context's error and no follow-up.
      if (ctx.cancelled()) return {nullptr, ctx.err().error()};
      Result<std::vector<library::Row>> rows = app::Rows(path, "");
      if (!rows) return {nullptr, rows.error()};
      // An archive with no configuration entries is an error rather than an empty list.
      if (rows->empty()) return {nullptr, Error("no CARP entries in " + path)};
      return {[this, path, dest, rows = std::move(*rows)] {
                std::vector<option> items;
                for (const library::Row& r : rows) items.push_back(option{r.Source.Name(), r.Car});
                pick("Choose CARP entry", path, std::move(items), [this, rows, dest](std::int64_t i) -> Status {
                  // The list has no extra rows, so the index goes straight into rows.
                  return copyIntoSlot(TRY(slotDocument(rows.at(static_cast<std::size_t>(i)))), dest);
                });
              },
              std::nullopt};
    });
    return;
  }
  // For a single file only its name decides the kind; a name not taken as a configuration is
  // refused before anything is read.
  const vehicle::Identification id = vehicle::Identify(pathBase(path));
  if (!id.IsConfiguration) {
    err(Error("choose a CARP file or CAR.VIV"));
    return;
  }
  library::Row external;
  external.Source.Path = path;
  external.Kind = id.Kind;
  // slotDocument reads the file when this ID is neither the editor row's nor a kept draft's.
  external.ID = "external";
  Result<vehicle::Document> d = slotDocument(external);
  if (!d) {
    err(d.error());
    return;
  }
  if (Status s = copyIntoSlot(*d, dest); !s) err(s.error());
}

void UI::slotOptions(const library::Row& r) {
  // A slot never written is offered Discard instead of Delete, and its removal touches no file.
  const bool unsaved = editor.draftSlots.contains(r.ID);
  std::vector<option> rows{{"Open slot", r.Source.Name()}};
  rows.push_back(unsaved ? option{"Discard new slot", "Remove the unsaved slot."}
                         : option{"Delete slot…", "Remove this CARP from the archive or folder."});
  // The diagnostics row appears only when the row has an issue, and is then index 2.
  if (!r.Issue.empty()) rows.push_back(option{"CARP diagnostics", r.Issue});
  pick(r.Source.Name(), "Slot actions", std::move(rows), [this, r, unsaved](std::int64_t i) -> Status {
    if (i == 0) load(r);
    else if (i == 1) confirmDeleteSlot(unsaved, r);
    else info("CARP diagnostics", sourceText(r) + "\n\n" + r.Issue);
    return {};
  });
}

bool UI::hasPairedDraft() const {
  // Only a ZRK editor has a paired draft: the kept draft of the TXT slot at the same level.
  if (editor.doc.Kind() != vehicle::Kind::ZRK) return false;
  return editor.drafts.contains(slotAt(editor.row.Level, vehicle::Kind::TXT).first.ID);
}

void UI::saveCurrent() {
  // The designer's car has no file yet: its first save chooses one.
  if (editor.row.ID == kNewCARPID) {
    saveDraft(false);
    return;
  }
  // Without a paired draft only the open slot is saved.
  if (!hasPairedDraft()) {
    saveActiveSlot();
    return;
  }
  const library::Row pair = slotAt(editor.row.Level, vehicle::Kind::TXT).first;
  const editorDraft& d = editor.drafts.at(pair.ID);
  library::Row pairRow = pair;
  // The pair is saved against the hash its draft was based on, not the catalogue row's.
  pairRow.Hash = d.hash;
  Result<vehicle::Document> pairDoc = d.doc.Clone();
  if (!pairDoc) {
    err(pairDoc.error());
    return;
  }
  // A clean ZRK leaves only the TXT draft pending, so it is saved without asking.
  if (!editor.dirty) {
    saveEditorSlot(*pairDoc, pairRow.Hash, pairRow);
    return;
  }
  // With both dirty, one file is saved per choice.
  pick("Save", "Both configuration files have unsaved changes.",
       {option{"Save ZRK", editor.row.Source.Name()}, option{"Save TXT", pairRow.Source.Name()}},
       [this, pairDoc = *pairDoc, pairRow](std::int64_t i) -> Status {
         if (i == 0) saveActiveSlot();
         else saveEditorSlot(pairDoc, pairRow.Hash, pairRow);
         return {};
       });
}

void UI::saveActiveSlot() {
  // A clean editor has nothing to write.
  if (!editor.dirty) return;
  Result<vehicle::Document> copy = editor.doc.Clone();
  if (!copy) {
    err(copy.error());
    return;
  }
  // A document whose kind differs from its row, as after a conversion, is refused here and must go
  // through Save As.
  if (editor.row.Kind != copy->Kind()) {
    err(Error("save the converted file with Save As"));
    return;
  }
  saveEditorSlot(*copy, editor.baseHash, editor.row);
}

void UI::saveEditorSlot(vehicle::Document d, std::string hash, library::Row r) {
  // slotBusy is set only after this check, so a second save cannot start over the first.
  if (busy()) {
    err(Error("another operation is active"));
    return;
  }
  // The slot's state before the save is taken for the undo step.
  slotState before = takeSlotState(r.ID);
  slotBusy = true;
  start([this, d = std::move(d), hash, r, before = std::move(before)](const Context& ctx) -> workResult {
    if (ctx.cancelled()) return {nullptr, ctx.err().error()};
    std::optional<std::string> old;
    // Old bytes are read only when a hash exists, that is for a file already written; a new slot
    // with an empty hash records no old content.
    if (!hash.empty()) {
      Result<std::string> bytes = library::Read(r.Source.Path, r.Source.Entry);
      if (!bytes) return {nullptr, bytes.error()};
      old = std::move(*bytes);
    }
    // The bytes are taken before saving so the undo step records exactly what was written.
    Result<std::string> saved = d.Bytes();
    if (!saved) return {nullptr, saved.error()};
    if (Status s = library::SaveSlot(r.Source, d, hash); !s) return {nullptr, s.error()};
    Result<std::vector<library::Row>> rows = app::Rows(r.Source.Path, r.Source.Entry);
    // The file is already written when the relisting fails, so the follow-up still records the
    // undo step and the error is returned beside it.
    if (!rows)
      return {[this, old, saved = *saved, r, before] { trackSlot("Save slot", old, saved, r, before); }, rows.error()};
    return {[this, old, saved = *saved, r, before, d, rows = std::move(*rows)] {
              insertRows(rows);
              editor.pairedCache = {};
              editor.draftSlots.erase(r.ID);
              const std::string savedHash = vehicle::Hash(saved);
              // Editor state is updated only when the relisting gave exactly one row.
              if (rows.size() == 1) {
                // For the open row the base hash and original move to the saved text and dirty is
                // recomputed from the live document, which may have been edited during the save;
                // with no edits since, the hashes match and it turns clean.
                if (r.ID == editor.row.ID) {
                  editor.baseHash = savedHash;
                  editor.row = rows.front();
                  if (Result<vehicle::Document> c = d.Clone()) editor.original = std::move(*c);
                  Result<std::string> now = editor.doc.Bytes();
                  editor.dirty = !now || vehicle::Hash(*now) != editor.baseHash;
                  editor.drafts.erase(r.ID);
                } else if (auto it = editor.drafts.find(r.ID); it != editor.drafts.end()) {
                  Result<std::string> draftBytes = it->second.doc.Bytes();
                  if (draftBytes && vehicle::Hash(*draftBytes) == savedHash) {
                    editor.drafts.erase(it);
                  } else {
                    if (Result<vehicle::Document> c = d.Clone()) it->second.original = std::move(*c);
                    it->second.hash = savedHash;
                  }
                }
              }
              message(fillFormat(tr("Saved %s"), {sourceText(r)}));
              trackSlot("Save slot", old, saved, r, before);
            },
            std::nullopt};
  });
}

void UI::saveAs() {
  pick("Save As", "Choose what to save.",
       {option{"Individual CARP", "Save the selected configuration as a separate file."},
        option{"CAR.VIV archive", "Copy the vehicle archive with this configuration."}},
       [this](std::int64_t i) -> Status {
         // The archive option needs a row that came from an archive entry.
         if (i == 1 && editor.row.Source.Entry.empty())
           return tl::unexpected(Error("the selected vehicle does not have a CAR.VIV archive"));
         saveDraft(i == 1);
         return {};
       });
}

void UI::saveDraft(bool archive) {
  Result<vehicle::Document> copy = editor.doc.Clone();
  if (!copy) {
    err(copy.error());
    return;
  }
  // The row and the document of this moment: later edits do not reach the file.
  const library::Row source = editor.row;
  const vehicle::Kind kind = copy->Kind();
  // The slot's file name for its level and kind serves as the suggested name, or as the entry
  // inside a new archive.
  const std::string name = library::Name(source.Level, kind);
  const std::string suggestion = archive ? "tuned-car.viv" : name;
  const std::string filter =
      archive ? "QRX5 BIGF archive|*.viv|All files|*.*"
              : (kind == vehicle::Kind::ZRK ? "CARP ZRK|*.zrk|All files|*.*" : "CARP TXT|*.txt|All files|*.*");
  const std::string entry = archive ? name : "";
  // The default extension is ".viv" for an archive, otherwise the kind's name after a dot.
  chooseSaveFile(suggestion, filter, archive ? ".viv" : "." + std::string(vehicle::KindName(kind)),
                 [this, source, d = *copy, entry](std::string path) {
                   message(fillFormat(tr("Saving %s"), {path}));
                   start([this, source, d, entry, path](const Context& ctx) -> workResult {
                     if (ctx.cancelled()) return {nullptr, ctx.err().error()};
                     // Replace off: the library never writes over an existing file here.
                     if (Status s = library::Save(source.Source, d, path, false, entry, ""); !s)
                       return {nullptr, s.error()};
                     // A failed listing is kept as a warning, not a failure, because the file is
                     // already written.
                     Result<std::vector<library::Row>> rows = app::Rows(path, entry);
                     std::optional<Error> listing;
                     if (!rows) listing = rows.error();
                     std::vector<library::Row> listed = rows ? std::move(*rows) : std::vector<library::Row>{};
                     return {[this, source, d, path, entry, listed = std::move(listed), listing] {
                               savedDraft(source, d, path, entry, listed, listing);
                             },
                             std::nullopt};
                   });
                 });
}

void UI::savedDraft(const library::Row& source, const vehicle::Document& d, const std::string& path,
                    const std::string& entry, const std::vector<library::Row>& rows,
                    const std::optional<Error>& listing) {
  // Whatever rows were listed are inserted; after a failed listing there are none.
  insertRows(rows);
  // The file is written either way: a listing that failed afterwards is a
  // warning, and the new car still moves onto the file it now lives in.
  const std::string saved = listing ? fillFormat(tr("Saved %s · %s"), {path, listing->message()})
                                    : fillFormat(tr("Saved %s"), {path});
  // Only the designer's new car, still on its "carp.txt" source and saved as a single file, moves
  // onto the new file.
  const bool newCar = editor.row.ID == kNewCARPID && source.Source.Path == "carp.txt" && entry.empty();
  // Any other save, or a listing that worked but gave other than one row, just reports.
  if (!newCar || (!listing && rows.size() != 1)) {
    message(saved);
    return;
  }
  library::Row bound;
  // A listed row is used as it is; after a failed listing the row is built from the path, with an
  // ID, a vehicle ID from its folder and a hash of the bytes, empty when those cannot be made.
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
  // Two clones become document and original, so the editor opens clean on the saved file.
  Result<vehicle::Document> draft = d.Clone();
  Result<vehicle::Document> original = d.Clone();
  if (!draft || !original) {
    err(!draft ? draft.error() : original.error());
    return;
  }
  editor.rebindNewCARPVariants(bound);
  setEditor(std::move(*draft), std::move(*original), bound.Hash, false, bound);
  message(saved);
}

void UI::confirmDeleteSlot(bool draft, library::Row r) {
  confirm(fillFormat(tr("Remove %s?"), {r.Source.Name()}), sourceText(r), "Remove", [this, draft, r]() -> Status {
    // Checked inside the confirmation because an operation may have started while it was open.
    if (busy()) return tl::unexpected(Error("another operation is active"));
    // A TXT slot cannot go while a ZRK slot of its level remains, draft or saved, since carSlots
    // lists both.
    if (r.Kind == vehicle::Kind::TXT)
      for (const library::Row& s : carSlots())
        if (s.Kind == vehicle::Kind::ZRK && s.Level == r.Level)
          return tl::unexpected(Error("remove " + s.Source.Name() + " first"));
    // A draft has no file; discarding it is one undo step done in memory.
    if (draft) {
      std::function<void()> done = trackEditor("Discard new slot");
      removeSlot(r);
      done();
      return {};
    }
    // The deletion is checked against the open row's base hash, else a kept draft's hash, else the
    // catalogue's; when empty the file is read and hashed now, and a failed read ends here before
    // any work starts.
    std::string hash = r.ID == editor.row.ID                ? editor.baseHash
                       : editor.drafts.contains(r.ID) ? editor.drafts.at(r.ID).hash
                                                     : r.Hash;
    if (hash.empty()) hash = vehicle::Hash(TRY(library::Read(r.Source.Path, r.Source.Entry)));
    slotState before = takeSlotState(r.ID);
    slotBusy = true;
    start([this, r, hash, before = std::move(before)](const Context& ctx) -> workResult {
      if (ctx.cancelled()) return {nullptr, ctx.err().error()};
      // The old bytes are read in the background for the undo step.
      Result<std::string> old = library::Read(r.Source.Path, r.Source.Entry);
      if (!old) return {nullptr, old.error()};
      if (Status s = library::DeleteSlot(r.Source, hash); !s) return {nullptr, s.error()};
      // Nothing leaves the interface until the file is deleted.
      return {[this, r, old = *old, before] {
                removeSlot(r);
                trackSlot("Delete slot", old, std::nullopt, r, before);
              },
              std::nullopt};
    });
    // Success means the deletion has started; its errors come from the background work.
    return {};
  });
}

// Every in-memory trace of the ID goes: drafts, selection, catalogue row, analyzer results, road
// data, colours, comparison rows and cards.
void UI::removeSlot(const library::Row& r) {
  const std::string id = r.ID;
  editor.drafts.erase(id);
  editor.draftSlots.erase(id);
  // The saved selection is rewritten at the end only when the row had been chosen.
  const bool wasChosen = library.chosen.erase(id) > 0;
  if (auto it = std::find_if(library.cat.Rows.begin(), library.cat.Rows.end(), [&](const library::Row& x) { return x.ID == id; });
      it != library.cat.Rows.end())
    library.cat.Rows.erase(it);
  resetLibraryView();
  std::erase_if(analyzer.saved, [&](const reports::Detail& d) { return d.Row.ID == id; });
  analyzer.road.erase(id);
  analyzer.colors.erase(id);
  bool comparisonChanged = false;
  if (auto it = std::find_if(comparison.rows.begin(), comparison.rows.end(),
                             [&](const library::Row& x) { return x.ID == id; });
      it != comparison.rows.end()) {
    comparison.rows.erase(it);
    comparisonChanged = true;
  }
  comparisonChanged |= std::erase_if(comparison.extraCards, [&](const comparisonLine& l) { return l.row.ID == id; }) > 0;
  // When the open row goes the editor is emptied, then the best remaining slot opens through
  // firstEditorRow; with none left it stays empty.
  if (editor.row.ID == id) {
    editor.row.ID.clear();
    editor.baseHash.clear();
    editor.dirty = false;
    editor.doc = {};
    editor.original = {};
    analyzer.roadPlot.clear();
    const std::vector<library::Row> left = carSlots();
    if (!left.empty()) load(firstEditorRow(left));
  }
  // The comparison is recalculated only when it lost a row or card.
  if (comparisonChanged) comparison.recalculateComparison(*this, false);
  message(fillFormat(tr("Removed %s"), {r.Source.Name()}));
  if (wasChosen)
    if (Status s = saveSelection(); !s) err(s.error());
}

}  // namespace kelmor::ui
