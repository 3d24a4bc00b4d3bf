// The computer driver on a straight: a computer driver of a CARP-only car
// moves by the game's own computer-driver model instead of the physics
// (acceleration), and a ZRK computer driver holds its pace with throttle
// and brake while the player physics drives its car (zrkPedals).
#pragma once

#include "base/error.h"
#include "frd/track.h"
#include "sim/ai_driver_traits.h"
#include "sim/runtime.h"
#include "sim/tick_input.h"
#include "sim/track_ai_profile.h"

#include <cstdint>

namespace kelmor::simulation {

// The top of the game's pace scale, m/s, and the stretch factor that maps
// it onto a faster car's top speed (used once record 15 exceeds about
// 88.9 m/s, where the factor passes 1).
inline constexpr double AIPaceScaleTop = 67.0545;
inline constexpr double AIPaceStretch = 0.045774224105044226;
// Below this road speed the computer driver uses its low-speed forces.
inline constexpr double AILowSpeedLimit = 13.4109;

// The driver's skill as the difficulty lets it show: difficulty 0 clamps
// it to 0..1, difficulties 2 and 3 to 1..2, any other to 0..2.
std::int32_t clampAISkill(std::int32_t difficulty, std::int32_t skill);

// The ideal road's speed profile: one segment of band 7 whose speed byte is
// the low byte of the pace value.
sim::TrackAiProfile idealRoadProfile(int spd);

// The stand's virtual road: three records, all zero but their right vector
// (1, 0, 0), so the lateral speed the road forces look up is the car's
// sideways velocity.
const frd::Track& standVirtualRoad();

// The computer driver's state for one run.
struct aiStraight {
  bool standingStart = false;    // the run starts from standstill
  bool decided = false;          // the target speed has been decided at least once
  int segment = 0;               // the car's road segment on a course (0 on an ideal road)
  int spd = 0;                   // pace value, m/s: the conditions' straight pace, or a ZRK driver's segment pace on a course
  sim::TrackAiProfile profile;   // the course's speed profile, or the ideal road's once decided

  // Longitudinal acceleration (m/s²) of a CARP-only car's computer driver at
  // speed v after distance metres, by the game's model; the errors of the
  // decision and force steps are returned as they are.
  Result<double> acceleration(sim::Runtime& rt, std::int32_t difficulty, const sim::AiDriverTraits& traits,
                              double v, double distance, const sim::TickInput& input);

  // Sets ThrottleRequest and BrakeRequest of a ZRK computer driver at speed
  // v so that it holds its pace: full throttle 0.25 m/s or more below the
  // target, full brake 0.25 m/s or more above it. Fails "invalid AI
  // difficulty %d" outside 0..3.
  Status zrkPedals(sim::Runtime& rt, std::int32_t difficulty, const sim::AiDriverTraits& traits, double v,
                   const sim::TickInput& input);
};

}  // namespace kelmor::simulation
