/*
 * Builds a job's Input from a library row. Prepare reads the configuration from disk and
 * PrepareVariant parses edited bytes. Both finish in complete, which rehashes the bytes, loads the
 * chassis of a ZRK row, fills condition defaults and refreshes the row's figures. Problems are
 * never returned as errors: they land in Issue, and the input keeps its row, conditions and bytes.
 */
#include "benchmark/prepare.h"

#include "formats/carp/document.h"
#include "simulation/resolve.h"
#include "vehicle/document.h"
#include "vehicle/library/read.h"
#include "vehicle/library/row_specs.h"
#include "vehicle/library/slots.h"

#include <optional>

namespace kelmor::benchmark {
namespace {

// An input that stops at a problem: the row, the conditions, the bytes and
// the problem's text.
Input withIssue(const library::Row& row, const simulation::Conditions& conditions, std::string bytes,
                const Error& error) {
  Input in;
  in.Row = row;
  in.Raw = std::move(bytes);
  in.Conditions = conditions;
  in.Issue = error.message();
  return in;
}

// The chassis document of a ZRK input: the edited bytes when given, else
// the paired CARP text from disk. Sets the input's chassis source and bytes
// as far as they were found.
Result<vehicle::Document> loadChassis(Input& in, std::string_view edited) {
  const library::Source& source = in.Row.Source;
  Result<library::Source> paired = library::PairedLegacy(source.Path, source.Entry);
  // The paired source is recorded even when edited chassis bytes are used, so the job still names
  // where its chassis came from.
  if (paired) in.Chassis = *paired;
  if (!edited.empty()) {
    in.ChassisRaw = std::string(edited);
    // Edited bytes win and are always parsed as TXT, even when no paired source was found.
    return vehicle::Parse(vehicle::Kind::TXT, in.ChassisRaw);
  }
  if (!paired) return fail(paired.error());
  library::Loaded loaded = library::Load(in.Chassis.Path, in.Chassis.Entry);
  // The bytes are kept even when loading failed, so the input carries what was read.
  in.ChassisRaw = std::move(loaded.bytes);
  if (!loaded.status) return fail(loaded.status.error());
  return std::move(loaded.document);
}

// What Prepare and PrepareVariant share once the document is parsed.
Input complete(const library::Row& row, const vehicle::Document& doc, std::string bytes, std::string_view editedChassis,
               simulation::Conditions conditions) {
  Input in;
  in.Row = row;
  in.Conditions = conditions;
  in.Raw = std::move(bytes);
  // The hash is recomputed from the bytes actually used, so an edited variant gets its own hash
  // instead of the row's.
  in.Row.Hash = vehicle::Hash(in.Raw);

  std::optional<carp::Document> chassis;
  if (row.Kind == vehicle::Kind::ZRK) {
    Result<vehicle::Document> loaded = loadChassis(in, editedChassis);
    if (!loaded) {
      // Returning here leaves Conditions exactly as given, without the defaults, and leaves the
      // row's figures unrefreshed.
      in.Issue = "chassis " + in.Chassis.String() + ": " + loaded.error().message();
      return in;
    }
    if (loaded->TXT() == nullptr) {
      in.Issue = "chassis must be a Legacy CARP";
      return in;
    }
    chassis.emplace(std::move(*loaded->TXT()));
    in.ChassisHash = vehicle::Hash(in.ChassisRaw);
  }

  // conditions is a local copy: a model serial of 0 or a half size of all three zeros means unset
  // and is filled from the row's data.
  if (conditions.ModelSerial == 0 && row.Serial) conditions.ModelSerial = *row.Serial;
  if (conditions.HalfSize[0] == 0 && conditions.HalfSize[1] == 0 && conditions.HalfSize[2] == 0) {
    if (auto half = library::HalfSize(row.Source.Path, row.Source.Entry, row.Level)) conditions.HalfSize = *half;
  }
  const carp::Document* chassisDoc = chassis ? &*chassis : nullptr;
  // Resolution uses an empty scenario, so only the car data supplies defaults.
  in.Conditions = simulation::Resolve(doc, chassisDoc, simulation::Scenario{}, conditions);

  library::fillSpecs(in.Row, doc);
  // The chassis mass is applied after fillSpecs has set the row's figures from the document.
  if (chassis) library::applyChassisMass(in.Row, *chassis);
  return in;
}

}  // namespace

Input Prepare(const library::Row& row, const simulation::Conditions& conditions) {
  library::Loaded loaded = library::Load(row.Source.Path, row.Source.Entry);
  if (!loaded.status) return withIssue(row, conditions, std::move(loaded.bytes), loaded.status.error());
  return complete(row, loaded.document, std::move(loaded.bytes), {}, conditions);
}

Input PrepareVariant(const library::Row& row, std::string_view document, std::string_view chassis,
                     const simulation::Conditions& conditions) {
  Result<vehicle::Document> doc = vehicle::Parse(row.Kind, document);
  // The unparsed bytes are still stored, so the failing input can be inspected or rerun.
  if (!doc) return withIssue(row, conditions, std::string(document), doc.error());
  return complete(row, *doc, std::string(document), chassis, conditions);
}

}  // namespace kelmor::benchmark
