// The conditions of a run with every default filled in from the test and
// the car data.
#pragma once

#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "vehicle/document.h"

namespace kelmor::simulation {

// ResolveCourse, then the body half size from the wheelbase (CARP record 24)
// and the model serial (record 0) of the configuration, where the
// conditions leave them 0. `chassis` is the CARP document that travels with
// a ZRK profile, or null. Never fails: a value the car data does not give
// exactly once stays 0 and the physics uses its own default.
Conditions Resolve(const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                   Conditions conditions);

}  // namespace kelmor::simulation
