// scan, inspect, show and compare: looking at car data without changing it.
#include "app/services.h"
#include "base/json_fields.h"
#include "cli/command.h"
#include "vehicle/compare.h"
#include "vehicle/engine.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmor::cli {

namespace {

// The --source help text shared by inspect and show.
constexpr std::string_view kSourceHelp = "archive path or configuration source";

// One field of show's answer, under the field names of the document model.
struct ShownField {
  std::string Key, Label, Group;
  std::vector<double> Values;
};

constexpr auto shownFieldFields = jsonFields(jsonField("Key", &ShownField::Key), jsonField("Label", &ShownField::Label),
                                             jsonField("Group", &ShownField::Group), jsonField("Values", &ShownField::Values));
void writeJson(JsonWriter& w, const ShownField& f) { writeJsonFields(w, f, shownFieldFields); }

// show's answer; its keys in byte order, as every map the command line
// prints. Without an engine view only "engine_error" stands for the three
// keys of the analysis.
struct Shown {
  // Members stand in the byte order of their keys, so the printed object is sorted: automatic,
  // engine_error, fields, manual, source, specs. showCommand sets either engineError or the three
  // optionals, never both.
  std::optional<std::vector<vehicle::GearAnalysis>> automatic;
  std::string engineError;
  std::vector<ShownField> fields;
  std::optional<std::vector<vehicle::GearAnalysis>> manual;
  library::Source source;
  std::optional<vehicle::Specs> specs;
};

// Omit-empty keys drop whichever side of the engine answer is unset. fields and source are always
// written, even when fields is an empty list.
constexpr auto shownFields = jsonFields(
    jsonFieldOmitEmpty("automatic", &Shown::automatic), jsonFieldOmitEmpty("engine_error", &Shown::engineError),
    jsonField("fields", &Shown::fields), jsonFieldOmitEmpty("manual", &Shown::manual), jsonField("source", &Shown::source),
    jsonFieldOmitEmpty("specs", &Shown::specs));
void writeJson(JsonWriter& w, const Shown& s) { writeJsonFields(w, s, shownFields); }

// compare's answer: the differences found across the loaded documents, and the sources exactly as
// typed, entry part included.
struct Compared {
  std::vector<vehicle::Difference> differences;
  std::vector<std::string> sources;
};

constexpr auto comparedFields =
    jsonFields(jsonField("differences", &Compared::differences), jsonField("sources", &Compared::sources));
void writeJson(JsonWriter& w, const Compared& c) { writeJsonFields(w, c, comparedFields); }

}  // namespace

// An empty --folder is handed to Scan as it is. A failed scan returns its status before anything
// is printed.
Status scanCommand(const Call& call) {
  std::string folder;
  call.flags.String("folder", &folder, "", "root directory");
  TRY(call.flags.Parse(call.args));
  library::ScanResult scanned = library::Scan(call.ctx, folder);
  TRY(scanned.status);
  return printJSON(call.out, scanned.catalog);
}

Status inspectCommand(const Call& call) {
  std::string source;
  call.flags.String("source", &source, "", kSourceHelp);
  TRY(call.flags.Parse(call.args));
  // A source such as CAR.VIV::carp.txt becomes path CAR.VIV and entry carp.txt; a plain path gets
  // an empty entry.
  const library::Source src = splitSource(source);
  const std::vector<library::Row> rows = TRY(app::Rows(src.Path, src.Entry));
  return printJSON(call.out, rows);
}

Status showCommand(const Call& call) {
  std::string source;
  call.flags.String("source", &source, "", kSourceHelp);
  TRY(call.flags.Parse(call.args));
  Shown shown;
  shown.source = splitSource(source);
  library::Loaded loaded = library::Load(shown.source.Path, shown.source.Entry);
  TRY(loaded.status);
  // Each field of the document is carried over into show's own shape, in the order Fields gives
  // them.
  for (vehicle::Field& f : loaded.document.Fields()) {
    shown.fields.push_back({std::move(f.Key), std::move(f.Label), std::move(f.Group), std::move(f.Values)});
  }
  auto engine = vehicle::EngineOf(loaded.document);
  // A document without an engine view is no error for show: the message is printed under
  // engine_error and the command still succeeds.
  if (!engine) {
    shown.engineError = engine.error().message();
  } else {
    shown.specs = engine->Specs();
    // Gears(false) fills the manual analysis and Gears(true) the automatic one.
    shown.manual = engine->Gears(false);
    shown.automatic = engine->Gears(true);
  }
  return printJSON(call.out, shown);
}

Status compareCommand(const Call& call) {
  TRY(call.flags.Parse(call.args));
  const std::vector<std::string>& sources = call.flags.Args();
  // The sources are positional arguments, not flags; fewer than two fail before any file is
  // opened.
  if (sources.size() < 2) return fail("compare requires at least two sources");
  std::vector<vehicle::Document> docs;
  for (const std::string& source : sources) {
    const library::Source src = splitSource(source);
    library::Loaded loaded = library::Load(src.Path, src.Entry);
    // The first source that fails to load ends the command, so nothing is printed unless every
    // source loads.
    TRY(loaded.status);
    docs.push_back(std::move(loaded.document));
  }
  return printJSON(call.out, Compared{vehicle::Compare(docs), sources});
}

}  // namespace kelmor::cli
