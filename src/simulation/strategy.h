// The driver of a run: a player driving style or one of the game's computer
// drivers.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/shift_schedule.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmor::simulation {

// The driving modes; an empty mode drives as "auto".
inline constexpr std::string_view ModeAuto = "auto";                        // player, automatic gearbox
inline constexpr std::string_view ModeFixed = "fixed";                      // player held in one forward gear
inline constexpr std::string_view ModeForce = "force";                      // player, manual, each gear's computed shift point
inline constexpr std::string_view ModeRedline = "redline";                  // player, manual, 98 % of the redline or ShiftFraction
inline constexpr std::string_view ModeManualPreset = "manual-preset";       // player, manual, the thresholds of ShiftRPM
inline constexpr std::string_view ModeManualOptimized = "manual-optimized"; // player, manual, searched thresholds
inline constexpr std::string_view ModeAI = "ai";                            // computer driver, the gearbox of its profile
inline constexpr std::string_view ModeAIManual = "ai-manual";               // computer driver, manual gearbox
inline constexpr std::array<std::string_view, 8> Modes = {
    ModeAuto, ModeFixed, ModeForce, ModeRedline, ModeManualPreset, ModeManualOptimized, ModeAI, ModeAIManual};

struct Strategy {
  std::string Mode;              // "mode": one of Modes; empty means "auto"
  int Gear = 0;                  // "fixed_gear": forward gear (1 = first) held in mode "fixed"
  double ShiftFraction = 0;      // "shift_fraction": upshift point as a fraction of the redline, 0.5 to 1; 0 = the mode's default
  std::int32_t Difficulty = 0;   // "ai_difficulty": computer-driver difficulty 0 to 3
  std::int32_t AIProfile = 0;    // "ai_profile": index of the computer driver in the game-driver table, 0 to 71
  std::uint32_t AISeed = 0;      // "ai_seed": seed of the computer driver's mistakes
  ShiftSchedule ShiftRPM{};      // "shift_rpm": upshift thresholds, mode "manual-preset" only

  friend bool operator==(const Strategy&, const Strategy&) = default;
};

// True for the computer-driver modes "ai" and "ai-manual".
bool IsAIMode(std::string_view mode);

void writeJson(JsonWriter& w, const Strategy& s);  // "mode" always, the rest left out when zero or empty
Status readJsonRecord(const JsonIn& in, Strategy& s);

}  // namespace kelmor::simulation
