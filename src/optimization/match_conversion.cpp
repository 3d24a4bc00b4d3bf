/*
 * Turns a conversion match into a fit. Each goal's test is run on the source, and the result
 * becomes that goal's target. The target document is then fitted to those targets with the same
 * options.
 */
#include "optimization/fit.h"

#include "simulation/execute.h"

namespace kelmor::optimization {

kelmor::Result<Result> MatchConversion(const Context& ctx, const vehicle::Document& source,
                                       const vehicle::Document& target, const carp::Document* chassis,
                                       const Options& options) {
  Options matched = options;
  matched.Goals.clear();
  for (const Goal& goal : options.Goals) {
    // No chassis is passed when source.TXT() is true.
    simulation::RunResult r = simulation::Execute(ctx, source, source.TXT() ? nullptr : chassis, goal.Test,
                                                  options.Conditions, options.Strategy);
    if (!r.ok()) return fail(r.status.error());
    // A test the source never finishes has nothing to match.
    if (!r.run.Value || !(*r.run.Value > 0)) continue;
    Goal kept = goal;
    kept.Target = *r.run.Value;
    matched.Goals.push_back(std::move(kept));
  }
  // If every goal was dropped, Fit refuses the empty goal list with its "provide goals" error.
  return Fit(ctx, target, target.TXT() ? nullptr : chassis, matched);
}

}  // namespace kelmor::optimization
