#include "cli/interrupt.h"

#include "base/abandon.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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

// The second interrupt: the work in flight undone, then death by the
// interrupt itself, as the shell expects of a program the user stopped.
[[noreturn]] void endAtOnce() {
  AbandonProcess();
  ::signal(SIGINT, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  ::raise(SIGINT);
  ::_exit(130);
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
      if (!ctx.cancelled()) {
        ctx.cancel();
        continue;
      }
      endAtOnce();
    }
  });
}

InterruptWatch::~InterruptWatch() {
  // Blocked everywhere, the signal stays pending for the watcher alone.
  pthread_kill(watcher_.native_handle(), SIGUSR2);
  watcher_.join();
}

}  // namespace kelmor::cli
