/*
 * Builds and reads the reference-run lines. SampleConfigurations derives the configuration names
 * from the car figures alone. ReferenceRunLines scans the samples tree, picks the row whose
 * displayed source equals one of those names, and runs every standard test with each reference
 * strategy. ReferenceHeader and ReferenceLines write and read back the file around those lines.
 * The names must match Source.Display text exactly, since the lookup compares strings.
 */
#include "reference_runs.h"

#include "base/json_writer.h"
#include "base/number.h"
#include "base/sha256.h"
#include "benchmark/job.h"
#include "benchmark/prepare.h"
#include "benchmark/run.h"
#include "sample_cars.h"
#include "simulation/scenario.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/source.h"

namespace kelmor::samples {

std::vector<std::string> SampleConfigurations() {
  std::vector<std::string> out;
  for (const SampleCar& car : SampleCars()) {
    // Loose cars are addressed by folder; archived ones by the archive path plus "::" and the
    // entry name.
    const std::string place =
        car.loose ? "DATA/EXCARS/" + car.folder + "/" : "DATA/CARS/" + car.folder + "/CAR.VIV::";
    // Level 0 plus one level per upgrade: the hatch, with upgrades {1.15}, gives levels 0 and 1,
    // so four names.
    for (int level = 0; level <= static_cast<int>(car.upgrades.size()); ++level) {
      out.push_back(place + library::Name(level, vehicle::Kind::TXT));
      out.push_back(place + library::Name(level, vehicle::Kind::ZRK));
    }
  }
  return out;
}

Result<std::vector<std::string>> ReferenceRunLines(const Context& ctx, const std::string& root,
                                                   const std::string& configuration) {
  library::ScanResult scan = library::ScanGame(ctx, root);
  TRY(scan.status);
  const library::Row* row = nullptr;
  // There is no break, so if two rows display the same text, the last one is used.
  for (const library::Row& r : scan.catalog.Rows) {
    if (r.Source.Display(root) == configuration) row = &r;
  }
  if (row == nullptr) return fail("no configuration {} under {}", configuration, root);

  // Prepared once and shared by every job of this configuration.
  const benchmark::Input input = benchmark::Prepare(*row, {});
  std::vector<std::string> lines;
  for (const simulation::Scenario& test : simulation::Standard()) {
    for (const char* mode : ReferenceStrategies) {
      benchmark::Job job;
      job.Input = input;
      job.Test = test;
      job.Strategy.Mode = mode;
      const benchmark::Record record = benchmark::Run(ctx, "", job);
      const std::string json = TRY_WRAP(encodeJson(record.Run), fmt::format("{} {} {}", configuration, test.ID, mode));
      const std::string value = record.Run.Value ? formatFixed(*record.Run.Value, 3) : "-";
      // The hash covers the whole run JSON, so a change shows even when status and value agree.
      lines.push_back(fmt::format("{} {} {} {} {} {}", configuration, test.ID, mode, record.Run.Status, value,
                                  sha256Hex(json)));
    }
  }
  return lines;
}

std::string ReferenceHeader() {
  return "# Reference runs of the sample cars under samples/: every standard test with\n"
         "# the strategies auto, manual-optimized and ai on every configuration, run as\n"
         "# benchmark jobs without a cache. Columns: configuration, test, strategy,\n"
         "# status, value (seconds, or km/h for top-speed), SHA-256 of the run's JSON.\n"
         "#\n"
         "# Reviewed by hand; the samples test fails on any change. After a deliberate\n"
         "# change rewrite this file with `make_samples --reference` (from the build\n"
         "# folder: tools/make_samples --reference) and say in the commit why the\n"
         "# figures moved.\n";
}

std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Dropping a trailing carriage return lets files with CRLF line ends compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') out.push_back(std::move(line));
    // A last line without a newline is still read, because end then equals the text size.
    at = end + 1;
  }
  return out;
}

}  // namespace kelmor::samples
