#include "ui/library/avatar_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kelmor::ui {
namespace {

using namespace std::chrono_literals;

// A renderer that draws a plain picture, fails for paths holding "bad",
// counts its calls and, while stalled, waits before each render.
class fakeRenderer {
 public:
  avatarRenderer fn() {
    return [this](const avatar::Key& key) -> Result<kelmor::Image> {
      std::unique_lock lock(mutex_);
      calls_.push_back(key);
      changed_.notify_all();
      // Bounded, so that a failing test cannot leave the loader stuck and the cache unjoinable.
      changed_.wait_for(lock, 60s, [&] { return !stalled_; });
      if (key.Path.find("bad") != std::string::npos) return fail("no neighboring CAR.VIV");
      kelmor::Image img(avatar::PictureWidth, avatar::PictureHeight);
      for (std::size_t i = 0; i < img.Pix.size(); i += 4) {
        img.Pix[i] = static_cast<std::uint8_t>(key.Paint * 20);
        img.Pix[i + 3] = 255;
      }
      return img;
    };
  }
  void stall(bool on) {
    std::lock_guard lock(mutex_);
    stalled_ = on;
    changed_.notify_all();
  }
  std::size_t calls() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  std::size_t callsOf(const avatar::Key& key) {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count(calls_.begin(), calls_.end(), key));
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<avatar::Key> calls_;
  bool stalled_ = false;
};

avatar::Key key(int n, std::string path = "/cars/") { return avatar::Key{path + std::to_string(n) + "/CAR.VIV", 0, false, 0, false}; }

// Waits for a condition with a generous deadline: the loader runs on a busy machine.
template <class F>
bool eventually(F done) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Looks up and collects until the picture of `k` is there or known to have failed.
void settle(avatarCache& cache, const avatar::Key& k) {
  ASSERT_TRUE(eventually([&] {
    cache.collect();
    auto it = cache.entries.find(k);
    return it != cache.entries.end() && !it->second.pending;
  }));
}

TEST(AvatarCache, PictureArrivesThroughCollect) {
  fakeRenderer fake;
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  avatar::Key k = key(1);
  k.Paint = 3;
  EXPECT_TRUE(cache.lookup(k).empty());
  ASSERT_EQ(cache.entries.count(k), 1u);
  EXPECT_TRUE(cache.entries.at(k).pending);
  ASSERT_TRUE(eventually([&] { return cache.results.size() == 1; }));
  EXPECT_TRUE(cache.lookup(k).empty());  // not yet collected
  cache.collect();
  const engine::Image img = cache.lookup(k);
  ASSERT_EQ(img.size(), (engine::Size{144, 72}));
  EXPECT_EQ(img.colorAt(10, 10), (engine::Color{60, 0, 0, 255}));
  EXPECT_EQ(fake.calls(), 1u);
}

TEST(AvatarCache, EmptyPathAndFailedRenderAreNotAskedAgain) {
  fakeRenderer fake;
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache.lookup(avatar::Key{}).empty());
  EXPECT_TRUE(cache.entries.empty());
  EXPECT_EQ(cache.jobs.size(), 0u);
  EXPECT_EQ(cache.clock, 0u);

  const avatar::Key bad = key(1, "/bad/");
  cache.lookup(bad);
  settle(cache, bad);
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_TRUE(cache.lookup(bad).empty());
    cache.collect();
  }
  EXPECT_EQ(fake.callsOf(bad), 1u);
  EXPECT_FALSE(cache.entries.at(bad).pending);
}

TEST(AvatarCache, LookupAndCollectNeverWait) {
  fakeRenderer fake;
  fake.stall(true);
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  // One job in the stalled renderer, sixteen queued, the rest refused
  // without an entry so that a later frame asks again.
  auto frame = [&](int from, int to) {
    return std::async(std::launch::async, [&, from, to] {
      for (int i = from; i < to; ++i) cache.lookup(key(i));
      cache.collect();
    });
  };
  cache.lookup(key(0));
  ASSERT_TRUE(eventually([&] { return fake.calls() == 1; }));
  ASSERT_EQ(frame(1, 40).wait_for(10s), std::future_status::ready);
  EXPECT_EQ(cache.entries.size(), 17u);
  EXPECT_EQ(cache.jobs.size(), kAvatarQueue);
  EXPECT_EQ(cache.entries.count(key(17)), 0u);

  // Rendered but not collected: the result queue fills and the loader waits on it.
  fake.stall(false);
  ASSERT_TRUE(eventually([&] { return cache.results.size() == kAvatarQueue && fake.calls() == 17; }));
  ASSERT_EQ(frame(17, 60).wait_for(10s), std::future_status::ready);  // the collect here makes room
  ASSERT_TRUE(eventually([&] {
    cache.collect();
    return std::all_of(cache.entries.begin(), cache.entries.end(), [](const auto& e) { return !e.second.pending; });
  }));
  EXPECT_FALSE(cache.lookup(key(17)).empty());
}

TEST(AvatarCache, EvictsTheOldestPictureThatIsNotPending) {
  fakeRenderer fake;
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  for (int i = 0; i < int(kAvatarEntries); ++i) {
    cache.lookup(key(i));
    settle(cache, key(i));
  }
  ASSERT_EQ(cache.entries.size(), kAvatarEntries);
  cache.lookup(key(0));  // key 1 is now the one looked at longest ago
  cache.lookup(key(kAvatarEntries));
  EXPECT_EQ(cache.entries.size(), kAvatarEntries);
  EXPECT_EQ(cache.entries.count(key(1)), 0u);
  EXPECT_EQ(cache.entries.count(key(0)), 1u);
  EXPECT_EQ(cache.entries.count(key(2)), 1u);
}

TEST(AvatarCache, PendingEntriesAreNeverEvicted) {
  fakeRenderer fake;
  fake.stall(true);
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  struct Case {
    const char* name;
    int pendingUpTo;           // entries 0 … pendingUpTo - 1 are pending
    std::size_t size;          // entries after the look-up of a new key
    std::optional<int> gone;   // the entry evicted
  };
  const Case cases[] = {
      {"oldest pending", 1, kAvatarEntries, 1},
      {"all but the newest pending", int(kAvatarEntries) - 1, kAvatarEntries, int(kAvatarEntries) - 1},
      {"all pending", int(kAvatarEntries), kAvatarEntries + 1, std::nullopt},
  };
  for (const Case& c : cases) {
    cache.reset();
    for (int i = 0; i < int(kAvatarEntries); ++i)
      cache.entries[key(i)] = avatarEntry{{}, std::uint64_t(i + 1), i < c.pendingUpTo};
    while (cache.jobs.tryReceive()) {
    }
    cache.lookup(key(1000));
    EXPECT_EQ(cache.entries.size(), c.size) << c.name;
    for (int i = 0; i < int(kAvatarEntries); ++i)
      EXPECT_EQ(cache.entries.count(key(i)), c.gone == i ? 0u : 1u) << c.name << " " << i;
  }
  fake.stall(false);
}

TEST(AvatarCache, ResetDropsResultsOfTheOldGeneration) {
  fakeRenderer fake;
  fake.stall(true);
  Context ctx;
  avatarCache cache(ctx, fake.fn());
  const avatar::Key k = key(7);
  cache.lookup(k);
  ASSERT_TRUE(eventually([&] { return fake.calls() == 1; }));  // being rendered for generation 0
  cache.reset();
  EXPECT_TRUE(cache.entries.empty());
  EXPECT_EQ(cache.generation, 1u);

  cache.lookup(k);  // asked again in the new generation
  fake.stall(false);
  ASSERT_TRUE(eventually([&] { return fake.calls() == 2 && cache.results.size() == 2; }));
  cache.collect();
  EXPECT_FALSE(cache.entries.at(k).pending);
  EXPECT_FALSE(cache.lookup(k).empty());

  // A late result of a key no longer held adds nothing.
  cache.lookup(key(8));
  ASSERT_TRUE(eventually([&] { return cache.results.size() == 1; }));
  cache.entries.erase(key(8));
  cache.collect();
  EXPECT_EQ(cache.entries.count(key(8)), 0u);
}

TEST(AvatarCache, StopJoinsTheLoaderWhereverItWaits) {
  struct Case {
    const char* name;
    int jobs;  // 0: waiting for a job; above 16: waiting on a full result queue
  };
  for (const Case& c : {Case{"idle", 0}, Case{"full result queue", 20}}) {
    fakeRenderer fake;
    Context ctx;
    avatarCache cache(ctx, fake.fn());
    for (int i = 0; i < c.jobs && i < int(kAvatarQueue); ++i) cache.lookup(key(i));
    if (c.jobs > 0) {
      ASSERT_TRUE(eventually([&] { return cache.results.size() == kAvatarQueue; })) << c.name;
    }
    for (int i = int(kAvatarQueue); i < c.jobs; ++i) cache.lookup(key(i));
    auto stopped = std::async(std::launch::async, [&] { cache.stop(); });
    EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready) << c.name;
  }
  // The window's context ends the loader too.
  fakeRenderer fake;
  Context ctx;
  auto cache = newAvatarCache(ctx, fake.fn());
  ctx.cancel();
  auto released = std::async(std::launch::async, [&] { cache = nullptr; });
  EXPECT_EQ(released.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace kelmor::ui
