/*
 * Parses and builds the text form of a manual upshift schedule. RPM splits the stored text at runs
 * of Unicode white space and checks the field count and each field's range, while Schedule joins
 * values with single blanks. readJsonRecord stores the JSON string unchecked, so a bad schedule
 * only fails when RPM is called.
 */
#include "simulation/shift_schedule.h"

#include "base/number.h"
#include "base/text.h"
#include "base/utf8.h"

#include <cstdint>

namespace kelmor::simulation {
namespace {

// The fields of a text between runs of Unicode white space.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  bool inField = false;
  std::size_t i = 0;
  while (i < text.size()) {
    DecodedRune r = decodeRune(text.substr(i));
    // An undecodable byte gives the replacement rune, which never counts as space, so malformed
    // bytes stay inside a field rather than splitting it.
    const bool space = r.rune != kReplacementRune && isSpace(r.rune);
    if (space && inField) {
      fields.push_back(text.substr(start, i - start));
      inField = false;
    } else if (!space && !inField) {
      start = i;
      inField = true;
    }
    i += static_cast<std::size_t>(r.width);
  }
  // A field that runs to the end of the text has no following space to close it.
  if (inField) fields.push_back(text.substr(start));
  return fields;
}

}  // namespace

Result<std::vector<int>> ShiftSchedule::RPM() const {
  const std::vector<std::string_view> fields = splitFields(Text);
  // Empty or all-space text gives no fields and fails here.
  if (fields.empty() || fields.size() > static_cast<std::size_t>(MaxShiftThresholds))
    return fail("enter 1–{} upshift thresholds", MaxShiftThresholds);
  std::vector<int> values;
  values.reserve(fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Parsed as 64-bit so an oversized number is caught by the range check, and the cast to int
    // below only sees 1 to MaxShiftRPM.
    auto v = parseInt<std::int64_t>(fields[k]);
    if (!v || *v < 1 || *v > MaxShiftRPM)
      return fail("invalid RPM for shift {} → {} (expected 1–{})", k + 1, k + 2, MaxShiftRPM);
    values.push_back(static_cast<int>(*v));
  }
  return values;
}

ShiftSchedule Schedule(std::span<const int> values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text.push_back(' ');
    text += std::to_string(values[i]);
  }
  return ShiftSchedule(std::move(text));
}

Status readJsonRecord(const JsonIn& in, ShiftSchedule& s) { return decodeJson(in, s.Text); }

}  // namespace kelmor::simulation
