// The checks every run makes on its test, conditions and driver before it
// starts; the command line and the interface use them on user input.
#pragma once

#include "base/error.h"
#include "sim/ai_driver_traits.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"

namespace kelmor::simulation {

// No error, or the first problem found: the test first, then the
// conditions, then the strategy. Runs validate after Resolve, which fills
// the time limit that Seconds 0 asks for.
Status Validate(const Scenario& test, const Conditions& conditions, const Strategy& strategy);

// Validate, giving the computer driver's traits that the check of its
// profile looked up (all 0 for a player), so that a run need not look them
// up again (package use: ResolveConditions).
Result<sim::AiDriverTraits> validatedTraits(const Scenario& test, const Conditions& conditions,
                                            const Strategy& strategy);

}  // namespace kelmor::simulation
