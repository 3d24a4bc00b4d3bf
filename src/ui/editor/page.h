// The Vehicle Editor tab: the open configuration with its draft, the drafts
// parked for other configurations and the unsaved slots (the part an undo
// step copies, `editorState`), and how the editor shows them.
#pragma once

#include "ui/editor/paired_slot.h"
#include "ui/page.h"
#include "ui/rect.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelmor::ui {

struct editorDraft {                    // an unsaved draft of one configuration
  vehicle::Document doc;                // document with the edits
  vehicle::Document original;           // document as opened
  std::string hash;                     // content hash when opened; empty for an unsaved slot
  friend bool operator==(const editorDraft&, const editorDraft&) = default;
};
struct carpVariant {};                  // a session snapshot of a configuration
struct parameterValueHit {              // an editor parameter row's value area
  Rect r;                               // where its values are drawn
  std::vector<double> values;           // the values Ctrl+C copies
};

// What an editor undo step keeps: a plain copy, compared by contents.
struct editorState {
  library::Row row;                             // configuration open in the editor
  vehicle::Document doc;                        // its current document (the draft while edited)
  vehicle::Document original;                   // its document as opened
  std::string baseHash;                         // its content hash when opened; empty for an unsaved slot
  bool dirty = false;                           // it has unsaved changes
  std::map<std::string, editorDraft> drafts;    // unsaved drafts of other configurations, by ID
  std::map<std::string, library::Row> draftSlots;  // slots that exist only as unsaved drafts, by ID
  friend bool operator==(const editorState&, const editorState&) = default;
};

struct editorPage : editorState, page {
  std::string fieldFilter;                      // parameter filter
  std::int64_t pane = 0;                        // editorPane: 0 Parameters, then the analyzer and designer panes
  bool overridesOnly = false;                   // lists only ZRK overrides
  std::set<std::string> openGroups;             // expanded parameter groups
  std::map<std::string, std::vector<carpVariant>> carpSnapshots;  // session snapshots by configuration ID
  std::int64_t carpSnapshotSeq = 0;             // last snapshot number handed out
  std::set<std::string> hideSavedVariants;      // configurations whose saved variants are hidden
  pairedSlotCache pairedCache;                  // paired TXT slot of the open ZRK configuration
  std::vector<parameterValueHit> parameterValues;  // value areas of the last Draw (Ctrl+C)

  editorState& state() { return *this; }
  const editorState& state() const { return *this; }

  void keys(UI& ui, engine::Point at) override;  // Ctrl+C over a parameter row
  void clear(UI& ui) override;
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
