// Cancellation of work that runs for a while: scans, runs, fits, batches.
//
// A Context is a handle to shared cancellation state; copies see the same
// state. Cancelling a context cancels every child made from it, never its
// parent. Long computations poll cancelled() (once per tick or evaluation)
// and return err(); blocking waits use wait(), waitFor() or stopToken()
// with a std::condition_variable_any, so a cancel wakes them at once.
//
//   Context ctx;                                  // a root
//   Context job = ctx.child();                    // ends with ctx, or on its own
//   std::jthread t([job](std::stop_token) { while (!job.cancelled()) step(); });
//   ctx.cancel();                                 // job and t's loop see it
#pragma once

#include "base/error.h"

#include <chrono>
#include <memory>
#include <stop_token>

namespace kelmor {

class Context {
 public:
  Context();  // a new root, cancelled only by cancel()

  Context child() const;                      // cancelled with this context or by its own cancel()
  Context child(std::stop_token also) const;  // also cancelled when `also` is stopped (a jthread's token)

  void cancel() const;     // cancels this context and its children; repeated calls do nothing
  bool cancelled() const;  // true once cancelled
  Status err() const;      // ErrCanceled() ("context canceled") once cancelled, else success

  void wait() const;                                      // blocks until cancelled
  bool waitFor(std::chrono::nanoseconds timeout) const;   // sleeps up to timeout; true when cancelled
  std::stop_token stopToken() const;                      // stopped when this context is cancelled

 private:
  struct State;
  explicit Context(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace kelmor
