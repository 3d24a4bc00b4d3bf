// Builds the Sprint side files of a track folder for tests: the 16-byte
// route file (Sprint.route) and the settings text (Sprint.ini).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::testsupport {

// Every field of a route file as it will be stored.
struct SprintRoute {
  std::string signature = "SPR1";          // 4 bytes; cut or padded with NULs
  std::uint32_t segments = 0;              // must equal the track's segment count
  std::uint32_t start = 0;                 // start segment
  std::uint32_t finish = 0;                // finish segment
  std::vector<std::uint8_t> extra{};       // bytes after the 16, for damaged files
};

std::vector<std::uint8_t> SprintRouteBytes(const SprintRoute& route);  // little-endian

// A settings text: each section's "[name]" line followed by its
// "key=value" lines, lines ended by `eol`.
struct SprintIniSection {
  std::string name;                                         // written as "[name]"
  std::vector<std::pair<std::string, std::string>> lines;   // key and value, written "key=value"
};
std::string SprintIniText(const std::vector<SprintIniSection>& sections, const std::string& eol = "\n");

}  // namespace kelmor::testsupport
