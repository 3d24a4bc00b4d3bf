// The gear rules of the straight-line run: which gearbox a driving mode
// uses, the gear slot a run starts in, the upshift points of the manual
// gearbox and the upshift request made before every physics tick.
//
// The run only ever asks the manual gearbox for the next gear up. The
// physics carries the change out over the car's gear-change delay, shifts
// the automatic gearbox by itself and never needs a downshift on a straight
// full-throttle run. A computer driver of a CARP-only car picks its gears in
// its own model (ai_straight.h) and these rules leave it alone.
//
// Gear slots count 0 reverse, 1 neutral, 2 the first forward gear.
#pragma once

#include "base/error.h"
#include "sim/runtime.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelmor::simulation {

// A ZRK computer driver of this aggression or more drives the manual
// gearbox in mode "ai"; gentler drivers leave the shifting to the automatic.
inline constexpr std::int32_t ZRKAIManualAggression = 3;

// Whether a run drives the automatic gearbox: "auto" (or an empty mode)
// does, the player's manual modes do not, a computer driver of a CARP-only
// car always does (its own model shifts), and a ZRK computer driver does in
// mode "ai" below ZRKAIManualAggression.
bool automaticGearbox(std::string_view mode, bool zrkDocument, std::int32_t aggression);

// What the gear rules need to know of one run, filled at set-up.
struct GearRules {
  std::string_view mode;                // the strategy's mode; "auto" for an empty one
  bool automatic = false;               // the automatic gearbox is in use
  bool zrkDocument = false;             // the car is a ZRK profile
  bool zrkAI = false;                   // a computer driver of a ZRK profile
  bool carpAI = false;                  // a computer driver of a CARP-only car (its own model shifts)
  int fixedGear = 0;                    // the forward gear held in mode "fixed" (1 = first)
  double shiftFraction = 0;             // upshift point as a fraction of the redline; 0 = 0.98
  std::int32_t idle = 0;                // idle RPM of the engine view
  std::int32_t redline = 0;             // redline RPM of the engine view
  std::vector<float> rows;              // RPM per m/s of every slot of the gearbox in use
  std::vector<int> thresholds;          // upshift points handed to the run; entry k is that of slot k + 2
  std::vector<std::int32_t> zrkUpshift; // the ZRK upshift table, one entry per slot; empty when not built
  std::vector<double> forceShiftRPM;    // mode "force" on a CARP car: the engine analysis' shift RPM, entry k for slot k + 2
  std::int32_t difficulty = 0;          // computer-driver difficulty, for its seeded upshift errors
  std::uint32_t seed = 0;               // seed of those errors
  bool detailed = true;                 // a detailed run: the ZRK computer driver makes its mistakes

  bool fixed() const;       // mode "fixed"
  bool force() const;       // mode "force"
  bool preset() const;      // mode "manual-preset" (or "manual-optimized", which runs as it)
  int fixedSlot() const { return fixedGear + 1; }  // the slot of the fixed gear
  // Whether the ZRK upshift table is built: a ZRK car on the manual gearbox
  // driven by a ZRK computer driver or in mode "force".
  bool wantsZRKUpshiftTable() const;
};

// The ZRK upshift table of a built runtime: for every slot from the first
// forward gear to the one below the top, the run's threshold of that slot
// when there is one, else the car's own ZRKManualUpshiftRPM; 0 elsewhere.
std::vector<std::int32_t> zrkUpshiftTable(const sim::Runtime& rt, const std::vector<int>& thresholds);

// Chooses the start slot and puts the car in it (Gear, GearRequest and
// PreviousGear). Mode "fixed" starts in its gear, which the car must have
// ("fixed gear %d unavailable"); fixed gears from fourth up zero the first
// gear's SpeedPerRPM. A rolling start climbs through the gears while the
// engine would turn past 95 % of the redline, for the automatic gearbox,
// a ZRK computer driver, the preset mode and a ZRK profile in any mode but
// "fixed".
Result<int> startGearSlot(sim::Runtime& rt, const GearRules& rules, double startMPS);

// The upshift decision before a physics tick: may raise GearRequest by one.
// speed is the road speed at the start of the tick (m/s); upshifts counts
// the upshifts of the run so far; lateWait is the computer driver's late
// upshift counter, which the run clears on every gear change.
void requestUpshift(sim::Runtime& rt, const GearRules& rules, double speed, std::uint32_t upshifts,
                    std::int32_t& lateWait);

// After a physics tick: mode "fixed" puts the car back into its gear.
void holdFixedGear(sim::Runtime& rt, const GearRules& rules);

}  // namespace kelmor::simulation
