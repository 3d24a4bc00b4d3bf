// The grid search both designers share, and how a goal and its run are
// checked and scored.
#include "simulation/design.h"

#include "simulation/execute.h"
#include "simulation/validate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::simulation {

// Checks every knob index first, then improves one factor at a time over three rounds. Each knob
// tries nine evenly spaced values from lo to hi, and each gain is kept before the next knob is
// tried. For a knob from 0 to 90, round 0 steps by 11.25, round 1 spans up to 30 either side of
// the best value, and round 2 spans up to 10.
Result<std::vector<double>> searchDesign(const Context& ctx, std::vector<double> start,
                                         const std::vector<designKnob>& knobs, const DesignEvaluator& evaluate) {
  for (const designKnob& knob : knobs) {
    if (knob.index < 0 || static_cast<std::size_t>(knob.index) >= start.size())
      return fail("design knob {} outside the {} factors", knob.index, start.size());
  }
  TRY(ctx.err());
  std::vector<double> best = std::move(start);
  // The start's loss is the bar that every candidate has to beat.
  double bestLoss = evaluate(best);
  for (int round = 0; round < 3; ++round) {
    for (const designKnob& knob : knobs) {
      const auto at = static_cast<std::size_t>(knob.index);
      double lo = knob.low;
      double hi = knob.high;
      if (round > 0) {
        // The window narrows to a third, then a ninth, of the range on
        // either side of the best value so far.
        const double span = (knob.high - knob.low) / std::pow(3.0, round);
        lo = std::max(knob.low, best[at] - span);
        hi = std::min(knob.high, best[at] + span);
      }
      for (int k = 0; k <= 8; ++k) {
        TRY(ctx.err());
        const double value = lo + (hi - lo) * k * 0.125;
        // The current value already scores bestLoss, so it is not run again; the comparison is
        // exact.
        if (value == best[at]) continue;
        std::vector<double> candidate = best;
        candidate[at] = value;
        const double loss = evaluate(candidate);
        // Ties and gains too small to matter keep the earlier list.
        if (bestLoss > loss + 1e-12) {
          best = std::move(candidate);
          bestLoss = loss;
        }
      }
    }
  }
  TRY(ctx.err());
  return best;
}

// Only the ID and the 100 km/h gate are set; every other field keeps its default.
Scenario designZeroToHundred() {
  Scenario s;
  s.ID = "0-100";
  s.ToKMH = 100;
  return s;
}

Status validateDesignGoals(const std::vector<DesignGoal>& goals, const Conditions& conditions,
                           const Strategy& strategy) {
  Conditions c = conditions;
  // Each test is validated at the time limit rather than at the caller's duration.
  c.Seconds = c.TimeLimit();
  for (std::size_t i = 0; i < goals.size(); ++i) {
    const DesignGoal& goal = goals[i];
    // Top-speed targets are km/h up to 900 and other targets up to 300. A NaN target fails because
    // both comparisons are false.
    const double most = goal.Test.Top ? 900 : 300;
    const bool repeated =
        std::any_of(goals.begin(), goals.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const DesignGoal& earlier) { return earlier.Test == goal.Test; });
    // The first bad or repeated goal ends the check; a goal is repeated when an earlier one has an
    // equal Test.
    if (!(goal.Target > 0 && goal.Target <= most) || repeated)
      return fail("invalid or duplicate target for {}", goal.Test.ID);
    TRY(Validate(goal.Test, c, strategy));
  }
  return {};
}

Result<Run> runDesign(const Context& ctx, const vehicle::Document& candidate, const vehicle::Document& chassis,
                      const Scenario& test, const Conditions& conditions, const Strategy& strategy) {
  // Only a ZRK candidate runs with the chassis' TXT document; any other car runs alone.
  const carp::Document* pair = candidate.ZRK() ? chassis.TXT() : nullptr;
  RunResult r = Execute(ctx, candidate, pair, test, conditions, strategy);
  // A failed run returns only its error, so any partial run is dropped.
  if (!r.ok()) return fail(r.status.error());
  return std::move(r.run);
}

// A reached value scores its squared relative miss: a 5 s target run in 5.5 s gives 0.01. An
// unreached run scores 2 plus the share it fell short. For a distance test that share comes from
// the last series point's metres, so 300 of 400 m gives 2.25. Otherwise it comes from peak speed
// over ToKMH.
double designLoss(const DesignGoal& goal, const Run& run) {
  if (run.Value) {
    const double miss = (*run.Value - goal.Target) / goal.Target;
    return miss * miss;
  }
  if (goal.Test.Meters > 0 && !run.Series.empty())
    return 2 + std::max(0.0, 1 - run.Series.back().Meters / goal.Test.Meters);
  const double reach = goal.Test.ToKMH > 0 ? run.PeakKMH / goal.Test.ToKMH : 0;
  return 2 + std::max(0.0, 1 - reach);
}

}  // namespace kelmor::simulation
