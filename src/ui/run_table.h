// The comparison's results of one test as a table: one row per run with its
// driver, result, difference to the baseline car's run under the same driver
// and conditions, and status. A click on a row shows the run's details.
#pragma once

#include "benchmark/record.h"
#include "benchmark/run_key.h"
#include "simulation/strategy.h"
#include "ui/speed.h"
#include "ui/tables.h"

#include <functional>
#include <string>
#include <vector>

namespace kelmor::ui {

// The identity under which a run is compared with a run of the baseline
// car: benchmark's DeltaKeyOf.
using runDeltaKey = benchmark::RunKey;

runDeltaKey deltaKey(const benchmark::Record& record);

const std::vector<std::string>& testTableHeaders(bool hideDelta);
std::vector<std::int64_t> testTableWidths(std::int64_t viewWidth, bool hideDelta);

struct testTableInput {
  const std::vector<benchmark::Record>* records = nullptr;  // in the comparison's order
  std::string baselineID;                                    // configuration of the baseline runs; empty: none
  bool hideDelta = false;
  speedSettings speed;
  std::function<std::string(const simulation::Strategy&)> mode;  // the driver's display label
  std::function<void(const benchmark::Record&)> details;          // a click on a row, with a copy of its record
};

std::vector<tableRow> testTableRows(const testTableInput& in);

}  // namespace kelmor::ui
