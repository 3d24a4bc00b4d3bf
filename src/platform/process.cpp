/*
 * Runs outside programs behind the ProcessRunner port. The system runner resolves names against
 * PATH and runs a command with standard output and error sharing one pipe, polling that pipe while
 * it watches the context. Run reaps the child before returning, and until then an OnAbandon guard
 * kills the child's process group if this process ends. The fake records each command and takes
 * its outcome from a script.
 */
#include "platform/process.h"

#include "base/abandon.h"
#include "base/path.h"
#include "base/quote.h"
#include "platform/spawn_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace kelmor::platform {

namespace {

bool executableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

Error notFound(const std::string& name) {
  return Error("exec: " + quote(name) + ": executable file not found in $PATH", ErrorKind::NotExist);
}

// SIGKILL reads "killed"; any other signal uses strsignal's description with its first letter
// lower-cased, to follow "signal: ".
std::string signalName(int sig) {
  if (sig == SIGKILL) return "killed";
  std::string name = strsignal(sig) ? strsignal(sig) : "signal " + std::to_string(sig);
  if (!name.empty()) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

class systemProcesses final : public ProcessRunner {
 public:
  Result<std::string> LookPath(const std::string& name) override {
    if (name.empty()) return fail(notFound(name));
    if (name.find('/') != std::string::npos) {
      std::error_code ec;
      // A relative name is resolved against the working folder and normalised, so "./bin/../tool"
      // becomes <cwd>/tool.
      std::string abs = std::filesystem::absolute(name, ec).lexically_normal().string();
      if (ec) return fail("exec: {}: {}", quote(name), ec.message());
      if (!executableFile(abs)) return fail(ErrorKind::NotExist, "exec: " + quote(name) + ": not an executable file");
      return abs;
    }
    const char* env = std::getenv("PATH");
    // With PATH unset, the single empty entry is skipped, so a bare name fails as not found.
    const std::string dirs = env ? env : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string dir = dirs.substr(start, end - start);
      start = end + 1;
      // An empty or relative entry would make the working folder choose
      // the program; it is never searched.
      if (dir.empty() || !isAbsPath(dir)) continue;
      const std::string candidate = joinPath(dir, name);
      if (executableFile(candidate)) return candidate;
    }
    return fail(notFound(name));
  }

  Finished Run(const Context& ctx, const Command& command) override {
    Finished out;
    if (Status s = ctx.err(); !s) {
      out.Err = s;
      return out;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      out.Err = fail("pipe: {}", std::strerror(errno));
      return out;
    }
    // Both output streams get the same write end, so whatever the program writes on either arrives
    // interleaved in one pipe.
    spawn_detail::Spawn spec{command.Program, command.Args, command.Dir, fds[1], fds[1]};
    const spawn_detail::Spawned started = spawn_detail::start(spec);
    const pid_t pid = started.pid;
    // The parent's copy of the write end is closed so that read sees end of file once the child
    // and everything it started have closed theirs.
    close(fds[1]);
    if (started.error != 0) {
      close(fds[0]);
      out.Err = fail("fork/exec {}: {}", command.Program, std::strerror(started.error));
      return out;
    }

    // Ours until it is reaped: a process ending at once ends it too.
    std::optional<OnAbandon> abandon(std::in_place, [pid] { spawn_detail::killGroup(pid); });
    bool killed = false;
    char buf[16384];
    // Reads once what the pipe holds; false at its end or on an error.
    const auto readSome = [&]() -> bool {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) {
        // Reading goes on past MaxOutput so the program never blocks on a full pipe, and the
        // excess is dropped: with 4 MiB already kept, keep is 0.
        const std::size_t keep = std::min<std::size_t>(std::size_t(n), MaxOutput - std::min(MaxOutput, out.Output.size()));
        out.Output.append(buf, keep);
        return true;
      }
      // A read of zero bytes means every writer has closed the pipe; an interrupted read counts as
      // still open.
      return n < 0 && errno == EINTR;
    };
    for (;;) {
      if (!killed && ctx.cancelled()) {
        spawn_detail::killGroup(pid);
        killed = true;
        // What the program wrote before it was stopped is kept, however
        // late this thread came to it; what the group still holds open is
        // not waited for, nor read on for long from whoever escaped
        // the group and writes on.
        pollfd p{fds[0], POLLIN, 0};
        // At most 64 reads of 16 KiB each, made only while poll reports data right away, so a
        // writer outside the group cannot keep this loop going.
        for (int reads = 0; reads < 64 && poll(&p, 1, 0) > 0 && readSome(); ++reads) {
        }
        break;
      }
      pollfd p{fds[0], POLLIN, 0};
      const int ready = poll(&p, 1, 20);
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      if (!readSome()) break;
    }
    close(fds[0]);
    // Reaping waits for the pipe to close first, so background children that hold the pipe open
    // keep Run waiting until they close it or the context is cancelled.
    const int status = spawn_detail::reap(pid);
    abandon.reset();
    if (status < 0) {
      out.Err = fail("wait: {}", std::strerror(errno));
      return out;
    }
    // A zero exit leaves Err empty, and the gathered output is returned in every case.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) out.Err = fail("exit status {}", WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) out.Err = fail("signal: {}", signalName(WTERMSIG(status)));
    return out;
  }
};

}  // namespace

ProcessRunner& SystemProcesses() {
  static systemProcesses runner;
  return runner;
}

Result<std::string> FakeProcesses::LookPath(const std::string& name) {
  if (std::find(Programs.begin(), Programs.end(), name) == Programs.end()) return fail(notFound(name));
  return name.find('/') != std::string::npos ? name : "/fake/bin/" + name;
}

Finished FakeProcesses::Run(const Context& ctx, const Command& command) {
  Runs.push_back(command);
  // The command is recorded even when the context is already cancelled, and Script is not
  // consulted then.
  if (Status s = ctx.err(); !s) return {"", s};
  if (Script) return Script(command);
  return {};
}

}  // namespace kelmor::platform
