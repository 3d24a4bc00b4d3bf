// Builds computer-driver speed files (SPDFA.BIN, SPDRA.BIN) for tests: one
// speed byte per two road segments, then the rest of the file, whose layout
// the program does not read.
#pragma once

#include <cstdint>
#include <vector>

namespace kelmor::testsupport {

// The number of speed bytes of a track: one per two segments, rounded up.
std::size_t SpdSpeedByteCount(std::size_t segments);

// A speed file of exactly `length` bytes: the speeds first (cut short or
// padded with `fill` to the length), then `fill` bytes.
std::vector<std::uint8_t> SpdBytes(const std::vector<std::uint8_t>& speeds, std::size_t length,
                                   std::uint8_t fill = 0xEE);

// The shortest file a track of `segments` segments accepts: its speed bytes
// followed by one byte per segment.
std::vector<std::uint8_t> SpdMinimal(std::size_t segments, const std::vector<std::uint8_t>& speeds);

}  // namespace kelmor::testsupport
