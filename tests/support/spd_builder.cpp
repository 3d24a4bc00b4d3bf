/*
 * Builds speed files as byte vectors: speed bytes first, then fill bytes up to the length.
 */
#include "spd_builder.h"

#include <algorithm>

namespace kelmor::testsupport {

// Rounds up: 5 segments need 3 bytes.
std::size_t SpdSpeedByteCount(std::size_t segments) { return (segments + 1) / 2; }

std::vector<std::uint8_t> SpdBytes(const std::vector<std::uint8_t>& speeds, std::size_t length, std::uint8_t fill) {
  std::vector<std::uint8_t> bytes(length, fill);
  std::copy_n(speeds.begin(), std::min(speeds.size(), length), bytes.begin());
  return bytes;
}

// 5 segments give 3 + 5 = 8 bytes.
std::vector<std::uint8_t> SpdMinimal(std::size_t segments, const std::vector<std::uint8_t>& speeds) {
  return SpdBytes(speeds, segments + SpdSpeedByteCount(segments));
}

}  // namespace kelmor::testsupport
