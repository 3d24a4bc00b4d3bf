/*
 * Holds the fixed traits table of the computer drivers and looks up a row by driver index.
 * GetAiDriverTraits checks the index against AiDriverCount before indexing, so an index outside 0
 * to 71 returns a failure instead of reading past the array.
 */
#include "sim/ai_driver_traits.h"

#include <array>

namespace kelmor::sim {
namespace {

// The game-driver table: skill, control style, aggression, by driver index.
constexpr std::array<AiDriverTraits, AiDriverCount> driverTable{{
    {2, 2, 2}, {2, 2, 2}, {2, 1, 5}, {1, 1, 5}, {1, 0, 1}, {0, 0, 4},  //  0- 5
    {0, 0, 2}, {1, 2, 4}, {2, 2, 2}, {2, 2, 1}, {1, 2, 2}, {2, 2, 3},  //  6-11
    {1, 2, 4}, {1, 2, 2}, {1, 2, 3}, {2, 2, 2}, {2, 1, 3}, {2, 2, 5},  // 12-17
    {2, 0, 2}, {2, 2, 2}, {2, 2, 5}, {2, 1, 1}, {2, 1, 3}, {2, 1, 2},  // 18-23
    {2, 2, 2}, {2, 1, 2}, {2, 1, 2}, {2, 0, 5}, {2, 2, 2}, {2, 1, 5},  // 24-29
    {2, 0, 2}, {1, 1, 5}, {1, 2, 2}, {1, 0, 3}, {1, 2, 5}, {1, 0, 1},  // 30-35
    {1, 1, 2}, {1, 2, 5}, {1, 1, 2}, {1, 1, 2}, {1, 1, 3}, {1, 0, 2},  // 36-41
    {1, 2, 2}, {1, 0, 1}, {1, 1, 4}, {1, 0, 1}, {1, 1, 4}, {1, 0, 1},  // 42-47
    {1, 2, 2}, {1, 2, 1}, {1, 0, 1}, {1, 2, 2}, {0, 1, 2}, {0, 2, 2},  // 48-53
    {0, 0, 4}, {0, 1, 2}, {0, 0, 4}, {0, 0, 2}, {0, 1, 4}, {0, 0, 2},  // 54-59
    {0, 1, 4}, {0, 1, 0}, {0, 0, 5}, {0, 2, 2}, {0, 0, 1}, {0, 0, 4},  // 60-65
    {0, 2, 5}, {0, 1, 2}, {0, 0, 3}, {0, 2, 2}, {0, 2, 3}, {0, 0, 2},  // 66-71
}};

}  // namespace

Result<AiDriverTraits> GetAiDriverTraits(std::int64_t index) {
  // The index arrives as 64-bit, so a large or negative value is rejected here before any
  // narrowing.
  if (index < 0 || index >= AiDriverCount) return fail("invalid original AI driver index {}", index);
  // The check above keeps both the cast and the array access in range.
  return driverTable[static_cast<std::size_t>(index)];
}

}  // namespace kelmor::sim
