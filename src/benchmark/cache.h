// The result cache: one JSON file per cache key in a folder, holding the run
// of a job together with the build revision and model that produced it.
// An entry is reused only by the same build and model; any change of the
// job's inputs gives another key.
//
//   Cache cache{"/home/me/.cache/kelmor/results"};
//   if (auto hit = cache.get(key)) use(*hit);
//   else if (Status s = cache.put(key, run); !s) note("cache: " + s.error().message());
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/kind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelmor::benchmark {

// The largest cache file read: one run of at most 300 s, whose series
// takes a few MB at most.
inline constexpr std::size_t MaxCacheFileSize = std::size_t{64} << 20;

struct Cache {
  std::string Folder;  // the cache folder; empty means no cache

  std::string path(std::string_view key) const;  // the folder joined with key ".json"

  // The stored run of a key when it is usable: written by this build
  // revision (never an empty one) and this model, with status "ok" and a
  // value, or "unreached". Anything else, a missing or unreadable file
  // included, is a miss, as is what is not a regular file or is larger than
  // MaxCacheFileSize.
  std::optional<simulation::Run> get(std::string_view key) const;
  std::optional<simulation::Run> get(std::string_view key, std::string_view revision) const;  // against a given revision

  // Stores a run under a key, replacing an earlier entry atomically; the
  // folder is made (mode 0700) when missing. Nothing is stored, and
  // success reported, without a folder or with an empty build revision.
  Status put(std::string_view key, const simulation::Run& run) const;
  Status put(std::string_view key, const simulation::Run& run, std::string_view revision) const;  // for a given revision
};

// The cache key: lower-case hex SHA-256 of the compact JSON array of the
// model identifier, the step rate, the document kind, the document hash, the
// chassis hash ("" without a chassis), the test, the strategy and the
// resolved conditions. "json: ..." when a value cannot be encoded.
Result<std::string> CacheKey(std::string_view model, int stepHz, vehicle::Kind kind, std::string_view documentHash,
                             std::string_view chassisHash, const simulation::Scenario& test,
                             const simulation::Strategy& strategy, const simulation::Conditions& conditions);

}  // namespace kelmor::benchmark
