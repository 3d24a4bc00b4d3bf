// The state of the computer driver of a car with a ZRK engine image: its
// gear and gear change, clutch, coupled engine, grid launch and the counts
// that seed its repeatable mistakes. Lives in the runtime for a whole run.
#pragma once

#include <cstdint>

namespace kelmor::sim {

struct zrkAIState {
  int gear = 0;                     // gear slot chosen by the driver (0 reverse, 1 neutral, 2.. forward)
  int shift = 0;                    // ticks left of the running gear change
  int duration = 0;                 // length in ticks of the running gear change
  double clutch = 0;                // clutch engagement 0 to 1
  std::uint32_t ordinal = 0;        // count of shift-length draws
  double drive = 0;                 // drive acceleration of the coupled engine, m/s²
  std::uint8_t throttle = 0;        // throttle byte of the coupled engine and of the grid launch
  bool downshift = false;           // the coupled engine's running gear change is a downshift
  std::uint32_t upshifts = 0;       // upshifts made so far (seeds the upshift errors)
  std::int32_t launchTarget = 0;    // grid-launch RPM target, 0 until computed
  std::int32_t lateWait = 0;        // countdown of a late upshift
  int targetGear = 0;               // gear for which targetRPM was computed
  std::int32_t targetRPM = 0;       // upshift RPM of targetGear
  int lastUpshiftGear = 0;          // gear left by the last upshift
  std::int32_t lastUpshiftRPM = 0;  // RPM at which it was left

  void reset() { *this = zrkAIState{}; }  // every field 0
  void launchReset() {                    // neutral, every other field 0
    *this = zrkAIState{};
    gear = 1;
  }
};

}  // namespace kelmor::sim
