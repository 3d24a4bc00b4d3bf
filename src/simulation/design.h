// The two designers: a car built from a few headline figures (DesignCARP)
// and a computer driver made to accelerate faster or slower (DesignAI).
//
// Both search a handful of factors by the same small grid (searchDesign:
// three rounds of nine points per knob, the window shrinking around the
// best value), so a design costs at most 1 + 27 candidates per knob, each
// one run per goal (two for DesignCARP, one per check strategy). A
// candidate whose build or run fails only scores infinitely bad; set-up
// errors, the final build, the check runs and cancellation end the call.
// The documents given are never changed: results are new documents.
//
// Index:
//   DesignGoal, DesignCheck, DesignSpec, DesignResult   vocabulary (no JSON form)
//   DesignCARP, DesignAI                                 the designers
//   designKnob, DesignEvaluator, searchDesign            the grid search (package use)
//   designZeroToHundred, validateDesignGoals,
//   runDesign, designLoss                                goals and their runs (package use)
//   designAIBase, buildAICandidate, CARPDesign,
//   buildCARPCandidate                                   candidate builders (package use)
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kelmor::simulation {

// A test and the value it should reach.
struct DesignGoal {
  Scenario Test;      // the test
  double Target = 0;  // seconds, or km/h for a top-speed test; 0 only for the unasked 0-100 check
};

// A goal with the runs of the designed car. DesignCARP runs the "redline"
// strategy at shift fraction 0.98 and then "auto"; DesignAI runs its
// computer driver once and leaves the second run empty.
struct DesignCheck : DesignGoal {
  std::array<Run, 2> Runs;  // the check runs
};

// What DesignCARP builds.
struct DesignSpec {
  double Mass = 0;                            // kg
  double PowerKW = 0;                         // peak power
  double Target100 = 0;                       // seconds for 0-100 km/h; 0 = no such target
  int Redline = 0;                            // RPM
  std::array<int, 2> Forward{};               // forward gears of the manual, then the automatic gearbox
  std::array<std::vector<double>, 2> Ratios;  // per gearbox: empty, or Forward RPM per m/s values, first gear first
  std::vector<DesignGoal> Goals;              // further targets
};

// What a designer made.
struct DesignResult {
  vehicle::Document CARP;     // the designed configuration (CARP, or ZRK for a ZRK input)
  vehicle::Document Chassis;  // DesignCARP with a ZRK result: the CARP document to pair with it; else empty
  std::array<Run, 2> Runs;    // DesignCARP: the runs of the 0-100 check
  std::vector<DesignCheck> Checks;  // the goals with the runs of the result
};

// Designs a car from `spec`, starting from the engine and chassis of `doc`
// (with `chassis`, a document holding the CARP text paired with a ZRK
// configuration, or the empty document). The gearing of gearboxes without
// explicit RPM-per-m/s values is searched, and the speed cap too when a
// goal is a top-speed test. The first check is always "0-100".
Result<DesignResult> DesignCARP(const Context& ctx, const vehicle::Document& doc, const vehicle::Document& chassis,
                                const DesignSpec& spec, const Conditions& conditions);

// Scales how hard the computer driver of `doc` accelerates: a factor that
// runs from `low` at standstill to `high` at 50 m/s and above, on the AI
// acceleration table of a CARP car or on the torque curve (by RPM) of a ZRK
// car. Without goals the multipliers are applied as given and "0-100" is
// checked; with goals they are searched, with the speed cap too when a goal
// is a top-speed test. The strategy's mode becomes "ai".
Result<DesignResult> DesignAI(const Context& ctx, const vehicle::Document& doc, const vehicle::Document& chassis,
                              double low, double high, const std::vector<DesignGoal>& goals, Strategy strategy,
                              const Conditions& conditions);

// ---------------------------------------------------------------------------
// Package use: the steps of the designers, open to their tests.

// One searched factor: its position in the factor list and its bounds.
struct designKnob {
  int index = 0;     // position in the factor list
  double low = 0;    // lowest value tried
  double high = 0;   // highest value tried
};

// The loss of a factor list; a failed build or run is +infinity.
using DesignEvaluator = std::function<double(const std::vector<double>&)>;

// The coordinate grid search: the start, then three rounds over the knobs in
// order, nine evenly spaced points per knob in a window that shrinks to
// ±(high − low) / 3^r around the best value; points equal to the best value
// are skipped, and a point must beat the best by more than 1e-12. The
// context is checked before every candidate; a cancelled search returns its
// error.
Result<std::vector<double>> searchDesign(const Context& ctx, std::vector<double> start,
                                         const std::vector<designKnob>& knobs, const DesignEvaluator& evaluate);

// The "0-100" test (to 100 km/h) that every design checks.
Scenario designZeroToHundred();

// Every goal's target must be above 0 and at most 900 km/h (top speed) or
// 300 s, and no test may be asked for twice ("invalid or duplicate target
// for %s"); then each test must pass Validate with the conditions (a time
// limit of 0 counting as 90 s) and the strategy.
Status validateDesignGoals(const std::vector<DesignGoal>& goals, const Conditions& conditions,
                           const Strategy& strategy);

// A run of a candidate: a CARP candidate runs alone, a ZRK candidate on the
// CARP text `chassis` holds. A run's own error comes back with it.
Result<Run> runDesign(const Context& ctx, const vehicle::Document& candidate, const vehicle::Document& chassis,
                      const Scenario& test, const Conditions& conditions, const Strategy& strategy);

// How far a run is from its goal: the squared relative miss of its value;
// a run without a value scores 2 plus the share of the distance or speed it
// did not reach.
double designLoss(const DesignGoal& goal, const Run& run);

// The table DesignAI scales on a CARP car: records 67 to 74 as 112 bins, or,
// when none is above 0, the road-load preview of `engine` (drive minus drag
// force over the mass) up to the preview's last speed.
Result<std::vector<double>> designAIBase(const vehicle::Document& doc, const vehicle::Engine& engine);

// A DesignAI candidate from the factors (low, high, speed scale): `base` the
// table of designAIBase (CARP) or empty (ZRK), `engine` the view of `doc`.
// Returns the validated clone.
Result<vehicle::Document> buildAICandidate(const vehicle::Document& doc, const vehicle::Engine& engine,
                                           const std::vector<double>& base, const std::vector<double>& factors);

// What every DesignCARP candidate is built from.
struct CARPDesign {
  vehicle::Engine engine;   // the engine view (for a ZRK design with the mass override)
  vehicle::Document kind;   // the document being designed: a ZRK one makes a ZRK result
  vehicle::Document base;   // the CARP text written into (TXT result) or paired (ZRK result)
  int redline = 0;          // RPM
  double powerKW = 0;       // peak power
  std::array<int, 2> forward{};               // forward gears, manual then automatic
  std::array<std::vector<double>, 2> ratios;  // explicit RPM per m/s, or empty
};

// A DesignCARP candidate from the factors (manual scale, manual spread,
// automatic scale, automatic spread, speed scale): the powertrain built on
// the engine view with its drag calibration speed and speed cap scaled.
// Fails with the build's error or its validation's.
Result<vehicle::Document> buildCARPCandidate(const CARPDesign& design, const std::vector<double>& factors);

}  // namespace kelmor::simulation
