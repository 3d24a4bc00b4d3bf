// The benchmark history: finished batches kept as sessions, one JSON file
// per saved batch in the history folder, named by the UTC moment of saving
// (20261213T164623.123456789Z.json). A session holds its records with their
// full jobs, so it can be run again by a later build.
//
//   History history{dataFolder + "/history"};
//   auto saved = history.SaveLimited(records, 50);   // saved.id, saved.status
//   auto entries = history.Entries();                // reads only each file's head
//   auto restored = history.Restore(ctx, id, 8, cacheFolder);
//
// IDs come from users (command line, GUI): every operation refuses an ID
// that is not a real calendar moment in the 26-character form before it
// builds a path from it.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/time.h"
#include "benchmark/record.h"
#include "benchmark/simulate.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::benchmark {

inline constexpr int HistorySchema = 1;           // the one session schema
inline constexpr std::size_t HistoryIDLength = 26;  // "20261213T164623.123456789Z"
inline constexpr std::size_t MaxSessionName = 120;  // code points of a session name
// The largest session file read. A result weighs about 140 KB with its
// series, so a batch of every configuration of a large game folder stays
// near a GiB; this leaves room over that and refuses, unread, what no batch
// writes (a huge sparse file, say).
inline constexpr std::size_t MaxSessionFileSize = std::size_t{4} << 30;

// One distinct car of a session.
struct HistoryCar {
  std::string Name;    // "name": the row's car name
  std::string CARP;    // "carp": the archive entry, or the loose file's name
  std::string Source;  // "source": the path, or path "::" entry

  friend bool operator==(const HistoryCar&, const HistoryCar&) = default;
};

// The content of one history file.
struct Session {
  int Schema = HistorySchema;       // "schema"
  std::string Name;                 // "name": given by the user; left out when empty
  Time When;                        // "timestamp": the moment of saving, the same instant as the ID
  std::string BuildRevision;        // "build_revision": shared by all records; left out when they differ or there are none
  std::vector<HistoryCar> Cars;     // "cars": the distinct cars of the records, first seen first
  int RunCount = 0;                 // "run_count": number of records
  std::vector<Record> Results;      // "results": the records with their full jobs
};

// One line of the listing; not stored.
struct HistoryEntry {
  std::string ID;                 // the session ID
  std::string Name;               // the session's name
  std::string Issue;              // what went wrong reading the file; empty when nothing did
  Time When;                      // the moment of saving; from the ID when the file does not say
  std::vector<HistoryCar> Cars;   // the session's cars
  int RunCount = 0;               // the session's number of records
};

// A new session's ID with the error of saving it; the ID is set even when
// writing failed.
struct Saved {
  std::string id;       // the session ID
  Status status;        // success, or why saving (or pruning after it) failed
  bool stored = false;  // the session is on disk, also when pruning after it failed
};

// What Restore hands back.
struct Restored {
  Session session;     // the stored session, or the re-run one
  bool rerun = false;  // the jobs were run again
  Status status;       // success, a load error or the cancellation
};

// The history folder and the operations on it. The operations are
// synchronous and take no locks; writes go through the atomic publisher,
// so a reader never sees half a file.
struct History {
  std::string Folder;  // the history folder; empty: "no history directory" on save, nothing listed

  Saved Save(const std::vector<Record>& records) const;                  // a new session, never replacing one
  Saved SaveLimited(const std::vector<Record>& records, int limit) const;  // Save, then Prune(limit)
  Status Prune(int limit) const;                                         // deletes all but the `limit` newest; 0 or less keeps all
  Result<std::vector<std::string>> List() const;                          // valid IDs, newest first; none for a missing folder
  Result<std::vector<HistoryEntry>> Entries() const;                      // one entry per listed ID, damaged files included
  Result<Session> Load(std::string_view id) const;                        // the whole session (a regular file of at most MaxSessionFileSize)
  Status Delete(std::string_view id) const;                               // removes the session's file
  Status Rename(std::string_view id, std::string_view name) const;        // stores a new name (trimmed; empty removes it)
  // The stored session when this build made it; otherwise its jobs run
  // again as a batch (`workers`, result-cache folder `cache`) and the
  // session comes back with the new records, not saved. `simulate` drives
  // the car (empty: the straight-line run).
  Restored Restore(const Context& ctx, std::string_view id, int workers, const std::string& cache,
                   Simulator simulate = {}) const;

  std::string path(std::string_view id) const;  // the file of a valid ID
};

// True for a 26-character ID of a real UTC calendar moment with all nine
// fraction digits.
bool ValidHistoryID(std::string_view id);
// The ID of a moment (UTC, nine fraction digits).
std::string HistoryID(Time when);
// The moment an ID names; "invalid history ID" when it is not valid.
Result<Time> HistoryIDTime(std::string_view id);

void writeJson(JsonWriter& w, const HistoryCar& c);
Status readJsonRecord(const JsonIn& in, HistoryCar& c);
void writeJson(JsonWriter& w, const Session& s);   // keys in the order of the fields
Status readJsonRecord(const JsonIn& in, Session& s);

}  // namespace kelmor::benchmark
