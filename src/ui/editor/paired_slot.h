// The CARP text a ZRK configuration travels with, as it stands now: its
// unsaved draft when there is one, else the saved file, read once and kept
// in a one-entry cache until the slot's identity or content hash changes.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <optional>
#include <string>

namespace kelmor::ui {

struct editorDraft;  // a parked draft (editor/page.h)

// The saved paired text last looked up.
struct pairedSlotCache {
  library::Row row;                      // the paired slot's row, hash filled from the bytes read
  std::optional<vehicle::Document> doc;  // the loaded document, or none
  std::optional<Error> err;              // the load's error, or none
  std::string key;                       // configuration ID "/" content hash; empty: nothing cached
};

// What a look-up gives. `doc` points into the draft or the cache: valid
// until either changes, so callers use it at once and keep no pointer.
struct pairedSlot {
  library::Row row;                          // the paired slot's row
  const vehicle::Document* doc = nullptr;    // the paired CARP document, or null with err set
  std::optional<Error> err;                  // why there is no document
};

// The paired TXT of the edited configuration. `slot` is the slot row of
// its level's CARP text and whether the library has it (the editor's slotAt);
// `draft` is the parked draft under that slot's ID, or null. A draft wins
// and leaves the cache alone; otherwise the saved text comes through the
// cache.
pairedSlot pairedEditorSlot(const library::Row& edited, const library::Row& slot, bool found, const editorDraft* draft,
                            pairedSlotCache& cache);
// The saved paired text through the cache: a key already cached gives the
// cached outcome, failure included; otherwise the text is located (next to
// the edited file, case-insensitively, when the library does not know the
// slot), loaded and cached. A text that cannot be located gives the load
// error of the would-be slot.
pairedSlot savedPairedSlot(const library::Row& edited, bool found, library::Row slot, pairedSlotCache& cache);

}  // namespace kelmor::ui
