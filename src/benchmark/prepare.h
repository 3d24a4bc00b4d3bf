// Making a job's input from a library row: the document read from disk, or
// edited bytes of the same configuration, with the chassis of a ZRK
// profile, the row's refreshed hash and figures, and the conditions with
// the defaults of the car data filled in.
#pragma once

#include "benchmark/job.h"
#include "simulation/conditions.h"
#include "vehicle/library/row.h"

#include <string_view>

namespace kelmor::benchmark {

// The input of a library row, its configuration read from disk. A problem
// (an unreadable file, a missing chassis) is kept in the input's Issue.
Input Prepare(const library::Row& row, const simulation::Conditions& conditions);

// The input of edited bytes of the row's configuration, parsed by the row's
// kind; `chassis` holds edited chassis bytes for a ZRK row, or nothing to
// read the paired CARP text from disk.
Input PrepareVariant(const library::Row& row, std::string_view document, std::string_view chassis,
                     const simulation::Conditions& conditions);

}  // namespace kelmor::benchmark
