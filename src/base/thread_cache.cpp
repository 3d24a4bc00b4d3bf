#include "base/thread_cache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kelmor {
namespace {

struct ThreadCache {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;  // handed over, not yet taken
  std::size_t idle = 0;                     // threads waiting for a task
  std::size_t starting = 0;                 // threads made that have not yet looked for a task

  void serve() {
    std::unique_lock lock(mu);
    --starting;
    for (;;) {
      while (tasks.empty()) {
        ++idle;
        wake.wait(lock);
        --idle;
      }
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      const std::size_t more = std::min({tasks.size(), idle, std::size_t{2}});
      lock.unlock();
      // Each thread that takes a task wakes up to two more, so a batch wakes
      // as a tree. Woken all from the caller's core, the kernel sometimes
      // stacks two threads on one core while the caller's own goes idle, and
      // leaves them so for milliseconds; a wakeup from a core that is busy
      // with its own task finds the idle cores.
      for (std::size_t i = 0; i < more; ++i) wake.notify_one();
      task();
      task = nullptr;
      lock.lock();
    }
  }
};

// Never destroyed: its threads wait on it until the process ends.
ThreadCache& cache() {
  static ThreadCache* c = new ThreadCache;
  return *c;
}

}  // namespace

std::vector<Channel<std::monostate>> RunOnCachedThreads(std::vector<std::function<void()>> tasks) {
  std::vector<Channel<std::monostate>> done(tasks.size());
  ThreadCache& c = cache();
  std::size_t wake = 0, spawn = 0;
  {
    std::lock_guard lock(c.mu);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      c.tasks.push_back([task = std::move(tasks[i]), d = done[i]]() mutable {
        task();
        task = nullptr;
        d.close();
      });
    }
    // A woken thread counts as idle until it runs, and a new one as starting
    // until it looks for a task; comparing both with all the tasks not yet
    // taken never leaves one without a thread, nor makes more than needed.
    wake = std::min(c.idle, c.tasks.size());
    spawn = c.tasks.size() - std::min(c.idle + c.starting, c.tasks.size());
    c.starting += spawn;
  }
  // Two at most are woken here, outside the lock; they wake the rest (see serve).
  for (std::size_t i = 0; i < std::min(wake, std::size_t{2}); ++i) c.wake.notify_one();
  for (std::size_t i = 0; i < spawn; ++i) {
    try {
      std::thread([&c] { c.serve(); }).detach();
    } catch (...) {
      std::lock_guard lock(c.mu);
      c.starting -= spawn - i;
      throw;
    }
  }
  return done;
}

Channel<std::monostate> RunOnCachedThread(std::function<void()> task) {
  std::vector<std::function<void()>> tasks;
  tasks.push_back(std::move(task));
  return std::move(RunOnCachedThreads(std::move(tasks)).front());
}

}  // namespace kelmor
