// The building blocks of a track course, shared inside the package (the
// course loader, the Sprint grid lookup and their tests).
#pragma once

#include "base/error.h"
#include "frd/mesh.h"
#include "frd/track.h"
#include "simulation/track_course.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::simulation {

// The path of the first entry of the folder, in name order, that is not a
// folder and whose name equals the first wanted name ignoring case, else
// the second name, and so on; the entry keeps its own spelling. Nothing
// found: "locate FOLDER/FIRST: file does not exist" of kind NotExist.
Result<std::string> trackFile(const std::string& folder, std::initializer_list<std::string_view> names);

// The cumulative distance along the virtual road at every segment, 0 first.
// Fails "invalid virtual-road point %d" or "virtual road has no length".
Result<std::vector<double>> roadDistances(const std::vector<frd::VRoadBlock>& road);

// The road materials of the mesh with their shares of the horizontal area
// of the distinct road polygons, largest first; empty when none counts.
std::vector<SurfaceShare> trackSurfaces(const frd::Mesh& mesh);

// Positions along the road.
struct SprintSpan {
  double Start = 0;   // the Sprint start line (or start offset)
  double Finish = 0;  // the Sprint finish line (or finish offset)
};

// The start and finish lines of a Sprint route file, with the offsets of the
// Sprint settings file of the same folder applied.
Result<SprintSpan> sprintRoute(int segments, const std::vector<double>& distances, const std::string& routePath);

// The start and finish offsets of "Sprint.ini" in the folder for a route of
// the given length; 0 and the length when the file is missing or any value
// in it is bad. A file that cannot be read as data (readDataFile, at most
// 16 MiB) fails with that error.
Result<SprintSpan> sprintLines(const std::string& folder, double routeLength);

// The grid setback behind position x: the distance to the nearest road
// point at least 3.5 m behind it (ahead of it in reverse), looking at the
// inner points only.
double gridOnSprintRoute(const std::vector<double>& distances, bool reverse, double x);

// The first bytes of a regular file, at most `limit` of them, and the
// file's whole length; "not a regular file: PATH" at once for anything
// else, "open PATH: reason" and "read PATH: reason" on failure.
struct FileHead {
  std::string bytes;
  std::uint64_t size = 0;
};
Result<FileHead> readFileHead(const std::string& path, std::size_t limit);

}  // namespace kelmor::simulation
