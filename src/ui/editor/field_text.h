// The texts the editor shows for a field: its one-line value, the label of
// each of its values, the supported values of the CARP switch records, and
// the cells of the TXT and ZRK comparison of an override. Texts come back
// in the interface language.
#pragma once

#include "vehicle/document.h"
#include "ui/locales.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// One supported value of a CARP switch record.
struct parameterChoice {
  std::string_view label;  // English; translated when shown
  double value = 0;
};
// The supported values of records 17, 26 and 47 in the CARP format; empty
// for every other key.
const std::vector<parameterChoice>& parameterChoices(std::string_view key);

// The one-line value of a field: a switch's label, a single value in the
// 8-digit form, "No values", "%d points" of the AI curve, else "%d values ·
// open table". `draft` decides the format of keys without "txt:".
std::string fieldSummary(const vehicle::Document& draft, const vehicle::Field& field, uiLanguage language);
// In the overrides-only list: "—" for none, a single value as fieldSummary,
// more values each in the 8-digit form joined by ", ".
std::string overrideValueSummary(const vehicle::Document& draft, const vehicle::Field& field,
                                 uiLanguage language);
// The label of value i of a field ("Value", "1500 RPM · N·m", "Forward gear 3", "Point 4" …).
std::string fieldItemLabel(const vehicle::Document& draft, std::size_t index, const vehicle::Field& field,
                           uiLanguage language);
// Field labels filled from a format, translated by that format.
inline constexpr std::string_view kForwardGearLabel = "Forward gear %s";
inline constexpr std::string_view kRecordLabel = "CARP record (%d)";
// A field label in the interface language: "Forward gear 3" and "CARP record (30)" through their
// formats, other labels translated as they are.
std::string gearLabelText(std::string_view label, uiLanguage language);

// The cells of the TXT and ZRK comparison of an override: row j, column 0
// the TXT value j and column 1 the override's, each in the shortest form
// or "—" where that list is shorter; as many rows as the longer list.
std::vector<std::string> overrideComparisonCells(const std::vector<double>& txt, const std::vector<double>& zrk);

}  // namespace kelmor::ui
