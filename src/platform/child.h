// Running another program with an argument vector, never through a shell:
// no text the program passes can become a command. The program runs in a
// process group of its own and belongs to the caller's context: cancelling
// it ends the program and whatever it started. Its standard error never
// reaches the user's terminal; its last lines are kept for a message.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kelmor::platform {

struct ChildResult {
  int exitCode = 0;    // the exit status; 128 + N when killed by signal N
  std::string output;  // standard output, when captured
  std::string errors;  // the end of its standard error: at most kChildErrorTail bytes, whole lines
};

inline constexpr std::size_t kChildErrorTail = 2048;

// Starts `program` (looked up in PATH when it has no "/") with the arguments
// and waits for it to end. Standard input is /dev/null; standard output is
// captured or thrown away. A program that cannot be started fails (kind
// NotExist when not found); a cancelled context ends the program and its
// group at once and returns the context's error. The wait ends with the
// program itself: what it left running in the background is not waited for.
Result<ChildResult> RunChild(const Context& ctx, const std::string& program, const std::vector<std::string>& args,
                             bool captureOutput);

// "program: exit status N", followed by ": " and the last line of its
// standard error when it wrote any.
Error ChildFailure(const std::string& program, const ChildResult& r);

// True when the program can be found (PATH lookup, executable).
bool ProgramAvailable(const std::string& program);

}  // namespace kelmor::platform
