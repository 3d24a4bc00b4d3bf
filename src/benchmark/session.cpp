/*
 * Defines the JSON field tables of history cars and sessions. It also derives two things from a
 * session's records: the build revision they share and their distinct cars.
 */
#include "benchmark/history.h"

#include "base/json_fields.h"
#include "benchmark/history_internal.h"

namespace kelmor::benchmark {

// The three car fields are always written, even when empty.
constexpr auto historyCarFields = jsonFields(
    jsonField("name", &HistoryCar::Name),
    jsonField("carp", &HistoryCar::CARP),
    jsonField("source", &HistoryCar::Source));

void writeJson(JsonWriter& w, const HistoryCar& c) { writeJsonFields(w, c, historyCarFields); }

Status readJsonRecord(const JsonIn& in, HistoryCar& c) { return readJsonFields(in, c, historyCarFields); }

// The listing reads a file only up to "results", so the summary fields
// must come before it; this order is what keeps Entries fast.
constexpr auto sessionFields = jsonFields(
    jsonField("schema", &Session::Schema),
    jsonFieldOmitEmpty("name", &Session::Name),
    jsonField("timestamp", &Session::When),
    jsonFieldOmitEmpty("build_revision", &Session::BuildRevision),
    jsonField("cars", &Session::Cars),
    jsonField("run_count", &Session::RunCount),
    jsonField("results", &Session::Results));

void writeJson(JsonWriter& w, const Session& s) { writeJsonFields(w, s, sessionFields); }

Status readJsonRecord(const JsonIn& in, Session& s) { return readJsonFields(in, s, sessionFields); }

namespace detail {

// Uses the same field table as readJsonRecord, so the order rule above holds here too; `given` is
// passed straight through.
Status readSession(const JsonIn& in, Session& s, JsonGiven& given) {
  return readJsonFields(in, s, sessionFields, given);
}

// Gives a revision only when every record carries the same one. Revisions "a", "a", "b" give "",
// and so does an empty list. The loop stops at the first mismatch.
std::string historyRevision(const std::vector<Record>& records) {
  if (records.empty()) return "";
  for (const Record& r : records)
    if (r.buildRevision != records.front().buildRevision) return "";
  return records.front().buildRevision;
}

// Skips rows with neither a car name nor a source path. Repeats are dropped by comparing whole
// HistoryCar values, so first-seen order is kept. The scan is linear for each record.
std::vector<HistoryCar> historyCars(const std::vector<Record>& records) {
  std::vector<HistoryCar> cars;
  for (const Record& r : records) {
    const library::Row& row = r.Job.Input.Row;
    if (row.Car.empty() && row.Source.Path.empty()) continue;
    HistoryCar car{row.Car, row.Source.Name(), row.Source.String()};
    bool seen = false;
    // Once true, seen stays true; the loop does not stop early.
    for (const HistoryCar& c : cars) seen = seen || c == car;
    if (!seen) cars.push_back(std::move(car));
  }
  return cars;
}

}  // namespace detail
}  // namespace kelmor::benchmark
