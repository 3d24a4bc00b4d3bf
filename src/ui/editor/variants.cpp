// Session snapshots of the open configuration: named copies of its draft
// kept in memory for the run of the program, listed with the saved file and
// the live draft in the comparison and the analyzer. A snapshot's bytes are
// taken once, at capture, and never change afterwards.
#include "ui/editor/page.h"

#include "base/text.h"
#include "base/utf8.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"

#include <algorithm>

namespace kelmor::ui {

namespace {

// Counted in code points by runeCount, so a name of 80 non-ASCII letters passes though its UTF-8
// bytes number more than 80.
constexpr std::size_t kSnapshotNameMax = 80;  // code points

}  // namespace

// Moves the snapshots filed under the placeholder key of a new CARP to the row it was saved as.
// Each is appended after any snapshots already under that ID, and takes the saved row but keeps
// its own name and sequence suffix. The placeholder's list and its parked draft are then dropped,
// the draft even when there were no snapshots.
void editorPage::rebindNewCARPVariants(const library::Row& saved) {
  if (auto it = carpSnapshots.find(std::string(kNewCARPID)); it != carpSnapshots.end()) {
    std::vector<carpVariant>& into = carpSnapshots[saved.ID];
    for (const carpVariant& v : it->second) {
      carpVariant moved = v;
      moved.row = saved;
      // "@new-carp#snapshot3" becomes "<saved ID>#snapshot3": the number stays.
      moved.row.ID = saved.ID + v.row.ID.substr(std::min(v.row.ID.size(), kNewCARPID.size()));
      // Restores the snapshot's own name, which the assignment of the saved row above overwrote.
      moved.row.Car = v.row.Car;
      into.push_back(std::move(moved));
    }
    carpSnapshots.erase(std::string(kNewCARPID));
  }
  drafts.erase(std::string(kNewCARPID));
}

// Builds the comparison variant of the live draft, or of `shown` when a preview passes its copy:
// the draft's bytes, plus for a ZRK the bytes of the CARP text it runs with as chassis. On any
// failure `err` holds the message and `raw` is left empty, so a variant carries either bytes or an
// error.
carpVariant editorPage::liveVariant(const UI& ui, const editorState* shown) const {
  // A live preview hands in its copy of the editor; the row is the same.
  const editorState& e = shown != nullptr ? *shown : state();
  carpVariant live{.row = e.row, .raw = {}, .chassis = {}, .err = {}};
  Result<std::string> raw = e.doc.Bytes();
  if (!raw) {
    live.err = raw.error().message();
    return live;
  }
  live.raw = std::move(*raw);
  if (e.doc.Kind() != vehicle::Kind::ZRK) return live;
  // The CARP text a ZRK draft runs with: its parked draft, else the saved file.
  const auto [slot, found] = slotAt(ui, e.row.Level, vehicle::Kind::TXT);
  auto draft = e.drafts.find(slot.ID);
  pairedSlotCache scratch;
  const pairedSlot paired =
      kelmor::ui::pairedEditorSlot(e.row, slot, found, draft == e.drafts.end() ? nullptr : &draft->second, scratch);
  if (!paired.doc) {
    live.err = paired.err ? paired.err->message() : "paired CARP text not found";
    live.raw.clear();
  } else if (Result<std::string> chassis = paired.doc->Bytes(); !chassis) {
    live.err = chassis.error().message();
    live.raw.clear();
  } else {
    live.chassis = std::move(*chassis);
  }
  return live;
}

// Checks the name, then stores a copy of the live variant under `id`. A failing variant returns
// its error without using a sequence number. The number is shared by all configurations: after two
// captures for one and one for another, the third gets "#snapshot3".
Status editorPage::captureVariant(UI& ui, const std::string& id, std::string_view text) {
  const std::string name(trimSpace(text));
  if (name.empty() || runeCount(name) > kSnapshotNameMax)
    return tl::unexpected(Error(ui.tr("Enter a snapshot name (1–80 characters).")));
  carpVariant v = liveVariant(ui);
  if (!v.err.empty()) return tl::unexpected(Error(v.err));
  ++carpSnapshotSeq;
  v.row.ID = id + "#snapshot" + std::to_string(carpSnapshotSeq);
  v.row.Car = name;
  carpSnapshots[id].push_back(std::move(v));
  refreshVariants(ui);
  return {};
}

// Visible comparison results are cleared in every case; they are recalculated, with the editor
// included, only while the comparison is active.
void editorPage::refreshVariants(UI& ui) {
  ui.comparison.clearVisible();
  if (!ui.comparison.active) return;
  ui.comparison.useEditor = true;
  ui.comparison.recalculateComparison(ui, false);
}

// The list is laid out as row 0 capture, row 1 the saved-file toggle only when a saved hash
// exists, then one row per snapshot. Example: with the toggle, i = 3 gives k = 1, the second
// snapshot; without it, k = 2.
void editorPage::chooseVariants(UI& ui) {
  const std::string id = row.ID;
  if (id.empty()) return;
  const std::vector<carpVariant> snapshots =
      carpSnapshots.contains(id) ? carpSnapshots.at(id) : std::vector<carpVariant>{};
  std::vector<option> items{{"Capture draft…", "Keep a named copy of the current settings for this session."}};
  const bool savedOption = !baseHash.empty();
  if (savedOption)
    items.push_back(option{hideSavedVariants.contains(id) ? "Show saved CARP" : "Hide saved CARP",
                           "Compare the file on disk with the current draft."});
  for (const carpVariant& v : snapshots) items.push_back(option{v.row.Car, "Remove this snapshot…"});
  ui.pick("CARP variants…", "Saved CARP, draft and named snapshots are shared between both screens.", std::move(items),
          [this, &ui, id, snapshots, savedOption](std::int64_t i) -> Status {
            if (i == 0) {
              ui.ask("Capture draft…", "The snapshot keeps these CARP settings even if you edit or save again.",
                     fillFormat(ui.tr("Snapshot %d"), {std::to_string(carpSnapshotSeq + 1)}),
                     [this, &ui, id](std::string text) -> Status { return captureVariant(ui, id, text); });
              return {};
            }
            if (savedOption && i == 1) {
              // Toggles: erase returns 0 when the ID was not hidden, and then it is inserted.
              if (!hideSavedVariants.erase(id)) hideSavedVariants.insert(id);
              refreshVariants(ui);
              return {};
            }
            const std::int64_t k = i - 1 - (savedOption ? 1 : 0);
            if (k < 0 || k >= static_cast<std::int64_t>(snapshots.size())) return {};
            // Copied so the confirm action keeps it after the list closes; removal matches by ID,
            // so it still hits the right snapshot if the list changed, and does nothing if that
            // snapshot is already gone.
            const carpVariant chosen = snapshots[static_cast<std::size_t>(k)];
            ui.confirm("Remove this snapshot…", chosen.row.Car, "Remove", [this, &ui, id, chosen]() -> Status {
              if (auto it = carpSnapshots.find(id); it != carpSnapshots.end())
                std::erase_if(it->second, [&](const carpVariant& v) { return v.row.ID == chosen.row.ID; });
              refreshVariants(ui);
              return {};
            });
            return {};
          });
}

// Resolves an analyzer row of the open configuration: "<ID>#saved" loads the saved file, and any
// other ID is looked up among this configuration's snapshots, whose stored bytes are parsed again
// on every call. A snapshot of another configuration is not found.
variantDocuments editorPage::analyzerVariant(const UI& ui, const library::Row& r) const {
  variantDocuments out;
  if (r.ID == row.ID + "#saved") {
    // Asked for every frame: the file is read again only when it changes.
    savedFile saved = ui.analyzer.savedFiles.load(r.Source, r.Kind == vehicle::Kind::ZRK);
    out.status = std::move(saved.status);
    if (!out.status) return out;
    out.doc = std::move(saved.doc);
    out.chassis = std::move(saved.chassis);
    return out;
  }
  auto list = carpSnapshots.find(row.ID);
  if (list != carpSnapshots.end())
    for (const carpVariant& v : list->second) {
      if (v.row.ID != r.ID) continue;
      // Parsed with the kind of the requested row; a chassis is present only when the snapshot was
      // taken of a ZRK draft.
      Result<vehicle::Document> parsed = vehicle::Parse(r.Kind, v.raw);
      if (!parsed) {
        out.status = tl::unexpected(parsed.error());
        return out;
      }
      out.doc = std::move(*parsed);
      if (!v.chassis.empty()) {
        Result<vehicle::Document> chassis = vehicle::Parse(vehicle::Kind::TXT, v.chassis);
        if (!chassis) {
          out.status = tl::unexpected(chassis.error());
          return out;
        }
        out.chassis = std::move(*chassis);
      }
      return out;
    }
  out.status = tl::unexpected(Error("snapshot not found"));
  return out;
}

}  // namespace kelmor::ui
