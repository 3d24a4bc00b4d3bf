/*
 * Runs the built kelmor binary in a child process, as a user would. Its stdout and stderr come
 * back through pipes, and stdin reads /dev/null. The child applies the requested environment and
 * working folder before execve. The parent polls both pipes until each reaches end of file, so
 * large output can never block the child. While polling it can send SIGINT, either a fixed time
 * after the child has blocked SIGINT or once a given folder holds an entry. Finally wait4 reaps
 * the child, giving its exit code, its ending signal and its peak resident size.
 */
#include "cli/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// execve is passed environ, so the child runs with the variables that setenv and unsetenv changed
// after the fork.
extern char** environ;

namespace kelmor::cli::testing {

namespace {

// A SIGINT that lands before the program has blocked it kills the program
// outright; under the sanitizers loading alone can take longer than any fixed
// delay, so the interrupt is timed from the moment the mask is in place.
bool interruptBlocked(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) {
      // SigBlk is a hexadecimal mask in which signal n is bit n - 1.
      return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
    }
  }
  // Also false when the status file cannot be read, for example before the child exists under that
  // pid or after it has been reaped.
  return false;
}

bool filled(const std::string& folder) {
  std::error_code ec;
  // The error_code overloads turn a missing or unreadable folder into false instead of an
  // exception.
  return std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec);
}

}  // namespace

std::string binary() { return KELMOR_BINARY; }

Outcome runKelmor(const std::vector<std::string>& args, const Options& options) {
  int outPipe[2], errPipe[2];
  // O_CLOEXEC keeps the original pipe ends out of the executed program. Only the copies made by
  // dup2 onto fds 1 and 2 survive exec, so the parent sees end of file when the child exits.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    for (const auto& [name, value] : options.env) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    // 127 reports a working folder that cannot be entered, the same code used when execve fails.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    std::string program = binary();
    argv.push_back(program.data());
    // execve takes non-const char*, so the arguments are copied into strings this child owns.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Outcome o;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&o.out, &o.err};
  int open = 2;
  auto start = std::chrono::steady_clock::now();
  const bool byFolder = !options.interruptWhenFilled.empty();
  // When neither interrupt option is set, this starts out true, so the loop never reads /proc and
  // polls without a timeout.
  bool interrupted = options.interruptAfterMs < 0 && !byFolder;
  bool armed = false;
  auto interrupt = [&] {
    for (int i = 0; i < options.interrupts; ++i) ::kill(pid, SIGINT);
    interrupted = true;
  };
  while (open > 0) {
    int timeout = -1;
    // Until SIGINT shows as blocked, the loop re-checks every 5 ms and restarts the clock.
    // interruptAfterMs therefore counts from the moment the mask is in place.
    if (!interrupted && !armed) {
      armed = interruptBlocked(pid);
      start = std::chrono::steady_clock::now();
      if (!armed) timeout = 5;
    }
    if (!interrupted && armed && byFolder) {
      if (filled(options.interruptWhenFilled)) interrupt();
      else timeout = 5;
    } else if (!interrupted && armed) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (elapsed >= options.interruptAfterMs) {
        interrupt();
      } else {
        // The wait is only what remains: with interruptAfterMs = 200 and 150 ms elapsed, poll
        // waits at most 50 ms.
        timeout = static_cast<int>(options.interruptAfterMs - elapsed);
      }
    }
    // A timeout or an interrupted poll goes back to the top, so the interrupt conditions are
    // checked again.
    if (::poll(fds, 2, timeout) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      // A read of 0 (end of file) or an error closes that pipe. A negative fd is ignored by poll,
      // and open counts down to zero.
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // On Linux, ru_maxrss is in kilobytes.
  o.peakKiB = usage.ru_maxrss;
  // code stays -1 unless the child exited normally, and signal stays 0 unless a signal ended it.
  if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  return o;
}

}  // namespace kelmor::cli::testing
