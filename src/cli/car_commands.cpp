// edit, convert and fit change one configuration and save the result;
// preset prints the default benchmark preset.
#include "base/file.h"
#include "cli/command.h"
#include "formats/carp/values.h"
#include "optimization/fit.h"
#include "simulation/scenario.h"
#include "vehicle/conversions.h"
#include "vehicle/document.h"
#include "vehicle/library/read.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"
#include "workspace/preset.h"
#include "workspace/settings_file.h"

#include <sys/stat.h>

#include <optional>

namespace kelmor::cli {

namespace {

// Compares device and inode numbers, so two spellings of one file, such as a relative and an
// absolute path, match. Returns false when either stat fails.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A save refused because the output exists, said in the command's terms:
// --replace writes over the source itself and nothing else.
Error outputExists(const Error& e, const std::string& output, const std::string& source, bool replaceable) {
  struct stat st {};
  // Any other error, or an output that does not exist at this point, is passed on unchanged.
  if (!e.is(ErrorKind::Exist) || ::stat(output.c_str(), &st) != 0) return e;
  // Only edit can replace, and only when the output is the source file itself.
  if (replaceable && sameFile(output, source)) return e.rephrase(output + " exists; --replace replaces it");
  return e.rephrase(output + " exists; choose another --output");
}

enum class Change { Edit, Convert, Fit };

// Applies every --set in order to the document; the first failure stops.
Status applySets(vehicle::Document& doc, const many& sets) {
  if (sets.values.empty()) return fail("add at least one --set");
  for (const std::string& set : sets.values) {
    // Each --set is split at its first "=", so the value may itself contain "=". The values are
    // parsed before the key is applied. A later failure leaves earlier sets applied, but modify
    // then saves nothing.
    const std::size_t eq = set.find('=');
    if (eq == std::string::npos) return fail("--set requires KEY=VALUE");
    const std::vector<double> values = TRY(carp::Values(std::string_view(set).substr(eq + 1)));
    TRY(doc.Apply(std::string_view(set).substr(0, eq), values));
  }
  return {};
}

Result<optimization::Options> readOptions(const std::string& path) {
  optimization::Options options;
  TRY(nameTooLarge(workspace::ReadJSON(path, options), path));
  return options;
}

// Loads the source, makes the change and saves it; nothing is written
// unless every step before the save succeeded, and the save itself is
// atomic.
Status modify(const Call& call, Change change) {
  std::string sourceFlag, outputFlag, match, optionsFile;
  many sets;
  bool replace = false;
  int gears = 0;
  call.flags.String("source", &sourceFlag, "", "document source");
  call.flags.String("output", &outputFlag, "", "new document or NEW.VIV::entry");
  // Only the flags of this change are registered, so a --set given to convert fails as not
  // defined.
  switch (change) {
    case Change::Edit:
      call.flags.Many("set", &sets, "KEY=CSV values; may be repeated");
      call.flags.Bool("replace", &replace, false, "replace checked original document");
      break;
    case Change::Convert:
      call.flags.Int("gears", &gears, 0, "target forward gears (0 = keep or reduce to fit)");
      call.flags.String("match", &match, "", "fit options JSON to match original simulation");
      break;
    case Change::Fit:
      call.flags.String("options", &optionsFile, "", "fit options JSON");
      break;
  }
  TRY(call.flags.Parse(call.args));

  library::Source source = splitSource(sourceFlag);
  library::Source output = splitSource(outputFlag);
  library::Loaded loaded = library::Load(source.Path, source.Entry);
  TRY(loaded.status);

  // The CARP text a ZRK source travels with; edit changes only the source.
  std::optional<vehicle::Document> chassis;
  // Convert and fit of a ZRK source need its paired CARP text, which is parsed as a TXT document.
  if (change != Change::Edit && loaded.document.Kind() == vehicle::Kind::ZRK) {
    const std::string pair = TRY(library::ReadPair(source.Path, source.Entry));
    chassis = TRY(vehicle::Parse(vehicle::Kind::TXT, pair));
  }
  // Returns null when there is no chassis, as for a fit of a non-ZRK source.
  auto chassisText = [&]() -> const carp::Document* { return chassis ? chassis->TXT() : nullptr; };

  vehicle::Document result;
  std::optional<optimization::Result> fitted;
  switch (change) {
    case Change::Edit: {
      result = std::move(loaded.document);
      TRY(applySets(result, sets));
      if (replace) {
        // --replace without --output targets the source itself; both paths are then made absolute
        // before the save.
        if (outputFlag.empty()) output = source;
        source.Path = TRY(library::absolutePath(source.Path));
        output.Path = TRY(library::absolutePath(output.Path));
      }
      break;
    }
    case Change::Convert: {
      vehicle::ValidatedDocument converted;
      if (loaded.document.Kind() == vehicle::Kind::ZRK) {
        converted = vehicle::ToLegacyGears(loaded.document, *chassis, gears, gears);
      } else {
        converted = vehicle::ToExtendedGears(loaded.document, gears, gears);
        chassis = loaded.document;  // the source CARP text is the new profile's chassis
      }
      TRY(converted.status);
      result = std::move(converted.document);
      if (!match.empty()) {
        const optimization::Options options = TRY(readOptions(match));
        // Convert sets the chassis before chassisText() is called here, so a non-ZRK source passes
        // its own CARP text.
        fitted = TRY(optimization::MatchConversion(call.ctx, loaded.document, result, chassisText(), options));
        result = fitted->Candidate;
      }
      break;
    }
    case Change::Fit: {
      const optimization::Options options = TRY(readOptions(optionsFile));
      fitted = TRY(optimization::Fit(call.ctx, loaded.document, chassisText(), options));
      result = fitted->Candidate;
      break;
    }
  }

  // Convert and fit always pass replace as false. The hash of the loaded bytes goes to Save along
  // with the source.
  if (Status saved = library::Save(source, result, output.Path, replace, output.Entry, vehicle::Hash(loaded.bytes));
      !saved) {
    return fail(outputExists(saved.error(), output.Path, source.Path, change == Change::Edit));
  }
  // Only fit, and convert with --match, print a result; edit and a plain convert print nothing.
  if (fitted) return printJSON(call.out, *fitted);
  return {};
}

}  // namespace

Status editCommand(const Call& call) { return modify(call, Change::Edit); }
Status convertCommand(const Call& call) { return modify(call, Change::Convert); }
Status fitCommand(const Call& call) { return modify(call, Change::Fit); }

// --all replaces the default preset's tests with every standard test.
Status presetCommand(const Call& call) {
  bool all = false;
  call.flags.Bool("all", &all, false, "include all standard tests");
  TRY(call.flags.Parse(call.args));
  workspace::Preset preset = workspace::DefaultPreset();
  if (all) preset.Tests = simulation::Standard();
  return printJSON(call.out, preset);
}

}  // namespace kelmor::cli
