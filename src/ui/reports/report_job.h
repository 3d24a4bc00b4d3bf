// What one report export takes with it into the background: copies made
// when the formats were applied.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "reference/profile.h"
#include "reports/report.h"
#include "vehicle/library/row.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui {

struct reportJob {
  std::vector<benchmark::Record> records;        // the results the report names, in order
  std::vector<library::Diagnostic> diagnostics;  // the catalogue's scan messages
  reports::Options options;                      // the tab's report options
  std::optional<reports::Detail> draft;          // the editor's configuration, when it takes part
  std::vector<std::pair<std::string, reference::Profile>> profiles;  // reference profiles by vehicle ID, first met first
  std::vector<std::string> formats;              // in list order
  std::optional<Error> notStored;                // why the formats could not be remembered
};

// The report of a job: built, the editor's configuration added when no
// listed vehicle is it, charts regrouped by test, references attached;
// "the selected report has no charts" when pictures are asked for and
// there are none.
Result<reports::ReportData> buildReport(const reportJob& job);

}  // namespace kelmor::ui
