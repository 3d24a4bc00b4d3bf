// Track courses: one of the game's track folders turned into what a
// straight-line test on a real track needs (road distances, surfaces, the
// computer-driver speed profile of the direction, the start and the Sprint
// grid), with a content hash that identifies all of it.
//
// A course is complete when LoadTrackCourse returns it and only read
// afterwards, so any number of runs on any number of threads may share one.
// It keeps no file open and nothing of the parsed geometry but these lists.
#pragma once

#include "base/error.h"
#include "sim/track_ai_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::simulation {

// One road material of a course and its share of the road surface.
struct SurfaceShare {
  std::uint8_t Material = 0;  // road material 0 to 23
  double Percent = 0;         // share of the counted road surface area, 0 to 100

  friend bool operator==(const SurfaceShare&, const SurfaceShare&) = default;
};

// The grid setback of a course and whether it is a Sprint track.
struct SprintGridInfo {
  double Grid = 0;      // setback behind the Sprint start position, m; 0 on other tracks
  bool Sprint = false;  // a valid Sprint route file was found
};

class TrackCourse {
 public:
  const std::string& Path() const { return path_; }                        // absolute path of the geometry file read
  const std::string& Hash() const { return hash_; }                        // 64 lower-case hex digits
  SprintGridInfo SprintGrid() const { return {grid_, sprint_}; }           // grid setback and Sprint flag
  const std::vector<SurfaceShare>& Surfaces() const { return surfaces_; }  // never empty, largest share first
  bool HasSurface(std::uint8_t material) const;                            // the material is one of Surfaces
  // The grid setback for the Sprint start line moved by offset metres.
  // "a Sprint track is required" on other tracks; startAt's errors.
  Result<double> SprintGridAt(double offset) const;

  // For the straight-line run.
  bool reverse() const { return reverse_; }                        // the direction loaded
  const std::vector<double>& distances() const { return distances_; }  // road distance at each segment, 0 first
  const sim::TrackAiProfile& profile() const { return profile_; }  // speed profile of the direction
  double start() const { return start_; }                          // start position along the road
  double grid() const { return grid_; }                            // Sprint grid setback
  bool sprint() const { return sprint_; }                          // a Sprint track
  // The start position moved by a Sprint start offset (against the road in
  // reverse). An offset on a course that is not a Sprint track fails "a
  // Sprint start offset requires a Sprint track"; a position off the road
  // fails "Sprint start line is outside the track".
  Result<double> startAt(double offset) const;
  // The segment nearest the position reached after travelling from base
  // (backwards along the road in reverse); the later segment on a tie.
  int segmentAt(double base, double travelled) const;

 private:
  friend Result<TrackCourse> LoadTrackCourse(const std::string& path, bool reverse);
  TrackCourse() = default;

  std::string path_;
  std::string hash_;
  bool reverse_ = false;
  std::vector<SurfaceShare> surfaces_;
  std::vector<double> distances_;
  sim::TrackAiProfile profile_;
  double start_ = 0;
  double grid_ = 0;
  bool sprint_ = false;
};

// Loads a course from a track geometry file, or from a folder holding
// "TR0.FRD" or "TR.FRD", for the given direction, with the folder's
// "Sprint.route", "Sprint.ini" and "SPDFA.BIN" or "SPDRA.BIN" when present.
Result<TrackCourse> LoadTrackCourse(const std::string& path, bool reverse);

// The grid setback of a Sprint track folder without loading a whole course:
// its "Sprint.route" must exist.
Result<double> SprintGridCenter(const std::string& folder, bool reverse);

}  // namespace kelmor::simulation
