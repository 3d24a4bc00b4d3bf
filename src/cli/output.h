// The report-output flags shared by benchmark, history, report and
// telemetry: where a report goes, in which formats, with which settings,
// reference profile, PDF font and Typst tools.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "benchmark/record.h"
#include "cli/flags.h"
#include "reports/report.h"
#include "vehicle/library/row.h"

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

  // What build hands the exporter besides the model.
  struct Built {
    reports::ReportData model;
    std::string compiler, templ;  // the Typst executable and template
    std::string font;             // the PDF font's bytes; empty for the built-in font
  };
  // The report model of the records with the settings file, the font and
  // the reference profile read; their errors come first, before anything
  // is written.
  Result<Built> build(std::vector<benchmark::Record> records, std::vector<library::Diagnostic> diagnostics) const;
};

// Writes the report of the records into the output folder in the chosen
// formats; "choose report directory" without one.
Status exportReport(const Context& ctx, std::vector<benchmark::Record> records,
                    std::vector<library::Diagnostic> diagnostics, const output& out);

// Writes a built model with the output's formats and base name "report".
Status exportBuilt(const Context& ctx, output::Built built, const output& out);

}  // namespace kelmor::cli
