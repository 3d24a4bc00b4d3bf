#include "base/thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace kelmor
