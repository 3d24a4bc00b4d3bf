// A comparison run: the plan that fixes what is run (lines, tests,
// conditions, documents from memory, shift schedules, launches) and its run
// as one benchmark batch. A plan is made on the interface thread and then
// owned by the task that runs it; it shares nothing that is changed later.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "benchmark/job.h"
#include "benchmark/record.h"
#include "benchmark/simulate.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/shift_schedule.h"
#include "ui/comparison/lines.h"
#include "vehicle/library/row.h"
#include "workspace/preset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

// A configuration run from memory instead of its file: the editor's live
// draft or a session snapshot.
struct runVariant {
  library::Row row;     // the row the records carry
  std::string raw;      // document bytes; empty for the saved twin, which runs from its file
  std::string chassis;  // paired CARP bytes of a ZRK document; empty otherwise
  std::string err;      // why there are no bytes; fails the configuration's jobs
};

using shiftSchedules = std::map<std::string, simulation::ShiftSchedule>;  // by test ID
using carShiftSchedules = std::map<std::string, shiftSchedules>;           // test ID → configuration ID → schedule

// What a comparison run's records and error come back as.
struct comparisonResult {
  std::vector<benchmark::Record> runs;  // one per job, in job order
  std::optional<Error> err;             // the preset's or the context's error
};

struct chartRunPlan {
  std::vector<comparisonLine> lines;           // in listing order
  std::map<std::string, runVariant> variants;  // configurations run from memory, by configuration ID
  workspace::Preset preset;                    // tests, conditions, distinct drivers, workers
  std::optional<shiftSchedules> manual;        // schedules shared by all cars; none without schedules
  std::optional<carShiftSchedules> perCar;     // test ID → configuration ID → schedule; none without schedules
  std::optional<std::map<comparisonLineKey, std::int64_t>> launches;  // non-zero line launches; none without schedules
  std::string cache;                           // result-cache folder; empty: none

  // A text identity: tests, conditions and per line the configuration,
  // driver, card, document hashes and the schedules and launch that apply.
  std::string stamp() const;
  // The jobs in run order, each configuration prepared once. Stops with
  // the context's error when it is cancelled meanwhile.
  Result<std::vector<benchmark::Job>> jobs(const Context& ctx) const;
  // The batch's records and the context's error; the preset's error and no
  // records when it does not validate. Blocks: background tasks only.
  comparisonResult run(const Context& ctx, const benchmark::Simulator& simulate = {}) const;
  // The driver a line runs a test with: a manual player driver follows the
  // stored schedule (per car, the saved twin's draft, shared) when one applies.
  simulation::Strategy driverFor(const comparisonLine& line, const simulation::Scenario& test) const;
};

// What a plan takes from the interface besides its lines and tests.
struct chartRunSource {
  simulation::Conditions conditions;          // the comparison's
  std::int64_t workers = 0;                   // the comparison's
  const comparisonLineStyles* styles = nullptr;  // the comparison's line styles
  std::vector<runVariant> editorVariants;     // the editor's saved twin and snapshots
  std::optional<runVariant> live;             // the live draft while the editor has unsaved changes
  std::string draftLabel = "Draft CARP";      // translated
  const shiftSchedules* manualShifts = nullptr;    // comparison_manual_shifts
  const carShiftSchedules* carShifts = nullptr;    // comparison_car_manual_shifts
  std::string cache;                          // result-cache folder
};

// The plan of `lines` over `tests`: with followEditor the live draft runs in
// place of the editor configuration's file; withSchedules adds the manual
// shift schedules and the line launches.
chartRunPlan newChartRunPlan(const std::vector<comparisonLine>& lines, const std::vector<simulation::Scenario>& tests,
                             const chartRunSource& source, bool followEditor, bool withSchedules);

}  // namespace kelmor::ui
