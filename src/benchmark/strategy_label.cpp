/*
 * Turns computer-driver difficulties and driver strategies into display text.
 */
#include "base/number.h"
#include "benchmark/rank.h"

namespace kelmor::benchmark {

// Values 0 to 3 are named; any other value gives "AI".
std::string AIDifficultyName(std::int32_t difficulty) {
  switch (difficulty) {
    case 0: return "Amateur";
    case 1: return "Pro";
    case 2: return "Champion";
    case 3: return "Legend";
    default: return "AI";
  }
}

// Checks run in order, and an empty mode reads as "Automatic". ShiftFraction 0.95 on redline gives
// "Manual redline · 95%"; zero or below omits the percentage. A mode matching no check is returned
// unchanged.
std::string StrategyLabel(const simulation::Strategy& s) {
  const std::string& mode = s.Mode;
  if (mode.empty() || mode == simulation::ModeAuto) return "Automatic";
  if (mode == simulation::ModeFixed) return "Fixed gear " + std::to_string(s.Gear);
  if (mode == simulation::ModeForce || mode == simulation::ModeRedline) {
    if (s.ShiftFraction > 0) return "Manual " + mode + " · " + formatFixed(100 * s.ShiftFraction, 0) + "%";
    return "Manual " + mode;
  }
  if (mode == simulation::ModeManualPreset) return "Manual (preset)";
  if (mode == simulation::ModeManualOptimized) return "Manual (optimized)";
  const std::string driver = AIDifficultyName(s.Difficulty) + " · #" + std::to_string(s.AIProfile);
  if (mode == simulation::ModeAI) return "AI · " + driver;
  if (mode == simulation::ModeAIManual) return "AI (manual) · " + driver;
  return mode;
}

}  // namespace kelmor::benchmark
