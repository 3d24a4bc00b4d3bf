/*
 * Turns the parameter list's fields into display text. It builds a one-line summary of a field's
 * values, a summary of an override's values, a translated label that carries a gear or record
 * number, the label of each value of a field's table, and the paired cells of a CARP-against-ZRK
 * comparison. Keys are read in the shapes field_model.cpp gives them, "txt:" and the composite
 * prefixes included, and each text passes through tr for the given language.
 */
#include "ui/editor/field_text.h"

#include "base/number.h"
#include "ui/editor/field_model.h"
#include "ui/locales.h"

#include <algorithm>
#include <set>

namespace kelmor::ui {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The format is translated before the number is filled in, so n lands in the translated text.
std::string count(std::string_view format, std::size_t n, uiLanguage language) {
  return fillFormat(tr(language, format), {std::to_string(n)});
}

}  // namespace

// The lists are function statics, so the returned references outlive the call; unknown keys share
// the empty list.
const std::vector<parameterChoice>& parameterChoices(std::string_view key) {
  static const std::vector<parameterChoice> onOff = {{"Off", 0}, {"On", 1}};
  static const std::vector<parameterChoice> spoiler = {
      {"Standard (0)", 0}, {"Active with speed (1)", 1}, {"Special (8)", 8}};
  static const std::vector<parameterChoice> none;
  if (key == "17" || key == "26") return onOff;
  if (key == "47") return spoiler;
  return none;
}

std::string fieldSummary(const vehicle::Document& draft, const vehicle::Field& field, uiLanguage language) {
  std::string_view key = field.Key;
  const bool paired = startsWith(key, kTxtPrefix);
  if (paired) key.remove_prefix(kTxtPrefix.size());
  // Choice labels apply only to CARP keys: a "txt:" field, or any field of a draft that is not
  // ZRK. A ZRK draft's own "17" shows as a number.
  const bool carpFormat = paired || draft.ZRK() == nullptr;
  if (field.Values.size() == 1) {
    const double v = field.Values[0];
    // A value outside the choices, such as 2 for key "17", falls through to the number.
    if (carpFormat)
      for (const parameterChoice& c : parameterChoices(key))
        if (c.value == v) return tr(language, c.label);
    return formatEightDigits(v);
  }
  if (field.Values.empty()) return tr(language, "No values");
  // The AI curve, with or without "txt:", is counted in points; any other multi-value field is
  // counted in values.
  if (key == kAccKey) return count("%d points", field.Values.size(), language);
  return count("%d values · open table", field.Values.size(), language);
}

std::string overrideValueSummary(const vehicle::Document& draft, const vehicle::Field& field,
                                 uiLanguage language) {
  if (field.Values.empty()) return "—";
  // A single value gets the same text as the list, choice label included. Several values are
  // joined with ", ".
  if (field.Values.size() == 1) return fieldSummary(draft, field, language);
  std::string out;
  for (std::size_t i = 0; i < field.Values.size(); ++i) {
    if (i > 0) out += ", ";
    out += formatEightDigits(field.Values[i]);
  }
  return out;
}

std::string gearLabelText(std::string_view label, uiLanguage language) {
  // The label holds the format filled with one value: the text around the verb finds it again.
  for (const std::string_view format : {kForwardGearLabel, kRecordLabel}) {
    const std::size_t verb = format.find('%');
    // The tail skips the two characters of the verb. For a format "X %d", the label "X 3" gives
    // head "X ", an empty tail and the value "3".
    const std::string_view head = format.substr(0, verb), tail = format.substr(verb + 2);
    // The label must be strictly longer than head and tail together, so an empty value never
    // matches. Labels that fit neither format, such as "Reverse", are translated whole.
    if (label.size() > head.size() + tail.size() && startsWith(label, head) && label.ends_with(tail))
      return fillFormat(tr(language, format), {label.substr(head.size(), label.size() - head.size() - tail.size())});
  }
  return tr(language, label);
}

std::string fieldItemLabel(const vehicle::Document& draft, std::size_t index, const vehicle::Field& field,
                           uiLanguage language) {
  static const std::set<std::string_view> gearRecords = {"5", "6", "7", "8", "9", "76", "77", "78"};
  static const std::vector<std::string_view> rowLabels = {"RPM per (m/s)", "Efficiency", "Shift blip (RPM)",
                                                          "Brake blip (RPM)"};
  static const std::vector<std::string_view> tyreLabels = {"Width (mm)", "Aspect ratio (%)", "Rim diameter (in)"};
  const std::string_view key = field.Key;
  const std::size_t n = field.Values.size();
  const bool txt = draft.TXT() != nullptr;
  const zrk::Profile* zrk = draft.ZRK();
  const auto pick = [&](const std::vector<std::string_view>& labels) {
    return index < labels.size() ? tr(language, labels[index]) : count("Point %d", index + 1, language);
  };
  // A single-value field has one row, always labelled "Value".
  if (n == 1) return tr(language, "Value");
  // The values of CARP record "10" lie 500 RPM apart, so index 3 gives "1500 RPM · N·m". ZRK
  // torque uses the profile's Step instead.
  if (key == "10" && txt) return count("%d RPM · N·m", index * 500, language);
  if (key == "torque" && zrk != nullptr) return count("%d RPM · N·m", index * zrk->Step, language);
  if ((startsWith(key, "manual.") || startsWith(key, "auto.")) && n == 4) return pick(rowLabels);
  if (startsWith(key, kTxtGearPrefix)) return pick(gearSlotValueLabels());
  // Each value of a column field is one gear row, labelled like gear slot index: 0 is Reverse and
  // 2 is forward gear 1.
  if (startsWith(key, kColumnPrefix)) return gearLabelText(gearSlotLabel(static_cast<int>(index)), language);
  // An 8-value gear record of a CARP text holds one value per slot.
  if (n == 8 && txt && gearRecords.contains(key)) return gearLabelText(gearSlotLabel(static_cast<int>(index)), language);
  if ((key == "35" || key == "36") && n == 3) return pick(tyreLabels);
  // Rows are numbered from 1, so index 0 is "Point 1".
  return count("Point %d", index + 1, language);
}

std::vector<std::string> overrideComparisonCells(const std::vector<double>& txt, const std::vector<double>& zrk) {
  // The cells run row by row, text value then override value. Three text values against one
  // override value give six cells, with "—" in the override column of rows 1 and 2.
  const std::size_t rows = std::max(txt.size(), zrk.size());
  std::vector<std::string> cells;
  cells.reserve(rows * 2);
  for (std::size_t j = 0; j < rows; ++j) {
    cells.push_back(j < txt.size() ? formatNumber(txt[j]) : "—");
    cells.push_back(j < zrk.size() ? formatNumber(zrk[j]) : "—");
  }
  return cells;
}

}  // namespace kelmor::ui
