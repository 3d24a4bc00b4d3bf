// A benchmark job: one configuration, one test and one driver strategy
// under given conditions, with the bytes it runs on carried inside, so a
// job can be stored, sent to a worker and run again later unchanged.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/library/row.h"
#include "vehicle/library/source.h"

#include <string>

namespace kelmor::benchmark {

// What a job runs on. Made by Prepare or PrepareVariant; a problem met
// there is kept in Issue and surfaces when the job runs.
struct Input {
  library::Row Row;                   // "configuration": the library row, hash and specs refreshed
  std::string Raw;                    // "document": the configuration's bytes (Base64), left out when empty
  library::Source Chassis;            // "chassis_source": the CARP text paired with a ZRK row; always written
  std::string ChassisRaw;             // "chassis_document": the chassis bytes (Base64), left out when empty
  std::string ChassisHash;            // "chassis_hash": Hash of ChassisRaw, left out when empty
  simulation::Conditions Conditions;  // "conditions": with the defaults filled
  std::string Issue;                  // "input_issue": the job fails with exactly this text; left out when empty
};

// One planned run.
struct Job {
  benchmark::Input Input;         // "input"
  simulation::Scenario Test;      // "test"
  simulation::Strategy Strategy;  // "strategy"
  int Card = 0;                   // "comparison_card": the GUI comparison card; left out when 0
};

void writeJson(JsonWriter& w, const Input& in);
Status readJsonRecord(const JsonIn& in, Input& input);
void writeJson(JsonWriter& w, const Job& job);
Status readJsonRecord(const JsonIn& in, Job& job);

}  // namespace kelmor::benchmark
