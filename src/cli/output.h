// The report-output flags shared by benchmark, history, report and
// telemetry: where a report goes, in which formats, with which settings,
// reference profile, PDF font and Typst tools.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "benchmark/record.h"
#include "cli/flags.h"
#include "reference/profile.h"
#include "reports/report.h"
#include "vehicle/library/row.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmor::cli {

struct output {
  std::string directory;  // --output: the report folder; empty prints JSON instead
  std::string formats;    // --format: comma-separated formats
  std::string options;    // --report-options: report settings JSON
  std::string font;       // --pdf-font: a TrueType file for the PDF
  std::string compiler;   // --typst: a Typst executable
  std::string templ;      // --typst-template: a Typst template
  std::string reference;  // --reference: a reference profile JSON

  // Registers the seven flags with their defaults.
  void flags(FlagSet& set);

  // Reads and checks every export setting before any work, so that a typo
  // costs nothing: the formats, the output folder (it can be made there and
  // takes new files),
  // the report settings file, the reference profile, with "pdf" among the
  // formats the PDF font, and with "typst" the typesetter and its template.
  // The errors are those the export would give. What was read is kept for
  // build.
  Status check();

  // What build hands the exporter besides the model.
  struct Built {
    reports::ReportData model;
    std::string compiler, templ;  // the Typst executable and template
    std::string font;             // the PDF font's bytes; empty for the built-in font or without a PDF
  };
  // The report model of the records with the settings file, the font and
  // the reference profile read; their errors come first, before anything
  // is written.
  Result<Built> build(std::vector<benchmark::Record> records, std::vector<library::Diagnostic> diagnostics) const;

 private:
  // What check read, so that build reads nothing twice.
  struct Read {
    reports::Options settings;
    std::string font;
    std::optional<reference::Profile> reference;
  };
  Result<Read> read() const;
  std::optional<Read> checked_;
};

// Writes the report of the records into the output folder in the chosen
// formats; "choose report directory" without one.
Status exportReport(const Context& ctx, std::vector<benchmark::Record> records,
                    std::vector<library::Diagnostic> diagnostics, const output& out);

// Writes a built model with the output's formats and base name "report".
Status exportBuilt(const Context& ctx, output::Built built, const output& out);

}  // namespace kelmor::cli
