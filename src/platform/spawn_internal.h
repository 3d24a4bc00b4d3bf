// Starting another program the one way both runners of this package do it:
// an argument vector (never a shell), standard input from /dev/null, a
// process group of its own (so that a cancel reaches whatever it starts
// too), default signal handling and an empty signal mask whatever ours are.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelmor::platform::spawn_detail {

struct Spawn {
  std::string program;            // looked up in PATH when `searchPath` and it holds no "/"
  std::vector<std::string> args;  // after the program name
  std::string dir;                // working folder; empty = ours
  int out = -1;                   // standard output goes here; -1: /dev/null
  int err = -1;                   // standard error goes here; -1: /dev/null
  bool searchPath = false;
};

// The new process's ID, or the errno of posix_spawn.
struct Spawned {
  pid_t pid = 0;
  int error = 0;
};
Spawned start(const Spawn& s);

// Ends the process group that start made, and the process itself.
void killGroup(pid_t pid);

// Waits for the process; its wait status, or -1 with errno set.
int reap(pid_t pid);

}  // namespace kelmor::platform::spawn_detail
