#include "cli/interrupt.h"

#include <pthread.h>
#include <signal.h>

namespace kelmor::cli {

namespace {

// The interrupt, and the signal the watch sends itself to stop waiting.
sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGUSR2);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  const sigset_t set = watchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([ctx = ctx_] {
    const sigset_t set = watchedSignals();
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (signal == SIGUSR2) return;
      ctx.cancel();  // further interrupts change nothing
    }
  });
}

InterruptWatch::~InterruptWatch() {
  // Blocked everywhere, the signal stays pending for the watcher alone.
  pthread_kill(watcher_.native_handle(), SIGUSR2);
  watcher_.join();
}

}  // namespace kelmor::cli
