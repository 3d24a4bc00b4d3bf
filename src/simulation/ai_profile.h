// The game's computer drivers as the driver pickers list them, and the
// speed factor of each difficulty.
#pragma once

#include <cstdint>
#include <vector>

namespace kelmor::simulation {

inline constexpr std::int32_t MaxAIDifficulty = 3;  // difficulties run 0 to 3

// One computer driver of the game. A driver of aggression 3 or more drives
// a ZRK car's manual gearbox.
struct AIProfile {
  std::int32_t ID = 0;            // index 0 to 71 in the game-driver table
  std::int32_t Skill = 0;         // 0 to 2
  std::int32_t ControlStyle = 0;  // 0 to 2
  std::int32_t Aggression = 0;    // 0 to 5

  friend bool operator==(const AIProfile&, const AIProfile&) = default;
};

// The 72 drivers by skill, highest first, equal skills in ascending ID
// order; a new list on every call.
std::vector<AIProfile> AIProfiles();

// 0.83, 0.88 and 0.95 (single-precision constants, widened) for
// difficulties 0 to 2, exactly 1 for difficulty 3, 0 for any other value.
double AIDifficultySpeedFactor(std::int32_t difficulty);

}  // namespace kelmor::simulation
