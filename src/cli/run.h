// The command line: `kelmor <command> [flags] [arguments]`. Results go to
// standard output as JSON and nothing else; progress and diagnostics go to
// standard error.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::cli {

// The text of "kelmor help": the commands and how sources are written.
extern const std::string_view Usage;

// Runs one command line (the arguments after the program's name). No
// error on success and after a command's help; otherwise the error, which
// the caller prints after "kelmor: ". An interrupt that cancels `ctx` ends
// a long command with "context canceled".
Status Run(const Context& ctx, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The pieces of a comma-separated list, trimmed, empty pieces dropped.
std::vector<std::string> list(std::string_view text);

}  // namespace kelmor::cli
