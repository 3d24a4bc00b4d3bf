#include "simulation/ai_profile.h"

#include "sim/ai_driver_traits.h"

#include <algorithm>

namespace kelmor::simulation {

std::vector<AIProfile> AIProfiles() {
  std::vector<AIProfile> profiles;
  profiles.reserve(sim::AiDriverCount);
  for (std::int32_t id = 0; id < sim::AiDriverCount; ++id) {
    const sim::AiDriverTraits t = *sim::GetAiDriverTraits(id);  // every index below the count is in the table
    profiles.push_back({id, t.Skill, t.ControlStyle, t.Aggression});
  }
  std::stable_sort(profiles.begin(), profiles.end(),
                   [](const AIProfile& a, const AIProfile& b) { return a.Skill > b.Skill; });
  return profiles;
}

double AIDifficultySpeedFactor(std::int32_t difficulty) {
  // The game keeps these as single-precision constants.
  switch (difficulty) {
    case 0: return static_cast<double>(0.83f);
    case 1: return static_cast<double>(0.88f);
    case 2: return static_cast<double>(0.95f);
    case 3: return 1.0;
    default: return 0.0;
  }
}

}  // namespace kelmor::simulation
