/*
 * Pure rules behind user chart points: turning colour text into a palette entry or a parsed custom
 * colour, writing a colour back as hex, checking typed colours and coordinates, mapping stored
 * text to choice-list rows and back, and naming table rows. pointColor is the shared test, and
 * customPointColor and pointColorValues accept a custom colour only when its second member is
 * true.
 */
#include "ui/chart/points.h"

#include "base/number.h"
#include "base/text.h"
#include "charts/chart.h"
#include "ui/comparison/pickers.h"

#include <cmath>

namespace kelmor::ui {

// Names are tried first, and because kPointColors is in palette order a row index is also a
// palette index; e.g. " Purple " trims and lower-cases to "purple", row 3, Palette[3].
std::pair<Color, bool> pointColor(std::string_view text) {
  const std::string t = toLower(trimSpace(text));
  for (std::size_t i = 0; i < kPointColors.size(); ++i)
    if (t == kPointColors[i].value) return {charts::Palette[i], true};
  if (!t.empty() && t[0] == '#') {
    if (const Result<Color> c = parseCustomColor(t)) return {*c, true};
  }
  // A blank field counts as a deliberate choice of the default, while unreadable text gets the
  // same colour flagged as not chosen.
  return {charts::Palette[kDefaultPointColor], t.empty()};
}

std::string colorHex(Color c) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "#";
  for (std::uint8_t v : {c.r, c.g, c.b}) {
    // High nibble, then low nibble: 200 gives 'c' (200 >> 4 = 12) and then '8' (200 & 15 = 8).
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

Result<std::string> customPointColor(std::string_view typed) {
  std::string t = toLower(trimSpace(typed));
  // The leading '#' test keeps the palette names out of this box, even though pointColor accepts
  // them.
  if (t.empty() || t[0] != '#' || !pointColor(t).second) return fail(Error(std::string(kCustomColorHint)));
  return t;
}

Result<double> readPointCoordinate(std::string_view typed) {
  const Result<double> v = readTypedNumber(typed);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > kMaxPointCoordinate) return fail(Error(std::string(kPointCoordinateMessage)));
  return *v;
}

std::size_t choiceRow(std::span<const pointChoice> rows, std::string_view text, std::size_t fallback) {
  const std::string t = toLower(trimSpace(text));
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (t == rows[i].value) return i;
  return fallback;
}

std::vector<std::string> pointColorValues(std::string_view color) {
  std::vector<std::string> out;
  for (const pointChoice& c : kPointColors) out.emplace_back(c.value);
  const std::string t = toLower(trimSpace(color));
  if (!t.empty() && t[0] == '#' && pointColor(t).second) out.push_back(t);
  return out;
}

std::size_t chosenRow(std::string_view text, std::size_t count) {
  const Result<std::int64_t> n = readTypedInt<std::int64_t>(text);
  // A negative number is rejected before the unsigned cast, so it cannot wrap into a large value;
  // with count 3, "2" gives row 2 and "3" gives row 0.
  if (!n || *n < 0 || std::uint64_t(*n) >= count) return 0;
  return std::size_t(*n);
}

std::string pointName(const workspace::ChartPoint& p, std::size_t index, std::string_view pointWord) {
  if (!p.Label.empty()) return p.Label;
  // Positions are shown from 1: index 0 with pointWord "Point" gives "Point 1".
  return std::string(pointWord) + " " + std::to_string(index + 1);
}

}  // namespace kelmor::ui
