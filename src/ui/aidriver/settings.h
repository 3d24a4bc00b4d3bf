// The computer drivers as the screens name and choose them, as plain values:
// the one-line name of a driver and the description of a stock profile, the
// driver form (one difficulty and one profile), the list of difficulty and
// profile pairs the analyzer's AI runs use, and the list of car-data fields
// that drive the AI of a configuration. The prompts themselves belong to
// the screen (aidriver/dialogs.cpp).
#pragma once

#include "base/error.h"
#include "simulation/ai_profile.h"
#include "simulation/strategy.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "vehicle/document.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// "Amateur", "Pro", "Champion", "Legend" for difficulties 0 to 3, else "AI"
// (untranslated).
std::string_view difficultyName(std::int32_t difficulty);
// The factor shown with a profile's skill: 0.98, 0.99, else 1.00.
double skillFactor(std::int32_t skill);

// "AI: Champion · driver 0", or "AI (manual): …" for mode "ai-manual";
// the driver number is the profile ID, never a row.
std::string aiSummary(const simulation::Strategy& driver, uiLanguage language);
// "Skill 2 (×1.00) · style 1 · aggression 3"; the ID is not part of it.
std::string aiProfileDetail(std::int32_t id, std::int32_t skill, std::int32_t controlStyle, std::int32_t aggression,
                            uiLanguage language);
std::string aiProfileDetail(const simulation::AIProfile& p, uiLanguage language);

// The driver form: choice field 0 lists the difficulties from "Legend" down
// (row r is difficulty 3 − r), field 1 the 72 profiles in list order.
struct aiDriverForm {
  std::vector<simulation::AIProfile> profiles;  // in list order: row n is profiles[n]
  std::vector<option> difficulties;             // "Legend" … "Amateur"
  std::vector<option> profileRows;              // "Driver #%d" and the profile's description
  std::int64_t difficultyRow = 0;               // preselected row of field 0
  std::int64_t profileRow = 0;                  // preselected row of field 1; 0 when no ID matches
};
// The form for the comparison's current driver. A stored difficulty outside
// 0 to 3 (a project file may hold one) preselects the nearest row of the
// list instead of a row that does not exist.
aiDriverForm aiDriverFormOf(const simulation::Strategy& current, uiLanguage language);
// The driver the form's two row texts give: mode "ai", difficulty 3 − r,
// the ID of profile row n and the previous seed, everything else zero. A
// row text that is not a row of its list is refused.
Result<simulation::Strategy> aiDriverFromForm(const aiDriverForm& form, std::string_view difficultyRow,
                                              std::string_view profileRow, std::uint32_t seed);

inline constexpr std::int64_t kMaxAIPairs = 16;  // ticks the pair list allows
inline constexpr std::string_view kNoAIPair = "Select at least one AI driver pair.";

// The pair list: difficulties 3 down to 0, each over the profiles in list
// order (288 rows), every driver on the seed of the first current pair.
struct aiPairList {
  std::vector<simulation::Strategy> drivers;  // the driver of each row
  std::vector<option> rows;                   // aiSummary and the profile's description with its speed scale
  std::map<std::int64_t, bool> ticks;         // rows whose (difficulty, profile) pair is current
};
// The current pairs are the stored ones; without any, the comparison's
// driver when it is a computer driver, else Champion with profile 0.
aiPairList aiPairListOf(const std::vector<simulation::Strategy>& stored, const simulation::Strategy& comparisonAI,
                        uiLanguage language);
// The drivers of the ticked rows in list order, whatever order the rows
// come in; kNoAIPair when none is ticked.
Result<std::vector<simulation::Strategy>> aiPairsOf(const aiPairList& list, const std::vector<std::int64_t>& ticked);

// One row of the AI car-data field list.
struct aiFieldRow {
  vehicle::Field field;  // key, label, group and values as the field editor takes them
  std::string title;     // the row title, translated
  std::string detail;    // fieldSummary of the field
};
// The rows for the edited document: its AI acceleration curve (a CARP text),
// else the paired text's curve under "txt:" (a ZRK document whose paired
// text loaded; `paired` null otherwise), then its AI-group fields and the
// speed calibration, torque and cap fields, in document order.
std::vector<aiFieldRow> aiCARPFieldRows(const vehicle::Document& doc, const vehicle::Document* paired,
                                        uiLanguage language);
// The detail of the field list's pick list, by the edited document's kind.
std::string_view aiCARPFieldsDetail(const vehicle::Document& doc);

}  // namespace kelmor::ui
