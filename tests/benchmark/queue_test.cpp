#include "benchmark/queue.h"

#include "benchmark/fixtures.h"
#include "benchmark/prepare.h"
#include "benchmark/queue_internal.h"
#include "benchmark/run.h"
#include "support/game_tree_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace kelmor::benchmark {
namespace {

using testing::eventually;
using testing::Gate;
using testing::okRun;
using testing::StandIn;
using testsupport::GameTree;

// The index a job carries in its test's name ("job-7").
int indexOf(const simulation::Scenario& test) { return std::stoi(test.ID.substr(4)); }

std::vector<Job> jobsOn(const Input& input, int count) {
  std::vector<Job> jobs;
  for (int i = 0; i < count; ++i) jobs.push_back(testing::jobOf(input, "job-" + std::to_string(i)));
  return jobs;
}

// Jobs that wait at the gate and answer their index; a cancelled job ends
// with the context's error and the run so far.
StandIn::Answer gated(Gate& gate) {
  return [&gate](const Context& ctx, const simulation::Scenario& test, const simulation::TrackCourse*) {
    if (!gate.pass(ctx)) {
      simulation::Run partial = okRun(0);
      partial.Status = "unreached";
      partial.Value.reset();
      return simulation::RunResult{partial, ctx.err()};
    }
    return simulation::RunResult{okRun(indexOf(test)), {}};
  };
}

class BenchmarkQueue : public ::testing::Test {
 protected:
  GameTree tree;
  Input input = Prepare(testing::looseCarp(tree), {});
};

TEST(BenchmarkQueueWorkers, CountIsClamped) {
  struct Case {
    int requested;
    std::size_t jobs, want;
  } cases[] = {{0, 10, 1}, {-3, 10, 1}, {1, 10, 1}, {8, 10, 8}, {64, 100, 64}, {100, 100, 64},
               {8, 3, 3},  {100, 1, 1}, {4, 0, 0},  {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(detail::workerCount(c.requested, c.jobs), c.want) << c.requested << " for " << c.jobs << " jobs";
}

TEST_F(BenchmarkQueue, ZeroJobsFinishAtOnce) {
  Queue q = Start(Context(), {}, 8, "");
  EXPECT_TRUE(eventually([&] { return q.Done().closed(); }));
  EXPECT_TRUE(q.Results().empty());
  EXPECT_EQ(q.Progress().Total, 0u);
}

TEST_F(BenchmarkQueue, NoMoreThanSixtyFourJobsRunAtOnce) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 100), 100, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 64; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(gate.entered(), 64);
  EXPECT_EQ(q.Progress().Active.size(), 64u);
  gate.open();
  const std::vector<Record> records = q.Results();
  ASSERT_EQ(records.size(), 100u);
  for (const Record& r : records) EXPECT_EQ(r.Run.Status, "ok");
}

TEST_F(BenchmarkQueue, ZeroWorkersRunOneJobAtATime) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 4), 0, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(gate.entered(), 1);
  gate.open();
  EXPECT_EQ(q.Results().size(), 4u);
  EXPECT_EQ(standIn.calls(), 4);
}

TEST_F(BenchmarkQueue, ThreeJobsWithEightWorkersAllRunTogether) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 3), 8, "", standIn.simulator());
  EXPECT_TRUE(eventually([&] { return gate.waiting() == 3; }));
  EXPECT_EQ(q.Progress().Active.size(), 3u);
  gate.open();
  EXPECT_EQ(q.Results().size(), 3u);
}

TEST_F(BenchmarkQueue, ResultsAreInJobOrderWhateverOrderTheyEndIn) {
  // Later jobs end sooner.
  StandIn standIn([](const Context&, const simulation::Scenario& test, const simulation::TrackCourse*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * (12 - indexOf(test))));
    return simulation::RunResult{okRun(indexOf(test)), {}};
  });
  Queue q = Start(Context(), jobsOn(input, 12), 4, "", standIn.simulator());
  const std::vector<Record> records = q.Results();
  ASSERT_EQ(records.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(records[std::size_t(i)].Job.Test.ID, "job-" + std::to_string(i));
    EXPECT_EQ(records[std::size_t(i)].Run.Value, i);
  }
  const Progress p = q.Progress();
  EXPECT_EQ(p.Total, 12u);
  EXPECT_EQ(p.Done, 12u);
  EXPECT_EQ(p.Errors, 0u);
  EXPECT_TRUE(p.Active.empty());
}

TEST_F(BenchmarkQueue, PauseHoldsNewJobsUntilResume) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 6), 2, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 2; }));

  q.Resume();  // without a pause: nothing changes
  EXPECT_FALSE(q.Progress().Paused);

  q.Pause();
  Progress p = q.Progress();
  EXPECT_TRUE(p.Paused);
  EXPECT_EQ(p.Active.size(), 2u);
  std::set<std::string> running;
  for (const Job& job : p.Active) running.insert(job.Test.ID);
  EXPECT_EQ(running, (std::set<std::string>{"job-0", "job-1"}));

  gate.open();  // the running jobs go on to their end
  ASSERT_TRUE(eventually([&] { return q.Progress().Done == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  p = q.Progress();
  EXPECT_TRUE(p.Active.empty());
  EXPECT_EQ(p.Done, 2u);
  EXPECT_EQ(gate.entered(), 2) << "no new job while paused";
  EXPECT_FALSE(q.Done().closed());

  q.Resume();
  const std::vector<Record> records = q.Results();
  for (const Record& r : records) EXPECT_EQ(r.Run.Status, "ok");
  EXPECT_EQ(standIn.calls(), 6);
  EXPECT_FALSE(q.Progress().Paused);
}

// Workers take and end jobs without a shared lock and free each job once
// its record is stored: a snapshot taken meanwhile still counts every job at
// most once, as running or as stored, and copies running jobs whole.
TEST_F(BenchmarkQueue, ProgressCountsEachJobOnceWhileJobsEnd) {
  StandIn standIn([](const Context&, const simulation::Scenario& test, const simulation::TrackCourse*) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (indexOf(test) % 3)));
    return simulation::RunResult{okRun(indexOf(test)), {}};
  });
  constexpr std::size_t total = 300;
  Queue q = Start(Context(), jobsOn(input, total), 8, "", standIn.simulator());
  std::size_t lastDone = 0;
  while (!q.Done().closed()) {
    const Progress p = q.Progress();
    std::set<std::string> running;
    for (const Job& job : p.Active) {
      ASSERT_EQ(job.Test.ID.rfind("job-", 0), 0u) << "a running job copied after it was freed";
      ASSERT_EQ(job.Input.Raw, input.Raw);
      running.insert(job.Test.ID);
    }
    ASSERT_EQ(running.size(), p.Active.size()) << "a job running twice";
    ASSERT_LE(p.Done + p.Active.size(), total);
    ASSERT_GE(p.Done, lastDone);
    lastDone = p.Done;
  }
  const Progress p = q.Progress();
  EXPECT_EQ(p.Done, total);
  EXPECT_TRUE(p.Active.empty());
  const std::vector<Record> records = q.Results();
  for (std::size_t i = 0; i < total; ++i) EXPECT_EQ(records[i].Run.Value, static_cast<double>(i)) << i;
}

TEST_F(BenchmarkQueue, EachPauseNeedsItsOwnResume) {
  // The jobs wait at the gate until both pauses are in: however late the
  // caller comes to them, no worker gets past its first job before.
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 40), 2, "", standIn.simulator());
  q.Pause();
  q.Resume();
  q.Pause();  // the workers now wait on a fresh wake channel
  gate.open();
  ASSERT_TRUE(eventually([&] { return q.Progress().Active.empty(); }));
  const std::size_t done = q.Progress().Done;
  EXPECT_LE(done, 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(q.Progress().Done, done);
  q.Resume();
  EXPECT_EQ(q.Results().size(), 40u);
  EXPECT_EQ(q.Progress().Done, 40u);
}

// Running jobs end "cancelled" with their run so far; untaken jobs get a
// stamped "cancelled" record without a cache key; nothing counts as an error.
void expectCancelled(Queue& q, std::size_t ran, std::size_t total) {
  ASSERT_TRUE(eventually([&] { return q.Done().closed(); }));
  const std::vector<Record> records = q.Results();
  ASSERT_EQ(records.size(), total);
  for (std::size_t i = 0; i < total; ++i) {
    const Record& r = records[i];
    EXPECT_EQ(r.Run.Status, "cancelled") << i;
    EXPECT_EQ(r.Job.Test.ID, "job-" + std::to_string(i));
    EXPECT_EQ(r.Model, ModelIdentifier);
    EXPECT_FALSE(r.When.isZero());
    ASSERT_FALSE(r.Run.Diagnostics.empty());
    EXPECT_EQ(r.Run.Diagnostics.back(), "context canceled");
    if (i < ran) {
      EXPECT_EQ(r.CacheKey.size(), 64u) << i;
    } else {
      EXPECT_EQ(r.CacheKey, "") << i;
      EXPECT_EQ(r.Run.Diagnostics.size(), 1u) << i;
    }
  }
  const Progress p = q.Progress();
  EXPECT_EQ(p.Done, total);
  EXPECT_EQ(p.Errors, 0u);
  EXPECT_TRUE(p.Active.empty());
}

TEST_F(BenchmarkQueue, CancelEndsRunningJobsAndMarksTheRest) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 6), 2, tree.path("cache"), standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 2; }));
  q.Cancel();
  expectCancelled(q, 2, 6);
  EXPECT_EQ(standIn.calls(), 2);
  EXPECT_FALSE(tree.exists("cache"));
}

TEST_F(BenchmarkQueue, CancellingTheCallersContextCancelsTheBatch) {
  Gate gate;
  StandIn standIn(gated(gate));
  Context caller;
  Queue q = Start(caller, jobsOn(input, 5), 3, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 3; }));
  caller.cancel();
  expectCancelled(q, 3, 5);
}

TEST_F(BenchmarkQueue, CancelWhilePausedWakesTheWorkers) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 6), 2, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 2; }));
  q.Pause();
  gate.open();
  ASSERT_TRUE(eventually([&] {
    const Progress p = q.Progress();
    return p.Done == 2 && p.Active.empty();
  }));
  q.Cancel();
  ASSERT_TRUE(eventually([&] { return q.Done().closed(); }));
  const std::vector<Record> records = q.Results();
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].Run.Status, i < 2 ? "ok" : "cancelled") << i;
  EXPECT_EQ(q.Progress().Errors, 0u);
}

TEST_F(BenchmarkQueue, ErrorsAreCounted) {
  StandIn standIn;
  std::vector<Job> jobs = jobsOn(input, 7);
  for (std::size_t i = 0; i < jobs.size(); i += 2) jobs[i].Input.Issue = "broken " + std::to_string(i);
  Queue q = Start(Context(), jobs, 3, "", standIn.simulator());
  const std::vector<Record> records = q.Results();
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].Run.Status, i % 2 == 0 ? "error" : "ok") << i;
    if (i % 2 == 0) {
      EXPECT_EQ(records[i].Run.Diagnostics, std::vector<std::string>{"broken " + std::to_string(i)});
    }
  }
  EXPECT_EQ(q.Progress().Errors, 4u);
  EXPECT_EQ(q.Progress().Done, 7u);
}

TEST_F(BenchmarkQueue, SeveralPartiesCanWaitForTheFinish) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 4), 2, "", standIn.simulator());
  std::atomic<int> woken{0};
  {
    std::vector<std::jthread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([done = q.Done(), &woken]() mutable {
        (void)done.receive();
        ++woken;
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(woken.load(), 0);
    gate.open();
  }
  EXPECT_EQ(woken.load(), 3);
  EXPECT_EQ(q.Progress().Done, 4u);
}

TEST_F(BenchmarkQueue, DroppingARunningQueueCancelsItAndWaitsForItsWorkers) {
  Gate gate;
  StandIn standIn(gated(gate));
  {
    Queue q = Start(Context(), jobsOn(input, 10), 4, "", standIn.simulator());
    ASSERT_TRUE(eventually([&] { return gate.waiting() == 4; }));
    Queue moved = std::move(q);
  }
  EXPECT_EQ(gate.waiting(), 0);
  EXPECT_EQ(standIn.calls(), 4);
}

// Every job is handed out when Pause comes: nothing is left to hold back,
// so the batch finishes as soon as the running jobs end.
TEST_F(BenchmarkQueue, PauseWhileTheLastJobsRunStillFinishes) {
  Gate gate;
  StandIn standIn(gated(gate));
  Queue q = Start(Context(), jobsOn(input, 2), 2, "", standIn.simulator());
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 2; }));
  q.Pause();
  gate.open();
  EXPECT_TRUE(eventually([&] { return q.Done().closed(); })) << "a paused batch with no job left never finishes";
  const Progress p = q.Progress();
  EXPECT_EQ(p.Done, 2u);
  EXPECT_TRUE(p.Active.empty());
}

// Results waits for Done: once it returns, the finish channel is closed.
TEST_F(BenchmarkQueue, DoneIsClosedOnceResultsReturn) {
  StandIn standIn;
  int open = 0;
  for (int round = 0; round < 2000; ++round) {
    Queue q = Start(Context(), jobsOn(input, 4), 4, "", standIn.simulator());
    const std::vector<Record> records = std::move(q).Results();
    if (!q.Done().closed()) ++open;
    ASSERT_EQ(records.size(), 4u);
  }
  EXPECT_EQ(open, 0) << "rounds where Results returned before Done was closed";
}

// Pause, Resume and Cancel from the caller while short jobs end on other
// threads: every batch ends, counts every job once and never goes back.
TEST_F(BenchmarkQueue, PauseResumeCancelRaceWithTheEnd) {
  StandIn standIn([](const Context&, const simulation::Scenario& test, const simulation::TrackCourse*) {
    return simulation::RunResult{okRun(indexOf(test)), {}};
  });
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 24);
    Queue q = Start(Context(), jobsOn(input, n), 1 + static_cast<int>(rng() % 8), "", standIn.simulator());
    std::size_t last = 0;
    for (int k = 0; k < 6; ++k) {
      switch (rng() % 4) {
        case 0: q.Pause(); break;
        case 1: q.Resume(); break;
        case 2: std::this_thread::yield(); break;
        case 3: {
          const Progress p = q.Progress();
          ASSERT_GE(p.Done, last);
          ASSERT_LE(p.Done + p.Active.size(), static_cast<std::size_t>(n));
          last = p.Done;
        }
      }
    }
    if (rng() % 5 == 0) q.Cancel();
    q.Resume();
    const std::vector<Record> records = std::move(q).Results();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(q.Progress().Done, static_cast<std::size_t>(n));
  }
}

// Dropped right after Start, while paused, and right after its results are
// moved out: the queue's state goes while threads may still be on their
// way back to the cache.
TEST_F(BenchmarkQueue, DroppedAtAnyMoment) {
  StandIn standIn;
  for (int round = 0; round < 200; ++round) {
    { Queue q = Start(Context(), jobsOn(input, 8), 8, "", standIn.simulator()); }
    {
      Queue q = Start(Context(), jobsOn(input, 8), 3, "", standIn.simulator());
      q.Pause();
    }
    {
      Queue q = Start(Context(), jobsOn(input, 8), 8, "", standIn.simulator());
      (void)std::move(q).Results();
    }
  }
}

TEST_F(BenchmarkQueue, TwelveJobsOnOneTrackLoadTheCourseOnce) {
  const std::string folder = testing::writeTrack(tree, "tracks/t1");
  std::once_flag removed;
  std::mutex mu;
  std::set<const simulation::TrackCourse*> courses;
  // Once the first job runs, the track is gone from disk: any later load would fail.
  StandIn standIn([&](const Context&, const simulation::Scenario& test, const simulation::TrackCourse* course) {
    std::call_once(removed, [&] { std::filesystem::remove_all(folder); });
    std::lock_guard lock(mu);
    courses.insert(course);
    return simulation::RunResult{okRun(indexOf(test)), {}};
  });
  Input onTrack = input;
  onTrack.Conditions.TrackFRD = folder;
  Queue q = Start(Context(), jobsOn(onTrack, 12), 4, "", standIn.simulator());
  const std::vector<Record> records = q.Results();
  for (const Record& r : records) {
    EXPECT_EQ(r.Run.Status, "ok") << r.Job.Test.ID << ": " << r.Run.Diagnostics.back();
    EXPECT_EQ(r.Job.Input.Conditions.TrackFRD, folder + "/TR0.FRD");
    EXPECT_EQ(r.Job.Input.Conditions.TrackHash, records[0].Job.Input.Conditions.TrackHash);
  }
  EXPECT_EQ(courses.size(), 1u);
  EXPECT_EQ(courses.count(nullptr), 0u);
}

TEST_F(BenchmarkQueue, ATrackThatFailsToLoadFailsEveryJobOnItWithOneLoad) {
  const std::string folder = tree.path("tracks/late");
  // The job on the ideal road makes the track; the jobs after it must not
  // try to load it again.
  StandIn standIn([&](const Context&, const simulation::Scenario& test, const simulation::TrackCourse*) {
    if (test.ID == "job-1") testing::writeTrack(tree, "tracks/late");
    return simulation::RunResult{okRun(indexOf(test)), {}};
  });
  std::vector<Job> jobs = jobsOn(input, 7);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (i == 1) continue;
    jobs[i].Input.Conditions.TrackFRD = folder;
  }
  jobs[6].Input.Conditions.TrackReverse = true;  // another direction has a loader of its own
  Queue q = Start(Context(), jobs, 1, "", standIn.simulator());
  const std::vector<Record> records = q.Results();
  const std::vector<std::string> loadError{"stat " + folder + ": no such file or directory"};
  for (std::size_t i : {0, 2, 3, 4, 5}) {
    EXPECT_EQ(records[i].Run.Status, "error") << i;
    EXPECT_EQ(records[i].Run.Diagnostics, loadError) << i;
  }
  EXPECT_EQ(records[1].Run.Status, "ok");
  EXPECT_EQ(records[6].Run.Status, "ok");
  EXPECT_EQ(q.Progress().Errors, 5u);
}

// Real runs: a batch gives the records that running each job alone gives,
// whatever the number of workers, on an ideal road and on a shared course.
TEST_F(BenchmarkQueue, RealJobsGiveTheSameRecordsOnAnyNumberOfWorkers) {
  const std::string track = testing::writeTrack(tree, "tracks/t1");
  std::vector<Job> jobs;
  for (const char* id : {"0-100", "60-120", "400m", "0-60mph"}) {
    for (const char* mode : {"auto", "redline"}) {
      for (bool onTrack : {false, true}) {
        Job job = testing::jobOf(input, id);
        for (const simulation::Scenario& s : simulation::Standard())
          if (s.ID == id) job.Test = s;
        job.Strategy.Mode = mode;
        if (onTrack) {
          job.Input.Conditions.TrackFRD = track;
          job.Input.Conditions.Material = 1;
        }
        job.Card = static_cast<int>(jobs.size() % 3);
        jobs.push_back(job);
      }
    }
  }
  // A job that fails on its input ends with the job as given, too.
  Job broken = jobs.front();
  broken.Input.Issue = "no CARP entries in CAR.VIV";
  jobs.push_back(broken);
  std::vector<Record> alone;
  for (const Job& job : jobs) alone.push_back(benchmark::Run(Context(), "", job));
  for (int workers : {1, 4}) {
    Queue q = Start(Context(), jobs, workers, "");
    const std::vector<Record> records = q.Results();
    ASSERT_EQ(records.size(), jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(records[i].Run.Status, i + 1 < jobs.size() ? "ok" : "error") << i << ": " << records[i].Run.Diagnostics.back();
      EXPECT_EQ(records[i].Run, alone[i].Run) << i << " with " << workers << " workers";
      EXPECT_EQ(records[i].CacheKey, alone[i].CacheKey) << i;
      // The job as the record carries it, texts and all.
      EXPECT_EQ(encodeJson(records[i].Job).value(), encodeJson(alone[i].Job).value()) << i;
    }
    // Moving the records out of a finished queue gives what the copy gave.
    const std::vector<Record> moved = std::move(q).Results();
    ASSERT_EQ(moved.size(), records.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(moved[i].Run, records[i].Run) << i;
      EXPECT_EQ(moved[i].Job.Input.Raw, records[i].Job.Input.Raw) << i;
    }
  }
}

}  // namespace
}  // namespace kelmor::benchmark
