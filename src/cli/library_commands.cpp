// scan, inspect, show and compare: looking at car data without changing it.
#include "app/services.h"
#include "cli/command.h"
#include "vehicle/compare.h"
#include "vehicle/engine.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"

namespace kelmor::cli {

namespace {

constexpr std::string_view kSourceHelp = "archive path or configuration source";

// show's answer; keys in byte order, as every map the command line prints.
struct Shown {
  library::Source source;
  std::vector<vehicle::Field> fields;
  std::string engineError;  // set when the engine view cannot be built
  vehicle::Specs specs;
  std::vector<vehicle::GearAnalysis> manual, automatic;
};

void writeJson(JsonWriter& w, const Shown& s) {
  w.beginObject();
  if (s.engineError.empty()) {
    w.field("automatic", s.automatic);
  } else {
    w.field("engine_error", s.engineError);
  }
  w.key("fields").beginArray();
  for (const vehicle::Field& f : s.fields) {
    w.beginObject();
    w.field("Key", f.Key);
    w.field("Label", f.Label);
    w.field("Group", f.Group);
    w.field("Values", f.Values);
    w.endObject();
  }
  w.endArray();
  if (s.engineError.empty()) w.field("manual", s.manual);
  w.field("source", s.source);
  if (s.engineError.empty()) w.field("specs", s.specs);
  w.endObject();
}

struct Compared {
  const std::vector<std::string>& sources;
  std::vector<vehicle::Difference> differences;
};

void writeJson(JsonWriter& w, const Compared& c) {
  w.beginObject();
  w.field("differences", c.differences);
  w.field("sources", c.sources);
  w.endObject();
}

}  // namespace

Status scanCommand(const Call& call) {
  std::string folder;
  call.flags.String("folder", &folder, "", "root directory");
  TRY(call.flags.Parse(call.args));
  library::ScanResult scanned = library::Scan(call.ctx, folder);
  TRY(scanned.error);
  return printJSON(call.out, scanned.catalog);
}

Status inspectCommand(const Call& call) {
  std::string source;
  call.flags.String("source", &source, "", kSourceHelp);
  TRY(call.flags.Parse(call.args));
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
  TRY(loaded.error);
  shown.fields = loaded.document.Fields();
  auto engine = vehicle::EngineOf(loaded.document);
  if (!engine) {
    shown.engineError = engine.error().message();
  } else {
    shown.specs = engine->Specs();
    shown.manual = engine->Gears(false);
    shown.automatic = engine->Gears(true);
  }
  return printJSON(call.out, shown);
}

Status compareCommand(const Call& call) {
  TRY(call.flags.Parse(call.args));
  const std::vector<std::string>& sources = call.flags.Args();
  if (sources.size() < 2) return fail("compare requires at least two sources");
  std::vector<vehicle::Document> docs;
  for (const std::string& source : sources) {
    const library::Source src = splitSource(source);
    library::Loaded loaded = library::Load(src.Path, src.Entry);
    TRY(loaded.error);
    docs.push_back(std::move(loaded.document));
  }
  return printJSON(call.out, Compared{sources, vehicle::Compare(docs)});
}

}  // namespace kelmor::cli
