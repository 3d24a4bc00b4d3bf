#include "benchmark/queue.h"

#include "base/thread_cache.h"
#include "benchmark/cache.h"
#include "benchmark/course_loader.h"
#include "benchmark/queue_internal.h"
#include "benchmark/run.h"
#include "benchmark/run_internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace kelmor::benchmark {

namespace detail {

std::size_t workerCount(int requested, std::size_t jobs) {
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(requested, 1, MaxWorkers));
  return std::min(wanted, jobs);
}

}  // namespace detail

namespace {

// The hand-out word: the index of the next job to hand out, and the pause
// in its top bit, so that taking a job and pausing are ordered on one
// atomic and no job is taken once Pause has returned.
constexpr std::uint64_t pausedBit = std::uint64_t{1} << 63;
constexpr std::size_t noJob = std::numeric_limits<std::size_t>::max();
// How long Results waits awake for the last jobs once a worker has ended.
constexpr std::chrono::microseconds awakeWait{2000};

}  // namespace

struct Queue::State {
  // What one worker runs and has stored. Only its worker and Progress take
  // its lock, so workers never wait for each other. A cache line each, so
  // that a worker's counts do not bounce between cores.
  struct alignas(64) Worker {
    std::mutex mu;
    std::size_t current = noJob;  // the job running now
    std::size_t done = 0;         // records stored
    std::size_t errors = 0;       // stored records with status "error"
  };

  // Set by Start and only read afterwards.
  Context ctx;                                                                // the batch's own context
  Cache cache;                                                                // the result cache
  std::vector<Job> jobs;                                                      // the batch's own, in the order given
  Simulator simulate;                                                         // drives the car; empty: the straight-line run
  std::map<detail::courseKey, std::unique_ptr<detail::courseLoader>> loaders;  // one per track and direction
  Signal fin;                                                                 // closed when every job has its record
  std::unique_ptr<Worker[]> workers;                                          // one per worker
  std::size_t workerTotal = 0;
  bool launched = false;  // the workers were started, or the batch finished without any

  // One slot per job. A worker fills the slot of the job it took, so slots
  // need no lock; the finisher fills the rest after every worker has ended.
  std::vector<Record> results;

  std::atomic<std::uint64_t> handOut{0};  // the next job to hand out, and pausedBit
  std::atomic<std::size_t> running{0};    // workers that have not ended; the last one finishes
  std::atomic<bool> over{false};          // every job has its record; set just before fin closes
  std::atomic<bool> ending{false};        // a worker has ended
  Signal firstEnded;                      // closed when the first worker ends, and at the finish

  mutable std::mutex mu;     // guards the fields below, and orders Pause, Resume and paused workers
  Signal wake;               // closed and replaced by Resume
  std::size_t finished = 0;  // records stored by the finisher

  ~State() {
    // The last worker sets over and closes fin after its last use of the
    // state, and the others are done with it before that; so once fin is
    // closed nothing touches the state any more, although a thread may
    // still be on its way back to the thread cache.
    ctx.cancel();
    if (launched) (void)fin.receive();
  }

  // The loader of a job's track, or null when it names none.
  detail::courseLoader* loaderOf(const Job& job) const {
    const simulation::Conditions& c = job.Input.Conditions;
    if (c.TrackFRD.empty()) return nullptr;
    auto it = loaders.find({c.TrackFRD, c.TrackReverse});
    return it == loaders.end() ? nullptr : it->second.get();
  }

  // Takes the next job for worker w, entering it as w's current job; noJob
  // when the batch is over for this worker, or when it is paused (then
  // `paused` is set).
  std::size_t take(Worker& w, bool& paused) {
    std::lock_guard own(w.mu);
    std::uint64_t word = handOut.load(std::memory_order_relaxed);
    for (;;) {
      // Every job handed out ends the worker even while paused: waiting for
      // a Resume then would keep the batch from finishing.
      paused = false;
      if ((word & ~pausedBit) >= jobs.size()) return noJob;
      paused = (word & pausedBit) != 0;
      if (paused) return noJob;
      if (handOut.compare_exchange_weak(word, word + 1, std::memory_order_relaxed)) break;
    }
    w.current = static_cast<std::size_t>(word);
    return w.current;
  }

  // Waits while the batch is paused, on the very wake channel that was
  // current, so the Resume that closes it cannot be missed.
  void waitForResume() {
    std::unique_lock lock(mu);
    if ((handOut.load(std::memory_order_relaxed) & pausedBit) == 0) return;  // resumed meanwhile
    Signal w = wake;
    lock.unlock();
    (void)w.receive(ctx);
  }

  void work(Worker& w) {
    while (!ctx.cancelled()) {
      bool paused = false;
      const std::size_t i = take(w, paused);
      if (i == noJob) {
        if (!paused) return;
        waitForResume();
        continue;
      }
      Record record = detail::runJob(ctx, cache, loaderOf(jobs[i]), jobs[i], simulate, detail::JobCopy::LeftTexts);
      const bool error = record.Run.Status == StatusError;
      {
        // Progress copies the running job under this lock: its texts move
        // to the record only once it has left Progress's view.
        std::lock_guard own(w.mu);
        record.Job.Input.Raw = std::move(jobs[i].Input.Raw);
        record.Job.Input.ChassisRaw = std::move(jobs[i].Input.ChassisRaw);
        w.current = noJob;
        ++w.done;
        if (error) ++w.errors;
      }
      results[i] = std::move(record);
      // Nothing reads a job once it has left Progress's view; the rest of
      // it is freed here, in parallel, instead of one after another by the
      // caller when the batch goes.
      Job spent = std::move(jobs[i]);
    }
  }

  // The worker that ends last finishes the batch itself, so the caller
  // waiting on the finish channel waits for no further thread.
  void workerEnded() {
    if (!ending.exchange(true, std::memory_order_relaxed)) firstEnded.close();
    if (running.fetch_sub(1, std::memory_order_acq_rel) == 1) finish();
  }

  // Waits for the finish. Once a worker has ended, its core is free and
  // only the last jobs are running: the caller waits there awake for a
  // while (yielding to any thread that wants the core), so that the finish
  // does not also wait for it to be woken, which on some virtual machines
  // takes as long as a short job's tail. Every record is stored once over
  // is set, a moment before fin closes.
  // Done is closed a moment after over is set, and Results promises it is
  // closed on return: so fin is always received, but without sleeping on it
  // once over is seen.
  void awaitFinish() {
    if (!over.load(std::memory_order_acquire)) {
      (void)firstEnded.receive();
      const auto until = std::chrono::steady_clock::now() + awakeWait;
      while (!over.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    }
    (void)fin.receive();
  }

  void finish() {
    std::unique_lock lock(mu);
    // Workers stop early only when the batch is cancelled, so each of these
    // records says "cancelled".
    const std::uint64_t word = handOut.load(std::memory_order_relaxed);
    for (std::size_t i = static_cast<std::size_t>(word & ~pausedBit); i < jobs.size(); ++i) {
      results[i] = Run(ctx, std::string(), jobs[i]);
      ++finished;
    }
    handOut.store((word & pausedBit) | jobs.size(), std::memory_order_relaxed);
    lock.unlock();
    ctx.cancel();
    firstEnded.close();
    // Closed through a copy: the state may be gone as soon as over is set.
    Signal done = fin;
    over.store(true, std::memory_order_release);
    done.close();
  }
};

Queue::Queue(std::unique_ptr<State> state) : state_(std::move(state)) {}
Queue::Queue(Queue&&) noexcept = default;
Queue& Queue::operator=(Queue&&) noexcept = default;
Queue::~Queue() = default;

void Queue::Pause() {
  std::lock_guard lock(state_->mu);
  state_->handOut.fetch_or(pausedBit, std::memory_order_relaxed);
}

void Queue::Resume() {
  std::lock_guard lock(state_->mu);
  if ((state_->handOut.fetch_and(~pausedBit, std::memory_order_relaxed) & pausedBit) == 0) return;
  state_->wake.close();
  state_->wake = Signal();
}

void Queue::Cancel() { state_->ctx.cancel(); }

Signal Queue::Done() const { return state_->fin; }

std::vector<Record> Queue::Results() & {
  state_->awaitFinish();
  return state_->results;
}

std::vector<Record> Queue::Results() && {
  state_->awaitFinish();
  return std::move(state_->results);
}

Progress Queue::Progress() const {
  State& s = *state_;
  benchmark::Progress p;
  std::lock_guard lock(s.mu);
  p.Total = s.jobs.size();
  p.Done = s.finished;
  p.Paused = (s.handOut.load(std::memory_order_relaxed) & pausedBit) != 0;
  // One worker at a time: a worker takes and ends jobs under its own lock,
  // so each job is counted once, as running or as stored, never both; a job
  // handed out while the others are read is one taken just after.
  for (std::size_t k = 0; k < s.workerTotal; ++k) {
    State::Worker& w = s.workers[k];
    std::lock_guard own(w.mu);
    p.Done += w.done;
    p.Errors += w.errors;
    // Copied under the worker's lock: it frees the job once it is done.
    if (w.current != noJob) p.Active.push_back(s.jobs[w.current]);
  }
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
  s.workers = std::make_unique<Queue::State::Worker[]>(n);
  s.workerTotal = n;
  s.running.store(n, std::memory_order_relaxed);
  if (n == 0) {
    s.finish();
  } else {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      tasks.emplace_back([&s, k] {
        s.work(s.workers[k]);
        s.workerEnded();
      });
    }
    // Cached threads: a batch of short jobs would otherwise spend a good
    // part of its time starting and ending threads. Their channels are not
    // needed: fin is closed after the workers' last use of the state.
    (void)RunOnCachedThreads(std::move(tasks));
  }
  // Only now: had the workers failed to start, the state would go without
  // waiting for a finish that never comes.
  s.launched = true;
  return Queue(std::move(state));
}

}  // namespace kelmor::benchmark
