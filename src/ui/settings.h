// The Settings tab's vocabulary: the four interface and report languages
// with their names in their own languages, the speed-unit choice and the
// history limit a user types.
#pragma once

#include "base/error.h"
#include "ui/speed.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

struct language {
  std::string_view code;  // "en", "ru", "de", "ja"
  std::string_view name;  // shown untranslated
};
inline constexpr std::array<language, 4> kLanguages{{
    {"en", "English"}, {"ru", "Русский"}, {"de", "Deutsch"}, {"ja", "日本語"}}};

std::vector<std::string> languageLabels();      // the names, in list order
std::string_view languageCode(std::int64_t i);  // list index to code; "en" out of range
std::string_view languageName(std::string_view code);  // "English" for any other code
std::int64_t languageItem(std::string_view code);      // row counted from 1; 1 for any other code

// The speed unit of a pick-list row: 0 km/h, 1 m/s.
speedUnit speedUnitOf(std::int64_t row);
std::int64_t speedUnitItem(speedUnit unit);  // current row counted from 1

// A history limit as typed: blanks around an optional sign and decimal
// digits; negative numbers and anything else are refused with the English
// prompt error "Enter a non-negative integer.".
Result<int> parseHistoryLimit(std::string_view text);
inline constexpr std::string_view kHistoryLimitError = "Enter a non-negative integer.";

}  // namespace kelmor::ui
