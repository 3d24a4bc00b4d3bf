/*
 * Builds the plain data behind the AI driver screens: driver names and profile descriptions, the
 * driver form and the reading back of its rows, the difficulty-by-profile pair list with its
 * ticks, and the AI car-data field rows. Difficulty rows run in reverse, with row r being
 * difficulty MaxAIDifficulty − r, and aiDriverFormOf and aiDriverFromForm must keep the same
 * mapping. aiPairListOf fills drivers, rows and ticks by the same row index, so aiPairsOf can turn
 * ticked row numbers straight back into drivers. All shown text passes through tr and fillFormat
 * in the language the caller gives.
 */
#include "ui/aidriver/settings.h"

#include "base/number.h"
#include "base/quote.h"
#include "base/text.h"
#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"
#include "ui/locales.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace kelmor::ui {
namespace {

// By difficulty, 0 to 3.
constexpr std::array<std::string_view, 4> kDifficultyNames = {"Amateur", "Pro", "Champion", "Legend"};

// Keys of the fields beyond the AI group that steer the computer driver:
// the CARP speed calibration, and the ZRK engine and limits it drives with.
constexpr std::array<std::string_view, 6> kAIKeys = {"14", "15", "speedcap", "drivecap", "torque", "calibration"};

// The choice field's text as a row of a list of n rows.
Result<std::int64_t> rowOf(std::string_view text, std::size_t n) {
  // A parse error is passed on unchanged.
  Result<std::int64_t> row = readTypedInt<std::int64_t>(text);
  if (!row) return fail(row.error());
  // With n = 4, "5" and "-1" are both refused with the quoted text.
  if (*row < 0 || *row >= std::int64_t(n)) return fail("no such row {}", quote(text));
  return *row;
}

}  // namespace

std::string_view difficultyName(std::int32_t difficulty) {
  // Any difficulty outside the named range shows as "AI" rather than indexing past the table.
  if (difficulty < 0 || difficulty > simulation::MaxAIDifficulty) return "AI";
  return kDifficultyNames[std::size_t(difficulty)];
}

// Skill 0 gives 0.98, skill 1 gives 0.99, and every other value, negative ones included, gives
// 1.00.
double skillFactor(std::int32_t skill) { return skill == 0 ? 0.98 : skill == 1 ? 0.99 : 1.00; }

std::string aiSummary(const simulation::Strategy& driver, uiLanguage language) {
  // Only ModeAIManual gets the "(manual)" format; every other mode gets the plain one.
  const std::string_view format =
      driver.Mode == simulation::ModeAIManual ? "AI (manual): %s · driver %d" : "AI: %s · driver %d";
  return fillFormat(tr(language, format),
                    {tr(language, difficultyName(driver.Difficulty)), std::to_string(driver.AIProfile)});
}

std::string aiProfileDetail(std::int32_t, std::int32_t skill, std::int32_t controlStyle, std::int32_t aggression,
                            uiLanguage language) {
  // Skill 1 reads "Skill 1 (×0.99) · …", with the factor fixed at two decimals.
  return fillFormat(tr(language, "Skill %d (×%.2f) · style %d · aggression %d"),
                    {std::to_string(skill), formatFixed(skillFactor(skill), 2), std::to_string(controlStyle),
                     std::to_string(aggression)});
}

std::string aiProfileDetail(const simulation::AIProfile& p, uiLanguage language) {
  return aiProfileDetail(p.ID, p.Skill, p.ControlStyle, p.Aggression, language);
}

aiDriverForm aiDriverFormOf(const simulation::Strategy& current, uiLanguage language) {
  aiDriverForm f;
  f.profiles = simulation::AIProfiles();
  // Pushed from the highest difficulty down, so row 0 is the hardest one.
  for (std::int32_t d = simulation::MaxAIDifficulty; d >= 0; --d) f.difficulties.push_back({std::string(difficultyName(d)), ""});
  for (std::size_t n = 0; n < f.profiles.size(); ++n) {
    const simulation::AIProfile& p = f.profiles[n];
    f.profileRows.push_back({fillFormat(tr(language, "Driver #%d"), {std::to_string(p.ID)}), aiProfileDetail(p, language)});
    // When no profile ID matches, row 0 stays preselected.
    if (p.ID == current.AIProfile && f.profileRow == 0) f.profileRow = std::int64_t(n);
  }
  // Row 3 − difficulty, kept inside the list: a difficulty the list does not
  // have must not preselect a row past its end.
  const std::int64_t last = std::int64_t(f.difficulties.size()) - 1;
  // With MaxAIDifficulty 3 and four rows, difficulty 2 gives row 1, a stored 5 gives −2 and is
  // clamped to row 0, and −1 gives 4 and is clamped to row 3.
  f.difficultyRow = std::clamp<std::int64_t>(simulation::MaxAIDifficulty - std::int64_t(current.Difficulty), 0, last);
  return f;
}

Result<simulation::Strategy> aiDriverFromForm(const aiDriverForm& form, std::string_view difficultyRow,
                                              std::string_view profileRow, std::uint32_t seed) {
  // Both row texts are checked before anything is built, so a bad row returns an error and no
  // partly filled driver.
  const std::int64_t r = TRY(rowOf(difficultyRow, form.difficulties.size()));
  const std::int64_t n = TRY(rowOf(profileRow, form.profiles.size()));
  simulation::Strategy s;
  s.Mode = std::string(simulation::ModeAI);
  // This undoes the form's reversal: row 0 gives MaxAIDifficulty and the last row gives 0.
  s.Difficulty = std::int32_t(simulation::MaxAIDifficulty - r);
  s.AIProfile = form.profiles[std::size_t(n)].ID;
  // Only mode, difficulty, profile and seed are set; the other fields keep their Strategy
  // defaults.
  s.AISeed = seed;
  return s;
}

aiPairList aiPairListOf(const std::vector<simulation::Strategy>& stored, const simulation::Strategy& comparisonAI,
                        uiLanguage language) {
  std::vector<simulation::Strategy> current = stored;
  if (current.empty()) {
    if (simulation::IsAIMode(comparisonAI.Mode)) {
      current.push_back(comparisonAI);
    } else {
      // The fallback is difficulty 2 with the default profile ID.
      current.push_back(simulation::Strategy{.Mode = std::string(simulation::ModeAI), .Difficulty = 2});
    }
  }
  // Ticks match only the (difficulty, profile) pair, so a stored driver whose mode or seed differs
  // still ticks its row, and a pair that is not in the list ticks nothing.
  std::set<std::pair<std::int32_t, std::int32_t>> ticked;
  for (const simulation::Strategy& s : current) ticked.emplace(s.Difficulty, s.AIProfile);
  // current is never empty here, so front() is always valid.
  const std::uint32_t seed = current.front().AISeed;

  aiPairList out;
  const std::vector<simulation::AIProfile> profiles = simulation::AIProfiles();
  const std::string scale = tr(language, " · speed scale ×%.2f");
  for (std::int32_t d = simulation::MaxAIDifficulty; d >= 0; --d) {
    // The speed scale depends only on the difficulty, so it is formatted once for each group of
    // profile rows.
    const std::string factor = fillFormat(scale, {formatFixed(simulation::AIDifficultySpeedFactor(d), 2)});
    for (const simulation::AIProfile& p : profiles) {
      simulation::Strategy s;
      s.Mode = std::string(simulation::ModeAI);
      s.Difficulty = d;
      s.AIProfile = p.ID;
      s.AISeed = seed;
      // drivers.size() before the push is this row's index, so ticks, rows and drivers stay
      // aligned.
      if (ticked.contains({d, p.ID})) out.ticks[std::int64_t(out.drivers.size())] = true;
      out.rows.push_back({aiSummary(s, language), aiProfileDetail(p, language) + factor});
      out.drivers.push_back(std::move(s));
    }
  }
  return out;
}

Result<std::vector<simulation::Strategy>> aiPairsOf(const aiPairList& list, const std::vector<std::int64_t>& ticked) {
  std::vector<std::int64_t> rows;
  // Row numbers outside the list are dropped without an error.
  for (std::int64_t r : ticked)
    if (r >= 0 && r < std::int64_t(list.drivers.size())) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  // Sorting and removing duplicates returns each row once, in list order: ticked {5, 2, 5, 999}
  // yields rows 2 and 5.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // This also fails when every ticked row was out of range.
  if (rows.empty()) return fail(Error(std::string(kNoAIPair)));
  std::vector<simulation::Strategy> out;
  for (std::int64_t r : rows) out.push_back(list.drivers[std::size_t(r)]);
  return out;
}

std::vector<aiFieldRow> aiCARPFieldRows(const vehicle::Document& doc, const vehicle::Document* paired,
                                        uiLanguage language) {
  std::vector<aiFieldRow> out;
  std::optional<vehicle::Field> curve = accCurveField(doc, false);
  // The paired text's curve is used only for a ZRK document whose own lookup found none.
  if (!curve && doc.ZRK() && paired) curve = accCurveField(*paired, true);
  std::vector<vehicle::Field> fields;
  if (curve) fields.push_back(std::move(*curve));
  // A field is kept when it is in the AI group or its key is one of kAIKeys, in document order
  // after the curve.
  for (vehicle::Field& f : doc.Fields())
    if (f.Group == "AI" || std::find(kAIKeys.begin(), kAIKeys.end(), f.Key) != kAIKeys.end())
      fields.push_back(std::move(f));

  for (vehicle::Field& f : fields) {
    aiFieldRow row;
    if (f.Key == std::string(kTxtPrefix) + std::string(kAccKey)) {
      row.title = tr(language, "TXT · ") + tr(language, f.Label);
    } else if (Result<std::int64_t> n = readTypedInt<std::int64_t>(f.Key, Blanks::Exact); n && *n >= 67 && *n <= 74) {
      row.title = fillFormat(tr(language, "AI acceleration table · section %d"), {std::to_string(*n - 66)});
    } else {
      row.title = tr(language, f.Label);
    }
    // The detail is always taken from the edited document, even for the curve field of the paired
    // text.
    row.detail = fieldSummary(doc, f, language);
    row.field = std::move(f);
    out.push_back(std::move(row));
  }
  return out;
}

std::string_view aiCARPFieldsDetail(const vehicle::Document& doc) {
  // The text depends only on whether the document is ZRK.
  if (doc.ZRK()) return "ZRK AI uses the engine and gearbox. These changes also affect human runs.";
  return "TXT uses the AI acceleration table and the car's speed calibration.";
}

}  // namespace kelmor::ui
