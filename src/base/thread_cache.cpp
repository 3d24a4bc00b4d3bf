#include "base/thread_cache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kelmor {
namespace {

// How long a thread that has run a task stays awake for the next one.
constexpr std::chrono::milliseconds awakeWindow{2};

struct ThreadCache {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;  // handed over, not yet taken
  std::size_t idle = 0;                     // threads waiting for a task
  std::size_t starting = 0;                 // threads made that have not yet looked for a task
  // Threads whose task has returned, on their way back for another. A
  // caller that saw its tasks end may hand over the next ones before they
  // are back; they are counted on to take them, instead of a new thread.
  std::atomic<std::size_t> returning{0};
  // Set at exit, under the lock: threads end once no task is left. Atomic
  // so that a thread looking out for a task sees it without the lock.
  std::atomic<bool> stopping{false};
  // Threads that found no task and look again for a while before they
  // sleep (see awaitTask), and the tasks waiting, readable without the lock.
  std::size_t spinning = 0;
  std::atomic<std::size_t> waiting{0};
  std::vector<std::thread> threads;         // every thread made, joined at exit
  std::size_t planned = 0;                  // threads made and being made

  // Runs at the end of the process, after main has returned. Every caller
  // waits for its tasks to end, so by then the threads are idle or on their
  // way back from a task; each one ends and is joined here instead of being
  // cut off by the exit.
  ~ThreadCache() {
    std::vector<std::thread> all;
    {
      std::lock_guard lock(mu);
      stopping.store(true, std::memory_order_relaxed);
      all = std::move(threads);
    }
    wake.notify_all();
    for (std::thread& t : all) {
      // A task that ends the process from a cached thread cannot wait for
      // its own thread.
      if (t.get_id() == std::this_thread::get_id()) t.detach();
      else t.join();
    }
  }

  // Waits, with the lock held, until a task is there or the process ends
  // (false). A thread that has just run a task first looks out for the next
  // one awake for a while: programs hand over their batches one after
  // another, and on a virtual machine waking a thread whose core has gone
  // idle takes longer than a short job (a tenth of a millisecond, for each
  // level of the wake-up tree). Counted as coming while it looks, so that no
  // thread is made for a task it will take.
  bool awaitTask(std::unique_lock<std::mutex>& lock, bool justRan) {
    if (tasks.empty() && justRan && !stopping) {
      ++spinning;
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + awakeWindow;
      while (waiting.load(std::memory_order_relaxed) == 0 && !stopping.load(std::memory_order_relaxed) &&
             std::chrono::steady_clock::now() < until) {
        // Yielding lets a thread that wants this core, the caller preparing
        // its next batch among them, have it at once.
        std::this_thread::yield();
      }
      lock.lock();
      --spinning;
    }
    while (tasks.empty()) {
      if (stopping) return false;
      ++idle;
      wake.wait(lock);
      --idle;
    }
    return true;
  }

  void serve() {
    std::unique_lock lock(mu);
    --starting;
    for (bool ran = false;; ran = true) {
      if (!awaitTask(lock, ran)) return;
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      waiting.store(tasks.size(), std::memory_order_relaxed);
      const std::size_t more =
          std::min({tasks.size() - std::min(spinning, tasks.size()), idle, std::size_t{2}});
      lock.unlock();
      // Each thread that takes a task wakes up to two more, so a batch wakes
      // as a tree. Woken all from the caller's core, the kernel sometimes
      // stacks two threads on one core while the caller's own goes idle, and
      // leaves them so for milliseconds; a wakeup from a core that is busy
      // with its own task finds the idle cores.
      for (std::size_t i = 0; i < more; ++i) wake.notify_one();
      task();  // counts this thread as returning when it ends
      task = nullptr;
      lock.lock();
      returning.fetch_sub(1, std::memory_order_relaxed);
    }
  }
};

ThreadCache& cache() {
  static ThreadCache c;
  return c;
}

// Runs tasks still waiting on the calling thread, up to `count`: the fall
// back when the system makes no more threads, so the tasks still run and no
// exception leaves this package.
void runHere(ThreadCache& c, std::size_t count) {
  for (; count > 0; --count) {
    std::function<void()> task;
    {
      std::lock_guard lock(c.mu);
      if (c.tasks.empty()) return;
      task = std::move(c.tasks.front());
      c.tasks.pop_front();
      c.waiting.store(c.tasks.size(), std::memory_order_relaxed);
    }
    task();
    // The caller's own thread is not one of the cache's.
    c.returning.fetch_sub(1, std::memory_order_relaxed);
  }
}

}  // namespace

std::vector<Channel<std::monostate>> RunOnCachedThreads(std::vector<std::function<void()>> tasks) {
  // Everything that can run out of memory comes before the first task is
  // handed over: the tasks go to the threads all together or not at all,
  // so a caller that sees an exception knows none of them runs.
  std::vector<Channel<std::monostate>> done(tasks.size());
  std::vector<std::function<void()>> wrapped;
  wrapped.reserve(tasks.size());
  ThreadCache& c = cache();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    wrapped.push_back([task = std::move(tasks[i]), d = done[i], &c]() mutable {
      task();
      task = nullptr;
      // Counted as on its way back before anyone can see the task end: a
      // caller that hands over its next tasks at once counts on this thread
      // instead of making another.
      c.returning.fetch_add(1, std::memory_order_relaxed);
      d.close();
    });
  }
  std::size_t wake = 0, spawn = 0;
  {
    std::lock_guard lock(c.mu);
    const std::size_t pending = c.tasks.size() + wrapped.size();
    // A woken thread counts as idle until it runs, and a new one as starting
    // until it looks for a task; comparing them and the returning threads
    // with all the tasks not yet taken never leaves one without a thread,
    // nor makes more than needed.
    // Threads looking out for a task take theirs without being woken.
    wake = std::min(c.idle, pending - std::min(c.spinning, pending));
    const std::size_t coming =
        c.idle + c.spinning + c.starting + c.returning.load(std::memory_order_relaxed);
    spawn = pending - std::min(coming, pending);
    // Room for every thread made or being made, so that keeping one cannot fail.
    c.threads.reserve(c.planned + spawn);
    const std::size_t before = c.tasks.size();
    try {
      for (std::function<void()>& task : wrapped) c.tasks.push_back(std::move(task));
      c.waiting.store(c.tasks.size(), std::memory_order_relaxed);
    } catch (...) {
      while (c.tasks.size() > before) c.tasks.pop_back();
      throw;
    }
    c.starting += spawn;
    c.planned += spawn;
  }
  // Two at most are woken here, outside the lock; they wake the rest (see serve).
  for (std::size_t i = 0; i < std::min(wake, std::size_t{2}); ++i) c.wake.notify_one();
  for (std::size_t i = 0; i < spawn; ++i) {
    try {
      std::thread t([&c] { c.serve(); });
      std::lock_guard lock(c.mu);
      c.threads.push_back(std::move(t));
    } catch (const std::system_error&) {
      {
        std::lock_guard lock(c.mu);
        c.starting -= spawn - i;
        c.planned -= spawn - i;
      }
      runHere(c, spawn - i);
      break;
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
