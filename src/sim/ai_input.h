// The inputs of a computer driver: the per-tick record handed to the target
// speed, gear and force steps, and the record of a pace decision.
#pragma once

#include "sim/ai_driver_traits.h"
#include "sim/tick_input.h"

#include <cstdint>

namespace kelmor::sim {

struct Runtime;
struct TrackAiProfile;

// The per-tick input of a computer driver, passed by value. Its first eleven
// fields are those of TickInput; the steps that take the player's tick input
// get them through tickPart().
struct AiStepInput {
  std::uint32_t Tick = 0;          // decision tick counter, two counts per physics tick
  std::uint32_t StartTick = 0;     // tick of the start
  bool ControlsLive = false;       // false while the car waits before the start
  std::int32_t DamageMode = 0;     // 0 and 2 let damage act on the drive
  bool GripBoost = false;          // true: no early shift out of first gear
  bool BrakeBoost = false;         // not read by the computer driver
  std::uint8_t AssistFlags = 0;    // 1: no early first-gear shift; 4: automatic by the manual rules; 16: speed scale 1
  std::int32_t HandlingLevel = 0;  // above 1: the race balance boost is at most 0.05
  std::int32_t HandlingMode = 0;   // not read by the computer driver
  bool WeatherActive = false;      // not read by the computer driver
  std::int32_t WeatherCode = 0;    // not read by the computer driver
  std::int32_t TrackNumber = 0;    // the game's track number; selects the track factor
  std::int32_t Difficulty = 0;     // 0 to 2
  std::int32_t RaceMode = 0;       // 2 raises the pace by 5 %; the straight-line model passes 1
  bool FullPace = false;           // the difficulty fraction is replaced by 1
  bool Reverse = false;            // the course is driven in reverse: the target speed is negated
  std::int32_t EffectiveSkill = 0;  // the driver's skill after the difficulty clamp, 0 to 2
  std::int32_t TargetSegment = 0;   // segment compared with the car's in the special drive mode
  AiDriverTraits Traits;            // the driver's traits

  TickInput tickPart() const;  // the first eleven fields as the player's tick input (no wheel surfaces)
};

// A step input that carries a run's tick input; the computer driver's own
// fields stay at zero.
AiStepInput aiStepInput(const TickInput& in);

// The input of a pace decision, passed by value.
struct AiDecisionInput {
  AiStepInput StepInput;                   // as above
  AiDriverTraits Traits;                   // the driver's traits; ControlStyle and Aggression are read
  const TrackAiProfile* Profile = nullptr;  // the course's speed profile
  const Runtime* Rival = nullptr;           // the rival car of the race balance, or none
  std::int32_t BalanceEnabled = 0;          // nonzero: the race balance applies
  std::int32_t CarCount = 0;                // cars in the race
  std::int32_t BalanceIndex = 0;            // row of the race balance table, 0 to 6
};

inline TickInput AiStepInput::tickPart() const {
  TickInput in;
  in.Tick = Tick;
  in.StartTick = StartTick;
  in.ControlsLive = ControlsLive;
  in.DamageMode = DamageMode;
  in.GripBoost = GripBoost;
  in.BrakeBoost = BrakeBoost;
  in.AssistFlags = AssistFlags;
  in.HandlingLevel = HandlingLevel;
  in.HandlingMode = HandlingMode;
  in.WeatherActive = WeatherActive;
  in.WeatherCode = WeatherCode;
  return in;
}

inline AiStepInput aiStepInput(const TickInput& in) {
  AiStepInput s;
  s.Tick = in.Tick;
  s.StartTick = in.StartTick;
  s.ControlsLive = in.ControlsLive;
  s.DamageMode = in.DamageMode;
  s.GripBoost = in.GripBoost;
  s.BrakeBoost = in.BrakeBoost;
  s.AssistFlags = in.AssistFlags;
  s.HandlingLevel = in.HandlingLevel;
  s.HandlingMode = in.HandlingMode;
  s.WeatherActive = in.WeatherActive;
  s.WeatherCode = in.WeatherCode;
  return s;
}

}  // namespace kelmor::sim
