// Running another program with an argument vector, never through a shell:
// no text the program passes can become a command.
#pragma once

#include "base/error.h"

#include <string>
#include <vector>

namespace kelmor::platform {

struct ChildResult {
  int exitCode = 0;    // the exit status; 128 + N when killed by signal N
  std::string output;  // standard output, when captured
};

// Starts `program` (looked up in PATH when it has no "/") with the arguments
// and waits for it. Standard input is /dev/null; standard error is kept.
// A program that cannot be started fails (kind NotExist when not found).
Result<ChildResult> RunChild(const std::string& program, const std::vector<std::string>& args,
                             bool captureOutput);

// True when the program can be found (PATH lookup, executable).
bool ProgramAvailable(const std::string& program);

}  // namespace kelmor::platform
