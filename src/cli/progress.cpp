/*
 * Waits for a benchmark queue, drawing a progress line only on a real terminal, and opens the
 * history folder named by the application paths.
 */
#include "cli/progress.h"

#include "app/services.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace kelmor::cli {

void waitWithProgress(const Call& call, benchmark::Queue& queue) {
  benchmark::Signal done = queue.Done();
  // Progress is drawn only when err is std::cerr itself and descriptor 2 is a terminal; otherwise
  // the wait is a silent blocking receive.
  const bool terminal = &call.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  if (!terminal) {
    (void)done.receive();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  while (!done.closed()) {
    const benchmark::Progress p = queue.Progress();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // The carriage return and erase-line escape make each redraw replace the last. The loop polls
    // every 200 ms until the done signal closes.
    call.err << "\r\033[K" << p.Done << '/' << p.Total << " jobs \u00b7 " << elapsed.count() << " s" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  call.err << "\r\033[K" << std::flush;
}

Result<benchmark::History> historyStore() {
  std::string folder = app::Paths().History;
  if (folder.empty()) return fail("no history directory");
  return benchmark::History{std::move(folder)};
}

}  // namespace kelmor::cli
