// The helpers behind the history operations, shared by their source files
// and reachable from tests.
#pragma once

#include "base/json_fields.h"
#include "base/time.h"
#include "benchmark/history.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::benchmark::detail {

inline constexpr std::string_view HistoryExt = ".json";  // a session file's extension

// The build revision of the first record when all records share exactly
// that one, else ""; "" for no records.
std::string historyRevision(const std::vector<Record>& records);
// The distinct cars of the records in first-seen order; rows with neither
// a car name nor a path are left out.
std::vector<HistoryCar> historyCars(const std::vector<Record>& records);

// Reads a session by its field list, noting which keys the input gave a
// value other than null (a car list absent or null is computed on load).
Status readSession(const JsonIn& in, Session& s, JsonGiven& given);

// Save with the clock read as `when`: the session's time and ID.
Saved saveAt(const History& history, const std::vector<Record>& records, Time when);

// The head of a session file and the error that ended reading it.
struct Summary {
  Session session;  // schema, name, time, cars and run count as far as read; no records
  Status status;    // success, or the open, syntax, decode or load error
};
// Reads a valid ID's file only as far as its records, when their summary
// fields come first; otherwise what Load gives.
Summary summary(const History& history, std::string_view id);

}  // namespace kelmor::benchmark::detail
