#include "simulation/acc_fit.h"

#include "base/quote.h"
#include "sim/ai_driver_traits.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/tick_input.h"
#include "simulation/ai_straight.h"
#include "simulation/execute.h"
#include "simulation/resolve.h"
#include "simulation/stand_runtime.h"
#include "simulation/validate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double gravity = 9.81;
constexpr double ticksPerSecond = 32;
constexpr double minBinWidth = 0.02;      // m/s of the player's speed range a bin needs to count
constexpr double stepPenalty = 0.00045;   // score per (m/s²)² of the largest step once smoothing starts
constexpr double errorRate = 32;          // comparison points per second of the reported errors
constexpr std::uint8_t carpAICarFlags = 9;  // as the straight-line run marks a CARP computer driver

// The search: blend factors towards the seed, block stages (blocks, relative
// step), smoothing passes, bump amplitudes and bump centres (as a fraction
// of the observed range).
constexpr double blendFactors[] = {1.0, 0.7, 0.4};
struct BlockStage {
  int blocks;
  double step;
};
constexpr BlockStage blockStages[] = {{1, 0.18}, {5, 0.13}, {9, 0.055}};
constexpr double minBlockStep = 0.2;  // m/s²: the step of a bin near zero
constexpr int smoothPasses[] = {2, 4, 7};
constexpr double bumpAmplitudes[] = {0.12, 0.045};
constexpr double bumpCentres[] = {0, 0.25, 0.5, 0.75, 1};
constexpr double minBumpWidth = 3;     // bins
constexpr double bumpWidthShare = 0.25;  // of the observed range

// The per-bin accumulators of the seed.
struct Seed {
  ACCTable sums{};
  ACCTable weights{};
  ACCCounts counts{};
};

// The player run read by speed: time and distance at a speed in m/s, with
// one cursor that only moves forward (the lookups come in rising speed).
class PlayerBySpeed {
 public:
  explicit PlayerBySpeed(const std::vector<Point>& series) : s_(series) {}

  void at(double v, double& t, double& meters) {
    if (v <= s_[0].KMH / 3.6) {
      t = s_[0].Time;
      meters = s_[0].Meters;
      return;
    }
    while (cursor_ < s_.size() && v > s_[cursor_].KMH / 3.6) ++cursor_;
    if (cursor_ >= s_.size()) {
      t = s_.back().Time;
      meters = s_.back().Meters;
      return;
    }
    const Point& a = s_[cursor_ - 1];
    const Point& b = s_[cursor_];
    const double span = b.KMH / 3.6 - a.KMH / 3.6;
    const double f = span > 0 ? (v - a.KMH / 3.6) / span : 1;
    t = a.Time + (b.Time - a.Time) * f;
    meters = a.Meters + (b.Meters - a.Meters) * f;
  }

 private:
  const std::vector<Point>& s_;
  std::size_t cursor_ = 1;
};

// The game ticks (1/64 s) of a time in seconds, on the 1/32 s grid.
std::uint32_t gameTickAt(double seconds) {
  const double ticks = std::round(ticksPerSecond * seconds);
  if (!(ticks > 0)) return 0;
  return 2 * static_cast<std::uint32_t>(std::min(ticks, 1e9));
}

// Adds what one test's player run says about the table: in every bin it
// drove through, the acceleration it showed divided by what the computer
// driver's model gives with the table at 1 — the table value that would
// make the model match.
Status accSeed(const ACCFitTest& test, const sim::PhysicsParameters& image, const Strategy& driver, double vCap,
               Seed& seed) {
  sim::PhysicsParameters unit = image;
  for (int i = 0; i < ACCBins; ++i) unit.SetFloat(param::ACC0[i], 1.0);

  Stand stand = TRY(standRuntime(true, true, unit, test.TargetSetup));
  sim::Runtime& rt = stand.runtime;
  rt.sb(state::CarFlags, carpAICarFlags);
  rt.sb(state::Gear, 2);
  rt.sb(state::GearRequest, 2);
  rt.si(state::EngineRPM, unit.Int(param::IdleRPM));
  const sim::AiDriverTraits traits = TRY(sim::GetAiDriverTraits(driver.AIProfile));

  aiStraight model;
  model.standingStart = test.Scenario.StartKMH == 0;
  model.spd = test.TargetSetup.StraightSPD();
  sim::TickInput in;
  in.ControlsLive = true;
  in.DamageMode = 1;  // engine damage is never simulated here
  in.WeatherActive = test.TargetSetup.Weather != 0;
  in.WeatherCode = test.TargetSetup.Weather;

  const std::vector<Point>& series = test.Reference.Series;
  const double vTop = std::min(vCap, test.Reference.PeakKMH / 3.6);
  const double vStart = test.Scenario.StartKMH / 3.6;
  if (!(vStart < vTop) || series.size() < 2) return {};

  PlayerBySpeed player(series);
  for (int i = 0; i < ACCBins; ++i) {
    const double lo = std::max(static_cast<double>(i), vStart);
    const double hi = i == ACCBins - 1 ? vTop : std::min(static_cast<double>(i + 1), vTop);
    const double dv = hi - lo;
    if (!(dv >= minBinWidth)) continue;
    double tLo = 0, sLo = 0, tHi = 0, sHi = 0;
    player.at(lo, tLo, sLo);
    player.at(hi, tHi, sHi);
    const double dt = tHi - tLo;
    if (!(dt > 0)) continue;

    model.decided = false;  // a fresh target-speed decision for every bin
    in.Tick = gameTickAt((tLo + tHi) / 2);
    const double a = TRY(model.acceleration(rt, driver.Difficulty, traits, (lo + hi) / 2, (sLo + sHi) / 2, in));
    if (!(a > 0)) continue;
    const double u = std::min(1.0, dv);
    seed.sums[i] += (dv / dt + gravity * stand.sin) * u / a;
    seed.weights[i] += u;
    seed.counts[i] += 1;
  }
  return {};
}

// The search in progress: the working document and the best table so far.
class Search {
 public:
  Search(const Context& ctx, ACCFitResult& result, std::vector<int> observed)
      : ctx_(ctx), result_(result), observed_(std::move(observed)) {}

  // The working document, a clone of the target.
  Status begin(const vehicle::Document& target) {
    work_ = TRY(target.Clone());
    best_ = result_.Before;
    return {};
  }

  // Runs every test with the table; first marks the table before the fit.
  Status evaluate(const ACCTable& table, bool first = false) {
    if (ctx_.cancelled()) return ctx_.err();
    TRY(work_.SetAIAcceleration(std::vector<double>(table.begin(), table.end())));
    ++result_.Trials;

    std::vector<Run> runs;
    runs.reserve(result_.Tests.size());
    double sum = 0;
    for (const ACCFitTest& t : result_.Tests) {
      RunResult r = Execute(ctx_, work_, nullptr, t.Scenario, t.TargetSetup, result_.Driver);
      if (!r.ok()) return fail(r.status.error().wrap(fmt::format("{} (TXT AI)", t.Scenario.ID)));
      sum += accLoss(t.Scenario, t.Reference, r.run);
      runs.push_back(std::move(r.run));
    }
    const double loss = sum / static_cast<double>(result_.Tests.size());
    if (first) {
      result_.LossBefore = loss;
      for (std::size_t k = 0; k < runs.size(); ++k) result_.Tests[k].Before = runs[k];
    }
    double score = loss;
    if (penalty_) {
      const double step = maxACCStep(table, result_.Observations);
      score = loss + stepPenalty * step * step;
    }
    if (score < bestScore_) {
      best_ = table;
      bestLoss_ = loss;
      bestScore_ = score;
      for (std::size_t k = 0; k < runs.size(); ++k) result_.Tests[k].After = std::move(runs[k]);
    }
    return {};
  }

  // Evaluates the candidate unless it is the table it was made from.
  Status evaluateChanged(const ACCTable& candidate, const ACCTable& from) {
    if (candidate == from) return {};
    return evaluate(candidate);
  }

  // From here on the score includes the step penalty and the next table
  // evaluated becomes the best whatever its loss.
  void startSmoothing() {
    bestScore_ = infinity;
    penalty_ = true;
  }

  const ACCTable& best() const { return best_; }
  double bestLoss() const { return bestLoss_; }
  const std::vector<int>& observed() const { return observed_; }
  vehicle::Document& work() { return work_; }

 private:
  const Context& ctx_;
  ACCFitResult& result_;
  std::vector<int> observed_;  // observed bins, ascending
  vehicle::Document work_;
  ACCTable best_{};
  double bestLoss_ = infinity;
  double bestScore_ = infinity;
  bool penalty_ = false;
};

// Moves the observed bins towards the seed by each blend factor.
Status blendStage(Search& search, const ACCTable& before, const ACCTable& seed) {
  for (double f : blendFactors) {
    ACCTable candidate = before;
    for (int b : search.observed()) candidate[b] = before[b] + (seed[b] - before[b]) * f;
    TRY(search.evaluate(candidate));
  }
  return {};
}

// Raises and lowers runs of neighbouring observed bins, whole range first,
// then in five and nine blocks with smaller steps.
Status blockStage(Search& search) {
  const std::vector<int>& observed = search.observed();
  const std::size_t n = observed.size();
  for (const BlockStage& stage : blockStages) {
    const std::size_t blocks = static_cast<std::size_t>(stage.blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
      const std::size_t from = k * n / blocks;
      const std::size_t to = (k + 1) * n / blocks;
      const ACCTable start = search.best();
      for (double sign : {-1.0, 1.0}) {
        ACCTable candidate = start;
        for (std::size_t j = from; j < to; ++j) {
          const int b = observed[j];
          candidate[b] = clampACC(start[b] + stage.step * sign * std::max(minBlockStep, std::fabs(start[b])));
        }
        TRY(search.evaluateChanged(candidate, start));
      }
    }
  }
  return {};
}

// Smooths the best table, then tries raised-cosine bumps along the
// observed range.
Status smoothingStage(Search& search, ACCFitResult& result) {
  const ACCTable raw = search.best();
  result.StepRaw = maxACCStep(raw, result.Observations);
  result.LossRaw = search.bestLoss();
  search.startSmoothing();
  for (int passes : smoothPasses) TRY(search.evaluate(smoothACC(passes, raw, result.Observations)));

  const std::vector<int>& observed = search.observed();
  const double first = observed.front();
  const double last = observed.back();
  const double width = std::max(minBumpWidth, (last - first) * bumpWidthShare);
  for (double amplitude : bumpAmplitudes) {
    for (double share : bumpCentres) {
      const double centre = first + (last - first) * share;
      const ACCTable start = search.best();
      for (double sign : {-1.0, 1.0}) {
        ACCTable candidate = start;
        for (int b : observed) {
          const double d = std::fabs(b - centre) / width;
          if (!(d < 1)) continue;
          const double bump = (std::cos(std::numbers::pi * d) * 0.5 + 0.5) * sign * amplitude;
          candidate[b] = clampACC((bump + 1) * start[b]);
        }
        TRY(search.evaluateChanged(candidate, start));
      }
    }
  }
  return {};
}

}  // namespace

Result<ACCFitResult> FitACC(const Context& ctx, const vehicle::Document& target, const vehicle::Document& reference,
                            const carp::Document* referenceChassis, const ACCFitSpec& request) {
  Result<ACCFitResult> out{tl::in_place};
  ACCFitResult& result = *out;
  result.Model = std::string(ACCFitModel);
  result.Driver.Mode = std::string(ModeAI);
  result.Driver.Difficulty = request.Driver.Difficulty;
  result.Driver.AIProfile = request.Driver.AIProfile;
  result.Driver.AISeed = request.Driver.AISeed;
  result.Player.Mode = std::string(ModeManualOptimized);
  result.Smooth = request.Smooth;

  if (target.TXT() == nullptr || reference.IsEmpty()) {
    return fail("ACC fitting requires a TXT destination and a TXT or ZRK reference");
  }
  if (request.Tests.empty()) return fail("select at least one test");

  const std::vector<double> before = TRY(target.AIAcceleration());
  if (before.size() != ACCBins) return fail("AI acceleration table holds {} values, not {}", before.size(), ACCBins);
  std::copy(before.begin(), before.end(), result.Before.begin());
  const sim::PhysicsParameters image = TRY(target.Physics());
  const double vCap = image.Float(param::DragCalibrationSpeed);
  if (!(vCap > 0)) return fail("TXT calibration speed (record 14) must be positive");
  result.SpeedCapKMH = 3.6 * vCap;

  // The player runs of the reference and what they say about each bin.
  Seed seed;
  std::set<std::string> seen;
  for (const Scenario& test : request.Tests) {
    if (!seen.insert(test.ID).second) return fail("duplicate test {}", quote(test.ID));
    ACCFitTest record;
    record.Scenario = test;
    record.ReferenceSetup = Resolve(reference, referenceChassis, test, request.Reference);
    record.TargetSetup = Resolve(target, nullptr, test, request.Target);
    record.TargetSetup.LaunchRPM = 0;
    if (Status valid = Validate(test, record.TargetSetup, result.Driver); !valid) {
      return fail(valid.error().wrap(test.ID));
    }
    RunResult player = Execute(ctx, reference, referenceChassis, test, record.ReferenceSetup, result.Player);
    if (!player.ok()) return fail(player.status.error().wrap(fmt::format("{} (player)", test.ID)));
    record.Reference = std::move(player.run);
    if (Status seeded = accSeed(record, image, result.Driver, vCap, seed); !seeded) {
      return fail(seeded.error().wrap(test.ID));
    }
    result.Tests.push_back(std::move(record));
  }

  ACCTable seedTable = result.Before;
  std::vector<int> observed;
  for (int b = 0; b < ACCBins; ++b) {
    if (!(seed.weights[b] > 0)) continue;
    seedTable[b] = clampACC(seed.sums[b] / seed.weights[b]);
    observed.push_back(b);
  }
  if (observed.empty()) {
    return fail("no usable acceleration samples: check the reference, road conditions and TXT speed cap");
  }
  result.Observations = seed.counts;

  // The search; its stages only ever change observed bins.
  Search search(ctx, result, std::move(observed));
  TRY(search.begin(target));
  TRY(search.evaluate(result.Before, true));
  TRY(blendStage(search, result.Before, seedTable));
  TRY(blockStage(search));
  if (request.Smooth) TRY(smoothingStage(search, result));

  result.After = search.best();
  result.LossAfter = search.bestLoss();
  result.StepBefore = maxACCStep(result.Before, result.Observations);
  result.StepAfter = maxACCStep(result.After, result.Observations);
  TRY(search.work().SetAIAcceleration(std::vector<double>(result.After.begin(), result.After.end())));
  result.CARP = std::move(search.work());
  for (ACCFitTest& t : result.Tests) {
    t.BeforeError = accErrors(t.Reference, t.Before, errorRate);
    t.AfterError = accErrors(t.Reference, t.After, errorRate);
  }
  return out;
}

}  // namespace kelmor::simulation
