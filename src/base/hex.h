// Hexadecimal text of bytes.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor {

std::string hexEncode(std::span<const std::uint8_t> bytes);   // two lower-case digits per byte
std::string hexEncode(std::string_view bytes);
// Reads pairs of hex digits (either case) into bytes. Fails with
// "odd length hex text" or "invalid hex digit %q at offset %d".
Result<std::vector<std::uint8_t>> hexDecode(std::string_view text);

}  // namespace kelmor
