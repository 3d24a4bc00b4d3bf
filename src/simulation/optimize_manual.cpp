#include "simulation/execute.h"

#include "simulation/run_car.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace kelmor::simulation {
namespace {

// The uniform schedules of the first pass, as fractions of the top shift
// point, in the order they are tried.
constexpr double uniformFractions[] = {1, 0.98, 0.95, 0.9, 0.87, 0.85, 0.82, 0.78, 0.74, 0.7, 0.64, 0.58, 0.5, 0.43};
// The steps of the refinement passes, as fractions of the top shift point.
constexpr double refinementFractions[] = {0.09, 0.035, 0.015};
constexpr int maxRefinedGears = 10;

// Whether run a beats run b on the test (an equal result does not).
bool better(const Run& a, const Run& b, const Scenario& test) {
  if (a.Value && b.Value) return test.Top ? *a.Value > *b.Value : *a.Value < *b.Value;
  if (a.Value || b.Value) return a.Value.has_value();
  if (test.Meters > 0) {
    const double am = a.Series.empty() ? 0 : a.Series.back().Meters;
    const double bm = b.Series.empty() ? 0 : b.Series.back().Meters;
    return am > bm;
  }
  return a.PeakKMH > b.PeakKMH;
}

// The highest gear a run reached, at least 1.
int highestGear(const Run& run) {
  int g = 1;
  for (const Shift& s : run.Shifts) g = std::max(g, s.To);
  return g;
}

}  // namespace

RunResult optimizeManual(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                         const ResolvedConditions& resolved, const TrackCourse* course, ShiftSearch* search) {
  const Scenario& test = resolved.test();
  const Strategy& strategy = resolved.strategy();
  auto taken = makeRunCar(doc, chassis);
  if (!taken) return RunResult{Run{}, tl::unexpected(taken.error())};
  const RunCar& car = *taken;
  const vehicle::Engine& engine = car.engine;

  // The thresholds are handed to the run directly; a player drives them as
  // a preset, a computer driver keeps its mode and takes them into its
  // upshift table.
  const bool ai = IsAIMode(strategy.Mode);
  Strategy driver = strategy;
  driver.ShiftRPM = {};
  if (!ai) driver.Mode = ModeManualPreset;

  const int upshifts = static_cast<int>(engine.Manual.size()) - 3;
  if (upshifts <= 0) {
    if (!ai) driver.Mode = ModeRedline;
    return executeCar(ctx, car, resolved, driver, {}, true, course);
  }

  const std::int64_t lo = std::max<std::int64_t>(1, engine.Idle);
  std::int64_t hi = engine.Redline;
  if (car.zrk && engine.CutoffRPM.value_or(0) > 0) hi = std::max<std::int64_t>(std::min<std::int64_t>(hi, *engine.CutoffRPM), lo);
  auto limit = [&](double rpm) -> int {
    const double r = std::round(rpm);  // halves away from zero
    return static_cast<int>(std::max<double>(static_cast<double>(lo), std::min<double>(static_cast<double>(hi), r)));
  };

  std::set<std::string> tried;
  std::vector<int> best;
  std::optional<Run> bestRun;
  auto evaluate = [&](const std::vector<int>& candidate) -> Status {
    if (!tried.insert(Schedule(candidate).Text).second) return {};
    if (search != nullptr) {
      search->tried.push_back(candidate);
      ++search->quickRuns;
    }
    RunResult quick = executeCar(ctx, car, resolved, driver, candidate, false, course);
    if (!quick.ok()) return quick.status;
    if (!bestRun || better(quick.run, *bestRun, test)) {
      bestRun = std::move(quick.run);
      best = candidate;
    }
    return {};
  };

  for (double f : uniformFractions) {
    const Status s = evaluate(std::vector<int>(static_cast<std::size_t>(upshifts), limit(static_cast<double>(hi) * f)));
    if (!s) return RunResult{Run{}, s};
  }
  for (double f : refinementFractions) {
    const std::int64_t step = static_cast<std::int64_t>(std::round(static_cast<double>(hi) * f));
    const int gears = std::min({upshifts, highestGear(*bestRun), maxRefinedGears});
    for (int l = 0; l < gears; ++l) {
      const std::vector<int> base = best;
      for (int direction : {-1, 1}) {
        std::vector<int> candidate = base;
        candidate[static_cast<std::size_t>(l)] =
            limit(static_cast<double>(base[static_cast<std::size_t>(l)] + direction * step));
        const Status s = evaluate(candidate);
        if (!s) return RunResult{Run{}, s};
      }
    }
  }

  RunResult result = executeCar(ctx, car, resolved, driver, best, true, course);
  if (!result.run.Status.empty()) result.run.ShiftRPM = Schedule(best);
  return result;
}

}  // namespace kelmor::simulation
