/*
 * Implements the cache described in its header. The constructor starts a loader that takes tasks
 * from jobs, renders them with the given renderer and sends the results back. On the interface
 * thread, lookup queues a task and adds a pending entry, collect moves finished pictures into
 * entries, and reset drops everything by advancing the generation. Eviction lets go of the entry
 * looked up longest ago that is not pending.
 */
#include "ui/library/avatar_cache.h"

#include <limits>

namespace kelmor::ui {

avatarCache::avatarCache(const Context& ctx, avatarRenderer render) : ctx_(ctx.child()) {
  loader_ = std::jthread([ctx = ctx_, jobs = jobs, results = results, render = std::move(render)]() mutable {
    for (;;) {
      Result<std::optional<avatarTask>> job = jobs.receive(ctx);
      // A failed receive, an empty task or a cancelled context ends the loader; a failed send of
      // the result below ends it too.
      if (!job || !*job || ctx.cancelled()) return;
      avatarResult r{std::move(**job), std::nullopt};
      // A failed render is a result without pixels: the silhouette stays.
      if (Result<kelmor::Image> pixels = render(r.task.key)) r.pixels = std::move(*pixels);
      if (!results.send(ctx, std::move(r))) return;
    }
  });
}

avatarCache::~avatarCache() { stop(); }

void avatarCache::stop() {
  // Cancelling first lets the loader leave its loop. The joinable check keeps a second call, such
  // as the destructor after an explicit stop, from joining twice.
  ctx_.cancel();
  if (loader_.joinable()) loader_.join();
}

engine::Image avatarCache::lookup(const avatar::Key& key) {
  if (key.Path.empty()) return {};
  // Every look-up with a path advances the clock, hit or miss, so touched orders entries by how
  // recently they were asked for.
  ++clock;
  if (auto it = entries.find(key); it != entries.end()) {
    it->second.touched = clock;
    return it->second.image;
  }
  // The task is queued before the entry is made, so a full queue leaves nothing behind and the key
  // is queued again on a later look-up.
  if (!jobs.trySend(avatarTask{key, generation})) return {};  // full: the next frame asks again
  // Eviction finds nothing when every entry is pending, so entries can then grow past
  // kAvatarEntries.
  if (entries.size() >= kAvatarEntries) evictOldest();
  entries.emplace(key, avatarEntry{{}, clock, true});
  return {};
}

void avatarCache::evictOldest() {
  auto oldest = entries.end();
  std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // Pending entries are never chosen, so their result still finds its entry. On equal touched
    // values the first in map order stays chosen.
    if (it->second.pending || it->second.touched >= least) continue;
    least = it->second.touched;
    oldest = it;
  }
  if (oldest != entries.end()) entries.erase(oldest);
}

void avatarCache::collect() {
  while (std::optional<avatarResult> r = results.tryReceive()) {
    if (r->task.generation != generation) continue;
    auto it = entries.find(r->task.key);
    if (it == entries.end()) continue;
    it->second.pending = false;
    // A failed render clears pending but leaves the image empty. Because the entry stays, later
    // look-ups return the empty image and queue nothing again.
    if (!r->pixels) continue;
    if (Result<engine::Image> image = engine::Image::FromRaster(*r->pixels)) it->second.image = std::move(*image);
  }
}

void avatarCache::reset() {
  entries.clear();
  // Results already in flight carry the old generation, so collect drops them even when the same
  // key is asked for again.
  ++generation;
}

std::shared_ptr<avatarCache> newAvatarCache(const Context& ctx, avatarRenderer render) {
  return std::make_shared<avatarCache>(ctx, std::move(render));
}

}  // namespace kelmor::ui
