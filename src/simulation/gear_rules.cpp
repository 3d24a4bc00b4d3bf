/*
 * Gear choice for a straight-line run, where slot 2 is first gear and the top slot is never driven
 * to. automaticGearbox picks the gearbox from the mode. startGearSlot sets the start slot before
 * the first tick. Each tick, requestUpshift may ask for the next slot before the physics runs, and
 * holdFixedGear puts a fixed gear back afterwards. Rows give each slot's RPM per m/s, and the ZRK
 * upshift table is indexed by slot.
 */
#include "simulation/gear_rules.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai_launch.h"
#include "simulation/strategy.h"

#include <algorithm>

namespace kelmor::simulation {
namespace {

using sim::GearTable;
namespace param = sim::param;
namespace state = sim::state;

int slotCount(const sim::Runtime& rt) { return rt.Parameters.Int(param::ManualGearCount); }

// Gear, request and previous gear all get the same slot, so no shift is left pending.
void putInGear(sim::Runtime& rt, int slot) {
  const auto s = static_cast<std::uint8_t>(slot);
  rt.sb(state::Gear, s);
  rt.sb(state::GearRequest, s);
  rt.sb(state::PreviousGear, s);
}

// RPM per m/s of a slot, 0 for a slot the rows do not cover.
double rowOf(const GearRules& rules, int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= rules.rows.size()) return 0;
  return rules.rows[static_cast<std::size_t>(slot)];
}

}  // namespace

// Empty and auto modes are automatic. AI is manual only for a ZRK document at the manual
// aggression threshold or above, and AI-manual only for a ZRK document. Every other mode is
// manual.
bool automaticGearbox(std::string_view mode, bool zrkDocument, std::int32_t aggression) {
  if (mode.empty() || mode == ModeAuto) return true;
  if (mode == ModeAI) return !zrkDocument || aggression < ZRKAIManualAggression;
  if (mode == ModeAIManual) return !zrkDocument;
  return false;
}

bool GearRules::fixed() const { return mode == ModeFixed; }
bool GearRules::force() const { return mode == ModeForce; }
bool GearRules::preset() const { return mode == ModeManualPreset || mode == ModeManualOptimized; }

bool GearRules::wantsZRKUpshiftTable() const { return zrkDocument && !automatic && (zrkAI || force()); }

// Slots 2 to count-2 get an entry, either the caller's threshold or the runtime's own RPM. Slots
// 0, 1 and the top stay 0, so a count of 3 or less gives all zeros.
std::vector<std::int32_t> zrkUpshiftTable(const sim::Runtime& rt, const std::vector<int>& thresholds) {
  const int count = std::max(0, slotCount(rt));
  std::vector<std::int32_t> table(static_cast<std::size_t>(count), 0);
  for (int slot = 2; slot < count - 1; ++slot) {
    const std::size_t k = static_cast<std::size_t>(slot - 2);
    table[static_cast<std::size_t>(slot)] = k < thresholds.size() ? thresholds[k] : sim::ZRKManualUpshiftRPM(rt, slot);
  }
  return table;
}

Result<int> startGearSlot(sim::Runtime& rt, const GearRules& rules, double startMPS) {
  const int count = slotCount(rt);
  const int top = count - 1;
  int slot = 2;
  if (rules.fixed()) {
    const int g = rules.fixedGear;
    // A fixed gear g is valid from 1 to count-2 and drives slot g+1.
    if (g < 1 || g >= count - 1) return fail("fixed gear {} unavailable", g);
    slot = g + 1;
    // The game clears the first gear's speed-per-RPM entry when it holds a
    // high fixed gear; the run does the same so that its results match.
    if (g >= 4) rt.setGearValue(GearTable::SpeedPerRPM, 2, 0);
  }
  const bool climbs = rules.automatic || rules.zrkAI || rules.preset() || (rules.zrkDocument && !rules.fixed());
  if (startMPS > 0 && climbs) {
    while (slot < top && startMPS * rowOf(rules, slot) > 0.95 * rules.redline) ++slot;
  }
  putInGear(rt, slot);
  return slot;
}

void requestUpshift(sim::Runtime& rt, const GearRules& rules, double speed, std::uint32_t upshifts,
                    std::int32_t& lateWait) {
  if (rules.automatic || rules.fixed() || rules.carpAI) return;
  const int slot = rt.Gear();
  // Nothing is asked outside the forward slots or while an earlier request is still pending.
  if (slot < 2 || slot >= slotCount(rt) - 1 || rt.b(state::GearRequest) != slot) return;
  if (static_cast<std::size_t>(slot) >= rules.rows.size()) return;

  const double redline = rules.redline;
  double target = rules.shiftFraction > 0 ? rules.shiftFraction * redline : 0.98 * redline;
  const bool table = static_cast<std::size_t>(slot) < rules.zrkUpshift.size();
  const std::int32_t tableRPM = table ? rules.zrkUpshift[static_cast<std::size_t>(slot)] : 0;
  const std::size_t entry = static_cast<std::size_t>(slot - 2);
  if (rules.force()) {
    if (table) {
      // With a table, force mode shifts at the table's RPM, capped by the strategy's fraction when
      // one is set.
      target = rules.shiftFraction > 0 ? std::min(target, static_cast<double>(tableRPM)) : tableRPM;
    } else if (entry < rules.forceShiftRPM.size()) {
      target = std::min(target, rules.forceShiftRPM[entry]);
    }
  }
  // Without a table a shift can be asked at once; with one, and always in preset modes, the shift
  // timer must reach 0 first.
  bool ready = !table || rt.word(state::ShiftTimer) == 0;
  if (rules.preset()) {
    if (entry < rules.thresholds.size()) {
      // A preset threshold is held between idle and redline.
      target = std::min<double>(rules.redline, std::max<double>(rules.idle, rules.thresholds[entry]));
    }
    ready = rt.word(state::ShiftTimer) == 0;
  }
  double rpm = rowOf(rules, slot) * speed;
  if (table) rpm = sim::store(rpm);
  if (!ready) return;

  bool up;
  if (rules.zrkAI && table) {
    const std::int32_t offset =
        rules.detailed ? sim::ZRKAIUpshiftRPMOffset(rules.seed, 0, upshifts + 1, rules.difficulty) : 0;
    up = sim::ZRKAIUpshiftReady(tableRPM, offset, rules.idle, rules.redline, 1, lateWait, rpm);
  } else {
    up = rpm >= target;
  }
  // At most one slot up per call.
  if (up) rt.sb(state::GearRequest, static_cast<std::uint8_t>(slot + 1));
}

void holdFixedGear(sim::Runtime& rt, const GearRules& rules) {
  if (rules.fixed() && rt.Gear() != rules.fixedSlot()) putInGear(rt, rules.fixedSlot());
}

}  // namespace kelmor::simulation
