// The conditions of a run with every default filled in from the test and
// the car data, and the checked form a run takes.
#pragma once

#include "base/error.h"
#include "formats/carp/document.h"
#include "sim/ai_driver_traits.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/document.h"

#include <utility>

namespace kelmor::simulation {

// ResolveCourse, then the body half size from the wheelbase (CARP record 24)
// and the model serial (record 0) of the configuration, where the
// conditions leave them 0. `chassis` is the CARP document that travels with
// a ZRK profile, or null. Never fails: a value the car data does not give
// exactly once stays 0 and the physics uses its own default.
Conditions Resolve(const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                   Conditions conditions);

class ResolvedConditions;

// Resolve, then Validate (its first error as it is), then the computer
// driver's traits: the one way to a ResolvedConditions.
Result<ResolvedConditions> ResolveConditions(const vehicle::Document& doc, const carp::Document* chassis,
                                             const Scenario& test, const Conditions& conditions,
                                             const Strategy& strategy);

// A test, its conditions and its driver as a run takes them: the conditions
// completed by Resolve, all three checked by Validate, and a computer
// driver's traits looked up. Only ResolveConditions makes one, so whoever
// is handed one knows that this happened, once, and does none of it again.
class ResolvedConditions {
 public:
  const Scenario& test() const { return test_; }                 // the test
  const Conditions& conditions() const { return conditions_; }   // every default filled in
  const Strategy& strategy() const { return strategy_; }         // the driver
  const sim::AiDriverTraits& traits() const { return traits_; }  // a computer driver's traits; all 0 for a player

 private:
  friend Result<ResolvedConditions> ResolveConditions(const vehicle::Document&, const carp::Document*,
                                                      const Scenario&, const Conditions&, const Strategy&);
  ResolvedConditions(const Scenario& test, Conditions conditions, const Strategy& strategy,
                     const sim::AiDriverTraits& traits)
      : test_(test), conditions_(std::move(conditions)), strategy_(strategy), traits_(traits) {}

  Scenario test_;
  Conditions conditions_;
  Strategy strategy_;
  sim::AiDriverTraits traits_;
};

}  // namespace kelmor::simulation
