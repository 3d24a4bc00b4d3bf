// The traits of the game's 72 computer drivers, as the game's driver table
// holds them.
#pragma once

#include "base/error.h"

#include <cstdint>

namespace kelmor::sim {

inline constexpr std::int32_t AiDriverCount = 72;  // rows of the game-driver table

struct AiDriverTraits {
  std::int32_t Skill = 0;         // 0 to 2
  std::int32_t ControlStyle = 0;  // 0 to 2
  std::int32_t Aggression = 0;    // 0 to 5

  friend bool operator==(const AiDriverTraits&, const AiDriverTraits&) = default;
};

// The row of the game-driver table for a driver index 0 to 71; any other
// index fails with "invalid original AI driver index %d".
Result<AiDriverTraits> GetAiDriverTraits(std::int64_t index);

}  // namespace kelmor::sim
