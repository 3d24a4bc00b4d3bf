// Runs the built kelmor program as a user would: arguments, an environment
// of its own and a working folder, and collects what it printed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::cli::testing {

struct Outcome {
  std::string out;  // standard output
  std::string err;  // standard error
  int code = -1;    // exit code; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, when one did
  long peakKiB = 0; // its largest resident size
};

struct Options {
  std::map<std::string, std::optional<std::string>> env;  // variables set (or, without a value, removed)
  std::string cwd;                                          // working folder; empty keeps the test's
  int interruptAfterMs = -1;                                // sends SIGINT this long after the start; -1 never
  std::string interruptWhenFilled{};                        // or once this folder holds an entry
  int interrupts = 1;                                       // how many SIGINTs then, one right after another
};

// The binary under test; ctest builds it before the tests.
std::string binary();

Outcome runKelmor(const std::vector<std::string>& args, const Options& options = {});

}  // namespace kelmor::cli::testing
