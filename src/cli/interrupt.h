// Ctrl+C for the whole process: the interrupt signal is blocked in every
// thread and taken by one watcher thread. The first cancels the root
// context, so long work stops at its next check with "context canceled"
// instead of the process dying with half-written state, and what comes
// after it (saving what was done) still runs. A second ends the process at
// once: the work in flight is abandoned first (abandon.h), so no temporary
// file is left and no file is torn, and the process dies of the interrupt.
#pragma once

#include "base/context.h"

#include <thread>

namespace kelmor::cli {

class InterruptWatch {
 public:
  // Blocks the signal in the calling thread, and so in every thread it
  // starts afterwards: make the watch before any other thread.
  InterruptWatch();
  ~InterruptWatch();  // stops the watcher
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  const Context& context() const { return ctx_; }  // cancelled by the first interrupt

 private:
  Context ctx_;
  std::thread watcher_;
};

}  // namespace kelmor::cli
