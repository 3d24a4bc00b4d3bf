// SHA-256, the content identity of the program: 64 lower-case hex digits.
#pragma once

#include "base/error.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kelmor {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);       // the raw digest
Sha256Digest sha256(std::string_view bytes);
std::string sha256Hex(std::span<const std::uint8_t> bytes);     // e3b0c442...b855 for no bytes
std::string sha256Hex(std::string_view bytes);
Result<std::string> sha256FileHex(const std::string& path);     // of a file's bytes, read in chunks; open and read errors returned

// Incremental hashing of data that arrives in parts.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(Sha256Hasher&&) noexcept;
  Sha256Hasher& operator=(Sha256Hasher&&) noexcept;

  void update(std::span<const std::uint8_t> bytes);  // appends bytes to the hashed data
  void update(std::string_view bytes);
  Sha256Digest digest();                             // the digest; the hasher starts anew afterwards
  std::string hexDigest();                           // the digest as lower-case hex

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelmor
