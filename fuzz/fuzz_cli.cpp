// Argument vectors come straight from users and scripts: the flag parser
// must answer every one with values or an error, never crash, and keep its
// promises (positional arguments are a tail of the input; an error is
// printed together with the usage).
#include "cli/flags.h"
#include "cli/run.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmor;
  // Arguments are separated by NUL bytes, as in a real argument vector.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back().push_back(static_cast<char>(data[i]));
  }
  std::ostringstream err;
  cli::FlagSet flags("fuzz", err);
  std::string text;
  bool on = false;
  int count = 0;
  std::uint64_t seed = 0;
  double value = 0;
  cli::many repeated;
  flags.String("source", &text, "", "source");
  flags.Bool("replace", &on, false, "switch");
  flags.Int("workers", &count, 2, "workers");
  flags.Uint("seed", &seed, 0, "seed");
  flags.Float("grade", &value, 0, "grade");
  flags.Many("set", &repeated, "repeated");
  Status s = flags.Parse(args);
  if (s) {
    const auto& rest = flags.Args();
    if (rest.size() > args.size()) std::abort();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[rest.size() - 1 - i] != args[args.size() - 1 - i]) std::abort();
    }
  } else if (err.str().find("Usage of fuzz:") == std::string::npos) {
    std::abort();
  }
  for (const std::string& a : args) (void)cli::list(a);
  return 0;
}
