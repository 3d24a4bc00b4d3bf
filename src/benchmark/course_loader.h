// Track courses shared by the jobs of one batch: the first job on a track
// and direction loads the course, every other job waits for that one load
// and shares its course, or its error, read-only.
#pragma once

#include "base/error.h"
#include "simulation/track_course.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace kelmor::benchmark::detail {

// A track and direction, as the job's conditions name them.
struct courseKey {
  std::string path;      // the track file or folder
  bool reverse = false;  // driven in reverse

  friend auto operator<=>(const courseKey&, const courseKey&) = default;
};

class courseLoader {
 public:
  // The course of the key, loaded on the first call only; later calls (from
  // any thread) get the same course or the same error.
  Result<const simulation::TrackCourse*> load(const courseKey& key);

 private:
  std::once_flag once_;
  std::optional<simulation::TrackCourse> course_;
  Error error_;
};

}  // namespace kelmor::benchmark::detail
