/*
 * Tests running a simulated acceleration test on a road course loaded from a scratch folder.
 * TrackFolder writes a minimal FRD road, and optionally SPD or Sprint side files, into a temporary
 * directory. LoadTrackCourse reads that folder, and ExecuteOnCourse runs the car on the loaded
 * course. The course has to agree with the Conditions: the folder in TrackFRD, the direction, a
 * surface material present on the road, and a Sprint route if a start offset is set. Execute does
 * the loading itself from the conditions, and the tests check that it gives the same runs and the
 * same errors.
 */
#include "simulation/execute.h"

#include "run_cars.h"
#include "support/frd_builder.h"
#include "support/spd_builder.h"
#include "support/sprint_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace kelmor::simulation {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// A scratch track folder, removed afterwards: a straight road of 60 points
// 10 m apart with one road quad of material 1, and the side files given.
class TrackFolder {
 public:
  // Builds the road before any test sees the folder, so every TrackFolder starts with TR0.FRD and
  // only the side files differ between tests.
  TrackFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelmor-run-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why pattern is copied into path_
    // only afterwards; with no folder no test could run, so it aborts.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    FrdFile f = FrdMinimal(segments);
    // Point i lies at z = 10·i, so the 60 points run from 0 m to 590 m along one axis.
    for (std::uint32_t i = 0; i < segments; ++i) f.vroad[i].refPt = {0, 0, 10.0f * static_cast<float>(i)};
    FrdBlock& b = f.blocks[0];
    FrdPoly poly;
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int k = 0; k < 4; ++k) {
      // Polygon corner k names block vertex k, which is pushed just below; the four corners form a
      // 10 × 10 m square at height 0.
      poly.v[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(k);
      b.verts.push_back({corners[k][0], 0, corners[k][1]});
    }
    FrdSurface s;
    // Flag 1 is the surface that onTrack selects with Material = 1; the test asking for material 5
    // expects it to be reported as absent.
    s.flags = 1;
    b.surfaces.push_back(s);
    b.polys[4].push_back(poly);
    write("TR0.FRD", FrdBytes(f));
  }
  // The error_code overload keeps a failed cleanup from throwing out of a destructor.
  ~TrackFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Copying is disabled because two copies would both remove the same folder.
  TrackFolder(const TrackFolder&) = delete;
  TrackFolder& operator=(const TrackFolder&) = delete;

  // Overwrites the named file; the course must be loaded again afterwards to see it, as the paced
  // test does after adding the SPD file.
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path() const { return path_.string(); }
  std::string frd() const { return (path_ / "TR0.FRD").string(); }

  // Shared by the FRD and the SPD and Sprint side files, so their segment counts agree.
  static constexpr std::uint32_t segments = 60;

 private:
  fs::path path_;
};

Scenario topSpeed() { return Scenario{"top-speed", 0, 0, 0, 0, true}; }

// TrackFRD holds the folder, not the FRD file itself, and 20 s keeps each run short.
Conditions onTrack(const TrackFolder& t) {
  Conditions c;
  c.TrackFRD = t.path();
  c.Material = 1;
  c.Seconds = 20;
  return c;
}

TEST(SimulationRunOnCourse, CourseMustMatchTheConditions) {
  TrackFolder t;
  auto course = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(course) << course.error().message();
  const vehicle::Document car = testcars::txtCar();
  Strategy s;
  // Returns "(ran)" on success; on failure it also checks that the run is left empty, so no
  // partial result leaks out of a rejected set-up.
  auto errorOf = [&](const Conditions& c, const TrackCourse* k) {
    const RunResult r = ExecuteOnCourse(Context(), car, nullptr, topSpeed(), c, s, k);
    if (r.ok()) return std::string("(ran)");
    EXPECT_EQ(r.run, simulation::Run{});
    return r.status.error().message();
  };
  // Empty conditions name no track while a course is given; the next line is the reverse case, a
  // named track with no course. Both count as a mismatch.
  EXPECT_EQ(errorOf({}, &*course), "loaded road does not match the test conditions");
  EXPECT_EQ(errorOf(onTrack(t), nullptr), "loaded road does not match the test conditions");
  Conditions reverse = onTrack(t);
  reverse.TrackReverse = true;
  // The course was loaded forward (false), so asking for the reverse direction does not match it.
  EXPECT_EQ(errorOf(reverse, &*course), "loaded road does not match the test conditions");
  Conditions gravel = onTrack(t);
  gravel.Material = 5;
  EXPECT_EQ(errorOf(gravel, &*course), "surface 5 is not present on this track");
  Conditions offset = onTrack(t);
  offset.SprintStartOffset = 10;
  // The folder has no Sprint.route, so any start offset is refused.
  EXPECT_EQ(errorOf(offset, &*course), "a Sprint start offset requires a Sprint track");
  EXPECT_EQ(errorOf(onTrack(t), &*course), "(ran)");

  // Execute loads the course itself, and fails as the loader does.
  Conditions missing = onTrack(t);
  // A folder that does not exist makes the load inside Execute fail, and the run fails with it.
  missing.TrackFRD = t.path() + "/nothing";
  EXPECT_FALSE(Execute(Context(), car, nullptr, topSpeed(), missing, s).ok());
}

TEST(SimulationRunOnCourse, ResolvedConditionsRunAsTheGivenOnes) {
  // The overload on resolved conditions makes the same course checks and
  // the same run.
  TrackFolder t;
  auto course = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(course) << course.error().message();
  const vehicle::Document car = testcars::txtCar();
  Strategy s;
  Conditions reverse = onTrack(t);
  reverse.TrackReverse = true;
  Conditions gravel = onTrack(t);
  gravel.Material = 5;
  Conditions offset = onTrack(t);
  offset.SprintStartOffset = 10;
  // Four conditions, each with the course and without it, give eight cases; half of them fail, so
  // the error messages must match as well as the runs.
  for (const Conditions& c : {onTrack(t), reverse, gravel, offset}) {
    // The casts give the initializer list one element type.
    for (const TrackCourse* k : {static_cast<const TrackCourse*>(&*course), static_cast<const TrackCourse*>(nullptr)}) {
      const Result<ResolvedConditions> resolved = ResolveConditions(car, nullptr, topSpeed(), c, s);
      ASSERT_TRUE(resolved) << resolved.error().message();
      const RunResult given = ExecuteOnCourse(Context(), car, nullptr, topSpeed(), c, s, k);
      const RunResult fromResolved = ExecuteOnCourse(Context(), car, nullptr, *resolved, k);
      EXPECT_EQ(fromResolved.ok(), given.ok());
      if (!given.ok()) {
        EXPECT_EQ(fromResolved.status.error().message(), given.status.error().message());
      }
      EXPECT_EQ(fromResolved.run, given.run);
    }
  }
}

TEST(SimulationRunOnCourse, PlayerDrivesTheIdealStraight) {
  TrackFolder t;
  auto course = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(course);
  const vehicle::Document car = testcars::txtCar();
  Strategy s;
  s.Mode = "redline";
  Conditions c = onTrack(t);
  const RunResult on = ExecuteOnCourse(Context(), car, nullptr, topSpeed(), c, s, &*course);
  ASSERT_TRUE(on.ok()) << on.status.error().message();
  // With no track named and no course, the run is on an ideal straight; a flat road with the same
  // surface must produce the identical series.
  Conditions ideal;
  ideal.Material = 1;
  ideal.Seconds = 20;
  const RunResult off = ExecuteOnCourse(Context(), car, nullptr, topSpeed(), ideal, s, nullptr);
  ASSERT_TRUE(off.ok());
  EXPECT_EQ(on.run.Series, off.run.Series);
  EXPECT_EQ(on.run.Diagnostics.front(), "FRD course: " + course->Path() + "; selected surface 1; test grade 0%");

  // Execute with the track in the conditions gives the same run.
  const RunResult loaded = Execute(Context(), car, nullptr, topSpeed(), c, s);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.run, on.run);

  // The grade in its shortest form that reads back, never cut to six digits.
  for (auto [grade, text] : {std::pair{2.5, "2.5"}, {-1.2345678, "-1.2345678"}, {0.00001, "1e-05"}}) {
    c.GradePercent = grade;
    const RunResult graded = ExecuteOnCourse(Context(), car, nullptr, topSpeed(), c, s, &*course);
    ASSERT_TRUE(graded.ok());
    EXPECT_EQ(graded.run.Diagnostics.front(),
              "FRD course: " + course->Path() + "; selected surface 1; test grade " + text + "%");
  }
}

// The computer driver's speed on a course comes from its SPD pace, or from a fixed 64 m/s fallback
// without one.
TEST(SimulationRunOnCourse, TrackPacedComputerDrivers) {
  TrackFolder t;
  const carp::Document chassis = testcars::carpText();
  Strategy s;
  s.Mode = "ai";
  s.Difficulty = 3;
  s.AIProfile = 17;  // an expert of aggression 5

  // Without a speed file the native 64 m/s pace.
  auto plain = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(plain);
  RunResult r = ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, topSpeed(), onTrack(t), s, &*plain);
  ASSERT_TRUE(r.ok()) << r.status.error().message();
  EXPECT_EQ(r.run.Diagnostics[1], "No directional SPD file; using native 64 m/s pace fallback");

  // With one, the pace of the segment the car is on: 20 m/s for the first
  // 200 m, then 35 m/s.
  std::vector<std::uint8_t> speeds(SpdSpeedByteCount(TrackFolder::segments), 35);
  // The 150 m and 300 m cut-offs below keep clear of the 200 m change of pace.
  for (int i = 0; i < 10; ++i) speeds[static_cast<std::size_t>(i)] = 20;
  t.write("SPDFA.BIN", SpdMinimal(TrackFolder::segments, speeds));
  auto paced = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(paced);
  // The ZRK car needs its CARP chassis; the TXT car runs without one.
  for (bool zrk : {false, true}) {
    r = zrk ? ExecuteOnCourse(Context(), testcars::zrkCar(), &chassis, topSpeed(), onTrack(t), s, &*paced)
            : ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, topSpeed(), onTrack(t), s, &*paced);
    ASSERT_TRUE(r.ok()) << r.status.error().message();
    EXPECT_NE(std::find(r.run.Diagnostics.begin(), r.run.Diagnostics.end(),
                        "AI pace sampled from the directional SPD file"),
              r.run.Diagnostics.end())
        << zrk;
    double fastestEarly = 0, fastestLate = 0;
    for (const Point& p : r.run.Series) {
      if (p.Meters < 150) fastestEarly = std::max(fastestEarly, p.KMH);
      if (p.Meters > 300) fastestLate = std::max(fastestLate, p.KMH);
    }
    // Early speed must stay under 20·3.6·1.06 = 76.32 km/h. Late speed must fall between 108 and
    // 35·3.6·1.06 = 133.56 km/h.
    EXPECT_LT(fastestEarly, 20 * 3.6 * 1.06) << zrk;
    EXPECT_GT(fastestLate, 30 * 3.6) << zrk;
    EXPECT_LT(fastestLate, 35 * 3.6 * 1.06) << zrk;
    EXPECT_TRUE(r.run.ShiftRPM.empty()) << zrk;  // a paced driver does not search its shift points
  }

  // With the override the straight's pace counts instead.
  Conditions overridden = onTrack(t);
  overridden.TrackSPDOverride = true;
  // With TrackSPDOverride set, AIStraightSPD replaces the SPD file's pace, so the peak stays under
  // 25·3.6·1.06 = 95.4 km/h.
  overridden.AIStraightSPD = 25;
  r = ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, topSpeed(), overridden, s, &*paced);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.run.Diagnostics[1], "AI track pace: SPD 25 m/s before difficulty, driver, surface and weather adjustments");
  EXPECT_LT(r.run.PeakKMH, 25 * 3.6 * 1.06);
}

TEST(SimulationRunOnCourse, SprintStart) {
  TrackFolder t;
  // Adding a Sprint route is what makes a start offset legal on this road.
  t.write("Sprint.route", SprintRouteBytes({"SPR1", TrackFolder::segments, 3, 50}));
  auto course = LoadTrackCourse(t.path(), false);
  ASSERT_TRUE(course) << course.error().message();
  Conditions c = onTrack(t);
  c.SprintStartOffset = 12.5;
  Strategy s;
  s.Mode = "ai";
  RunResult r = ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, topSpeed(), c, s, &*course);
  ASSERT_TRUE(r.ok()) << r.status.error().message();
  // The offset is reported with a sign and three decimals.
  EXPECT_EQ(r.run.Diagnostics[1], "Sprint start offset: +12.500 m from the authored line");
  // 1000 m is past the last road point at 590 m, so the start line cannot be placed.
  c.SprintStartOffset = 1000;
  r = ExecuteOnCourse(Context(), testcars::txtCar(), nullptr, topSpeed(), c, s, &*course);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status.error().message(), "Sprint start line is outside the track");
}

}  // namespace
}  // namespace kelmor::simulation
