/*
 * Tests benchmark::Run, which takes a cancellation Context, a cache directory, a Job and a
 * simulator, and returns a Record. The Record holds the job as resolved, the run, the cache key
 * and whether the run came from the cache. A counting StandIn simulator shows when simulation
 * happens, and GameTree provides a scratch directory. The tests cover these cases: cancellation
 * before any work, failed checks becoming error records, simulator errors that keep the partial
 * run, hashes refreshed from the bytes actually used, reuse and replacement of stored entries
 * named by a 64-character key, and the exact set of inputs that change that key. Where "" is
 * passed as the cache path, nothing is stored.
 */
#include "benchmark/run.h"

#include "benchmark/cache.h"
#include "benchmark/fixtures.h"
#include "benchmark/prepare.h"
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "support/zrk_builder.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace kelmor::benchmark {
namespace {

using testing::jobOf;
using testing::looseCarp;
using testing::okRun;
using testing::StandIn;
using testsupport::GameTree;

// CARP text written beside a ZRK file in the hash test, so the chassis hash can be checked against
// it.
const std::string carp = testsupport::CarpCar().text();

// An already cancelled context makes Run return at once. The simulator is never called, no key is
// computed and the cache directory is never created. The header fields Schema, Model, StepHz and
// When are still filled in.
TEST(BenchmarkRun, ACancelledContextEndsTheJobBeforeAnythingElse) {
  GameTree tree;
  StandIn standIn;
  Context ctx;
  ctx.cancel();
  const Time before = Time::now();
  const Job job = jobOf(Prepare(looseCarp(tree), {}));
  const Record r = benchmark::Run(ctx, tree.path("cache"), job, standIn.simulator());
  EXPECT_EQ(r.Run.Status, "cancelled");
  EXPECT_EQ(r.Run.Diagnostics, std::vector<std::string>{"context canceled"});
  EXPECT_EQ(r.CacheKey, "");
  EXPECT_EQ(r.Schema, 1);
  EXPECT_EQ(r.Model, ModelIdentifier);
  EXPECT_EQ(r.StepHz, 32);
  EXPECT_GE(r.When, before);
  EXPECT_LE(r.When, Time::now());
  EXPECT_EQ(r.Job.Test, job.Test);
  EXPECT_EQ(standIn.calls(), 0);
  EXPECT_FALSE(tree.exists("cache"));
}

TEST(BenchmarkRun, FailedStepsEndInTheRecord) {
  GameTree tree;
  StandIn standIn;
  const Input good = Prepare(looseCarp(tree), {});
  // Each case bends one part of a valid job. An empty diagnostic means only the count of one
  // message is checked.
  struct Case {
    const char* name;
    std::function<void(Job&)> bend;
    std::string diagnostic;
  } cases[] = {
      {"document that does not parse", [](Job& j) { j.Input.Row.Kind = vehicle::Kind::ZRK; }, ""},
      {"row with no kind", [](Job& j) { j.Input.Row.Kind = vehicle::Kind::None; }, "unknown format \"\""},
      {"invalid test", [](Job& j) { j.Test.FromKMH = 150; }, "invalid speed gates"},
      {"invalid conditions", [](Job& j) { j.Input.Conditions.GradePercent = 80; },
       "road grade must be between -70% and +70%"},
      {"invalid strategy", [](Job& j) { j.Strategy.Mode = "warp"; }, "unknown strategy \"warp\""},
      {"track that cannot be loaded", [&](Job& j) { j.Input.Conditions.TrackFRD = tree.path("none/TR0.FRD"); },
       "stat " + tree.path("none/TR0.FRD") + ": no such file or directory"},
  };
  for (const Case& c : cases) {
    Job job = jobOf(good);
    c.bend(job);
    const Record r = benchmark::Run(Context(), "", job, standIn.simulator());
    EXPECT_EQ(r.Run.Status, "error") << c.name;
    ASSERT_EQ(r.Run.Diagnostics.size(), 1u) << c.name;
    if (!c.diagnostic.empty()) {
      EXPECT_EQ(r.Run.Diagnostics[0], c.diagnostic) << c.name;
    }
  }
  // No case reached the simulator, so every check runs before simulation.
  EXPECT_EQ(standIn.calls(), 0);

  // A job that fails its checks still shows the conditions it was checked
  // under, defaults filled in.
  Job steep = jobOf(good);
  // The grade of 80 fails the ±70 check while Seconds 0 still resolves to 90. Defaults are filled
  // before validation, and the record shows the filled value.
  steep.Input.Conditions.GradePercent = 80;
  steep.Input.Conditions.Seconds = 0;
  const Record r = benchmark::Run(Context(), "", steep, standIn.simulator());
  EXPECT_EQ(r.Run.Diagnostics, std::vector<std::string>{"road grade must be between -70% and +70%"});
  EXPECT_EQ(r.Job.Input.Conditions.Seconds, 90);
}

TEST(BenchmarkRun, ASimulationErrorKeepsTheRunSoFar) {
  GameTree tree;
  Context ctx;
  // The StandIn returns an "unreached" partial run with a diagnostic and an error. For the test ID
  // "cancel" it cancels the shared ctx during the call and returns the context's error.
  StandIn standIn([&](const Context& c, const simulation::Scenario& test, const simulation::TrackCourse*) {
    simulation::Run partial = okRun(1);
    partial.Status = "unreached";
    partial.Value.reset();
    partial.Diagnostics = {"set up"};
    if (test.ID == "cancel") {
      ctx.cancel();
      return simulation::RunResult{partial, c.err()};
    }
    return simulation::RunResult{partial, fail("non-finite or out-of-range speed at tick 7")};
  });
  const Input in = Prepare(looseCarp(tree), {});

  Record r = benchmark::Run(ctx, tree.path("cache"), jobOf(in), standIn.simulator());
  EXPECT_EQ(r.Run.Status, "error");
  // Run keeps the partial run's diagnostics and appends the error. It sets the status to "error"
  // whatever status the simulator reported, and it keeps the series.
  EXPECT_EQ(r.Run.Diagnostics, (std::vector<std::string>{"set up", "non-finite or out-of-range speed at tick 7"}));
  EXPECT_EQ(r.Run.Series.size(), 2u);
  // A key is computed before simulating, so a failed run still carries one, yet nothing is
  // written.
  EXPECT_EQ(r.CacheKey.size(), 64u);
  EXPECT_FALSE(tree.exists("cache")) << "a failed run is not stored";

  // The same ctx is reused. It was not cancelled by the first call, and is cancelled only inside
  // this one, so the status becomes "cancelled" and "context canceled" follows the partial
  // diagnostics.
  r = benchmark::Run(ctx, tree.path("cache"), jobOf(in, "cancel"), standIn.simulator());
  EXPECT_EQ(r.Run.Status, "cancelled");
  EXPECT_EQ(r.Run.Diagnostics, (std::vector<std::string>{"set up", "context canceled"}));
}

// The row is a ZRK file with carp.txt beside it. Stale row and chassis hashes must be replaced by
// hashes of the bytes Run used.
TEST(BenchmarkRun, RecordCarriesTheRefreshedHashesAndConditionsUsed) {
  GameTree tree;
  StandIn standIn;
  tree.file("cars/z/carp.txt", carp);
  const library::Row row = testing::rowOf(tree.file("cars/z/carp.zrk", testsupport::ValidZrk().text()));
  Job job = jobOf(Prepare(row, {}));
  job.Test.Hill = true;
  job.Input.Row.Hash = "stale";
  job.Input.ChassisHash = "stale";
  job.Input.Conditions.Seconds = 0;

  const Record r = benchmark::Run(Context(), "", job, standIn.simulator());
  ASSERT_EQ(r.Run.Status, "ok") << r.Run.Diagnostics.back();
  EXPECT_EQ(r.Job.Input.Row.Hash, vehicle::Hash(job.Input.Raw));
  EXPECT_EQ(r.Job.Input.ChassisHash, vehicle::Hash(carp));
  EXPECT_EQ(r.Job.Input.Conditions.Seconds, 90);
  // For a hill test Run fills in the grade; here it resolves to 8.
  EXPECT_EQ(r.Job.Input.Conditions.GradePercent, 8) << "a hill test's grade, resolved for the job's test";
  // The default StandIn returns okRun(4), as this equality shows.
  EXPECT_EQ(r.Run, okRun(4));
  EXPECT_FALSE(r.Cached);
  EXPECT_FALSE(r.buildRevision.empty());
}

// The first run writes cache/<key>.json. The second run with an identical job is a hit and returns
// the same run without calling the simulator.
TEST(BenchmarkRun, TheSecondRunComesFromTheCache) {
  GameTree tree;
  StandIn standIn;
  const std::string cache = tree.path("cache");
  const Job job = jobOf(Prepare(looseCarp(tree), {}));

  const Record first = benchmark::Run(Context(), cache, job, standIn.simulator());
  ASSERT_EQ(first.Run.Status, "ok");
  EXPECT_FALSE(first.Cached);
  EXPECT_TRUE(tree.exists("cache/" + first.CacheKey + ".json"));

  const Record second = benchmark::Run(Context(), cache, job, standIn.simulator());
  EXPECT_TRUE(second.Cached);
  EXPECT_EQ(second.CacheKey, first.CacheKey);
  EXPECT_EQ(second.Run, first.Run);
  EXPECT_EQ(standIn.calls(), 1) << "a hit simulates nothing";

  // The entry of another model or another build is simulated again and replaced.
  const std::string entry = "cache/" + first.CacheKey + ".json";
  const std::string text = tree.read(entry).value();
  const std::string revision = first.buildRevision;
  // Each row edits the stored entry in one way: another model identifier, another build revision
  // or an empty revision. Any of these makes the entry stale, so Run simulates again and
  // overwrites the entry, removing the edited text.
  for (auto [what, from, to] : {std::tuple<const char*, std::string, std::string>{
                                    "model", std::string(ModelIdentifier), "straight-stand/64"},
                                {"build revision", "\"" + revision + "\"", "\"other\""},
                                {"build revision", "\"" + revision + "\"", "\"\""}}) {
    std::string stale = text;
    const auto at = stale.find(from);
    // Guards against a silent no-op when the entry lacks the text to swap.
    ASSERT_NE(at, std::string::npos) << what;
    stale.replace(at, from.size(), to);
    tree.file(entry, stale);
    const int before = standIn.calls();
    const Record again = benchmark::Run(Context(), cache, job, standIn.simulator());
    EXPECT_FALSE(again.Cached) << what;
    EXPECT_EQ(standIn.calls(), before + 1) << what;
    EXPECT_EQ(tree.read(entry).value().find(to), std::string::npos) << what << " replaced";
  }
}

TEST(BenchmarkRun, AnOkEntryWithoutAValueIsSimulatedAgain) {
  GameTree tree;
  StandIn standIn;
  const std::string cache = tree.path("cache");
  const Job job = jobOf(Prepare(looseCarp(tree), {}));
  const Record first = benchmark::Run(Context(), cache, job, standIn.simulator());
  simulation::Run noValue = first.Run;
  noValue.Value.reset();
  // The key and revision are those of the first run, so the only thing wrong with the entry is its
  // missing value.
  ASSERT_TRUE(Cache{cache}.put(first.CacheKey, noValue, first.buildRevision));

  const Record second = benchmark::Run(Context(), cache, job, standIn.simulator());
  // A stored "ok" run with no value counts as a miss, and the simulator is called a second time.
  EXPECT_FALSE(second.Cached);
  EXPECT_EQ(standIn.calls(), 2);
  EXPECT_TRUE(second.Run.Value);
}

TEST(BenchmarkRun, AnUnwritableCacheLeavesTheResultWithADiagnostic) {
  GameTree tree;
  StandIn standIn;
  // "plain" is a regular file, so creating the cache directory under it fails.
  tree.file("plain", "x");
  const Record r = benchmark::Run(Context(), tree.path("plain/cache"), jobOf(Prepare(looseCarp(tree), {})), standIn.simulator());
  // The run's outcome stands despite the failed write. The cache error becomes the last
  // diagnostic, prefixed "cache: ", and Failed stays false because the status is still "ok".
  EXPECT_EQ(r.Run.Status, "ok");
  EXPECT_EQ(r.Run.Value, 4);
  ASSERT_FALSE(r.Run.Diagnostics.empty());
  EXPECT_EQ(r.Run.Diagnostics.back(), "cache: mkdir " + tree.path("plain") + ": not a directory");
  EXPECT_FALSE(Failed(r));
}

// Which inputs make another cache key. Keys are taken from full runs, so
// the table also covers what Run does to the job before hashing.
TEST(BenchmarkRun, CacheKeyChangesWithEveryInputOfTheResultAndNothingElse) {
  GameTree tree;
  StandIn standIn;
  const library::Row row = looseCarp(tree);
  const Job base = jobOf(Prepare(row, {}));
  // Each key comes from a full uncached run that must succeed, so a key from a failed run would
  // show up as a test failure.
  auto keyOf = [&](const Job& job) {
    const Record r = benchmark::Run(Context(), "", job, standIn.simulator());
    EXPECT_EQ(r.Run.Status, "ok") << (r.Run.Diagnostics.empty() ? "" : r.Run.Diagnostics.back());
    return r.CacheKey;
  };
  const std::string baseKey = keyOf(base);
  ASSERT_EQ(baseKey.size(), 64u);

  std::string edited = base.Input.Raw;
  edited[edited.find("2.55") + 3] = '6';  // one byte: a wheelbase of 2.56 m

  // For cases that change the key, the new key must also differ from every key seen before. The
  // false cases show that card, car name, class and a stale hash stay out of the key. The last
  // false case shows that cleared conditions resolve to the same values as the base job.
  struct Case {
    const char* name;
    std::function<void(Job&)> change;
    bool changesKey;
  } cases[] = {
      {"grade", [](Job& j) { j.Input.Conditions.GradePercent = 3; }, true},
      {"time limit", [](Job& j) { j.Input.Conditions.Seconds = 60; }, true},
      {"engine damage", [](Job& j) { j.Input.Conditions.EngineDamage = true; }, true},
      {"material", [](Job& j) { j.Input.Conditions.Material = 5; }, true},
      {"weather", [](Job& j) { j.Input.Conditions.Weather = 1; }, true},
      {"AI straight SPD", [](Job& j) { j.Input.Conditions.AIStraightSPD = 100; }, true},
      {"launch RPM", [](Job& j) { j.Input.Conditions.LaunchRPM = 3000; }, true},
      {"AI launch override", [](Job& j) { j.Input.Conditions.AILaunchOverride = true; }, true},
      {"grid setback", [](Job& j) { j.Input.Conditions.GridCenterMeters = 4; }, true},
      {"track SPD override", [](Job& j) { j.Input.Conditions.TrackSPDOverride = true; }, true},
      {"half size", [](Job& j) { j.Input.Conditions.HalfSize[1] = 0.56f; }, true},
      {"model serial", [](Job& j) { j.Input.Conditions.ModelSerial = 8; }, true},
      {"top-speed cap", [](Job& j) { j.Input.Conditions.PreserveTopSpeedCap = true; }, true},
      {"test", [](Job& j) { j.Test.ToKMH = 120; }, true},
      {"test name", [](Job& j) { j.Test.ID = "to-100"; }, true},
      {"strategy mode", [](Job& j) { j.Strategy.Mode = "auto"; }, true},
      {"AI seed", [](Job& j) { j.Strategy = {"ai", 0, 0, 1, 3, 1, {}}; }, true},
      {"shift schedule text",
       [](Job& j) { j.Strategy = {"manual-preset", 0, 0, 0, 0, 0, simulation::ShiftSchedule("6500  7000")}; }, true},
      {"one document byte", [&](Job& j) { j.Input.Raw = edited; }, true},
      {"comparison card", [](Job& j) { j.Card = 4; }, false},
      {"car name and class", [](Job& j) { j.Input.Row.Car = "Other"; j.Input.Row.Class = "B"; }, false},
      {"stale row hash", [](Job& j) { j.Input.Row.Hash = "stale"; }, false},
      {"defaults left for Resolve to fill", [](Job& j) { j.Input.Conditions = {}; }, false},
  };
  // Seeded with the base key, so every changing case needs a key distinct from the base and from
  // all earlier changing cases.
  std::vector<std::string> seen{baseKey};
  for (const Case& c : cases) {
    Job job = base;
    c.change(job);
    const std::string key = keyOf(job);
    EXPECT_EQ(key != baseKey, c.changesKey) << c.name;
    if (c.changesKey) {
      EXPECT_EQ(std::find(seen.begin(), seen.end(), key), seen.end()) << c.name << " gives a key of its own";
      seen.push_back(key);
    }
  }
  // Two schedules with the same thresholds but another text differ too.
  Job a = base, b = base;
  a.Strategy = {"manual-preset", 0, 0, 0, 0, 0, simulation::ShiftSchedule("6500 7000")};
  b.Strategy = {"manual-preset", 0, 0, 0, 0, 0, simulation::ShiftSchedule("6500 7000 ")};
  // The trailing space is the only difference, so the schedule's text feeds the key, not just its
  // parsed thresholds.
  EXPECT_NE(keyOf(a), keyOf(b));
  // Another seed of the same driver.
  a.Strategy = {"ai", 0, 0, 1, 3, 1, {}};
  b.Strategy = {"ai", 0, 0, 1, 3, 2, {}};
  EXPECT_NE(keyOf(a), keyOf(b));
  // The time of the run is not part of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(keyOf(base), baseKey);
}

TEST(BenchmarkRun, ATrackJobRecordsTheCourseFileAndHash) {
  GameTree tree;
  const simulation::TrackCourse* seen = nullptr;
  StandIn standIn([&](const Context&, const simulation::Scenario&, const simulation::TrackCourse* course) {
    seen = course;
    return simulation::RunResult{okRun(5), {}};
  });
  const std::string folder = testing::writeTrack(tree, "tracks/t1");
  Job job = jobOf(Prepare(looseCarp(tree), {}));
  job.Input.Conditions.TrackFRD = folder;
  job.Input.Conditions.TrackHash = "given";
  const Record r = benchmark::Run(Context(), "", job, standIn.simulator());
  ASSERT_EQ(r.Run.Status, "ok") << r.Run.Diagnostics.back();
  ASSERT_NE(seen, nullptr);
  const auto course = simulation::LoadTrackCourse(folder, false);
  ASSERT_TRUE(course);
  // Run records the resolved file inside the folder, and it replaces the given hash with the
  // loaded course's own hash.
  EXPECT_EQ(r.Job.Input.Conditions.TrackFRD, folder + "/TR0.FRD");
  EXPECT_EQ(r.Job.Input.Conditions.TrackHash, course->Hash());

  // The hash given with the job does not matter, the course's does.
  job.Input.Conditions.TrackHash = "";
  // With the given hash blanked the key is unchanged, while reversing the track changes it.
  EXPECT_EQ(benchmark::Run(Context(), "", job, standIn.simulator()).CacheKey, r.CacheKey);
  job.Input.Conditions.TrackReverse = true;
  EXPECT_NE(benchmark::Run(Context(), "", job, standIn.simulator()).CacheKey, r.CacheKey);
}

// The real straight-line run behind the job, without a stand-in.
TEST(BenchmarkRun, RealRunIsStoredAndTakenFromTheCache) {
  GameTree tree;
  const std::string cache = tree.path("cache");
  const Job job = jobOf(Prepare(looseCarp(tree), {}));

  // With no simulator argument the real straight-line simulation runs. The time bounds are
  // deliberately loose, and the series must end at the 100 km/h gate.
  const Record first = benchmark::Run(Context(), cache, job);
  ASSERT_EQ(first.Run.Status, "ok") << first.Run.Diagnostics.back();
  ASSERT_TRUE(first.Run.Value);
  EXPECT_GT(*first.Run.Value, 2);
  EXPECT_LT(*first.Run.Value, 20);
  EXPECT_EQ(first.Run.Unit, "s");
  EXPECT_EQ(first.Run.Series.back().KMH, 100);
  EXPECT_FALSE(first.Cached);

  const Record second = benchmark::Run(Context(), cache, job);
  EXPECT_TRUE(second.Cached);
  EXPECT_EQ(second.Run, first.Run) << "the stored run reads back exactly";

  // An uncached rerun equal to the first shows that the simulation is deterministic, apart from
  // its read-back from the cache.
  const Record again = benchmark::Run(Context(), "", job);
  EXPECT_FALSE(again.Cached);
  EXPECT_EQ(again.Run, first.Run) << "runs are deterministic";
}

}  // namespace
}  // namespace kelmor::benchmark
