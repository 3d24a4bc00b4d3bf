// Batches of benchmark jobs on a pool of worker threads.
//
// Start hands the jobs to 1 to 64 workers (never more than the jobs) and
// returns at once; the worker that ends last gives every job nobody took a
// "cancelled" record and closes the finish channel. The records land in the
// order of the jobs, whatever order they end in.
//
//   Queue q = Start(ctx, jobs, 8, cacheFolder);
//   q.Done().receive();                      // or poll q.Done().closed() once a frame
//   std::vector<Record> records = std::move(q).Results();  // or q.Results() for a copy
//
// A queue that is destroyed before its batch is over cancels the batch and
// waits until its workers are done with it; it never leaves a job running.
//
// Workers of short jobs spend a good part of their time giving memory back
// to the system and faulting it in again unless the program's entry calls
// KeepFreedHeapMemory (base/heap.h) first.
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "benchmark/job.h"
#include "benchmark/record.h"
#include "benchmark/simulate.h"

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelmor::benchmark {

inline constexpr int MaxWorkers = 64;  // the most jobs a batch runs at once

// A snapshot of a batch.
struct Progress {
  std::size_t Total = 0;    // jobs in the batch
  std::size_t Done = 0;     // records stored
  std::size_t Errors = 0;   // stored records with status "error"
  std::vector<Job> Active;  // copies of the jobs running now, in no particular order
  bool Paused = false;      // no new job is handed out
};

// A channel that carries no values: closing it is the signal.
using Signal = Channel<std::monostate>;

class Queue {
 public:
  Queue(Queue&&) noexcept;
  Queue& operator=(Queue&&) noexcept;
  ~Queue();  // cancels a batch still running and waits until its workers are done with it

  void Pause();   // stops handing out jobs; running jobs go on to their end
  void Resume();  // hands out jobs again; nothing without a Pause before it
  void Cancel();  // cancels the batch: running jobs end "cancelled", the rest are marked so

  Signal Done() const;                     // closed once every job has its record; never send on it
  std::vector<Record> Results() &;         // waits for Done, then a copy of the records in job order
  // As Results, for a queue that is done with: the records are moved out
  // instead of copied, which saves copying every run's series.
  //   std::vector<Record> records = std::move(q).Results();
  std::vector<Record> Results() &&;
  // A snapshot: every job is counted at most once, as running or as stored;
  // a job handed out while it is taken may show up only in the next one.
  benchmark::Progress Progress() const;

 private:
  friend Queue Start(const Context& ctx, std::vector<Job> jobs, int workers, const std::string& cache,
                     Simulator simulate);
  struct State;
  explicit Queue(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Starts a batch on a child of ctx (cancelling ctx cancels the batch);
// `cache` is the result-cache folder, empty for none; `simulate` drives the
// car (empty: the straight-line run).
Queue Start(const Context& ctx, std::vector<Job> jobs, int workers, const std::string& cache,
            Simulator simulate = {});

}  // namespace kelmor::benchmark
