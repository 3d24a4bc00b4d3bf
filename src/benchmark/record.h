// A benchmark record: one job's result, stamped with the model, the step
// rate, the time and the build that produced it.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/time.h"
#include "benchmark/job.h"
#include "simulation/run.h"

#include <string>
#include <string_view>

namespace kelmor::benchmark {

// Names the physics and driver model behind every result; a cache entry of
// another model is never reused.
inline constexpr std::string_view ModelIdentifier = "straight-stand/32 (optimized ZRK manual AI shifts)";
inline constexpr int StepHz = 32;  // physics ticks per second

// The statuses this package adds to those of a run ("ok", "unreached").
inline constexpr std::string_view StatusError = "error";          // the job could not run
inline constexpr std::string_view StatusCancelled = "cancelled";  // the job's context was cancelled

struct Record {
  int Schema = 1;                              // "schema": always 1
  benchmark::Job Job;                          // "job": with refreshed hashes and the conditions used
  std::string Model{ModelIdentifier};          // "model"
  int StepHz = benchmark::StepHz;              // "step_hz"
  Time When;                                   // "timestamp": UTC start of the job, RFC 3339
  std::string CacheKey;                        // "cache_key": 64 hex digits; left out when empty
  bool Cached = false;                         // "cached": the result came from the cache; left out when false
  simulation::Run Run;                         // "result"
  std::string buildRevision;                   // not written: the build the result belongs to
};

// True when the record's status is "error" or "cancelled".
bool Failed(const Record& record);

void writeJson(JsonWriter& w, const Record& r);
Status readJsonRecord(const JsonIn& in, Record& r);

}  // namespace kelmor::benchmark
