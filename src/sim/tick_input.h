// The per-tick input of the player physics, passed by value to the tick and
// handed on to the engine, transmission, traction and statistics steps.
#pragma once

#include <cstdint>

namespace kelmor::sim {

struct TickInput {
  std::uint32_t Tick = 0;        // current time in game ticks of 1/64 s (a physics tick advances it by 2)
  std::uint32_t StartTick = 0;   // tick of the start (green light)
  bool ControlsLive = false;     // gear requests honoured and the brake is the driver's; false forces Brake to 255
  std::int32_t DamageMode = 0;   // 0 or 2: damage applies; any other value: no damage
  bool GripBoost = false;        // tyre grip × 1.41 and the other rear-wheel handling of the traction limiter
  bool BrakeBoost = false;       // brake deceleration × 1.2
  std::uint8_t AssistFlags = 0;  // bit 0: as GripBoost; bit 2: an automatic uses the manual rows' RPM blips
  std::int32_t HandlingLevel = 0;  // above 1: fixed slide factor 0.7, no traction adjustment of the drive
  std::int32_t HandlingMode = 0;   // 1 or 2: as HandlingLevel above 1
  bool WeatherActive = false;    // the test's weather is not 0 (not read by the player tick)
  std::int32_t WeatherCode = 0;  // the test's weather (not read by the player tick)
  std::uint8_t WheelSurfaces[4] = {};  // road material under wheels 0 to 3 (0, 1 front; 2, 3 rear)
};

// True when damage applies for this input (DamageMode 0 or 2).
constexpr bool damageApplies(const TickInput& in) { return in.DamageMode == 0 || in.DamageMode == 2; }

}  // namespace kelmor::sim
