#include "benchmark/history.h"
#include "benchmark/history_internal.h"

namespace kelmor::benchmark {

void writeJson(JsonWriter& w, const HistoryCar& c) {
  w.beginObject();
  w.field("name", c.Name);
  w.field("carp", c.CARP);
  w.field("source", c.Source);
  w.endObject();
}

Status readJson(const JsonIn& in, HistoryCar& c) {
  JsonFields f(in);
  f.field("name", c.Name);
  f.field("carp", c.CARP);
  f.field("source", c.Source);
  return f.done();
}

// The listing reads a file only up to "results", so the summary fields
// must come before it; this order is what keeps Entries fast.
void writeJson(JsonWriter& w, const Session& s) {
  w.beginObject();
  w.field("schema", s.Schema);
  w.fieldOmitEmpty("name", s.Name);
  w.field("timestamp", s.When);
  w.fieldOmitEmpty("build_revision", s.BuildRevision);
  w.field("cars", s.Cars);
  w.field("run_count", s.RunCount);
  w.field("results", s.Results);
  w.endObject();
}

Status readJson(const JsonIn& in, Session& s) {
  JsonFields f(in);
  f.field("schema", s.Schema);
  f.field("name", s.Name);
  f.field("timestamp", s.When);
  f.field("build_revision", s.BuildRevision);
  f.field("cars", s.Cars);
  f.field("run_count", s.RunCount);
  f.field("results", s.Results);
  return f.done();
}

namespace detail {

std::string historyRevision(const std::vector<Record>& records) {
  if (records.empty()) return "";
  for (const Record& r : records)
    if (r.buildRevision != records.front().buildRevision) return "";
  return records.front().buildRevision;
}

std::vector<HistoryCar> historyCars(const std::vector<Record>& records) {
  std::vector<HistoryCar> cars;
  for (const Record& r : records) {
    const library::Row& row = r.Job.Input.Row;
    if (row.Car.empty() && row.Source.Path.empty()) continue;
    HistoryCar car{row.Car, row.Source.Name(), row.Source.String()};
    bool seen = false;
    for (const HistoryCar& c : cars) seen = seen || c == car;
    if (!seen) cars.push_back(std::move(car));
  }
  return cars;
}

}  // namespace detail
}  // namespace kelmor::benchmark
