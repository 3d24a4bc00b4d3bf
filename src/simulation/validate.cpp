/*
 * Checks a test, its conditions and a driver strategy before a run, in that order, and stops at
 * the first failure, whose message is the one returned. Checks made through within compare with >=
 * and <=, which are false for NaN, so a NaN field fails like an out-of-range one. validatedTraits
 * also returns the computer driver's traits looked up while checking the strategy. Validate runs
 * the same checks and drops those traits.
 */
#include "simulation/validate.h"

#include "base/quote.h"
#include "sim/ai_driver_traits.h"
#include "simulation/ai_profile.h"

#include <algorithm>
#include <cmath>

namespace kelmor::simulation {
namespace {

// Inclusive bounds; NaN is outside every range.
bool within(double v, double lo, double hi) { return v >= lo && v <= hi; }

Status validateTest(const Scenario& t) {
  if (t.ID.empty() || !within(t.FromKMH, 0, 900) || !within(t.ToKMH, 0, 900) || !within(t.StartKMH, 0, 900) ||
      !within(t.Meters, 0, 100000))
    return fail("invalid scenario");
  // A test is one of three kinds: top speed with no gates, a distance with no speed gates, or a
  // speed run whose Meters is 0. In a speed run, FromKMH 60, ToKMH 100 and StartKMH 80 fails,
  // since a rolling start may not begin above the lower gate.
  if (t.Top) {
    if (t.Meters != 0 || t.FromKMH != 0 || t.ToKMH != 0) return fail("top-speed has no finish gate");
  } else if (t.Meters > 0) {
    if (t.FromKMH != 0 || t.ToKMH != 0) return fail("distance has no speed gate");
  } else if (!(t.FromKMH < t.ToKMH) || !(t.StartKMH < t.ToKMH) || (t.FromKMH != 0 && t.StartKMH > t.FromKMH)) {
    return fail("invalid speed gates");
  }
  return {};
}

Status validateConditions(const Conditions& c) {
  if (!within(c.GradePercent, -70, 70)) return fail("road grade must be between -70% and +70%");
  if (!within(c.Seconds, 1, 300) || c.Material > 23 || c.Weather > 2) return fail("invalid test conditions");
  if (c.LaunchRPM < 0 || c.LaunchRPM > MaxLaunchRPM) return fail("player launch RPM must be 0–{}", MaxLaunchRPM);
  if (c.AIStraightSPD < 0 || c.AIStraightSPD > OpenStraightSPD)
    return fail("straight AI SPD must be 0–255 m/s (0 = open straight)");
  if (!within(c.GridCenterMeters, 0, 100)) return fail("game grid center setback must be 0–100 m");
  if (!std::isfinite(c.SprintStartOffset) || (c.TrackFRD.empty() && c.SprintStartOffset != 0))
    return fail("invalid Sprint start offset: choose a Sprint track and enter a distance in metres");
  // An all-zero HalfSize means no size is given; otherwise every component must lie in (0, 100],
  // so {1, 0, 2} fails.
  const bool anySize = std::any_of(c.HalfSize.begin(), c.HalfSize.end(), [](float v) { return v != 0; });
  if (anySize && !std::all_of(c.HalfSize.begin(), c.HalfSize.end(), [](float v) { return v > 0 && v <= 100; }))
    return fail("invalid body half size");
  return {};
}

// The strategy's check; it looks a computer driver's traits up, and gives
// them (all 0 for a player).
Result<sim::AiDriverTraits> validateStrategy(const Strategy& s) {
  if (!s.Mode.empty() && std::find(Modes.begin(), Modes.end(), s.Mode) == Modes.end())
    return fail("unknown strategy {}", quote(s.Mode));
  if (s.Mode == ModeManualPreset) {
    if (auto rpm = s.ShiftRPM.RPM(); !rpm) return fail(rpm.error());
  } else if (!s.ShiftRPM.empty()) {
    return fail("per-gear RPM requires a manual preset");
  }
  // 0 leaves the shift fraction unset; any other value must lie in 0.5..1 inclusive.
  if (s.ShiftFraction != 0 && !within(s.ShiftFraction, 0.5, 1)) return fail("shift fraction must be .5..1");
  if (s.Mode == ModeFixed && s.Gear < 1) return fail("fixed mode requires a forward gear");
  // Non-AI modes return zero-valued traits without checking difficulty or profile.
  if (!IsAIMode(s.Mode)) return sim::AiDriverTraits{};
  if (s.Difficulty < 0 || s.Difficulty > MaxAIDifficulty) return fail("AI difficulty must be 0..{}", MaxAIDifficulty);
  return sim::GetAiDriverTraits(s.AIProfile);
}

}  // namespace

Status Validate(const Scenario& test, const Conditions& conditions, const Strategy& strategy) {
  // TRY returns the first failure; the traits are discarded.
  TRY(validatedTraits(test, conditions, strategy));
  return {};
}

Result<sim::AiDriverTraits> validatedTraits(const Scenario& test, const Conditions& conditions,
                                            const Strategy& strategy) {
  TRY(validateTest(test));
  TRY(validateConditions(conditions));
  return validateStrategy(strategy);
}

}  // namespace kelmor::simulation
