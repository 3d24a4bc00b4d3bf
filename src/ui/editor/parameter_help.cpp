/*
 * Chooses the help texts that explain an editor field key and builds the help prompt from them.
 * parameterHelp drops a leading TXT prefix and then tries, in order: a table of named keys and
 * bare record numbers, a gearbox column key, a per-gear TXT key, any other manual or automatic
 * key, and the record-number table. The first match wins. parameterHelpFor joins those texts into
 * one message. It puts a value label before each text for gear slots and four-value gearbox rows,
 * and uses a fixed fallback sentence when no topic matched.
 */
#include "ui/editor/parameter_help.h"

#include "base/number.h"
#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"

namespace kelmor::ui {
namespace {

// substr clamps to the key's length, so a key shorter than the prefix comes back whole and cannot
// equal the longer prefix.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// at() throws std::out_of_range for a topic name that the loaded help table lacks, so every name
// passed here must be a row key in the help table.
std::vector<helpText> topics(std::initializer_list<std::string_view> names) {
  std::vector<helpText> out;
  for (std::string_view name : names) out.push_back(fixedHelpTexts().at(name));
  return out;
}

// "column.manual.2", "column.auto.0": the column number, for the two gearboxes only.
std::optional<int> columnOf(std::string_view key) {
  // Both gearbox names are tried after the column prefix. Only one digit from 0 to 3 may follow,
  // so a two-digit or out-of-range column gives nothing; with the key form above, "column.auto.2"
  // yields 2.
  for (std::string_view box : {"manual.", "auto."}) {
    const std::string prefix = std::string(kColumnPrefix) + std::string(box);
    if (!startsWith(key, prefix)) continue;
    const std::string_view rest = key.substr(prefix.size());
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3') return rest[0] - '0';
  }
  return std::nullopt;
}

}  // namespace

std::vector<helpText> parameterHelp(std::string_view key) {
  // Stripping the prefix lets a TXT record key and its bare form share one table entry.
  if (startsWith(key, kTxtPrefix)) key.remove_prefix(kTxtPrefix.size());
  // Names and record numbers map to the same topic, for example "redline" and "13".
  static const std::map<std::string_view, std::string_view> own = {
      {"idle", "idle"},
      {"12", "idle"},
      {"redline", "redline"},
      {"13", "redline"},
      {"calibration", "calibration speed"},
      {"14", "calibration speed"},
      {"speedcap", "speed cap"},
      {"15", "speed cap"},
      {"drivecap", "drive cap"},
      {"step", "torque step"},
      {"torque", "torque samples"},
      {"manual.count", "gear count"},
      {"auto.count", "gear count"},
      {"3", "gear count"},
      {"75", "gear count"},
      {"7", "RPM per speed"},
      {"76", "RPM per speed"},
      {"8", "gear ratio"},
      {"77", "gear ratio"},
      {"9", "drive multiplier"},
      {"78", "drive multiplier"},
      {"5", "shift correction"},
      {"6", "braking correction"},
      {"ai.acceleration", "AI acceleration curve"},
  };
  // An exact match beats every prefix rule below, so "manual.count" gets only the gear count text
  // and not the four gearbox topics.
  if (auto it = own.find(key); it != own.end()) return topics({it->second});
  if (std::optional<int> column = columnOf(key)) {
    // Indexed by the column number; columnOf only returns 0 to 3, which matches the four entries.
    static constexpr std::string_view byColumn[] = {"RPM per speed", "drive multiplier", "shift correction",
                                                    "braking correction"};
    return topics({byColumn[*column]});
  }
  // A per-gear TXT key also has a gear ratio, hence five topics where a gearbox row has four.
  if (startsWith(key, kTxtGearPrefix))
    return topics({"RPM per speed", "gear ratio", "drive multiplier", "shift correction", "braking correction"});
  if (startsWith(key, "manual.") || startsWith(key, "auto."))
    return topics({"RPM per speed", "drive multiplier", "shift correction", "braking correction"});
  // Only keys that recordOf reads as a number reach the record rules. Records 67 through 74 share
  // one AI section topic before the table is consulted.
  if (std::optional<std::int64_t> n = recordOf(key)) {
    if (*n >= 67 && *n <= 74) return topics({"AI acceleration section"});
    // Record numbers above 1000 get no table help.
    if (auto it = recordHelpTable().find(static_cast<int>(*n)); *n <= 1000 && it != recordHelpTable().end())
      return {it->second};
  }
  return {};
}

parameterHelpMessage parameterHelpFor(const vehicle::Document& draft, const vehicle::Field& field,
                                      uiLanguage language) {
  const std::vector<helpText> texts = parameterHelp(field.Key);
  // These are the same prefix tests that produce the multi-topic lists in parameterHelp. Text i
  // therefore gets the label of value i; for gearbox rows this holds only when the row has exactly
  // the four values the four topics describe.
  const bool labelled = startsWith(field.Key, kTxtGearPrefix) ||
                        (field.Values.size() == 4 && (startsWith(field.Key, "manual.") || startsWith(field.Key, "auto.")));
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text += "\n\n";
    if (labelled) text += fieldItemLabel(draft, i, field, language) + ": ";
    text += texts[i].text(language);
  }
  // This assignment runs only when the loop added nothing, so it never overwrites real help.
  if (texts.empty()) text = tr(language, "The behavior of this CARP field is not documented.");
  return {gearLabelText(field.Label, language), std::move(text)};
}

}  // namespace kelmor::ui
