#include "platform/child.h"

#include "base/abandon.h"
#include "platform/spawn_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kelmor::platform {

namespace {

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// A pipe whose reading end does not block, so that one poll loop can serve
// both of a program's streams and notice its end and a cancel.
struct Pipe {
  int read = -1, write = -1;
  Status open(const std::string& program) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return fail("{}: pipe: {}", program, std::strerror(errno));
    read = fds[0];
    write = fds[1];
    fcntl(read, F_SETFL, fcntl(read, F_GETFL) | O_NONBLOCK);
    return {};
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  ~Pipe() {
    closeWrite();
    if (read >= 0) ::close(read);
  }
};

// Reads what the pipe holds now; false once it is closed or broken.
bool drain(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, std::size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Keeps the end of the text: at most kChildErrorTail bytes, from a line start.
void keepTail(std::string& text) {
  if (text.size() <= kChildErrorTail) return;
  std::size_t from = text.size() - kChildErrorTail;
  const std::size_t line = text.find('\n', from);
  if (line != std::string::npos && line + 1 < text.size()) from = line + 1;
  text.erase(0, from);
}

int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

bool ProgramAvailable(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return executable(program);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (executable(dir + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

Result<ChildResult> RunChild(const Context& ctx, const std::string& program, const std::vector<std::string>& args,
                             bool captureOutput) {
  TRY(ctx.err());
  Pipe out, err;
  if (captureOutput) TRY(out.open(program));
  TRY(err.open(program));
  spawn_detail::Spawn spec{program, args, "", out.write, err.write, true};
  const spawn_detail::Spawned started = spawn_detail::start(spec);
  out.closeWrite();
  err.closeWrite();
  if (started.error == ENOENT) return fail(ErrorKind::NotExist, program + ": not found");
  if (started.error != 0) return fail("{}: {}", program, std::strerror(started.error));

  // Ours until it is reaped (its ID cannot be taken by another process
  // before that): a process ending at once ends it too.
  std::optional<OnAbandon> abandon(std::in_place, [pid = started.pid] { spawn_detail::killGroup(pid); });
  ChildResult result;
  bool outOpen = captureOutput, errOpen = true;
  int status = 0;
  for (;;) {
    if (ctx.cancelled()) {
      spawn_detail::killGroup(started.pid);
      (void)spawn_detail::reap(started.pid);
      abandon.reset();
      return fail(ctx.err().error());
    }
    pollfd fds[2];
    nfds_t n = 0;
    if (outOpen) fds[n++] = {out.read, POLLIN, 0};
    if (errOpen) fds[n++] = {err.read, POLLIN, 0};
    // A short wait: the program's end and a cancel are looked at in between.
    (void)::poll(n > 0 ? fds : nullptr, n, 20);
    if (outOpen) outOpen = drain(out.read, result.output);
    if (errOpen) errOpen = drain(err.read, result.errors);
    keepTail(result.errors);
    const pid_t done = waitpid(started.pid, &status, WNOHANG);
    if (done == started.pid) {
      abandon.reset();
      break;
    }
    if (done < 0 && errno != EINTR) return fail("{}: wait: {}", program, std::strerror(errno));
  }
  // What it wrote just before it ended; anything it started in the
  // background may hold the pipes open, and is not waited for.
  if (outOpen) drain(out.read, result.output);
  if (errOpen) drain(err.read, result.errors);
  keepTail(result.errors);
  result.exitCode = exitCodeOf(status);
  return result;
}

Error ChildFailure(const std::string& program, const ChildResult& r) {
  std::string message = program + ": exit status " + std::to_string(r.exitCode);
  std::string_view errors = r.errors;
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r' || errors.back() == ' ')) {
    errors.remove_suffix(1);
  }
  const std::size_t line = errors.find_last_of('\n');
  if (line != std::string_view::npos) errors.remove_prefix(line + 1);
  if (!errors.empty()) message += ": " + std::string(errors);
  return Error(message);
}

}  // namespace kelmor::platform
