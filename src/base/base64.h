// Base64 with the standard alphabet and padding, the form byte fields take
// in the program's JSON.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor {

std::string base64Encode(std::span<const std::uint8_t> bytes);   // "Zm9vYg==" for "foob"
std::string base64Encode(std::string_view bytes);
// Reads padded standard Base64; line breaks (CR, LF) are skipped. Any other
// byte outside the alphabet, missing or misplaced padding, fails with
// "illegal base64 data at input byte %d".
Result<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace kelmor
