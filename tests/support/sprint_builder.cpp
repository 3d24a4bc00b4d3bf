/*
 * Writes a route as four signature bytes and three little-endian 32-bit fields, followed by any
 * extra bytes, and writes settings text section by section.
 */
#include "sprint_builder.h"

namespace kelmor::testsupport {
namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> SprintRouteBytes(const SprintRoute& route) {
  std::vector<std::uint8_t> out;
  // The signature is cut to four bytes or padded with zero bytes, so "AB" is stored as A, B, 0, 0.
  for (std::size_t i = 0; i < 4; ++i)
    out.push_back(i < route.signature.size() ? static_cast<std::uint8_t>(route.signature[i]) : 0);
  putU32(out, route.segments);
  putU32(out, route.start);
  putU32(out, route.finish);
  out.insert(out.end(), route.extra.begin(), route.extra.end());
  return out;
}

std::string SprintIniText(const std::vector<SprintIniSection>& sections, const std::string& eol) {
  std::string text;
  for (const SprintIniSection& s : sections) {
    text += "[" + s.name + "]" + eol;
    for (const auto& [key, value] : s.lines) text += key + "=" + value + eol;
  }
  return text;
}

}  // namespace kelmor::testsupport
