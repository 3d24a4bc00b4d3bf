/*
 * Maps the choices on the Settings page to stored values: list positions to language codes and
 * names, rows to speed units, and typed text to a history limit.
 */
#include "ui/settings.h"

#include "base/number.h"
#include "base/text.h"

namespace kelmor::ui {

std::vector<std::string> languageLabels() {
  std::vector<std::string> out;
  for (const language& l : kLanguages) out.emplace_back(l.name);
  return out;
}

std::string_view languageCode(std::int64_t i) {
  // An index outside the list falls back to the first language.
  if (i < 0 || i >= static_cast<std::int64_t>(kLanguages.size())) return kLanguages[0].code;
  return kLanguages[static_cast<std::size_t>(i)].code;
}

std::string_view languageName(std::string_view code) {
  for (const language& l : kLanguages)
    if (l.code == code) return l.name;
  return kLanguages[0].name;
}

std::int64_t languageItem(std::string_view code) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].code == code) return static_cast<std::int64_t>(i) + 1;
  return 1;
}

// Any row other than 1 gives km/h.
speedUnit speedUnitOf(std::int64_t row) { return row == 1 ? speedUnit::metresPerSecond : speedUnit::kilometresPerHour; }

std::int64_t speedUnitItem(speedUnit unit) { return unit == speedUnit::metresPerSecond ? 2 : 1; }

Result<int> parseHistoryLimit(std::string_view text) {
  Result<int> n = parseInt<int>(trimSpace(text));
  // Surrounding spaces are trimmed first; text that is not a number, or a negative one, gets
  // kHistoryLimitError, while 0 is accepted.
  if (!n || *n < 0) return tl::unexpected(Error(std::string(kHistoryLimitError)));
  return *n;
}

}  // namespace kelmor::ui
