#include "base/thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace kelmor
