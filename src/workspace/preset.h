// A benchmark preset: the tests, conditions and drivers of a batch and how
// many workers run it. Also the format of the preset files users pass to
// the benchmark command.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"

#include <string>
#include <vector>

namespace kelmor::workspace {

inline constexpr int MaxWorkers = 64;  // the most workers a batch may run

struct Preset {
  std::vector<simulation::Scenario> Tests;        // "tests": in run order; IDs distinct
  simulation::Conditions Conditions;              // "conditions": shared by every job; max_seconds 0 is 90
  std::vector<simulation::Strategy> Strategies;   // "strategies": in run order
  std::vector<std::string> IDs;                   // "configuration_ids": configurations to keep; empty keeps all; left out when empty
  int Workers = 0;                                // "workers": 1 to 64

  // No error when every test runs with every strategy under the
  // conditions: "preset requires tests, strategies and 1..64 workers",
  // "duplicate test ID %q", or "<test ID>: <run check>". Leaves the preset
  // as it is.
  Status Validate() const;
};

// Six standard tests (0-100, 0-200, 100-200, 1/4mile, 1000m, top-speed),
// 90 seconds on material 1, one automatic driver, two workers.
Preset DefaultPreset();

void writeJson(JsonWriter& w, const Preset& p);
Status readJsonRecord(const JsonIn& in, Preset& p);

}  // namespace kelmor::workspace
