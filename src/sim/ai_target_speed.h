// The computer driver's pace decision: on every fourth physics tick (shifted
// by the car's slot) it looks up the speed of its road segment, caps it by
// the car's top speed and the difficulty, and scales it by the driver's
// traits, the race balance against a rival, the track, and the road surface
// and weather. The target speed and the speed scale it stores are read by
// the road forces every tick (ai_road_forces.h).
//
// Single precision throughout (precision.h).
#pragma once

#include "base/error.h"
#include "sim/ai_input.h"
#include "sim/runtime.h"

#include <cstdint>

namespace kelmor::sim {

// Whether this tick is a decision tick; moves AiDecisionState between 1
// (deciding) and 2 (on hold), with one immediate decision when a hold ends.
bool ShouldUpdateAiDecision(Runtime& rt, std::uint32_t tick);

// The pace decision: writes AiTargetSpeed and AiSpeedScale. A failure leaves
// them as far as they were written by then.
Status UpdateAiTargetSpeed(Runtime& rt, const AiDecisionInput& input);

// The difficulty fraction 0.83, 0.88 or 0.95 for difficulty 0, 1 or 2.
Result<double> AiDifficultySpeedScale(std::int32_t difficulty);

// The driver's own pace factor from skill, race mode, control style and
// aggression (a binary32 value).
double AiDriverSpeedScale(const AiDecisionInput& input);

// The race balance factor against the rival: below 1 for a car well ahead,
// above 1 for one well behind.
Result<double> AiRaceBalanceMultiplier(const Runtime& rt, const AiDecisionInput& input);

// The pace factor of the road material and weather under the car.
Result<double> AiSurfaceSpeedScale(const Runtime& rt);

// The fixed reference speed of a track's segment, m/s.
float AiReferenceSpeed(std::int32_t track, std::uint32_t segment);

}  // namespace kelmor::sim
