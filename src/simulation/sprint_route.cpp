/*
 * Locates the Sprint start and finish along a track's virtual road and the grid setback behind the
 * start. sprintRoute checks the 16-byte route file against the FRD's segment count, reads two
 * segment indices, and adds the offsets that sprintLines reads from Sprint.ini in the same folder.
 * gridOnSprintRoute picks a road point a clearance behind the chosen position. SprintGridCenter
 * chains the FRD load, road distances, route and grid lookup for one folder.
 */
#include "simulation/track_course_internal.h"

#include "base/file.h"
#include "base/number.h"
#include "base/path.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace kelmor::simulation {
namespace {

constexpr std::size_t routeSize = 16;
constexpr double gridClearance = 3.5;  // metres between the start line and the grid's road point

// Little-endian 32-bit word at byte at; the caller must have at + 4 bytes available.
std::uint32_t readU32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

}  // namespace

Result<SprintSpan> sprintRoute(int segments, const std::vector<double>& distances, const std::string& routePath) {
  // One byte more than a route holds tells a longer file from a route.
  const FileHead head = TRY(readFileHead(routePath, routeSize));
  // Layout: "SPR1" at 0, segment count at 4, start segment at 8, finish segment at 12.
  if (head.size != routeSize || head.bytes.size() != routeSize || head.bytes.compare(0, 4, "SPR1") != 0 ||
      segments < 0 || readU32(head.bytes, 4) != static_cast<std::uint32_t>(segments))
    return fail("Sprint.route does not match the FRD");
  const std::uint32_t start = readU32(head.bytes, 8);
  const std::uint32_t finish = readU32(head.bytes, 12);
  // Start must be past segment 0, and finish past start, below the segment count and inside
  // distances, with a larger road distance; e.g. 100 segments with start 5 and finish 90 pass.
  if (start == 0 || finish <= start || finish >= static_cast<std::uint32_t>(segments) || finish >= distances.size() ||
      !(distances[finish] > distances[start]))
    return fail("invalid Sprint.route lines");
  const SprintSpan offsets = TRY(sprintLines(pathDir(routePath), distances[finish] - distances[start]));
  // Offsets are measured from the start segment: with distances[start] = 120 and offsets 10 and
  // 800 the span is 130 to 920.
  return SprintSpan{distances[start] + offsets.Start, distances[start] + offsets.Finish};
}

Result<SprintSpan> sprintLines(const std::string& folder, double routeLength) {
  const SprintSpan defaults{0, routeLength};
  auto path = trackFile(folder, {"Sprint.ini"});
  if (!path) {
    if (path.error().is(ErrorKind::NotExist)) return defaults;
    return fail(path.error());
  }
  const std::string text = TRY(readDataFile(*path, kMaxFileSize));
  SprintSpan lines = defaults;
  bool inSprint = false;
  // Looping while pos <= size also reads a last line without a newline; pos then becomes size + 1
  // and the loop ends.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trimSpace(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.front() == '[') {
      // Any header switches sections, and only keys under a case-insensitive [Sprint] are read; a
      // later duplicate key overwrites the earlier one.
      inSprint = equalFold(line, "[Sprint]");
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!inSprint || eq == std::string_view::npos) continue;
    const std::string key = toLower(trimSpace(line.substr(0, eq)));
    if (key != "start" && key != "finish") continue;
    auto v = parseNumber(trimSpace(line.substr(eq + 1)));
    // One bad value discredits the whole file.
    if (!v || *v < 0 || *v > routeLength) return defaults;
    (key == "start" ? lines.Start : lines.Finish) = *v;
  }
  // A start at or past the finish, e.g. finish=0 with the default start 0, falls back to the whole
  // route.
  if (!(lines.Start < lines.Finish)) return defaults;
  return lines;
}

double gridOnSprintRoute(const std::vector<double>& distances, bool reverse, double x) {
  const std::size_t n = distances.size();
  // Two or fewer points leave no inner point to pick.
  if (n <= 2) return 0;
  if (!reverse) {
    // Walks back from the last inner point to the first at least gridClearance behind x; points 0,
    // 10, 20, 30 and x = 22 skip 20 (above 18.5) and return 12 from point 10.
    for (std::size_t p = n - 2; p >= 1; --p) {
      if (distances[p] <= x - gridClearance) return std::max(0.0, x - distances[p]);
    }
    // No inner point is far enough behind, so the first inner point is used, clamped at 0.
    return std::max(0.0, x - distances[1]);
  }
  // Reverse mirrors the search: forward from the first inner point to one at least gridClearance
  // ahead of x.
  for (std::size_t p = 1; p <= n - 2; ++p) {
    if (distances[p] >= x + gridClearance) return std::max(0.0, distances[p] - x);
  }
  return std::max(0.0, distances[n - 2] - x);
}

Result<double> SprintGridCenter(const std::string& folder, bool reverse) {
  const std::string frdPath = TRY(trackFile(folder, {"TR0.FRD", "TR.FRD"}));
  const frd::Track track = TRY(frd::LoadFile(frdPath));
  const std::vector<double> distances = TRY(roadDistances(track.VRoad));
  const std::string routePath = TRY(trackFile(folder, {"Sprint.route"}));
  const SprintSpan route = TRY(sprintRoute(track.Segments, distances, routePath));
  // In reverse the car starts at the finish line and drives against the road.
  return gridOnSprintRoute(distances, reverse, reverse ? route.Finish : route.Start);
}

}  // namespace kelmor::simulation
