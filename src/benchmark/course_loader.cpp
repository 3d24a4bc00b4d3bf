/*
 * Loads a track course once per loader and hands every caller the same course pointer or the same
 * error.
 */
#include "benchmark/course_loader.h"

namespace kelmor::benchmark::detail {

Result<const simulation::TrackCourse*> courseLoader::load(const courseKey& key) {
  // Only the first call's key is used; later calls share that result whatever key they pass.
  std::call_once(once_, [&] {
    Result<simulation::TrackCourse> course = simulation::LoadTrackCourse(key.path, key.reverse);
    if (course) course_.emplace(std::move(*course));
    else error_ = course.error();
  });
  if (!course_) return fail(error_);
  return &*course_;
}

}  // namespace kelmor::benchmark::detail
