// The preview pictures of the window's car lines. Rendering one takes far
// longer than a frame, so the interface asks this cache every frame and
// gets a finished engine image or nothing; one loader thread renders the
// requested pictures one after another for the window's life.
//
// Only the loader runs off the interface thread, and it shares nothing but
// the two queues: the interface sends jobs and takes results without ever
// waiting, and alone touches entries, clock and generation. Engine images
// are made and released on the interface thread only.
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "base/error.h"
#include "base/image.h"
#include "engine/image.h"
#include "vehicle/avatar/avatar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace kelmor::ui {

inline constexpr std::size_t kAvatarQueue = 16;     // room of the job queue and of the result queue
inline constexpr std::size_t kAvatarEntries = 128;  // pictures kept before the oldest is let go

struct avatarTask {
  avatar::Key key;              // the picture asked for
  std::uint64_t generation = 0; // the cache's generation when it was queued
};

struct avatarResult {
  avatarTask task;                     // what was rendered
  std::optional<kelmor::Image> pixels; // the picture; absent when rendering failed
};

struct avatarEntry {
  engine::Image image;        // empty until the picture arrived, and after a failed render
  std::uint64_t touched = 0;  // clock of the last look-up
  bool pending = false;       // its job is queued or being rendered
};

// Renders one picture on the loader thread; avatar::Load in the window.
using avatarRenderer = std::function<Result<kelmor::Image>(const avatar::Key&)>;

class avatarCache {
 public:
  // Starts the loader under a child of ctx; it ends with ctx or stop().
  avatarCache(const Context& ctx, avatarRenderer render);
  ~avatarCache();  // stop()
  avatarCache(const avatarCache&) = delete;
  avatarCache& operator=(const avatarCache&) = delete;

  // The picture of `key`, or an empty image while it is pending, when its
  // render failed, when its job found the queue full (asked again next
  // time), or for a key without a path (never asked for). Never waits.
  engine::Image lookup(const avatar::Key& key);
  // Takes every finished picture without waiting; results of an older
  // generation or of a key no longer held are dropped.
  void collect();
  // Forgets every picture; jobs already queued still run, their results
  // are dropped.
  void reset();
  // Cancels the loader and joins it; later look-ups queue nothing that runs.
  void stop();

  Channel<avatarTask> jobs{kAvatarQueue};         // to the loader
  Channel<avatarResult> results{kAvatarQueue};    // from the loader
  std::map<avatar::Key, avatarEntry> entries;     // by key
  std::uint64_t generation = 0;                   // resets so far
  std::uint64_t clock = 0;                        // look-ups so far

 private:
  void evictOldest();

  Context ctx_;          // the loader's; cancelled by stop()
  std::jthread loader_;  // joined by stop()
};

// The cache with its loader started; tests give a renderer of their own.
std::shared_ptr<avatarCache> newAvatarCache(const Context& ctx, avatarRenderer render = avatar::Load);

}  // namespace kelmor::ui
