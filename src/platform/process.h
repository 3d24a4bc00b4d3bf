// Running an outside program (the typesetter) with an argument vector,
// never through a shell, so no text the program passes can become a
// command. A port: the Linux implementation, and a fake for tests.
//
// Index:
//   Command          program, arguments, working folder
//   Finished         combined output and how the run ended
//   ProcessRunner    LookPath, Run
//   SystemProcesses  the Linux runner
//   FakeProcesses    scripted runs, recorded commands
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <functional>
#include <string>
#include <vector>

namespace kelmor::platform {

struct Command {
  std::string Program;            // an absolute path (see LookPath)
  std::vector<std::string> Args;  // the arguments after the program name
  std::string Dir;                // working folder; empty = the caller's
};

struct Finished {
  std::string Output;  // standard output and standard error, interleaved as written
  Status Err;          // "exit status 3", "signal: killed", or why it could not start
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // The absolute path of a program: a name holding a "/" is taken as it is
  // (made absolute); a bare name is searched in PATH, whose relative
  // entries are skipped, so the working folder never supplies the program.
  // Fails with "exec: %q: executable file not found in $PATH".
  virtual Result<std::string> LookPath(const std::string& name) = 0;
  // Runs the command to its end and collects its combined output (at most
  // MaxOutput bytes kept). Cancelling the context kills the program and
  // everything it started.
  virtual Finished Run(const Context& ctx, const Command& command) = 0;
};

inline constexpr std::size_t MaxOutput = 4 << 20;

// The operating system's processes.
ProcessRunner& SystemProcesses();

// Answers from a table instead of starting anything. A program absent from
// `Programs` is not on the path; `Script` decides each run's outcome.
class FakeProcesses final : public ProcessRunner {
 public:
  std::vector<std::string> Programs;                   // names LookPath finds, returned as "/fake/bin/<name>"
  std::function<Finished(const Command&)> Script;      // null: every run succeeds without output
  std::vector<Command> Runs;                           // every command run, in order

  Result<std::string> LookPath(const std::string& name) override;
  Finished Run(const Context& ctx, const Command& command) override;
};

}  // namespace kelmor::platform
