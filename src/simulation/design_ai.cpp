// The AI designer: a computer driver made to accelerate harder or softer,
// through the AI acceleration table of a CARP car or the torque curve of a
// ZRK car.
#include "simulation/design.h"

#include "simulation/resolve.h"
#include "simulation/validate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kelmor::simulation {
namespace {

constexpr int kTableRecord = 67;     // first record of the AI acceleration table
constexpr int kTableRows = 8;        // records 67 to 74
constexpr int kTableColumns = 14;    // values per record
constexpr int kTableBins = kTableRows * kTableColumns;
constexpr double kMultiplierLow = 0.2;
constexpr double kMultiplierHigh = 4;
constexpr double kFullScaleMPS = 50;  // the high multiplier holds from this speed up
constexpr double kDragLookupRPM = 10490;  // the game's drag lookup must stay below this in the top gear

// The multiplier at x (0 at standstill, 1 at full scale): from f0 to f1.
double multiplier(const std::vector<double>& f, double x) { return f[0] + (f[1] - f[0]) * std::clamp(x, 0.0, 1.0); }

// The road-load preview in place of an empty table: what the car can
// accelerate at each bin's speed, up to where the preview ends.
Status previewTable(const vehicle::Document& doc, const vehicle::Engine& engine, std::vector<double>& table) {
  const carp::Document& txt = *doc.TXT();
  const std::vector<double> driveShare = txt.Get(16);
  const std::vector<double> gripShare = txt.Get(25);
  if (driveShare.size() != 1 || gripShare.size() != 1 || !(engine.MassKg > 0))
    return fail("incomplete chassis fields for the AI preview");
  const std::vector<vehicle::RoadPoint> curve = engine.RoadLoad(false, driveShare[0], gripShare[0]);
  std::size_t point = 0;
  for (int bin = 0; bin < kTableBins; ++bin) {
    const double kmh = bin * 3.6;
    while (point < curve.size() && curve[point].KMH < kmh) ++point;
    if (point == curve.size()) break;
    table[bin] = std::max(0.0, (curve[point].DriveN - curve[point].DragN) / engine.MassKg);
  }
  return {};
}

}  // namespace

Result<std::vector<double>> designAIBase(const vehicle::Document& doc, const vehicle::Engine& engine) {
  const carp::Document* txt = doc.TXT();
  if (!txt) return std::vector<double>{};
  std::vector<double> table;
  table.reserve(kTableBins);
  for (int row = 0; row < kTableRows; ++row) {
    const std::vector<double> values = txt->Get(kTableRecord + row);
    if (values.size() != kTableColumns) return fail("invalid AI acceleration table");
    table.insert(table.end(), values.begin(), values.end());
  }
  if (std::none_of(table.begin(), table.end(), [](double v) { return v > 0; }))
    TRY(previewTable(doc, engine, table));
  return table;
}

Result<vehicle::Document> buildAICandidate(const vehicle::Document& doc, const vehicle::Engine& engine,
                                           const std::vector<double>& base, const std::vector<double>& factors) {
  if (factors.size() != 3) return fail("an AI design takes 3 factors, not {}", factors.size());
  vehicle::Document clone = TRY(doc.Clone());
  const double speedScale = factors[2];
  if (clone.TXT()) {
    if (base.size() != kTableBins) return fail("invalid AI acceleration table");
    for (int row = 0; row < kTableRows; ++row) {
      std::vector<double> values(kTableColumns);
      for (int column = 0; column < kTableColumns; ++column) {
        const int bin = row * kTableColumns + column;
        values[column] = multiplier(factors, bin / kFullScaleMPS) * base[bin];
      }
      TRY(clone.Apply(std::to_string(kTableRecord + row), values));
    }
    if (speedScale != 1) {
      // Record 14 never rises past the road speed at which the shorter of
      // the two top gears turns the engine at the drag lookup's limit.
      double calibration = engine.Calibration * speedScale;
      double top = 0;
      for (const auto* rows : {&engine.Manual, &engine.Automatic}) {
        if (!rows->empty()) top = std::max(top, static_cast<double>(rows->back().VelocityRPM));
      }
      if (top > 0) calibration = std::min(calibration, kDragLookupRPM / top);
      TRY(clone.Apply("14", {calibration}));
      TRY(clone.Apply("15", {engine.SpeedCap * speedScale}));
    }
  } else if (zrk::Profile* p = clone.ZRK()) {
    for (std::size_t i = 0; i < p->Torque.size(); ++i) {
      const double rpm = static_cast<double>(i) * p->Step;
      const double x = p->Redline > 0 ? rpm / p->Redline : 0;
      p->Torque[i] = static_cast<float>(p->Torque[i] * multiplier(factors, x));
    }
    p->SpeedCap = static_cast<float>(engine.SpeedCap * speedScale);
  }
  TRY(clone.Validate());
  return clone;
}

Result<DesignResult> DesignAI(const Context& ctx, const vehicle::Document& doc, const vehicle::Document& chassis,
                              double low, double high, const std::vector<DesignGoal>& goals, Strategy strategy,
                              const Conditions& conditions) {
  const vehicle::Engine engine = TRY(vehicle::EngineOf(doc));
  if (doc.ZRK() && !chassis.TXT()) return fail("a paired CARP.TXT is required");
  auto inRange = [](double m) { return m >= kMultiplierLow && m <= kMultiplierHigh; };
  if (!inRange(low) || !inRange(high)) return fail("AI multipliers must be between 0.2 and 4");

  strategy.Mode = std::string(ModeAI);
  TRY(validateDesignGoals(goals, conditions, strategy));
  const carp::Document* pair = doc.ZRK() ? chassis.TXT() : nullptr;
  TRY(Validate(designZeroToHundred(), Resolve(doc, pair, Scenario{}, conditions), strategy));

  const std::vector<double> base = TRY(designAIBase(doc, engine));
  std::vector<double> factors{low, high, 1};
  if (!goals.empty()) {
    std::vector<designKnob> knobs{{0, kMultiplierLow, kMultiplierHigh}, {1, kMultiplierLow, kMultiplierHigh}};
    if (std::any_of(goals.begin(), goals.end(), [](const DesignGoal& g) { return g.Test.Top; }))
      knobs.push_back({2, 0.5, 1.55});
    auto evaluate = [&](const std::vector<double>& f) {
      constexpr double bad = std::numeric_limits<double>::infinity();
      auto candidate = buildAICandidate(doc, engine, base, f);
      if (!candidate) return bad;
      double loss = 0;
      for (const DesignGoal& goal : goals) {
        auto run = runDesign(ctx, *candidate, chassis, goal.Test, conditions, strategy);
        if (!run) return bad;
        loss += designLoss(goal, *run);
      }
      return loss;
    };
    factors = TRY(searchDesign(ctx, std::move(factors), knobs, evaluate));
  }

  DesignResult result;
  result.CARP = TRY(buildAICandidate(doc, engine, base, factors));
  std::vector<DesignGoal> checks = goals;
  if (checks.empty()) checks.push_back({designZeroToHundred(), 0});
  for (const DesignGoal& goal : checks) {
    DesignCheck check{goal, {}};
    check.Runs[0] = TRY(runDesign(ctx, result.CARP, chassis, goal.Test, conditions, strategy));
    result.Checks.push_back(std::move(check));
  }
  return result;
}

}  // namespace kelmor::simulation
