#include "benchmark/queue.h"

#include "base/thread_cache.h"
#include "benchmark/cache.h"
#include "benchmark/course_loader.h"
#include "benchmark/queue_internal.h"
#include "benchmark/run.h"
#include "benchmark/run_internal.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace kelmor::benchmark {

namespace detail {

std::size_t workerCount(int requested, std::size_t jobs) {
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(requested, 1, MaxWorkers));
  return std::min(wanted, jobs);
}

}  // namespace detail

struct Queue::State {
  // Set by Start and only read afterwards.
  Context ctx;                                                                // the batch's own context
  Cache cache;                                                                // the result cache
  std::vector<Job> jobs;                                                      // the batch's copy, in the order given
  Simulator simulate;                                                         // drives the car; empty: the straight-line run
  std::map<detail::courseKey, std::unique_ptr<detail::courseLoader>> loaders;  // one per track and direction
  Signal fin;                                                                 // closed when every job has its record

  mutable std::mutex mu;  // guards everything below
  std::vector<Record> results;         // one slot per job
  std::set<std::size_t> active;        // indices of the jobs running now
  std::size_t next = 0;                // the next job to hand out
  std::size_t done = 0;                // records stored
  std::size_t errors = 0;              // stored records with status "error"
  bool paused = false;                 // no job is handed out while set
  Signal wake;                         // closed and replaced by Resume

  std::size_t running = 0;             // workers that have not ended

  // Closed when each worker has returned; they run on cached threads, as a
  // batch of short jobs would otherwise spend a good part of its time
  // starting and ending threads.
  std::vector<Signal> workers;  // awaited by the destructor

  ~State() {
    ctx.cancel();
    for (Signal& w : workers) (void)w.receive();
  }

  // The loader of a job's track, or null when it names none.
  detail::courseLoader* loaderOf(const Job& job) const {
    const simulation::Conditions& c = job.Input.Conditions;
    if (c.TrackFRD.empty()) return nullptr;
    auto it = loaders.find({c.TrackFRD, c.TrackReverse});
    return it == loaders.end() ? nullptr : it->second.get();
  }

  void work() {
    for (;;) {
      std::unique_lock lock(mu);
      if (next >= jobs.size() || ctx.cancelled()) return;
      if (paused) {
        // Wait on the very channel that was current, so the Resume that
        // closes it cannot be missed.
        Signal w = wake;
        lock.unlock();
        (void)w.receive(ctx);
        continue;
      }
      const std::size_t i = next++;
      active.insert(i);
      lock.unlock();

      Record record = detail::runJob(ctx, cache, loaderOf(jobs[i]), jobs[i], simulate);

      lock.lock();
      if (record.Run.Status == StatusError) ++errors;
      results[i] = std::move(record);
      active.erase(i);
      ++done;
    }
  }

  // The worker that ends last finishes the batch, so the caller waiting on
  // the finish channel is not also waiting for one more thread to wake up.
  void workerEnded() {
    std::unique_lock lock(mu);
    if (--running > 0) return;
    finishLocked(lock);
  }

  void finishLocked(std::unique_lock<std::mutex>& lock) {
    // Workers stop early only when the batch is cancelled, so each of these
    // records says "cancelled".
    for (std::size_t i = next; i < jobs.size(); ++i) {
      results[i] = Run(ctx, std::string(), jobs[i]);
      ++done;
    }
    next = jobs.size();
    lock.unlock();
    ctx.cancel();
    fin.close();
  }
};

Queue::Queue(std::unique_ptr<State> state) : state_(std::move(state)) {}
Queue::Queue(Queue&&) noexcept = default;
Queue& Queue::operator=(Queue&&) noexcept = default;
Queue::~Queue() = default;

void Queue::Pause() {
  std::lock_guard lock(state_->mu);
  state_->paused = true;
}

void Queue::Resume() {
  std::lock_guard lock(state_->mu);
  if (!state_->paused) return;
  state_->paused = false;
  state_->wake.close();
  state_->wake = Signal();
}

void Queue::Cancel() { state_->ctx.cancel(); }

Signal Queue::Done() const { return state_->fin; }

std::vector<Record> Queue::Results() & {
  (void)state_->fin.receive();
  std::lock_guard lock(state_->mu);
  return state_->results;
}

std::vector<Record> Queue::Results() && {
  (void)state_->fin.receive();
  std::lock_guard lock(state_->mu);
  return std::move(state_->results);
}

Progress Queue::Progress() const {
  std::lock_guard lock(state_->mu);
  benchmark::Progress p;
  p.Total = state_->jobs.size();
  p.Done = state_->done;
  p.Errors = state_->errors;
  p.Paused = state_->paused;
  p.Active.reserve(state_->active.size());
  for (std::size_t index : state_->active) p.Active.push_back(state_->jobs[index]);
  return p;
}

Queue Start(const Context& ctx, std::vector<Job> jobs, int workers, const std::string& cache, Simulator simulate) {
  auto state = std::make_unique<Queue::State>();
  Queue::State& s = *state;
  s.ctx = ctx.child();
  s.cache = Cache{cache};
  s.jobs = std::move(jobs);
  s.simulate = std::move(simulate);
  s.results.resize(s.jobs.size());
  // Keyed on the conditions as the jobs carry them, before any defaults.
  for (const Job& job : s.jobs) {
    const simulation::Conditions& c = job.Input.Conditions;
    if (c.TrackFRD.empty()) continue;
    auto& loader = s.loaders[{c.TrackFRD, c.TrackReverse}];
    if (!loader) loader = std::make_unique<detail::courseLoader>();
  }
  const std::size_t n = detail::workerCount(workers, s.jobs.size());
  s.running = n;
  if (n == 0) {
    std::unique_lock lock(s.mu);
    s.finishLocked(lock);
  } else {
    s.workers = RunOnCachedThreads(std::vector<std::function<void()>>(n, [&s] {
      s.work();
      s.workerEnded();
    }));
  }
  return Queue(std::move(state));
}

}  // namespace kelmor::benchmark
