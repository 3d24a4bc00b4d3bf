#include "optimization/fit.h"

#include "base/number.h"
#include "simulation/execute.h"
#include "simulation/run.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelmor::optimization {
namespace {

// A goal weight or target must be a plain, modest, non-negative number.
bool validGoalNumber(double v) { return v >= 0 && v < 1e6; }

// One evaluation: the loss and each goal's result value.
struct Evaluation {
  double loss = 0;
  std::vector<std::optional<double>> values;  // per goal
};

// A configuration tried for one variable value.
struct Trial {
  vehicle::Document doc;
  simulation::Strategy strategy;
  Evaluation evaluation;
};

// What one goal's run adds to the loss, before its weight.
double goalTerm(const Goal& goal, const simulation::Run& run) {
  if (!run.Value) return 1000 + std::max(0.0, goal.Test.ToKMH - run.PeakKMH);
  const double v = *run.Value;
  if (goal.Target > 0) {
    const double miss = (v - goal.Target) / goal.Target;
    return miss * miss;
  }
  // No target: the smaller the time, or the higher the top speed, the better.
  if (goal.Test.Top) return 1 / std::max(v, 0.001);
  return v;
}

class Fitter {
 public:
  Fitter(const Context& ctx, const carp::Document* chassis, const Options& options, Result& result)
      : ctx_(ctx), chassis_(chassis), options_(options), result_(result) {}

  // The loss of a configuration. Every evaluation that gets past the
  // context check is counted and reported, whether it succeeds or not.
  kelmor::Result<Evaluation> evaluate(const vehicle::Document& doc, const simulation::Strategy& strategy) {
    TRY(ctx_.err());
    const int count = ++result_.Evaluations;
    kelmor::Result<Evaluation> out = runGoals(doc, strategy);
    if (options_.OnEvaluation) options_.OnEvaluation(count);
    return out;
  }

  // The values of the variable's field in `doc`, or the shift fraction of
  // the strategy as a one-value list.
  kelmor::Result<std::vector<double>> currentValues(const vehicle::Document& doc,
                                                    const simulation::Strategy& strategy, const Variable& v) const {
    if (v.Key == ShiftFractionKey) {
      const bool manual = strategy.Mode == simulation::ModeRedline || strategy.Mode == simulation::ModeForce;
      if (!manual || v.Index != 0) return fail("shift_fraction requires manual strategy");
      return std::vector<double>{strategy.ShiftFraction != 0 ? strategy.ShiftFraction : 0.98};
    }
    if (v.Index >= 0) {
      for (vehicle::Field& field : doc.Fields()) {
        if (field.Key == v.Key && field.Values.size() > static_cast<std::size_t>(v.Index))
          return std::move(field.Values);
      }
    }
    return fail("unknown variable {}[{}]", v.Key, v.Index);
  }

  // A clone of `doc` (and a copy of the strategy) with the variable set to
  // `value`, validated and evaluated.
  kelmor::Result<Trial> trial(const vehicle::Document& doc, const simulation::Strategy& strategy,
                              const Variable& v, double value) {
    Trial t{TRY(doc.Clone()), strategy, {}};
    std::vector<double> values = TRY(currentValues(t.doc, t.strategy, v));
    values[static_cast<std::size_t>(v.Index)] = value;
    if (v.Key == ShiftFractionKey) t.strategy.ShiftFraction = value;
    else TRY(t.doc.Apply(v.Key, values));
    TRY(t.doc.Validate());
    t.evaluation = TRY(evaluate(t.doc, t.strategy));
    return t;
  }

 private:
  kelmor::Result<Evaluation> runGoals(const vehicle::Document& doc, const simulation::Strategy& strategy) {
    Evaluation e;
    for (const Goal& goal : options_.Goals) {
      simulation::RunResult r =
          simulation::Execute(ctx_, doc, chassis_, goal.Test, options_.Conditions, strategy);
      if (!r.ok()) return fail(r.status.error());
      e.values.push_back(r.run.Value);
      const double weight = goal.Weight != 0 ? goal.Weight : 1;
      e.loss += weight * goalTerm(goal, r.run);
    }
    return e;
  }

  const Context& ctx_;
  const carp::Document* chassis_;
  const Options& options_;
  Result& result_;
};

Status checkOptions(const Options& o) {
  const auto variables = o.Variables.size();
  if (o.Goals.empty() || variables < 1 || variables > MaxVariables || o.Iterations < 1 ||
      o.Iterations > MaxIterations)
    return fail("provide goals, 1..64 variables and 1..100 iterations");
  for (const Goal& g : o.Goals) {
    if (!validGoalNumber(g.Target) || !validGoalNumber(g.Weight)) return fail("invalid fit goal");
  }
  return {};
}

bool validBounds(const Variable& v, double value) {
  return v.Min <= value && value <= v.Max && v.Min < v.Max && std::abs(v.Min) <= 1e9 && std::abs(v.Max) <= 1e9;
}

}  // namespace

kelmor::Result<Result> Fit(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                           const Options& options) {
  TRY(checkOptions(options));
  Result result;
  Fitter fitter(ctx, chassis, options, result);

  vehicle::Document current = TRY(doc.Clone());
  simulation::Strategy strategy = options.Strategy;
  const Evaluation start = TRY(fitter.evaluate(current, strategy));
  result.Before = start.loss;
  double best = start.loss;
  for (std::size_t i = 0; i < options.Goals.size(); ++i) {
    const Goal& g = options.Goals[i];
    result.Goals.push_back({g, std::string(g.Test.Top ? simulation::UnitKMH : simulation::UnitSeconds),
                            start.values[i], start.values[i]});
  }

  // The loss at each variable's bounds, from the configuration as given.
  for (const Variable& v : options.Variables) {
    const std::vector<double> values = TRY(fitter.currentValues(doc, options.Strategy, v));
    const double initial = values[static_cast<std::size_t>(v.Index)];
    if (!validBounds(v, initial))
      return fail("invalid bounds for {}[{}] around {}", v.Key, v.Index, formatNumber(initial));
    auto low = fitter.trial(doc, options.Strategy, v, v.Min);
    auto high = fitter.trial(doc, options.Strategy, v, v.Max);
    if (low && high)
      result.Sensitivity.push_back({v.Key, v.Index, initial, v.Min, v.Max, low->evaluation.loss,
                                    high->evaluation.loss});
  }

  for (int k = 0; k < options.Iterations; ++k) {
    TRY(ctx.err());
    ++result.Iterations;
    const double shrink = std::pow(0.6, k + 1);
    for (const Variable& v : options.Variables) {
      auto values = fitter.currentValues(current, strategy, v);
      if (!values) continue;
      const double from = (*values)[static_cast<std::size_t>(v.Index)];
      const double step = (v.Max - v.Min) * shrink;
      // Both candidates are taken around the value the variable had when
      // its turn came, even when the first one is accepted.
      for (const double candidate : {std::max(v.Min, from - step), std::min(v.Max, from + step)}) {
        if (candidate == from) continue;
        auto t = fitter.trial(current, strategy, v, candidate);
        if (!t || !(t->evaluation.loss < best)) continue;
        current = std::move(t->doc);
        strategy = std::move(t->strategy);
        best = t->evaluation.loss;
        for (std::size_t i = 0; i < result.Goals.size(); ++i) result.Goals[i].After = t->evaluation.values[i];
      }
    }
  }
  TRY(ctx.err());
  result.Candidate = std::move(current);
  result.Strategy = std::move(strategy);
  result.After = best;
  return result;
}

}  // namespace kelmor::optimization
