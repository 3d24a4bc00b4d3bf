#include "base/thread_cache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kelmor {
namespace {

struct ThreadCache {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;  // handed over, not yet taken
  std::size_t idle = 0;                     // threads waiting for a task

  void serve() {
    std::unique_lock lock(mu);
    for (;;) {
      while (tasks.empty()) {
        ++idle;
        wake.wait(lock);
        --idle;
      }
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      lock.unlock();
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

Channel<std::monostate> RunOnCachedThread(std::function<void()> task) {
  Channel<std::monostate> done;
  ThreadCache& c = cache();
  std::unique_lock lock(c.mu);
  c.tasks.push_back([task = std::move(task), done]() mutable {
    task();
    task = nullptr;
    done.close();
  });
  // A woken thread counts as idle until it runs, so comparing with all the
  // tasks not yet taken never leaves one without a thread to take it.
  if (c.idle >= c.tasks.size()) {
    c.wake.notify_one();
    return done;
  }
  lock.unlock();
  std::thread([&c] { c.serve(); }).detach();
  return done;
}

}  // namespace kelmor
