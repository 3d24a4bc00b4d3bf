/*
 * Stores and looks up simulation runs as one compact JSON file per key. get reads the file
 * leniently and checks its build revision and model before trusting the run. put writes through
 * the publisher, replacing any earlier entry. CacheKey hashes every input of a job into the file
 * name, so two jobs share an entry only when all of those inputs match.
 */
#include "benchmark/cache.h"

#include "appinfo/appinfo.h"
#include "base/dir.h"
#include "base/json_fields.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/publish.h"
#include "base/sha256.h"
#include "benchmark/record.h"

#include <sys/stat.h>

#include <cerrno>

namespace kelmor::benchmark {
namespace {

constexpr mode_t cacheFolderMode = 0700;  // results are per-user data

// What one cache file holds.
struct cacheEntry {
  std::string BuildRevision;  // "build_revision"
  std::string Model;          // "model"
  simulation::Run Result;     // "result"
};

// One field table drives both writeJson and readJsonRecord, so the keys are named in one place.
constexpr auto cacheEntryFields = jsonFields(
    jsonField("build_revision", &cacheEntry::BuildRevision),
    jsonField("model", &cacheEntry::Model),
    jsonField("result", &cacheEntry::Result));

void writeJson(JsonWriter& w, const cacheEntry& e) { writeJsonFields(w, e, cacheEntryFields); }

Status readJsonRecord(const JsonIn& in, cacheEntry& e) { return readJsonFields(in, e, cacheEntryFields); }

}  // namespace

std::string Cache::path(std::string_view key) const { return joinPath(Folder, std::string(key) + ".json"); }

std::optional<simulation::Run> Cache::get(std::string_view key) const { return get(key, appinfo::BuildRevision()); }

std::optional<simulation::Run> Cache::get(std::string_view key, std::string_view revision) const {
  if (Folder.empty()) return std::nullopt;
  cacheEntry entry;
  if (!readJsonFileLenient(path(key), entry, MaxCacheFileSize, FileSource::Regular)) return std::nullopt;
  // An entry without a revision is never reused, even when the revision asked for is also empty.
  if (entry.BuildRevision.empty() || entry.BuildRevision != revision) return std::nullopt;
  if (entry.Model != ModelIdentifier) return std::nullopt;
  simulation::Run& r = entry.Result;
  // Only an "ok" run with a value, or an "unreached" one, is reused; any other status is a miss,
  // so the job runs again.
  if ((r.Status == simulation::StatusOK && r.Value) || r.Status == simulation::StatusUnreached) return std::move(r);
  return std::nullopt;
}

Status Cache::put(std::string_view key, const simulation::Run& run) const {
  return put(key, run, appinfo::BuildRevision());
}

Status Cache::put(std::string_view key, const simulation::Run& run, std::string_view revision) const {
  // An entry without a revision could never be read back by get, so nothing is written and success
  // is reported.
  if (Folder.empty() || revision.empty()) return {};
  TRY(makeFolders(Folder, cacheFolderMode));
  const std::string text = TRY(encodeJsonLine(cacheEntry{std::string(revision), std::string(ModelIdentifier), run},
                                              JsonStyle::Compact));
  // true lets the new entry replace an existing file of the same key.
  return PublishBytes(path(key), true, text, NewFile::Private);
}

Result<std::string> CacheKey(std::string_view model, int stepHz, vehicle::Kind kind, std::string_view documentHash,
                             std::string_view chassisHash, const simulation::Scenario& test,
                             const simulation::Strategy& strategy, const simulation::Conditions& conditions) {
  // The order of the elements is part of the key: reordering them or adding one changes every key,
  // so existing entries are no longer found.
  JsonWriter w(JsonStyle::Compact);
  w.beginArray();
  w.value(model);
  w.value(stepHz);
  w.write(kind);  // by its name, "txt" or "zrk"
  w.value(documentHash);
  w.value(chassisHash);
  w.write(test);
  w.write(strategy);
  w.write(conditions);
  w.endArray();
  const std::string text = TRY(w.finish());
  return sha256Hex(text);
}

}  // namespace kelmor::benchmark
