// The optimizer: chosen numbers of a car configuration (field values of the
// document and the shift fraction of a manual driver) tuned so that chosen
// tests come as close as they can to their target values.
//
// A fit first measures how the loss reacts to each variable at its bounds,
// then runs a coordinate search whose step shrinks to 0.6^(k+1) of the range
// in iteration k. The cost is one run per goal per evaluation, and at most
// 1 + 2 × variables + 2 × variables × iterations evaluations (12,929 at the
// limits of 64 variables and 100 iterations). The document given is never
// changed; the best configuration found is a new one.
//
// Index:
//   Goal, Variable, Options             what to fit (Options is also the fit options JSON file)
//   Sensitivity, GoalResult, Result     what a fit found (Result has a JSON form)
//   Fit, MatchConversion                the fits
//   ShiftFractionKey, MaxVariables,
//   MaxIterations                       limits and names
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/document.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::optimization {

inline constexpr std::string_view ShiftFractionKey = "shift_fraction";  // the variable of a manual strategy's shift point
inline constexpr int MaxVariables = 64;    // variables of one fit
inline constexpr int MaxIterations = 100;  // iterations of one fit

// A test and the value it should give.
struct Goal {
  simulation::Scenario Test;  // "test"
  double Target = 0;          // "target": seconds, or km/h for a top-speed test; 0 = as fast as possible
  double Weight = 0;          // "weight" (left out when 0): the goal's share of the loss; 0 counts as 1

  friend bool operator==(const Goal&, const Goal&) = default;
};

// A value to fit: one value of a document field, or the shift fraction.
struct Variable {
  std::string Key;  // "key": a field key as Fields of the document lists it, or "shift_fraction"
  int Index = 0;    // "index": position in the field's values
  double Min = 0;   // "min": lowest value tried
  double Max = 0;   // "max": highest value tried

  friend bool operator==(const Variable&, const Variable&) = default;
};

// What to fit and how long.
struct Options {
  std::vector<Goal> Goals;                     // "goals"
  std::vector<Variable> Variables;             // "variables": 1 to 64
  simulation::Conditions Conditions;           // "conditions": of every run
  simulation::Strategy Strategy;               // "strategy": the driver of every run
  int Iterations = 0;                          // "iterations": 1 to 100
  std::function<void(int)> OnEvaluation;       // called with the evaluation count after each evaluation; never in JSON
};

// How the loss reacts to one variable at its bounds, everything else as
// at the start.
struct Sensitivity {
  std::string Key;       // the variable
  int Index = 0;
  double Initial = 0;    // its starting value
  double Low = 0;        // its lower bound
  double High = 0;       // its upper bound
  double LowScore = 0;   // the loss at the lower bound
  double HighScore = 0;  // the loss at the upper bound

  friend bool operator==(const Sensitivity&, const Sensitivity&) = default;
};

// One goal with its test's result before and after the fit.
struct GoalResult {
  optimization::Goal Goal;     // the goal
  std::string Unit;            // "km/h" for a top-speed test, else "s"
  std::optional<double> Before;  // the result of the starting configuration; none when the run did not reach it
  std::optional<double> After;   // the result of the best configuration; the same rule

  friend bool operator==(const GoalResult&, const GoalResult&) = default;
};

// What a fit found. Its JSON form names the members as they stand here and
// leaves the candidate out.
struct Result {
  double Before = 0;                                    // loss of the starting configuration
  double After = 0;                                     // loss of the best one
  int Iterations = 0;                                   // iterations started
  int Evaluations = 0;                                  // evaluations made
  simulation::Strategy Strategy;                        // the strategy of the best configuration
  std::vector<optimization::Sensitivity> Sensitivity;   // per variable whose two bound trials ran; null in JSON when empty
  std::vector<GoalResult> Goals;                        // one per goal, in order
  vehicle::Document Candidate;                          // the best configuration; never in JSON
};

// Fits `doc` (with `chassis`, the CARP text paired with a ZRK profile, else
// null) to the goals of `options`. Fails "provide goals, 1..64 variables and
// 1..100 iterations", "invalid fit goal", "invalid bounds for %s[%d] around
// %g", "shift_fraction requires manual strategy", "unknown variable
// %s[%d]", with the first evaluation's error or with the context's.
kelmor::Result<Result> Fit(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                           const Options& options);

// Makes `target` match `source`: measures every goal's test on the source
// and fits the target to those values. Goals the source does not reach
// are dropped. `chassis` is the CARP text both share when they are ZRK
// profiles, else null.
kelmor::Result<Result> MatchConversion(const Context& ctx, const vehicle::Document& source,
                                       const vehicle::Document& target, const carp::Document* chassis,
                                       const Options& options);

void writeJson(JsonWriter& w, const Goal& g);         // "weight" left out when 0
Status readJsonRecord(const JsonIn& in, Goal& g);
void writeJson(JsonWriter& w, const Variable& v);     // every key
Status readJsonRecord(const JsonIn& in, Variable& v);
void writeJson(JsonWriter& w, const Options& o);      // every key but the callback
Status readJsonRecord(const JsonIn& in, Options& o);        // strict for a settings file: decodeJsonStrict / readJsonFileStrict
void writeJson(JsonWriter& w, const Sensitivity& s);  // members under their own names
void writeJson(JsonWriter& w, const GoalResult& g);   // members under their own names; null results
void writeJson(JsonWriter& w, const Result& r);       // members under their own names, without the candidate

}  // namespace kelmor::optimization
