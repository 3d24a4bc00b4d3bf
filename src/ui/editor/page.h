// The Vehicle Editor tab: the open configuration with its draft, the drafts
// parked for other configurations and the unsaved slots (the part an undo
// step copies, `editorState`), how the editor shows them, and what it does
// with them: the configuration slots of the open vehicle, session
// snapshots, whole-draft operations and its undo steps.
#pragma once

#include "base/error.h"
#include "simulation/design.h"
#include "ui/editor/field_model.h"
#include "ui/editor/paired_slot.h"
#include "ui/library_columns.h"
#include "ui/page.h"
#include "ui/rect.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::ui {

struct slotState;  // an undo step's copy of a slot file change (snapshots.h)

struct editorDraft {                    // an unsaved draft of one configuration
  vehicle::Document doc;                // document with the edits
  vehicle::Document original;           // document as opened
  std::string hash;                     // content hash when opened; empty for an unsaved slot
  friend bool operator==(const editorDraft&, const editorDraft&) = default;
};
// One variant of a configuration: a session snapshot, the saved file or
// the live draft. Its bytes are fixed when it is made.
struct carpVariant {
  library::Row row;     // the configuration's row with the variant's ID and name
  std::string raw;      // the document's bytes; empty for the saved file, which is read from its source
  std::string chassis;  // the paired CARP bytes of a ZRK document; empty otherwise
  std::string err;      // why there are no bytes; empty when there was no error
  friend bool operator==(const carpVariant&, const carpVariant&) = default;
};
// A variant resolved for the analyzer: the document, and for a ZRK
// document the CARP text it runs with.
struct variantDocuments {
  vehicle::Document doc;                   // the variant's document
  std::optional<vehicle::Document> chassis;  // its paired CARP document; none for a CARP document
  Status status;                           // the read or parse error, or "snapshot not found"
};
inline constexpr std::string_view kNewCARPID = "@new-carp";  // the designer's car before its first save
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
  fieldListCache fieldList;                     // the Parameters pane's fields, kept by document revision

  editorState& state() { return *this; }
  const editorState& state() const { return *this; }

  void keys(UI& ui, engine::Point at) override;  // Ctrl+C over a parameter row
  void clear(UI& ui) override;
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;  // drawEditor

  // --- the frame's Ctrl+C and the editor's undo steps (editor/page.cpp) -----------
  void copyParameterValues(UI& ui, engine::Point at);  // Ctrl+C over an editor parameter row
  editorState takeEditorState() const;          // the editor with its drafts and unsaved slots
  void restoreEditor(UI& ui, const editorState& s);  // installs copies and shows the Vehicle Editor
  // Call before a change, run the result after it (also the designers, the
  // tuning panel and the AI-table fit).
  std::function<void()> trackEditor(UI& ui, std::string title);

  // --- entry and pickers (editor/header.cpp) ---------------------------------------
  void chooseEditorCar(UI& ui);                 // "Choose vehicle"
  void pickVehicleFirst(UI& ui, std::string title, const std::vector<library::Row>& rows,
                        std::string preferredVehicle, std::function<Status(vehicleGroup)> chosen);
  Status pickCarpFirst(UI& ui, const vehicleGroup& group, std::string preferredID,
                       std::function<Status(library::Row)> chosen);  // the callback's error for one row
  // --- header and slot grid (editor/header.cpp) -------------------------------------
  int editorHeader(UI& ui, engine::Canvas& screen, int x, int y, int width);  // the y below it
  int slotOverrideCount(const library::Row& r) const;  // the "◆ n" of a ZRK cell
  void openSlotOverrides(UI& ui, const library::Row& r);  // the "◆" button
  void showOverrideComparison(UI& ui, const std::vector<double>& txt, const vehicle::Field& f);
  void showDiagnostics(UI& ui, const library::Row& r, const std::string& text);  // "CARP diagnostics"
  // --- the tab and the Parameters pane (editor/parameters.cpp) ----------------------
  void drawEditor(UI& ui, engine::Canvas& screen, int x, int y, int width);
  void drawParameters(UI& ui, engine::Canvas& screen, int x, int y, int width);
  pairedSlot pairedEditorSlot(UI& ui);          // the open ZRK configuration's CARP text, draft first
  const std::vector<vehicle::Field>& visibleFields(UI& ui, const std::string& words);  // kept by revision
  Status setParameterGrouping(UI& ui, bool byParameter);  // in memory only without a settings file
  void chooseGearboxCopy(UI& ui);               // "Copy gearbox…"
  void showParameterHelp(UI& ui, const vehicle::Field& f);  // "?"
  void validateDraft(UI& ui);                   // "Validate"
  void scaleTorquePrompt(UI& ui);               // "Scale torque…"
  void filterPrompt(UI& ui);                    // "Find parameter…"
  void savePairedTXT(UI& ui);                   // "Save paired TXT"
  bool pairedDirty(UI& ui) const;               // the open ZRK's TXT slot has a parked draft
  Status clearZRKOverride(UI& ui, const std::string& record);  // "Use TXT"
  void replaceDraft(UI& ui, std::string title, vehicle::Document changed);  // one undo step, draft marked edited
  const vehicle::Field* shownField(UI& ui, const std::string& key);  // the listed field with that key, or null
  void editShownField(UI& ui, const std::string& key, bool graph);   // a click on a row or its "Graph…"
  // --- whole-draft operations (editor/drafts.cpp) ---------------------------------
  void convertDraft(UI& ui);                    // "Convert…": the draft of the other format's slot
  void blendDraft(UI& ui);                      // "Blend torque…"
  Result<library::Source> donor() const;        // the CARP text that goes with the open configuration
  // --- session snapshots (editor/variants.cpp): the comparison lists them too ---------
  void rebindNewCARPVariants(const library::Row& saved);  // the new car's snapshots onto its saved row
  // The draft as a variant; err set when its bytes fail (also the comparison).
  carpVariant liveVariant(const UI& ui, const editorState* shown = nullptr) const;
  void chooseVariants(UI& ui);                  // the "CARP variants…" menu of the comparison and the analyzer
  Status captureVariant(UI& ui, const std::string& id, std::string_view name);  // a snapshot of the draft under id
  void refreshVariants(UI& ui);                 // the comparison follows the changed variants
  // A saved or snapshot variant as documents (the analyzer's lines).
  variantDocuments analyzerVariant(const UI& ui, const library::Row& r) const;
  // --- configuration slots of the open vehicle (editor/slots.cpp) ---------------------
  std::vector<library::Row> carSlots(const UI& ui) const;  // the open vehicle's slots, unsaved ones too, by level
  // The saved slot, or its new row (also the analyzer, the comparison, the AI
  // dialogs and the curve monitor).
  std::pair<library::Row, bool> slotAt(const UI& ui, int level, vehicle::Kind kind) const;
  Result<vehicle::Document> slotDocument(const library::Row& r) const;  // a private copy, edits included
  void keepDraft();                             // the open configuration's edits into drafts
  void setEditor(UI& ui, vehicle::Document d, vehicle::Document orig, std::string hash, bool isDirty,
                 library::Row r);               // opens a document (also the library's load and the designer)
  Status askConversionGears(UI& ui, std::string title, const vehicle::Document& d,
                            std::function<Status(int manual, int automatic)> next);  // the gear-count form
  void newSlot(UI& ui, int level, vehicle::Kind kind);  // starts creating an unsaved slot
  Status createSlot(UI& ui, const vehicle::Document& d, const library::Row& dest);  // the unsaved slot, open in the editor
  Status copyIntoSlot(UI& ui, const vehicle::Document& d, const library::Row& dest);  // converting when the kinds differ
  void copyExternal(UI& ui, const std::string& path, const library::Row& dest);  // a chosen CAR.VIV or CARP file
  void slotOptions(UI& ui, const library::Row& r);  // the action list of a slot
  bool hasPairedDraft(const UI& ui) const;      // the open ZRK's TXT slot has unsaved edits (also the comparison)
  void saveCurrent(UI& ui);                     // the editor's "Save" (also the tuning panel)
  void saveActiveSlot(UI& ui);                  // the open configuration into its own slot
  void saveEditorSlot(UI& ui, vehicle::Document d, std::string hash, library::Row r);  // as the background operation
  void saveAs(UI& ui);                          // the editor's "Save As…": a single file or an archive copy
  void saveDraft(UI& ui, bool archive);         // the open document to a new file chosen in the save dialog
  void savedDraft(UI& ui, const library::Row& source, const vehicle::Document& d, const std::string& path,
                  const std::string& entry, const std::vector<library::Row>& rows,
                  const std::optional<Error>& listing);  // a written copy: listed rows in, the new car rebound
  void confirmDeleteSlot(UI& ui, bool draft, library::Row r);  // asks, then discards or deletes
  void removeSlot(UI& ui, const library::Row& r);  // the slot out of every list of the interface
  slotState takeSlotState(const UI& ui, const std::string& id) const;  // before a slot file change
  void trackSlot(UI& ui, std::string title, std::optional<std::string> oldRaw, std::optional<std::string> newRaw,
                 library::Row slot, slotState before);  // a slot file change already made
  // --- what the editor's buttons open (editor/value_dialogs.cpp, torque_interval.cpp,
  // curve_picker.cpp; designers/carp_designer.cpp; tuning/designer.cpp) -----------
  // `f` lies in the list the page keeps, so copy what outlives the call.
  void editParameterMode(UI& ui, bool graph, const vehicle::Field& f);  // value dialogs, curve editor
  void editTorqueInterval(UI& ui);              // "Resample RPM…"
  void chooseParameterCurve(UI& ui);            // "Curves…"
  void openCARPDesigner(UI& ui, bool scratch);        // the car designer on a new blank CARP
  void drawDesigner(UI& ui, engine::Canvas& screen, int x, int y, int width);  // the "CARP Designer" pane
  // --- the CARP designer (designers/carp_designer.cpp) -------------------------------
  void showCARPDesign(UI& ui, bool scratch, const library::Row& newRow, const simulation::DesignSpec& spec,
                      std::shared_ptr<const simulation::DesignResult> result, const std::string& stamp);  // its results dialog
};

// Whether a field opens in the curve editor, by its key ("txt:" ignored).
bool curveField(std::string_view key);

}  // namespace kelmor::ui
