/*
 * Checks LoadTrackCourse, which finds a track's geometry file in a folder or takes one directly.
 * It turns the virtual road into running distances and measures road surfaces by material. For the
 * chosen direction it also reads the optional speed file, Sprint route and Sprint settings. The
 * resulting course gives the start position, the Sprint grid, a per-segment AI profile, the
 * segment nearest a distance, and a hash over what defines the run. Helpers build FRD, SPD and
 * Sprint files in a scratch folder, and lower-level functions such as roadDistances,
 * trackSurfaces, gridOnSprintRoute and trackFile are checked on their own. Error cases pin the
 * exact messages and the paths they name. They also check that anything which is not a regular
 * file, or is too large, is refused before being read.
 */
#include "simulation/track_course.h"

#include "base/file.h"
#include "base/sha256.h"
#include "frd/track.h"
#include "simulation/track_course_internal.h"
#include "support/temp_dir.h"
#include "support/frd_builder.h"
#include "support/spd_builder.h"
#include "support/sprint_builder.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kelmor::simulation {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// A scratch folder whose files are written by path below it.
class TempDir : public testsupport::TempDir {
 public:
  TempDir() : testsupport::TempDir("course") {}
  // Each write returns the full path of the file written, which the tests compare with the paths a
  // course reports and with error texts.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const { return Write(name, bytes); }
  std::string write(const std::string& name, const std::string& bytes) const { return Write(name, bytes); }
};

// A road quad of the mesh and a square one of the given side.
using Quad = FrdRoadQuad;
// Reorders the arguments for FrdSquare, which takes the material before the side.
Quad square(float x, float z, float side, std::uint8_t material) { return FrdSquare(x, z, material, side); }

// A straight road of `segments` points `spacing` metres apart along z, and
// one mesh block with the quads as road polygons (group 4).
FrdFile straightTrack(std::uint32_t segments, float spacing = 10, std::vector<Quad> quads = {square(0, 0, 10, 1)}) {
  return FrdRoad(segments, spacing, quads);
}

// Gives the error text, or "(loaded)" on success, so a successful load never equals an expected
// error.
std::string errorOf(const Result<TrackCourse>& r) { return r ? "(loaded)" : r.error().message(); }

// The eight bytes of a double, least significant first, in the form the course hash takes for its
// start and grid values.
std::string littleEndian(double v) {
  std::string out;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
  return out;
}

TEST(SimulationTrackCourse, FindsTheGeometryFileOfAFolder) {
  {
    TempDir dir;
    // A folder holding one geometry file, under a lower-case name, is found.
    const std::string file = dir.write("tr.frd", FrdBytes(straightTrack(5)));
    auto course = LoadTrackCourse(dir.path(), false);
    ASSERT_TRUE(course) << errorOf(course);
    EXPECT_EQ(course->Path(), file);
  }
  {
    TempDir dir;
    // TR0 wins over TR and over tr1, whatever the case of the names; the segment count of 6 shows
    // which file was read.
    dir.write("TR.FRD", FrdBytes(straightTrack(5)));
    const std::string tr0 = dir.write("Tr0.Frd", FrdBytes(straightTrack(6)));
    dir.write("tr1.frd", FrdBytes(straightTrack(7)));
    auto course = LoadTrackCourse(dir.path(), false);
    ASSERT_TRUE(course) << errorOf(course);
    EXPECT_EQ(course->Path(), tr0);
    EXPECT_EQ(course->distances().size(), 6u);
  }
  {
    TempDir dir;
    fs::create_directory(dir.path("TR0.FRD"));  // a folder of that name does not count
    dir.write("TR1.FRD", FrdBytes(straightTrack(5)));
    auto course = LoadTrackCourse(dir.path(), false);
    ASSERT_FALSE(course);
    // TR1.FRD is not a candidate: the error names TR0.FRD, in upper case, and is of kind NotExist.
    EXPECT_EQ(course.error().message(), "locate " + dir.path() + "/TR0.FRD: file does not exist");
    EXPECT_TRUE(course.error().is(ErrorKind::NotExist));
  }
}

TEST(SimulationTrackCourse, PathsAndExtensions) {
  TempDir dir;
  const std::string upper = dir.write("a/TRACK.FRD", FrdBytes(straightTrack(5)));
  const std::string lower = dir.write("a/track.frd", FrdBytes(straightTrack(5)));
  dir.write("a/track.bin", FrdBytes(straightTrack(5)));
  dir.write("a/track", FrdBytes(straightTrack(5)));
  // A file path is loaded directly when its extension is .frd in either case; the direction flag
  // plays no part in finding it.
  EXPECT_TRUE(LoadTrackCourse(upper, false));
  EXPECT_TRUE(LoadTrackCourse(lower, true));
  // Any other extension, or none, is refused with the same advice.
  for (const char* name : {"a/track.bin", "a/track"})
    EXPECT_EQ(errorOf(LoadTrackCourse(dir.path(name), false)),
              "choose an FRD file or a folder containing TR0.FRD or TR.FRD");
  // A missing file gives the stat error of the path as given.
  EXPECT_EQ(errorOf(LoadTrackCourse(dir.path("a/missing.frd"), false)),
            "stat " + dir.path("a/missing.frd") + ": no such file or directory");

  // A relative path is made absolute against the working folder.
  const fs::path before = fs::current_path();
  // The working folder is changed for the one call and restored at once; the course must report
  // the absolute path with "a/../a" folded to "a".
  fs::current_path(dir.path());
  auto relative = LoadTrackCourse("a/../a/TRACK.FRD", false);
  fs::current_path(before);
  ASSERT_TRUE(relative) << errorOf(relative);
  EXPECT_EQ(relative->Path(), upper);
}

TEST(SimulationTrackCourse, GeometryFailuresNameThePath) {
  TempDir dir;
  std::vector<std::uint8_t> cut = FrdBytes(straightTrack(5));
  // Cut to 100 bytes, the file fails to parse; only the path prefix of the message is fixed.
  cut.resize(100);
  const std::string broken = dir.write("broken.frd", cut);
  EXPECT_EQ(errorOf(LoadTrackCourse(broken, false)).rfind(broken + ": ", 0), 0u);

  // A spacing of 0 puts every road point at one place, so the road has no length.
  const std::string flat = dir.write("flat.frd", FrdBytes(straightTrack(5, 0)));
  EXPECT_EQ(errorOf(LoadTrackCourse(flat, false)), flat + ": virtual road has no length");

  FrdFile wild = straightTrack(5);
  // An infinite coordinate is reported by the index of its point.
  wild.vroad[3].refPt[0] = std::numeric_limits<float>::infinity();
  const std::string wildPath = dir.write("wild.frd", FrdBytes(wild));
  EXPECT_EQ(errorOf(LoadTrackCourse(wildPath, false)), wildPath + ": invalid virtual-road point 3");

  // With no quads there are no road polygons, hence no contact surfaces.
  const std::string bare = dir.write("bare.frd", FrdBytes(straightTrack(5, 10, {})));
  EXPECT_EQ(errorOf(LoadTrackCourse(bare, false)), bare + ": no usable road contact surfaces");
}

TEST(SimulationTrackCourse, RoadDistancesAreTheRunningSumInThreeDimensions) {
  std::vector<frd::VRoadBlock> road(4);
  road[1].RefPt = {3, 0, 4};     // 5 m
  road[2].RefPt = {3, 12, 4};    // 12 m up
  road[3].RefPt = {3, 12, 4};    // no step
  // Each distance adds the 3-D length of the step from the previous point: 0; then 5 (a 3-4-5
  // triangle); then 12 up, reaching 17; then nothing for a repeated point.
  auto d = roadDistances(road);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (std::vector<double>{0, 5, 17, 17}));
  // Zero or one point give no length.
  EXPECT_EQ(roadDistances({}).error().message(), "virtual road has no length");
  EXPECT_EQ(roadDistances(std::vector<frd::VRoadBlock>(1)).error().message(), "virtual road has no length");
  road[2].RefPt[1] = std::numeric_limits<float>::quiet_NaN();
  // A NaN coordinate is named by index, as an infinity is.
  EXPECT_EQ(roadDistances(road).error().message(), "invalid virtual-road point 2");
}

TEST(SimulationTrackCourse, SurfaceSharesLargestFirst) {
  struct Case {
    const char* name;
    std::vector<Quad> quads;
    std::vector<SurfaceShare> want;
  };
  // Shares are percentages of the counted area, largest first. Squares of 100, 400 and 100 m² give
  // 66.7 % for material 1 and 16.7 % each for materials 2 and 3.
  const Case cases[] = {
      {"largest first", {square(0, 0, 10, 3), square(0, 10, 20, 1), square(0, 40, 10, 2)},
       {{1, 400.0 * 100 / 600}, {2, 100.0 * 100 / 600}, {3, 100.0 * 100 / 600}}},
      {"equal shares keep the lower material first", {square(0, 0, 10, 9), square(0, 10, 10, 4)}, {{4, 50}, {9, 50}}},
      {"materials 24 and up do not count", {square(0, 0, 10, 24), square(0, 10, 10, 31), square(0, 20, 10, 0x25)},
       {{5, 100}}},
      {"flat polygons do not count", {square(0, 0, 0, 7), square(0, 0, 10, 8)}, {{8, 100}}},
  };
  for (const Case& c : cases) {
    auto track = frd::Parse(FrdBytes(straightTrack(5, 10, c.quads)));
    ASSERT_TRUE(track) << c.name;
    auto m = track->Mesh();
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(trackSurfaces(**m), c.want) << c.name;
  }
}

TEST(SimulationTrackCourse, SurfaceRecordsCountEachPolygonOncePerMaterialAndBlock) {
  frd::Mesh mesh;
  mesh.Blocks.resize(2);
  for (frd::MeshBlock& b : mesh.Blocks) {
    b.Verts = {{0, 5, 0}, {2, 5, 0}, {2, 5, 3}, {0, 5, 3}};  // 6 m², height ignored
    frd::MeshPoly quad;
    quad.V = {0, 1, 2, 3};
    frd::MeshPoly outside;
    // Index 4 is past the block's four vertices, so this polygon is skipped.
    outside.V = {0, 1, 2, 4};
    b.Polys[4] = {quad, outside};
  }
  auto surface = [](std::uint8_t material, std::uint16_t polygon) {
    frd::MeshSurface s;
    s.Flags = material | 0xE0;  // the high bits are not part of the material
    s.PolygonIndex = polygon;
    return s;
  };
  // Block 0: polygon 0 named twice as material 1 and once as material 2;
  // polygon 1 has a vertex beyond the block; polygon 5 does not exist.
  mesh.Blocks[0].Surfaces = {surface(1, 0), surface(1, 0), surface(2, 0), surface(3, 1), surface(3, 5)};
  // Block 1: the same polygon again counts, being another block's.
  mesh.Blocks[1].Surfaces = {surface(1, 0)};
  const std::vector<SurfaceShare> shares = trackSurfaces(mesh);
  // Counted are polygon 0 once as material 1 and once as material 2 in block 0, and once as
  // material 1 in block 1. That gives 12 m² of material 1 and 6 m² of material 2, out of 18.
  EXPECT_EQ(shares, (std::vector<SurfaceShare>{{1, 12.0 * 100 / 18}, {2, 6.0 * 100 / 18}}));
}

TEST(SimulationTrackCourse, SpeedFileLengthsAndBytes) {
  // Five segments: h = 3 speed bytes, files of 8 to 28 bytes.
  TempDir dir;
  dir.write("TR0.FRD", FrdBytes(straightTrack(5)));
  // 7 and 29 lie just outside the accepted range of 8 to 28 bytes.
  for (std::size_t length : {7u, 8u, 17u, 28u, 29u}) {
    const std::string spd = dir.write("SPDFA.BIN", SpdBytes({70, 80, 90}, length));
    auto course = LoadTrackCourse(dir.path(), false);
    if (length == 7 || length == 29) {
      // The error names the speed file, its length and the road's segment count.
      EXPECT_EQ(errorOf(course), spd + ": invalid SPD length " + std::to_string(length) + " for 5 segments");
      continue;
    }
    ASSERT_TRUE(course) << length << ": " << errorOf(course);
    const sim::TrackAiProfile& p = course->profile();
    EXPECT_FALSE(p.Defaults);
    EXPECT_EQ(p.SpeedBytes, (std::vector<std::uint8_t>{70, 80, 90}));
    EXPECT_EQ(p.BandBytes, std::vector<std::uint8_t>(5, 0x70));
    EXPECT_EQ(p.LateralTargets, std::vector<float>(5, 0));
    for (std::int32_t segment = 0; segment < 5; ++segment)
      EXPECT_EQ(*p.At(segment), (sim::AiProfileSample{7, float(70 + 10 * (segment / 2)), 0}));
  }

  // Only the speed bytes are part of the identity.
  dir.write("SPDFA.BIN", SpdBytes({70, 80, 90}, 10, 0x11));
  const std::string a = LoadTrackCourse(dir.path(), false)->Hash();
  dir.write("SPDFA.BIN", SpdBytes({70, 80, 90}, 20, 0x22));
  // Changing the file length and the fill byte keeps the hash; changing one speed byte changes it.
  EXPECT_EQ(LoadTrackCourse(dir.path(), false)->Hash(), a);
  dir.write("SPDFA.BIN", SpdBytes({70, 81, 90}, 10, 0x11));
  EXPECT_NE(LoadTrackCourse(dir.path(), false)->Hash(), a);
}

TEST(SimulationTrackCourse, SpeedFileOfTheDirection) {
  TempDir dir;
  dir.write("TR0.FRD", FrdBytes(straightTrack(6)));
  auto none = LoadTrackCourse(dir.path(), false);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->profile().Defaults);
  EXPECT_TRUE(none->profile().SpeedBytes.empty());
  // Without a speed file the profile is the default one, and the last segment reads speed 64.
  EXPECT_EQ(*none->profile().At(5), (sim::AiProfileSample{7, 64, 0}));

  // The lower-case spdra.bin is found for the reverse direction only; the forward course stays on
  // the defaults.
  dir.write("spdra.bin", SpdMinimal(6, {11, 22, 33}));
  auto forward = LoadTrackCourse(dir.path(), false);
  auto reverse = LoadTrackCourse(dir.path(), true);
  ASSERT_TRUE(forward && reverse);
  EXPECT_TRUE(forward->profile().Defaults);
  EXPECT_EQ(reverse->profile().SpeedBytes, (std::vector<std::uint8_t>{11, 22, 33}));
  // Reverse starts at the far end, 50 m; forward starts at 0.
  EXPECT_EQ(reverse->start(), 50);
  EXPECT_EQ(forward->start(), 0);
}

TEST(SimulationTrackCourse, HashCoversFileSpeedsStartGridAndSprintFlag) {
  TempDir dir;
  const std::vector<std::uint8_t> frd = FrdBytes(straightTrack(6));
  dir.write("TR0.FRD", frd);
  const std::vector<std::uint8_t> spd = SpdMinimal(6, {30, 40, 50});
  dir.write("SPDFA.BIN", spd);
  auto forward = LoadTrackCourse(dir.path(), false);
  auto again = LoadTrackCourse(dir.path(), false);
  auto reverse = LoadTrackCourse(dir.path(), true);
  ASSERT_TRUE(forward && again && reverse);
  const std::string frdText(frd.begin(), frd.end());
  // The hash takes the FRD bytes, then the speed bytes 30, 40 and 50, then start and grid as
  // little-endian doubles, then a Sprint flag byte.
  EXPECT_EQ(forward->Hash(), sha256Hex(frdText + "\x1e\x28\x32" + littleEndian(0) + littleEndian(0) + '\0'));
  // The reverse course has no speed file of its own, so no speed bytes appear, and its start is
  // 50.
  EXPECT_EQ(reverse->Hash(), sha256Hex(frdText + littleEndian(50) + littleEndian(0) + '\0'));
  EXPECT_EQ(again->Hash(), forward->Hash());
  EXPECT_NE(reverse->Hash(), forward->Hash());

  // A Sprint route from segment 2 to segment 4 makes the start 20 m and the grid 10 m, and sets
  // the flag byte to 1.
  dir.write("Sprint.route", SprintRouteBytes({"SPR1", 6, 2, 4}));
  auto sprint = LoadTrackCourse(dir.path(), false);
  ASSERT_TRUE(sprint) << errorOf(sprint);
  EXPECT_EQ(sprint->Hash(),
            sha256Hex(frdText + "\x1e\x28\x32" + littleEndian(20) + littleEndian(10) + '\x01'));
}

// Twelve road points 10 m apart (0 to 110 m), a Sprint route from segment 3
// (30 m) to segment 8 (80 m), and the settings text given.
struct SprintFolder {
  TempDir dir;
  // The route and settings names use a case unlike the one the code looks for, so every Sprint
  // test also covers case-insensitive lookup.
  explicit SprintFolder(const std::string& ini = "", std::uint32_t start = 3, std::uint32_t finish = 8) {
    dir.write("TR0.FRD", FrdBytes(straightTrack(12)));
    dir.write("sprint.ROUTE", SprintRouteBytes({"SPR1", 12, start, finish}));
    // An empty settings text means no settings file is written.
    if (!ini.empty()) dir.write("SPRINT.INI", ini);
  }
};

TEST(SimulationTrackCourse, SprintStartGridAndOffsets) {
  SprintFolder f;
  auto forward = LoadTrackCourse(f.dir.path(), false);
  auto reverse = LoadTrackCourse(f.dir.path(), true);
  ASSERT_TRUE(forward && reverse) << errorOf(forward) << errorOf(reverse);
  EXPECT_TRUE(forward->SprintGrid().Sprint);
  EXPECT_EQ(forward->start(), 30);
  EXPECT_EQ(forward->SprintGrid().Grid, 10);  // the point at 20 m, 3.5 m or more behind
  EXPECT_EQ(reverse->start(), 80);
  EXPECT_EQ(reverse->SprintGrid().Grid, 10);  // the point at 90 m

  // Moving the start line: 33 m has the point at 30 m only 3 m behind it.
  EXPECT_EQ(*forward->SprintGridAt(3), 13);
  // At 33.5 m the point at 30 m is exactly 3.5 m behind, which is enough.
  EXPECT_EQ(*forward->SprintGridAt(3.5), 3.5);
  EXPECT_EQ(*reverse->SprintGridAt(-6.5), 3.5);  // reverse start 86.5, point 90
  // An offset may move the start to either end of the road exactly, 0 or 110 m; in reverse the
  // offset is subtracted (80 − 80 = 0, 80 + 30 = 110).
  EXPECT_EQ(*forward->startAt(-30), 0);
  EXPECT_EQ(*reverse->startAt(80), 0);
  EXPECT_EQ(*reverse->startAt(-30), 110);
  // Half a metre past either end, or NaN, is refused by both calls.
  for (double offset : {-30.5, 80.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(forward->startAt(offset).error().message(), "Sprint start line is outside the track") << offset;
    EXPECT_EQ(forward->SprintGridAt(offset).error().message(), "Sprint start line is outside the track") << offset;
  }
}

TEST(SimulationTrackCourse, StartOffsetNeedsASprintTrack) {
  TempDir dir;
  dir.write("TR0.FRD", FrdBytes(straightTrack(6)));
  auto course = LoadTrackCourse(dir.path(), true);
  ASSERT_TRUE(course);
  EXPECT_FALSE(course->SprintGrid().Sprint);
  EXPECT_EQ(course->SprintGrid().Grid, 0);
  // Offset 0 is allowed without a Sprint route and gives the plain reverse start of 50 m.
  EXPECT_EQ(*course->startAt(0), 50);
  EXPECT_EQ(course->startAt(1).error().message(), "a Sprint start offset requires a Sprint track");
  // The two calls refuse with different messages.
  EXPECT_EQ(course->SprintGridAt(0).error().message(), "a Sprint track is required");
}

TEST(SimulationTrackCourse, SprintSettingsFile) {
  struct Case {
    const char* name;
    std::string ini;
    double start, finish;  // route positions
  };
  // Settings move the start and finish away from the route's 30 and 80 m, counted from the route
  // start: start 5 gives 35, and finish 45 gives 75.
  const Case cases[] = {
      {"offsets", SprintIniText({{"Sprint", {{"start", "5"}, {"finish", "45"}}}}), 35, 75},
      {"case and blanks", "  [sPRINT]  \r\n  START = 2.5 \r\nFinish=40\r\n", 32.5, 70},
      {"later lines win", SprintIniText({{"Sprint", {{"start", "5"}, {"start", "7"}}}}), 37, 80},
      {"keys of other sections ignored",
       SprintIniText({{"Race", {{"start", "9"}}}, {"Sprint", {{"finish", "30"}, {"laps", "x"}}}, {"Other", {{"start", "x"}}}}),
       30, 60},
      {"lines without = ignored", "[Sprint]\nstart\nstart=4\n; note\n", 34, 80},
      {"start not below finish", SprintIniText({{"Sprint", {{"start", "50"}, {"finish", "40"}}}}), 30, 80},
      {"equal", SprintIniText({{"Sprint", {{"start", "20"}, {"finish", "20"}}}}), 30, 80},
      {"negative", SprintIniText({{"Sprint", {{"start", "-1"}}}}), 30, 80},
      {"beyond the route", SprintIniText({{"Sprint", {{"finish", "50.5"}}}}), 30, 80},
      {"not a number discards earlier values", SprintIniText({{"Sprint", {{"start", "5"}, {"finish", "ten"}}}}), 30, 80},
      {"a bad value ends the reading", SprintIniText({{"Sprint", {{"start", "x"}, {"start", "5"}}}}), 30, 80},
      {"no Sprint section", "start=5\nfinish=10\n", 30, 80},
      {"section line with more", "[Sprint] main\nstart=5\n", 30, 80},
  };
  for (const Case& c : cases) {
    SprintFolder f(c.ini);
    auto forward = LoadTrackCourse(f.dir.path(), false);
    auto reverse = LoadTrackCourse(f.dir.path(), true);
    ASSERT_TRUE(forward && reverse) << c.name << ": " << errorOf(forward);
    EXPECT_EQ(forward->start(), c.start) << c.name;
    EXPECT_EQ(reverse->start(), c.finish) << c.name;
  }
}

TEST(SimulationTrackCourse, SprintRouteErrors) {
  struct Case {
    const char* name;
    SprintRoute route;
    const char* want;
  };
  const Case cases[] = {
      {"17 bytes", {"SPR1", 12, 3, 8, {0}}, "Sprint.route does not match the FRD"},
      {"signature", {"SPR2", 12, 3, 8}, "Sprint.route does not match the FRD"},
      {"segment count", {"SPR1", 11, 3, 8}, "Sprint.route does not match the FRD"},
      {"start at segment 0", {"SPR1", 12, 0, 8}, "invalid Sprint.route lines"},
      {"finish before start", {"SPR1", 12, 8, 3}, "invalid Sprint.route lines"},
      {"finish at start", {"SPR1", 12, 3, 3}, "invalid Sprint.route lines"},
      {"finish beyond the road", {"SPR1", 12, 3, 12}, "invalid Sprint.route lines"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("TR0.FRD", FrdBytes(straightTrack(12)));
    dir.write("Sprint.route", SprintRouteBytes(c.route));
    EXPECT_EQ(errorOf(LoadTrackCourse(dir.path(), false)), c.want) << c.name;
    // SprintGridCenter reads the same route and fails with the same message.
    EXPECT_EQ(SprintGridCenter(dir.path(), false).error().message(), c.want) << c.name;
  }
  TempDir dir;
  dir.write("TR0.FRD", FrdBytes(straightTrack(12)));
  // A file shorter than the four-character tag also counts as a mismatch.
  dir.write("Sprint.route", std::string("SPR"));
  EXPECT_EQ(errorOf(LoadTrackCourse(dir.path(), false)), "Sprint.route does not match the FRD");

  // Two points at the same place: the finish does not lie beyond the start.
  TempDir still;
  FrdFile f = straightTrack(12);
  f.vroad[8].refPt = f.vroad[7].refPt;
  f.vroad[4].refPt = f.vroad[3].refPt;
  // Points 3 to 8 all share one place, so the start and finish distances are equal.
  for (std::size_t i = 5; i <= 8; ++i) f.vroad[i].refPt = f.vroad[3].refPt;
  still.write("TR0.FRD", FrdBytes(f));
  still.write("Sprint.route", SprintRouteBytes({"SPR1", 12, 3, 8}));
  EXPECT_EQ(errorOf(LoadTrackCourse(still.path(), false)), "invalid Sprint.route lines");
}

TEST(SimulationTrackCourse, SprintGridCenterOfAFolder) {
  SprintFolder f(SprintIniText({{"Sprint", {{"start", "3"}, {"finish", "46.5"}}}}));
  // Start offset 3 gives 33 m and a grid of 13; the finish offset 46.5 from 30 m gives 76.5.
  EXPECT_EQ(*SprintGridCenter(f.dir.path(), false), 13);
  EXPECT_EQ(*SprintGridCenter(f.dir.path(), true), 3.5);  // finish 76.5, point 80
  auto forward = LoadTrackCourse(f.dir.path(), false);
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->SprintGrid().Grid, 13);

  TempDir plain;
  plain.write("TR.FRD", FrdBytes(straightTrack(12)));
  auto missing = SprintGridCenter(plain.path(), false);
  ASSERT_FALSE(missing);
  // Without a route file the call fails with NotExist, naming the expected file name.
  EXPECT_EQ(missing.error().message(), "locate " + plain.path() + "/Sprint.route: file does not exist");
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
}

// Every file of a track folder is game data: a pipe, a device or a folder
// in its place is refused at once by name, and never waited on.
TEST(SimulationTrackCourse, TrackFilesThatAreNoFilesAreRefusedAtOnce) {
  for (const char* name : {"TR0.FRD", "sprint.ROUTE", "SPRINT.INI", "SPDFA.BIN"}) {
    for (StandIn kind : AllStandIns()) {
      SprintFolder f(SprintIniText({{"Sprint", {{"start", "3"}}}}));
      // A speed file is written so that its own case replaces a real file.
      f.dir.write("SPDFA.BIN", SpdMinimal(12, {}));
      const std::string path = PutStandIn(f.dir.path(name), kind);
      FifoRelease release(path);
      const std::string want = "not a regular file: " + path;
      EXPECT_EQ(errorOf(LoadTrackCourse(f.dir.path(), false)), want) << name << ", " << StandInName(kind);
      if (std::string_view(name) != "SPDFA.BIN") {  // the grid needs no speeds
        auto grid = SprintGridCenter(f.dir.path(), false);
        ASSERT_FALSE(grid) << name << ", " << StandInName(kind);
        // The grid error may add to the message, so it is matched as a substring.
        EXPECT_NE(grid.error().message().find(want), std::string::npos) << grid.error().message();
      }
      EXPECT_FALSE(release.fired()) << name << ": the pipe was waited on";
    }
  }
}

// A geometry file larger than any track is refused before it is read,
// naming the file.
TEST(SimulationTrackCourse, AGeometryFileBeyondTheBoundIsRefusedUnread) {
  SprintFolder f;
  // A sparse file of 20 GiB reports that size without taking the space.
  const std::string path = MakeSparseFile(f.dir.path("TR0.FRD"), std::uint64_t{20} << 30);
  auto course = LoadTrackCourse(f.dir.path(), false);
  ASSERT_FALSE(course);
  EXPECT_EQ(course.error().message(), path + ": file exceeds size limit");
  EXPECT_TRUE(course.error().is(ErrFileTooLarge()));
  auto grid = SprintGridCenter(f.dir.path(), false);
  ASSERT_FALSE(grid);
  EXPECT_TRUE(grid.error().is(ErrFileTooLarge())) << grid.error().message();
  // One byte over frd::MaxFileSize is refused too, also when the file is given directly.
  MakeSparseFile(path, frd::MaxFileSize + 1);
  EXPECT_EQ(errorOf(LoadTrackCourse(path, false)), path + ": file exceeds size limit");
}

TEST(SimulationTrackCourse, GridSetbackLooksAtInnerPointsOnly) {
  // Distances of points 0 to 4; only points 1 to 3 are candidates.
  const std::vector<double> d = {0, 10, 20, 30, 40};
  struct Case {
    bool reverse;
    double x, want;
  };
  // The grid is x minus the furthest-forward inner point at least 3.5 m behind x (ahead of x in
  // reverse). Failing that, it uses point 1 forward or point 3 in reverse. The result is never
  // below 0.
  const Case cases[] = {
      {false, 25, 5},    // point 20 is 5 m behind
      {false, 23.5, 3.5},
      {false, 23.25, 13.25},
      {false, 12, 2},    // nothing 3.5 m behind among points 1 to 3: point 1
      {false, 5, 0},     // point 1 ahead of x: never negative
      {false, 45, 15},   // point 4 is the last and not looked at
      {true, 15, 5},
      {true, 26.5, 3.5},
      {true, 28, 2},     // nothing ahead among points 1 to 3: point 3
      {true, 35, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gridOnSprintRoute(d, c.reverse, c.x), c.want) << c.reverse << " " << c.x;
  // With no inner points the result is 0.
  EXPECT_EQ(gridOnSprintRoute({0, 10}, false, 10), 0);
  EXPECT_EQ(gridOnSprintRoute({}, true, 10), 0);
}

TEST(SimulationTrackCourse, SegmentAtTheNearestPoint) {
  TempDir dir;
  dir.write("TR0.FRD", FrdBytes(straightTrack(6)));  // 0, 10, ..., 50 m
  auto forward = LoadTrackCourse(dir.path(), false);
  auto reverse = LoadTrackCourse(dir.path(), true);
  ASSERT_TRUE(forward && reverse);
  struct Case {
    double base, travelled;
    int forward, reverse;
  };
  // Forward looks at base + travelled and reverse at base − travelled. The nearest point wins, a
  // halfway distance goes to the higher segment (5 m gives 1), and the result stays at 0 or 5
  // beyond the ends.
  const Case cases[] = {
      {0, 0, 0, 0},   {0, 4.9, 0, 0},  {0, 5, 1, 0},    {0, 14, 1, 0},    {20, 5, 3, 2},
      {20, 4, 2, 2},  {50, 0, 5, 5},   {50, 3, 5, 5},   {0, 1000, 5, 0},  {20, -25, 0, 5},
      {40, 15, 5, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forward->segmentAt(c.base, c.travelled), c.forward) << c.base << " + " << c.travelled;
    EXPECT_EQ(reverse->segmentAt(c.base, c.travelled), c.reverse) << c.base << " - " << c.travelled;
  }
}

TEST(SimulationTrackCourse, TrackFileMatchesNamesIgnoringCaseInListingOrder) {
  TempDir dir;
  // A folder b, and two files whose names differ only in case.
  dir.write("b/x", "");
  dir.write("sprint.ini", "");
  dir.write("SPRINT.INI", "");
  auto found = trackFile(dir.path(), {"Sprint.ini"});
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.path("SPRINT.INI"));  // "S" sorts before "s"
  // Names are tried in order: the folder b matches "B" but is skipped, so the next name decides.
  EXPECT_EQ(trackFile(dir.path(), {"B", "sprint.INI"}).value(), dir.path("SPRINT.INI"));  // folder b skipped
  auto listed = trackFile(dir.path("nothere"), {"x"});
  ASSERT_FALSE(listed);
  // A folder that does not exist gives the open error of the listing.
  EXPECT_EQ(listed.error().message(), "open " + dir.path("nothere") + ": no such file or directory");
}

}  // namespace
}  // namespace kelmor::simulation
