// The editor's field model: the document's fields as the parameter list
// shows them. The gearboxes are regrouped by gear or by parameter with
// composite fields the document model does not know, the AI acceleration
// table becomes one curve field, and a ZRK draft also lists the records of
// the CARP text it travels with. An edit of any of these fields is turned
// back into edits of the document model.
//
// Keys beyond the document model's own:
//   "ai.acceleration"          the 112 values of records 67 to 74
//   "txtgear.T.k"              gear slot k of CARP gear table T (0 manual, 1 automatic): five values
//   "column.K.c"               column c of every gear row of ZRK gearbox K ("manual", "auto")
//   "txt:" + key               a field of the paired CARP text inside a ZRK draft
//
// Everything here is plain code over documents; the editor page calls it
// through fieldListCache, which keeps the last list until the documents or
// the question change.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"
#include "ui/locales.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr std::string_view kAccKey = "ai.acceleration";      // the AI acceleration curve field
inline constexpr std::string_view kTxtPrefix = "txt:";              // a paired CARP text's field
inline constexpr std::string_view kTxtGearPrefix = "txtgear.";      // a CARP gear slot
inline constexpr std::string_view kColumnPrefix = "column.";        // a ZRK gearbox column
inline constexpr std::string_view kAccLabel = "AI acceleration curve (ACC0–ACC7)";
inline constexpr std::string_view kOverrideGroup = "ZRK overrides";  // overrides the paired text lacks

// "Reverse", "Neutral", then "Forward gear 1" …: the label of gear slot i.
std::string gearSlotLabel(int slot);
// The CARP records of gear table T (0 manual, 1 automatic), in value order.
const std::vector<std::int64_t>& gearTableRecords(int table);
// The labels of the five values of a CARP gear slot, and of the four
// columns of a ZRK gear row.
const std::vector<std::string_view>& gearSlotValueLabels();
const std::vector<std::string_view>& gearColumnLabels();

// The "ai.acceleration" field ("txt:ai.acceleration" with the prefix) of a
// CARP text; none for any other document.
std::optional<vehicle::Field> accCurveField(const vehicle::Document& doc, bool prefix);

// The fields of a document by gear or by parameter: the AI curve first (a
// CARP text only), then the document model's fields with the gear counts
// shown as forward gears, then the composite gearbox fields of the view.
std::vector<vehicle::Field> groupedParameters(const vehicle::Document& doc, bool byGear);

// The record number a key names, without a leading "txt:"; none when the
// key is not a whole number.
std::optional<std::int64_t> recordOf(std::string_view key);
// A CARP record a ZRK profile may override.
bool sharedTXTField(std::string_view key);
// The AI acceleration records, which the ZRK model does not use.
bool ignoredByZRK(std::string_view key);
// The draft is ZRK and overrides the record the key names.
bool overriddenField(const vehicle::Document& draft, std::string_view key);

// The "txt:" fields of a ZRK draft: the paired text's overridable records
// (with the override's values where there is one), then the overrides of
// records the text lacks, by number. `paired` may be null (not readable).
std::vector<vehicle::Field> pairedFields(const vehicle::Document& draft, const vehicle::Document* paired);

// The fields of the draft, and for a ZRK draft the paired text's. `paired`
// is the paired CARP document, null when it could not be had.
std::vector<vehicle::Field> parameterFields(const vehicle::Document& draft, const vehicle::Document* paired,
                                            bool byGear);

// What the list is asked for besides the documents.
struct fieldQuery {
  bool byGear = true;               // false: by parameter
  bool overridesOnly = false;       // the list shows only the ZRK overrides (a ZRK draft)
  std::string words;                // filter words, trimmed and lower-cased; empty: all
  std::function<std::string(std::string_view)> translate;  // group and label in the interface language
};

// The fields the list shows: in overrides-only mode the overridden "txt:"
// records (filter words ignored), else the fields whose key, group and
// label, English and translated, hold every filter word.
std::vector<vehicle::Field> visibleParameterFields(const vehicle::Document& draft, const vehicle::Document* paired,
                                                   const fieldQuery& query);

// One edit of any field the list shows, on the given document (the paired
// CARP document for a "txt:" field, whose prefix the caller removes). On
// an error the document is left as it was.
Status applyEditorField(vehicle::Document& doc, std::string_view key, const std::vector<double>& values);

// The last field list and what it was built from. The list is rebuilt only
// when a document's revision, the paired document's presence or the query
// changes, so drawing the list every frame costs a comparison.
class fieldListCache {
 public:
  const std::vector<vehicle::Field>& visible(const vehicle::Document& draft, const vehicle::Document* paired,
                                             const fieldQuery& query, uiLanguage language);
  void clear() { valid_ = false; }

 private:
  bool valid_ = false;
  std::uint64_t draft_ = 0, paired_ = 0;
  bool hasPaired_ = false, byGear_ = true, overridesOnly_ = false;
  std::string words_;
  uiLanguage language_ = uiLanguage::english;
  std::vector<vehicle::Field> fields_;
};

}  // namespace kelmor::ui
