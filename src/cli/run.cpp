/*
 * Dispatches one command line: help and version are answered directly, and any other first
 * argument is looked up in a fixed table of command functions. Each command gets a fresh flag set
 * and the remaining arguments. The file also holds the helpers the commands share for writing
 * text, splitting SOURCE strings and splitting comma lists.
 */
#include "cli/run.h"

#include "appinfo/appinfo.h"
#include "base/quote.h"
#include "base/text.h"
#include "cli/command.h"

#include <array>
#include <utility>

namespace kelmor::cli {

const std::string_view Usage =
    "kelmor \u2014 QRX5 Vehicle Tuning & Benchmark\n"
    "\n"
    "  scan --folder DIR\n"
    "  inspect --source CAR.VIV\n"
    "  show --source CAR.VIV::carp.txt\n"
    "  compare SOURCE SOURCE [SOURCE ...]\n"
    "  edit --source SOURCE --set KEY=VALUE[,VALUE...] --output OUTPUT\n"
    "  convert --source SOURCE --gears N --output OUTPUT [--match FIT.json]\n"
    "  fit --source SOURCE --options FIT.json --output OUTPUT\n"
    "  preset [--all]\n"
    "  benchmark --folder DIR [--preset PRESET.json] --output DIR --format json,csv,pdf\n"
    "  benchmark --source SOURCE [--source SOURCE ...] [--tests 0-100,top-speed] ...\n"
    "  history [--id ID] [--delete | --rerun | --retry] [--output DIR]\n"
    "  report --source SOURCE --output DIR | report --id HISTORY_ID --output DIR\n"
    "  telemetry --csv studio.csv --slot N --from S --until S --test 0-100 [--id HISTORY_ID]\n"
    "  version\n"
    "\n"
    "SOURCE is a standalone CARP or CAR.VIV::carpN.txt / CAR.VIV::carpN.zrk.\n"
    "OUTPUT for edit/convert/fit can be a new CAR.VIV::entry (source archive is repacked)\n"
    "or a standalone supported filename. Use edit --replace for checked in-place edits.\n"
    "Run a command with --help to see its settings.\n";

namespace {

using Command = Status (*)(const Call&);

// Searched in order by exact name; a name not here, such as a misspelled one, ends in the unknown
// command error.
constexpr std::array<std::pair<std::string_view, Command>, 12> kCommands = {{
    {"scan", scanCommand},
    {"inspect", inspectCommand},
    {"show", showCommand},
    {"compare", compareCommand},
    {"edit", editCommand},
    {"convert", convertCommand},
    {"fit", fitCommand},
    {"preset", presetCommand},
    {"benchmark", benchmarkCommand},
    {"history", historyCommand},
    {"report", reportCommand},
    {"telemetry", telemetryCommand},
}};

}  // namespace

Status writeText(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing at once makes a failed write show in the stream state here, rather than after the
  // command has returned.
  out.flush();
  if (!out) return fail("write standard output: output error");
  return {};
}

library::Source splitSource(std::string_view source) {
  // Only the first :: splits: a::b::c gives path a and entry b::c.
  const std::size_t at = source.find("::");
  if (at == std::string_view::npos) return library::Source{std::string(source), ""};
  return library::Source{std::string(source.substr(0, at)), std::string(source.substr(at + 2))};
}

std::vector<std::string> list(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // Each piece is trimmed before the emptiness test, so " json, ,csv," gives json and csv, and
    // an empty text gives an empty list.
    std::string piece(trimSpace(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (!piece.empty()) out.push_back(std::move(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

Status Run(const Context& ctx, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help wins on the first argument whatever follows it. Version counts only as the sole argument;
  // it is not in the command table, so "version x" ends as an unknown command.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") return writeText(out, Usage);
  if (args.size() == 1 && (args[0] == "version" || args[0] == "--version" || args[0] == "-v")) {
    appinfo::PrintVersion(out);
    return {};
  }
  const std::string& name = args[0];
  for (const auto& [command, work] : kCommands) {
    if (command != name) continue;
    FlagSet flags(name, err);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    Status s = work(Call{ctx, flags, rest, out, err});
    // A --help request comes back from the command as ErrHelp and is turned into success, so
    // nothing is printed as an error.
    if (!s && s.error().is(ErrHelp())) return {};
    return s;
  }
  return fail("unknown command {}; use help", quote(name));
}

}  // namespace kelmor::cli
