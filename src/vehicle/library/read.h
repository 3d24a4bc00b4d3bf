// Reading one configuration's bytes, and finding the CARP text that a ZRK
// configuration travels with (its chassis, the CARP text of its level).
#pragma once

#include "base/error.h"
#include "formats/carp/document.h"
#include "vehicle/library/source.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmor::library {

inline constexpr std::size_t MaxConfigurationSize = 16u << 20;  // 16 MiB, the cap on a configuration's bytes

// The bytes of an archive entry (entry not empty) or a loose file. A loose
// file must be a regular file ("not a regular file: %s") of at most 16 MiB
// ("file exceeds size limit"); a missing file or entry is a NotExist error.
Result<std::string> Read(const std::string& path, const std::string& entry);

// Where the CARP text of a ZRK configuration's level lives: for an archive
// entry the same archive (not checked); for a loose file the file of that
// name in its folder, the exact name preferred over names that differ only
// by case. "expected an ZRK source", "ambiguous same-level chassis %s in %s",
// "same-level chassis %s not found in %s".
Result<Source> PairedLegacy(const std::string& path, const std::string& entry);

// The bytes of the CARP text paired with a ZRK configuration; a read error
// comes back as "paired TXT %s: %w".
Result<std::string> ReadPair(const std::string& path, const std::string& entry);

// The paired CARP text `name` (carp1.txt ...) parsed. A chassis that reads
// but does not parse leaves its ZRK as unusable as a missing one, so it
// fails the same way: "missing or unreadable paired %s: %w" with the parse
// error.
Result<carp::Document> ParsePaired(std::string_view name, std::string_view bytes);

}  // namespace kelmor::library
