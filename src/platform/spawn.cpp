/*
 * Starts a child program with posix_spawn or posix_spawnp, building file actions and attributes
 * for each call and freeing them after it. start gives the pid, killGroup signals that pid's group
 * and the pid, and reap waits for it, so a caller uses the same pid for all three.
 */
#include "platform/spawn_internal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kelmor::platform::spawn_detail {

Spawned start(const Spawn& s) {
  std::vector<char*> argv;
  // posix_spawn takes non-const char pointers; the strings belong to s, which outlives the call.
  argv.push_back(const_cast<char*>(s.program.c_str()));
  for (const std::string& a : s.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (s.out >= 0) posix_spawn_file_actions_adddup2(&actions, s.out, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (s.err >= 0) posix_spawn_file_actions_adddup2(&actions, s.err, 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!s.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, s.dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // Process group 0 makes the child's pid its group ID, which killGroup's negative pid relies on.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  Spawned out;
  out.error = s.searchPath ? posix_spawnp(&out.pid, s.program.c_str(), &actions, &attr, argv.data(), environ)
                           : posix_spawn(&out.pid, s.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // pid is meaningful only when error is 0.
  return out;
}

void killGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  // The group is signalled first, then the pid on its own, so the child is reached even when it is
  // no longer in that group.
  kill(pid, SIGKILL);
}

int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // EINTR retries the wait; any other failure returns -1 with errno left as waitpid set it.
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace kelmor::platform::spawn_detail
