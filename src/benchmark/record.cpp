#include "benchmark/record.h"

namespace kelmor::benchmark {

bool Failed(const Record& record) {
  return record.Run.Status == StatusError || record.Run.Status == StatusCancelled;
}

void writeJson(JsonWriter& w, const Record& r) {
  w.beginObject();
  w.field("schema", r.Schema);
  w.field("job", r.Job);
  w.field("model", r.Model);
  w.field("step_hz", r.StepHz);
  w.field("timestamp", r.When);
  w.fieldOmitEmpty("cache_key", r.CacheKey);
  w.fieldOmitEmpty("cached", r.Cached);
  w.field("result", r.Run);
  w.endObject();
}

Status readJson(const JsonIn& in, Record& r) {
  JsonFields f(in);
  f.field("schema", r.Schema);
  f.field("job", r.Job);
  f.field("model", r.Model);
  f.field("step_hz", r.StepHz);
  f.field("timestamp", r.When);
  f.field("cache_key", r.CacheKey);
  f.field("cached", r.Cached);
  f.field("result", r.Run);
  return f.done();
}

}  // namespace kelmor::benchmark
