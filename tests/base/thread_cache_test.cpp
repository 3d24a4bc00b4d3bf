#include "base/thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <vector>

namespace kelmor {
namespace {

TEST(ThreadCache, DoneClosesAfterTheTaskAndItsCapturesAreGone) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  Channel<std::monostate> done = RunOnCachedThread([captured = std::move(captured)] { *captured = 7; });
  EXPECT_FALSE(done.receive().has_value());  // closed, never sent on
  EXPECT_TRUE(done.closed());
  EXPECT_TRUE(watch.expired());
}

// Tasks that can only end together: with fewer threads than tasks, or a
// task queued behind a busy thread, this would never return.
TEST(ThreadCache, EveryTaskStartsAtOnceWhateverTheOthersDo) {
  for (int round = 0; round < 3; ++round) {
    constexpr int n = 12;
    std::latch together(n);
    std::atomic<int> ran = 0;
    std::vector<Channel<std::monostate>> done;
    for (int i = 0; i < n; ++i) {
      done.push_back(RunOnCachedThread([&] {
        together.arrive_and_wait();
        ++ran;
      }));
    }
    for (auto& d : done) (void)d.receive();
    EXPECT_EQ(ran.load(), n);
  }
}

// The same handed over as one batch, while threads of an earlier batch are
// still busy and others have just gone idle: the batch must neither count a
// busy thread as free nor leave one of its tasks without a thread.
TEST(ThreadCache, ABatchStartsAllItsTasksAtOnce) {
  std::latch release(1);
  std::vector<Channel<std::monostate>> busy = RunOnCachedThreads(
      std::vector<std::function<void()>>(3, [&] { release.wait(); }));
  for (int round = 0; round < 3; ++round) {
    constexpr int n = 10;
    std::latch together(n);
    std::vector<int> order(n, -1);
    std::vector<std::function<void()>> tasks;
    for (int i = 0; i < n; ++i) {
      tasks.push_back([&, i] {
        together.arrive_and_wait();
        order[static_cast<std::size_t>(i)] = i;
      });
    }
    std::vector<Channel<std::monostate>> done = RunOnCachedThreads(std::move(tasks));
    ASSERT_EQ(done.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      (void)done[static_cast<std::size_t>(i)].receive();  // its own task has returned
      EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
  }
  release.count_down();
  for (auto& d : busy) (void)d.receive();
  EXPECT_TRUE(RunOnCachedThreads({}).empty());
}

int threadsOfThisProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Two batches handed over back to back, before the threads made for the
// first have started: the second must not make threads for the first
// batch's tasks again.
TEST(ThreadCache, BatchesHandedOverTogetherMakeNoMoreThreadsThanTasks) {
  constexpr int n = 24;
  // A sanitizer's runtime may start a thread of its own with the first one.
  (void)RunOnCachedThread([] {}).receive();
  const int before = threadsOfThisProcess();
  std::latch release(1);
  std::latch running(2 * n);
  auto batch = [&] {
    return RunOnCachedThreads(std::vector<std::function<void()>>(n, [&] {
      running.count_down();
      release.wait();
    }));
  };
  std::vector<Channel<std::monostate>> first = batch();
  std::vector<Channel<std::monostate>> second = batch();
  running.wait();  // every task has a thread of its own
  EXPECT_LE(threadsOfThisProcess() - before, 2 * n);
  release.count_down();
  for (auto& d : first) (void)d.receive();
  for (auto& d : second) (void)d.receive();
}

// Batch after batch, each handed over as soon as the last one's tasks have
// been seen to end, as a benchmark queue does: the threads that ran one are
// still awake or on their way back, and must take the next one without a
// new thread being made; a batch larger than they are still starts at once.
TEST(ThreadCache, ABatchRightAfterAnotherTakesTheThreadsThatRanIt) {
  constexpr int n = 6;
  auto together = [](int k) {
    std::latch all(k);
    std::vector<Channel<std::monostate>> done =
        RunOnCachedThreads(std::vector<std::function<void()>>(static_cast<std::size_t>(k), [&] { all.arrive_and_wait(); }));
    for (auto& d : done) (void)d.receive();
  };
  together(n);
  const int before = threadsOfThisProcess();
  for (int round = 0; round < 50; ++round) together(n);
  EXPECT_EQ(threadsOfThisProcess(), before);
  together(2 * n);
  EXPECT_LE(threadsOfThisProcess() - before, n);
}

}  // namespace
}  // namespace kelmor
