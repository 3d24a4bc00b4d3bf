/*
 * Loads a track course in one pass: resolves the path to an FRD file, parses it and its mesh,
 * derives surfaces and road distances, then applies the folder's optional Sprint route and the
 * direction's SPD speed file. A missing optional file is skipped, but any other lookup error fails
 * the load. The load ends with a SHA-256 over the FRD bytes, the speed bytes, start, grid and the
 * Sprint flag, so the hash covers each of these. The query methods only read fields set here.
 */
#include "simulation/track_course.h"

#include "base/os_error.h"
#include "base/path.h"
#include "base/sha256.h"
#include "base/text.h"
#include "simulation/track_course_internal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace kelmor::simulation {
namespace {

constexpr std::uint8_t defaultBandByte = 0x70;  // band 7 in the high nibble

Result<std::string> absolutePath(const std::string& path) {
  // Relative paths are joined to the working directory so Path() is absolute.
  if (isAbsPath(path)) return cleanPath(path);
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return fail("getwd: {}", ec.message());
  return joinPath(cwd.string(), path);
}

void appendDouble(std::string& out, double v) {
  // The bytes of the IEEE bit pattern, lowest first, so the hashed bytes do not depend on host
  // byte order.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

Result<TrackCourse> LoadTrackCourse(const std::string& pathIn, bool reverse) {
  std::string path = TRY(absolutePath(pathIn));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(osError("stat", path, errno));
  // A folder is replaced by its TR0.FRD, else its TR.FRD.
  if (S_ISDIR(st.st_mode)) path = TRY(trackFile(path, {"TR0.FRD", "TR.FRD"}));
  if (!equalFold(pathExt(path), ".frd")) return fail("choose an FRD file or a folder containing TR0.FRD or TR.FRD");

  const std::string bytes = TRY(frd::ReadFile(path));
  frd::Track track = TRY_WRAP(frd::Parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}), path);
  const std::shared_ptr<const frd::Mesh> mesh = TRY_WRAP(track.Mesh(), path);

  TrackCourse course;
  course.path_ = path;
  course.reverse_ = reverse;
  course.profile_.Defaults = true;
  course.surfaces_ = trackSurfaces(*mesh);
  if (course.surfaces_.empty()) return fail("{}: no usable road contact surfaces", path);
  course.distances_ = TRY_WRAP(roadDistances(track.VRoad), path);
  // Forward courses start at distance 0, reverse ones at the road's end.
  if (reverse) course.start_ = course.distances_.back();

  const std::string folder = pathDir(path);
  // Sprint.route is optional: NotExist keeps the plain start, any other error fails the load.
  if (auto route = trackFile(folder, {"Sprint.route"}); route) {
    const SprintSpan lines = TRY(sprintRoute(track.Segments, course.distances_, *route));
    course.start_ = reverse ? lines.Finish : lines.Start;
    course.sprint_ = true;
    course.grid_ = gridOnSprintRoute(course.distances_, reverse, course.start_);
  } else if (!route.error().is(ErrorKind::NotExist)) {
    return fail(route.error());
  }

  // A negative segment count is treated as 0.
  const std::size_t n = static_cast<std::size_t>(std::max(track.Segments, 0));
  // h is n / 2 rounded up; 101 segments give h = 51.
  const std::size_t h = (n + 1) / 2;
  if (auto spd = trackFile(folder, {reverse ? "SPDRA.BIN" : "SPDFA.BIN"}); spd) {
    // The file length must lie in n + h to 5n + h; 100 segments accept 150 to 550 bytes.
    const FileHead head = TRY(readFileHead(*spd, 5 * n + h));
    if (head.size < n + h || head.size > 5 * n + h)
      return fail("{}: invalid SPD length {} for {} segments", *spd, head.size, n);
    course.profile_.Defaults = false;
    // Only the first h bytes are kept as speed bytes; every segment gets the default band and a
    // zero lateral target.
    course.profile_.SpeedBytes.assign(head.bytes.begin(), head.bytes.begin() + static_cast<std::ptrdiff_t>(h));
    course.profile_.BandBytes.assign(n, defaultBandByte);
    course.profile_.LateralTargets.assign(n, 0.0f);
  } else if (!spd.error().is(ErrorKind::NotExist)) {
    return fail(spd.error());
  }

  Sha256Hasher hasher;
  hasher.update(bytes);
  hasher.update(std::span<const std::uint8_t>(course.profile_.SpeedBytes));
  std::string tail;
  appendDouble(tail, course.start_);
  appendDouble(tail, course.grid_);
  // The Sprint flag is hashed as one byte after the two 8-byte positions.
  tail.push_back(course.sprint_ ? 1 : 0);
  hasher.update(tail);
  course.hash_ = hasher.hexDigest();
  return course;
}

Result<double> TrackCourse::startAt(double offset) const {
  if (offset != 0 && !sprint_) return fail("a Sprint start offset requires a Sprint track");
  // In reverse a positive offset moves the start back along the road.
  const double position = reverse_ ? start_ - offset : start_ + offset;
  // Written as a negated test so a NaN position also fails.
  if (!(position >= 0 && position <= distances_.back())) return fail("Sprint start line is outside the track");
  return position;
}

bool TrackCourse::HasSurface(std::uint8_t material) const {
  return std::any_of(surfaces_.begin(), surfaces_.end(), [&](const SurfaceShare& s) { return s.Material == material; });
}

Result<double> TrackCourse::SprintGridAt(double offset) const {
  if (!sprint_) return fail("a Sprint track is required");
  const double position = TRY(startAt(offset));
  return gridOnSprintRoute(distances_, reverse_, position);
}

int TrackCourse::segmentAt(double base, double travelled) const {
  if (distances_.empty()) return 0;
  const double position = reverse_ ? base - travelled : base + travelled;
  // upper_bound gives the first distance strictly above the position; distances must be ascending.
  const auto above = std::upper_bound(distances_.begin(), distances_.end(), position);
  if (above == distances_.end()) return static_cast<int>(distances_.size() - 1);
  if (above == distances_.begin()) return 0;
  // Distances 0, 10, 20 and position 15: above is index 2, and 5 <= 5 picks 2, the later segment.
  const auto i = static_cast<int>(above - distances_.begin());
  // The nearer of the two points around the position, the later on a tie.
  return *above - position <= position - *(above - 1) ? i : i - 1;
}

}  // namespace kelmor::simulation
