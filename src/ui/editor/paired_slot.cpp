#include "ui/editor/paired_slot.h"

#include "ui/editor/page.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"

namespace kelmor::ui {
namespace {

pairedSlot fromCache(const pairedSlotCache& cache) {
  return {cache.row, cache.doc ? &*cache.doc : nullptr, cache.err};
}

}  // namespace

pairedSlot pairedEditorSlot(const library::Row& edited, const library::Row& slot, bool found, const editorDraft* draft,
                            pairedSlotCache& cache) {
  if (draft != nullptr) {
    library::Row r = slot;
    r.Hash = draft->hash;
    return {std::move(r), &draft->doc, std::nullopt};
  }
  return savedPairedSlot(edited, found, slot, cache);
}

pairedSlot savedPairedSlot(const library::Row& edited, bool found, library::Row slot, pairedSlotCache& cache) {
  const std::string key = slot.ID + "/" + slot.Hash;
  if (!cache.key.empty() && key == cache.key) return fromCache(cache);
  cache = pairedSlotCache{};
  cache.key = key;
  if (!found) {
    // A loose ZRK file beside a CARP text the library has not scanned. When
    // none is found the would-be file is read all the same: its error names
    // the file the user is missing.
    if (Result<library::Source> located = library::PairedLegacy(edited.Source.Path, edited.Source.Entry))
      slot.Source = std::move(*located);
  }
  library::Loaded loaded = library::Load(slot.Source.Path, slot.Source.Entry);
  if (loaded.status) {
    if (slot.Hash.empty()) slot.Hash = vehicle::Hash(loaded.bytes);
    cache.doc = std::move(loaded.document);
  } else {
    cache.err = loaded.status.error();
  }
  cache.row = std::move(slot);
  return fromCache(cache);
}

}  // namespace kelmor::ui
