#include "formats/carp/values.h"

#include "base/number.h"
#include "base/quote.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::carp {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Status AppendValues(std::string_view text, std::vector<double>& out) {
  constexpr double kMaxFloat32 = std::numeric_limits<float>::max();
  const std::size_t before = out.size();
  std::string_view rest = trimSpace(text);
  // Room for every value of the line at once, still growing geometrically
  // for a record spread over many lines.
  const std::size_t need = before + static_cast<std::size_t>(std::count(rest.begin(), rest.end(), ',')) + 1;
  if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));
  while (true) {
    std::size_t comma = rest.find(',');
    bool last = comma == std::string_view::npos;
    std::string_view item = trimSpace(rest.substr(0, comma));
    if (last && item.empty()) break;  // a trailing comma, or nothing at all
    auto value = parseNumber(item, NumberSyntax::DecimalOrHex);
    // Every value must fit the game's single-precision parameter image.
    if (!value || !(std::fabs(*value) <= kMaxFloat32)) return fail("invalid number {}", quote(item));
    out.push_back(*value);
    if (last) break;
    rest.remove_prefix(comma + 1);
  }
  if (out.size() == before) return fail("expected at least one number");
  return {};
}

Result<std::vector<double>> Values(std::string_view text) {
  std::vector<double> out;
  TRY(AppendValues(text, out));
  return out;
}

std::string Format(std::span<const double> values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += formatNumber(values[i]);
  }
  return out;
}

}  // namespace kelmor::carp
