// Checks shared by the slot operations.
#pragma once

#include "base/error.h"
#include "formats/viv/archive.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelmor::library {

inline std::span<const std::uint8_t> byteSpan(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A new file must not take a name that another file in its folder already
// has in another case: both would share one configuration ID, and the game
// would see one file. Fails like the platform does for an existing file
// ("create PATH: file exists", kind Exist), naming the file in the way.
// A folder that cannot be listed is left for the write to report.
Status checkNoCaseTwin(const std::string& path);

// An archive entry's bytes as text.
Result<std::string> readEntry(const viv::Archive& archive, std::string_view name);

}  // namespace kelmor::library
