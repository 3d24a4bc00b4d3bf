/*
 * Tests the benchmark result cache. Each entry is a JSON file named after its key inside the cache
 * folder and holds the build revision, the model identifier and the run. get returns the run only
 * when the revision and model match and the run's status counts as a hit. The tests write some
 * entries by hand with entryText, and check that CacheKey is the SHA-256 hex of a JSON array of
 * its inputs.
 */
#include "benchmark/cache.h"

#include "base/json_writer.h"
#include "base/sha256.h"
#include "benchmark/fixtures.h"
#include "benchmark/record.h"
#include "support/game_tree_builder.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>

namespace kelmor::benchmark {
namespace {

using testing::okRun;
using testsupport::GameTree;

// 64 characters, the length of a SHA-256 hex digest, as the key test at the end confirms.
const std::string key(64, 'c');

// A cache file written by hand, as another build or model would have left it.
std::string entryText(const std::string& revision, const std::string& model, const simulation::Run& run) {
  JsonWriter w;
  w.beginObject();
  w.field("build_revision", revision);
  w.field("model", model);
  w.field("result", run);
  w.endObject();
  // The trailing newline is part of the format; the first test compares the file put writes with
  // this text byte for byte.
  return w.finish().value() + "\n";
}

TEST(BenchmarkCache, StoresCompactEntriesAndReadsThemBackForTheSameBuild) {
  GameTree tree;
  const Cache cache{tree.path("a/b/cache")};
  simulation::Run run = okRun(4.5);
  run.Diagnostics = {"<&>"};
  ASSERT_TRUE(cache.put(key, run, "rev1"));

  EXPECT_EQ(cache.path(key), tree.path("a/b/cache/" + key + ".json"));
  EXPECT_EQ(tree.read("a/b/cache/" + key + ".json").value(), entryText("rev1", std::string(ModelIdentifier), run));
  EXPECT_NE(tree.read("a/b/cache/" + key + ".json")->find(R"(["\u003c\u0026\u003e"])"), std::string::npos);
  // Made private, parents too.
  EXPECT_EQ(tree.mode("a/b/cache"), 0700u);
  // The parent "a/b" is also 0700, so every folder created for the cache is private.
  EXPECT_EQ(tree.mode("a/b"), 0700u);

  EXPECT_EQ(cache.get(key, "rev1"), run);
  // A different revision is a miss even though the file exists.
  EXPECT_FALSE(cache.get(key, "rev2")) << "another build";
  EXPECT_FALSE(cache.get(std::string(64, 'd'), "rev1")) << "another key";

  // A later store replaces the entry.
  ASSERT_TRUE(cache.put(key, okRun(5), "rev2"));
  EXPECT_EQ(cache.get(key, "rev2"), okRun(5));
  EXPECT_FALSE(cache.get(key, "rev1"));
}

// Hits are "ok" runs with a value (0 included) and "unreached" runs without one. An "ok" run with
// no value, "error" and "cancelled" are misses.
TEST(BenchmarkCache, OnlyOkWithAValueOrUnreachedIsAHit) {
  GameTree tree;
  const Cache cache{tree.folder("cache")};
  simulation::Run noValue = okRun(1);
  noValue.Value.reset();
  simulation::Run unreached = okRun(1);
  unreached.Status = "unreached";
  unreached.Value.reset();
  simulation::Run failed = okRun(1);
  failed.Status = "error";
  simulation::Run cancelled = okRun(1);
  cancelled.Status = "cancelled";
  simulation::Run zero = okRun(0);  // a value of 0 is still a value

  struct Case {
    const char* name;
    simulation::Run run;
    bool hit;
  } cases[] = {{"ok with a value", okRun(3), true}, {"ok with value 0", zero, true}, {"ok without a value", noValue, false},
               {"unreached", unreached, true},      {"error", failed, false},         {"cancelled", cancelled, false}};
  for (const Case& c : cases) {
    // The same entry file is overwritten for each case.
    tree.file("cache/" + key + ".json", entryText("rev", std::string(ModelIdentifier), c.run));
    EXPECT_EQ(cache.get(key, "rev").has_value(), c.hit) << c.name;
  }
}

// An empty stored revision never matches, even when the build looking also has an empty revision.
// Unknown keys are ignored, but a field of the wrong type makes the whole entry a miss.
TEST(BenchmarkCache, StaleOrUnreadableEntriesAreMisses) {
  GameTree tree;
  const Cache cache{tree.folder("cache")};
  const std::string model(ModelIdentifier);
  const std::string file = "cache/" + key + ".json";
  struct Case {
    const char* name;
    std::string text;
    std::string revision;  // of the build looking
    bool hit;
  } cases[] = {
      {"same build and model", entryText("rev", model, okRun(2)), "rev", true},
      {"another model", entryText("rev", "straight-stand/64", okRun(2)), "rev", false},
      {"another build", entryText("old", model, okRun(2)), "rev", false},
      {"no build revision, even for a build without one", entryText("", model, okRun(2)), "", false},
      {"unknown keys are ignored", R"({"extra":[1],"build_revision":"rev","model":")" + model +
                                       R"(","result":{"status":"ok","value":2}})",
       "rev", true},
      {"whatever follows the entry is not looked at", entryText("rev", model, okRun(2)) + "garbage", "rev", true},
      {"not JSON", "{\"build_revision\":", "rev", false},
      {"a field of the wrong type", R"({"build_revision":"rev","model":")" + model + R"(","result":{"value":"2"}})",
       "rev", false},
  };
  for (const Case& c : cases) {
    tree.file(file, c.text);
    EXPECT_EQ(cache.get(key, c.revision).has_value(), c.hit) << c.name;
  }
  EXPECT_TRUE(::remove(tree.path(file).c_str()) == 0);
  EXPECT_FALSE(cache.get(key, "rev")) << "missing file";

  // What is not a file is a miss at once, a pipe never waited on.
  for (testsupport::StandIn kind : testsupport::AllStandIns()) {
    // PutStandIn puts each non-regular kind at the entry's path. For a pipe, a FifoRelease is
    // armed; if it has fired, the release had to unblock a get that was waiting on the pipe.
    const std::string path = testsupport::PutStandIn(tree.path(file), kind);
    std::optional<testsupport::FifoRelease> release;
    if (kind == testsupport::StandIn::Pipe) release.emplace(path);
    EXPECT_FALSE(cache.get(key, "rev")) << testsupport::StandInName(kind);
    EXPECT_FALSE(release && release->fired()) << "the pipe was waited on";
  }
}

TEST(BenchmarkCache, NothingIsStoredWithoutAFolderOrABuildRevision) {
  GameTree tree;
  // A Cache with no folder accepts a put and does nothing, and every get is a miss.
  EXPECT_TRUE(Cache{}.put(key, okRun(1), "rev"));
  EXPECT_FALSE(Cache{}.get(key, "rev"));

  const Cache cache{tree.path("cache")};
  // An empty revision also stores nothing and reports success.
  EXPECT_TRUE(cache.put(key, okRun(1), ""));
  EXPECT_FALSE(tree.exists("cache")) << "not even the folder is made";
}

TEST(BenchmarkCache, AFolderThatCannotBeMadeIsAnError) {
  GameTree tree;
  tree.file("plain", "x");
  const Cache cache{tree.path("plain/cache")};
  Status s = cache.put(key, okRun(1), "rev");
  ASSERT_FALSE(s);
  // The failure comes from making the folder, so the message names the file standing in the way.
  EXPECT_EQ(s.error().message(), "mkdir " + tree.path("plain") + ": not a directory");
}

TEST(BenchmarkCache, KeyIsTheHashOfTheEightValues) {
  simulation::Scenario test;
  test.ID = "0-100";
  test.ToKMH = 100;
  simulation::Strategy strategy;
  simulation::Conditions conditions;
  conditions.Seconds = 90;
  conditions.HalfSize = {0.9f, 0.6f, 2.1f};
  // The expected text fixes the field order and names; floats such as 0.9 appear in their shortest
  // form.
  const std::string text =
      R"x(["straight-stand/32 (optimized ZRK manual AI shifts)",32,"txt","d0c","",{"id":"0-100","to_kmh":100},)x"
      R"x({"mode":""},{"grade_percent":0,"max_seconds":90,"material":0,"weather":0,"half_size_m":[0.9,0.6,2.1],"model_serial":0}])x";
  auto k = CacheKey(ModelIdentifier, StepHz, vehicle::Kind::TXT, "d0c", "", test, strategy, conditions);
  ASSERT_TRUE(k);
  EXPECT_EQ(*k, sha256Hex(text));
  EXPECT_EQ(k->size(), 64u);
  // The step rate is part of the key.
  EXPECT_NE(CacheKey(ModelIdentifier, 64, vehicle::Kind::TXT, "d0c", "", test, strategy, conditions).value(), *k);

  // NaN cannot be written as JSON, so CacheKey fails instead of producing a key.
  conditions.GradePercent = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(CacheKey(ModelIdentifier, StepHz, vehicle::Kind::TXT, "d0c", "", test, strategy, conditions));
}

}  // namespace
}  // namespace kelmor::benchmark
