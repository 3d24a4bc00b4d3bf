// What every command gets and the helpers they share.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "base/json_writer.h"
#include "cli/flags.h"
#include "vehicle/library/source.h"

#include <ostream>
#include <string>
#include <vector>

namespace kelmor::cli {

// One command's call: its context, its flag set (named after it), the
// arguments after its name and the two streams.
struct Call {
  const Context& ctx;
  FlagSet& flags;
  const std::vector<std::string>& args;
  std::ostream& out;
  std::ostream& err;
};

// Writes the result: indented JSON and a line feed on standard output.
Status writeText(std::ostream& out, std::string_view text);
template <class T>
Status printJSON(std::ostream& out, const T& value) {
  auto text = encodeJsonLine(value, JsonStyle::Indented);
  if (!text) return fail(text.error());
  return writeText(out, *text);
}

// A source argument split at its first "::" into path and archive entry.
library::Source splitSource(std::string_view source);

// The commands, each registering its flags, parsing and working.
Status scanCommand(const Call& call);
Status inspectCommand(const Call& call);
Status showCommand(const Call& call);
Status compareCommand(const Call& call);
Status editCommand(const Call& call);
Status convertCommand(const Call& call);
Status fitCommand(const Call& call);
Status presetCommand(const Call& call);
Status benchmarkCommand(const Call& call);
Status historyCommand(const Call& call);
Status reportCommand(const Call& call);
Status telemetryCommand(const Call& call);

}  // namespace kelmor::cli
