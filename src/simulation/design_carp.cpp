// The CARP designer: a car built from mass, power, redline and gear counts,
// its gearing (and for top-speed goals its speed cap) searched so that the
// player reaches the goals, shifting at the redline and with the automatic
// gearbox alike.
#include "simulation/design.h"

#include "vehicle/powertrain.h"

#include <algorithm>
#include <limits>
#include <string>

namespace kelmor::simulation {
namespace {

constexpr int kFactors = 5;  // manual scale, manual spread, automatic scale, automatic spread, speed scale

Strategy strategyOf(std::string_view mode, double shiftFraction = 0) {
  Strategy s;
  s.Mode = std::string(mode);
  s.ShiftFraction = shiftFraction;
  return s;
}

// The gear counts and explicit gearing asked for, for a format that holds
// at most `most` forward gears.
Status checkGearboxes(const DesignSpec& spec, int most) {
  for (int box = 0; box < 2; ++box) {
    const int forward = spec.Forward[box];
    if (forward < 1 || forward > most) return fail("forward gear count must be 1–{}", most);
    const std::vector<double>& ratios = spec.Ratios[box];
    if (ratios.empty()) continue;
    if (ratios.size() != static_cast<std::size_t>(forward)) return fail("enter exactly {} RPM per m/s values", forward);
    for (std::size_t i = 0; i < ratios.size(); ++i) {
      if (!(ratios[i] > 0 && ratios[i] <= 100000) || (i > 0 && !(ratios[i] < ratios[i - 1])))
        return fail("forward RPM per m/s values must be positive and strictly decreasing");
    }
  }
  return {};
}

// The first value of record 14 of a CARP document; 0 when it has none.
double calibrationSpeed(const vehicle::Document& doc) {
  if (!doc.TXT()) return 0;
  const std::vector<double> values = doc.TXT()->Get(14);
  return values.empty() ? 0 : values[0];
}

}  // namespace

Result<vehicle::Document> buildCARPCandidate(const CARPDesign& design, const std::vector<double>& factors) {
  if (factors.size() != kFactors) return fail("a car design takes {} factors, not {}", kFactors, factors.size());
  vehicle::Engine view = design.engine;
  const auto speedScale = static_cast<float>(factors[4]);
  view.Calibration = view.Calibration * speedScale;
  view.SpeedCap = view.SpeedCap * speedScale;
  vehicle::PowertrainRequest request;
  request.ManualForward = design.forward[0];
  request.AutomaticForward = design.forward[1];
  request.ManualRPMPerMPS = design.ratios[0];
  request.AutomaticRPMPerMPS = design.ratios[1];
  request.Manual = {factors[0], factors[1]};
  request.Automatic = {factors[2], factors[3]};
  request.Redline = design.redline;
  request.PeakKW = design.powerKW;
  vehicle::ValidatedDocument built = vehicle::BuildPowertrain(view, request, design.kind, design.base);
  if (!built.status) return fail(built.status.error());
  return std::move(built.document);
}

Result<DesignResult> DesignCARP(const Context& ctx, const vehicle::Document& doc, const vehicle::Document& chassis,
                                const DesignSpec& spec, const Conditions& conditions) {
  CARPDesign design;
  design.engine = TRY(vehicle::EngineOf(doc));
  {
    auto base = chassis.TXT() ? chassis.Clone() : doc.Clone();
    if (!base || !base->TXT()) return fail("a paired CARP.TXT is required");
    design.base = std::move(*base);
  }
  const bool extended = doc.ZRK() != nullptr;
  if (!(spec.Mass > 0 && spec.Mass <= 100000) || !(spec.PowerKW > 0 && spec.PowerKW <= 20000) ||
      !(spec.Target100 >= 0 && spec.Target100 <= 1200) || spec.Redline < 1000 ||
      spec.Redline > (extended ? 30000 : 10000))
    return fail("invalid mass, power, redline or 0–100 target");

  if (extended) {
    // The mass of a ZRK car lives in its override of record 2; the engine
    // view carries the override into every candidate profile.
    vehicle::Document clone = TRY(doc.Clone());
    zrk::Profile& profile = *clone.ZRK();
    const std::vector<double> mass = vehicle::MassValues(clone, design.base.TXT());
    if (!(mass.size() == 1 && mass[0] == spec.Mass)) TRY(profile.SetOverride(2, {spec.Mass}));
    design.engine = TRY(vehicle::EngineOf(clone));
    design.kind = std::move(clone);
  } else {
    TRY(design.base.Apply("2", {spec.Mass}));
    design.kind = doc;
  }
  TRY(checkGearboxes(spec, extended ? 253 : 6));
  design.redline = spec.Redline;
  design.powerKW = spec.PowerKW;
  design.forward = spec.Forward;
  design.ratios = spec.Ratios;

  std::vector<DesignGoal> goals = spec.Goals;
  if (spec.Target100 > 0) goals.push_back({designZeroToHundred(), spec.Target100});
  TRY(validateDesignGoals(goals, conditions, strategyOf(ModeAuto)));
  const std::array<Strategy, 2> strategies{strategyOf(ModeRedline, 0.98), strategyOf(ModeAuto)};

  std::vector<double> factors(kFactors, 1.0);
  std::vector<designKnob> knobs;
  for (int box = 0; box < 2; ++box) {
    if (!spec.Ratios[box].empty()) continue;
    knobs.push_back({2 * box, 0.56, 1.48});
    knobs.push_back({2 * box + 1, 0.7, 1.35});
  }
  const bool topGoal = std::any_of(goals.begin(), goals.end(), [](const DesignGoal& g) { return g.Test.Top; });
  if (topGoal) knobs.push_back({4, 0.55, 1.45});

  if (!goals.empty()) {
    // Without a top-speed goal the gearing alone must not buy its times by
    // lowering the drag calibration speed below that of the plain design.
    double floor = 0;
    if (!extended && !topGoal) floor = calibrationSpeed(TRY(buildCARPCandidate(design, factors)));
    auto evaluate = [&](const std::vector<double>& f) {
      constexpr double bad = std::numeric_limits<double>::infinity();
      auto candidate = buildCARPCandidate(design, f);
      if (!candidate) return bad;
      if (floor > 0 && calibrationSpeed(*candidate) < floor - 1e-6) return bad;
      double loss = 0;
      for (const Strategy& strategy : strategies) {
        for (const DesignGoal& goal : goals) {
          auto run = runDesign(ctx, *candidate, design.base, goal.Test, conditions, strategy);
          if (!run) return bad;
          loss += designLoss(goal, *run);
        }
      }
      return loss;
    };
    factors = TRY(searchDesign(ctx, std::move(factors), knobs, evaluate));
  }

  DesignResult result;
  result.CARP = TRY(buildCARPCandidate(design, factors));
  if (extended) result.Chassis = design.base;

  // "0-100" is always checked first, with the user's target when one was
  // given, then the other goals in their order.
  std::vector<DesignGoal> checks{{designZeroToHundred(), 0}};
  for (const DesignGoal& goal : goals) {
    if (goal.Test == checks[0].Test) checks[0] = goal;
    else checks.push_back(goal);
  }
  for (const DesignGoal& goal : checks) {
    DesignCheck check{goal, {}};
    for (std::size_t i = 0; i < strategies.size(); ++i)
      check.Runs[i] = TRY(runDesign(ctx, result.CARP, design.base, goal.Test, conditions, strategies[i]));
    result.Checks.push_back(std::move(check));
  }
  result.Runs = result.Checks[0].Runs;
  return result;
}

}  // namespace kelmor::simulation
