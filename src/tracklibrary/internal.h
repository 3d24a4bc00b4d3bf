// The pieces behind Scan and LoadVidwall, open to the tests and fuzzers.
#pragma once

#include "base/error.h"
#include "base/image.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::tracklibrary {

// A track the catalog expects to find.
struct trackSpec {
  int id = -1;         // the track's ID
  int res = 0;         // number of its picture resource ("T%02d.qfs")
  std::string folder;  // folder name inside TRACKS, matched without regard to case
  std::string name;    // display name

  friend bool operator==(const trackSpec&, const trackSpec&) = default;
};

// The game's nineteen tracks, in ID order.
std::span<const trackSpec> gameTracks();

// The custom tracks of the text of a "zktracklimit.ini", by ascending
// number; tracks whose folder is "." or ".." or holds "/", "\" or ":" are
// dropped so that a list cannot point outside the track folder.
std::vector<trackSpec> extraTracks(std::string_view text);

// The sub-folder of `dir` named `name`: its exact spelling, else the first
// listed in any case; empty when there is none or `dir` is empty or cannot
// be listed.
std::string childDir(const std::string& dir, std::string_view name);

// The files (not folders) of `dir` by lower-case name, the first in listing
// order winning; empty for an empty path or an unreadable folder.
std::map<std::string, std::string> files(const std::string& dir);

// A RefPack stream unpacked to exactly its declared size; any fault is
// "invalid vidwall RefPack stream".
Result<std::vector<std::uint8_t>> unpackQFS(std::span<const std::uint8_t> in);

// The chosen picture of an SHPI archive ("shp1", else the largest usable
// entry, the first of equal ones).
Result<Image> decodeVidwall(std::span<const std::uint8_t> in);

}  // namespace kelmor::tracklibrary
