/*
 * Decides whether a record counts as failed, and maps Record's fields to the JSON keys used both
 * to write and to read it.
 */
#include "benchmark/record.h"

#include "base/json_fields.h"

namespace kelmor::benchmark {

// Only these two statuses count; "ok" and "unreached" do not.
bool Failed(const Record& record) {
  return record.Run.Status == StatusError || record.Run.Status == StatusCancelled;
}

// The writer and the reader share this table, so keys and their order match both ways.
// buildRevision has no entry, so it is neither written nor read back.
constexpr auto recordFields = jsonFields(
    jsonField("schema", &Record::Schema),
    jsonField("job", &Record::Job),
    jsonField("model", &Record::Model),
    jsonField("step_hz", &Record::StepHz),
    jsonField("timestamp", &Record::When),
    jsonFieldOmitEmpty("cache_key", &Record::CacheKey),
    jsonFieldOmitEmpty("cached", &Record::Cached),
    jsonField("result", &Record::Run));

void writeJson(JsonWriter& w, const Record& r) { writeJsonFields(w, r, recordFields); }

Status readJsonRecord(const JsonIn& in, Record& r) { return readJsonFields(in, r, recordFields); }

}  // namespace kelmor::benchmark
