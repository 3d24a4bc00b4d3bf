// A watchdog for tests that hand a named pipe to a reader that must refuse
// it at once: should the reader wait on the pipe after all (in its open or
// in a read), the watchdog lets it go after a deadline by opening and
// closing the pipe's write end, so the reader sees a writer come and go
// and the end of the data. The test then fails on fired() instead of
// hanging the test run. It fires only for a reader that holds the pipe
// open: a slow machine that has not come to the pipe by the deadline is no
// fault. Declare it before whatever may read the pipe (a UI record and its
// background work, say): it must stay armed until those have ended.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace kelmor::testsupport {

// Makes a named pipe at `path`; aborts the test program when it cannot.
inline std::string MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
  return path;
}

class FifoRelease {
 public:
  explicit FifoRelease(std::string fifo, std::chrono::milliseconds deadline = std::chrono::seconds(10))
      : fifo_(std::move(fifo)), thread_([this, deadline](std::stop_token stop) { watch(stop, deadline); }) {}
  ~FifoRelease() {
    thread_.request_stop();
    wake_.notify_all();
  }
  FifoRelease(const FifoRelease&) = delete;
  FifoRelease& operator=(const FifoRelease&) = delete;

  // Whether a reader held the pipe open after the deadline: it waited on it.
  bool fired() const { return fired_; }

 private:
  void watch(std::stop_token stop, std::chrono::milliseconds deadline) {
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, stop, deadline, [] { return false; }) || stop.stop_requested()) return;
    }
    // Opening the write end without waiting succeeds only while a reader
    // holds the pipe open, also one still waiting in its own open.
    while (!stop.stop_requested()) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        fired_ = true;
        ::close(fd);
      }
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, std::chrono::milliseconds(10), [] { return false; });
    }
  }

  std::string fifo_;
  std::atomic<bool> fired_{false};
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: it uses the members above
};

}  // namespace kelmor::testsupport
