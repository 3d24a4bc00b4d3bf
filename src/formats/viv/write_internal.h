// The archive writer's parts shared by Repack, Remove and Create.
#pragma once

#include "base/error.h"
#include "formats/viv/archive.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelmor::viv {

// Header and directory of an archive whose entries lie densely after the
// directory in list order (each entry's Size is used, its Offset is not):
// "BIGF directory too large", "BIGF exceeds 32-bit size".
Result<std::vector<std::uint8_t>> directoryBytes(const std::vector<Entry>& entries);

// A name that could leave the archive's flat namespace or end early in the
// directory is never written.
bool validEntryName(std::string_view name);

}  // namespace kelmor::viv
