// The report's tables as finished text, built once and laid out by the HTML
// page, the Typst folder and the PDF alike.
#pragma once

#include "reports/report.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::reports {

// One table.
struct section {
  std::string Title;                           // "Title": heading above the table
  std::vector<std::string> Headers;            // "Headers": column headings (English)
  std::vector<std::vector<std::string>> Rows;  // "Rows": one text per column

  friend bool operator==(const section&, const section&) = default;
};

// Results, performance overview, rankings, specifications, references,
// observed values and diagnostics, each only when it has something to show;
// the references first in the "Manufacturer Reference" layout.
std::vector<section> tables(const ReportData& report);

// Six standard tests as columns, one row per configuration, strategy and
// conditions.
section performanceTable(const ReportData& report);

// Compares the profile's figures with the results and specifications of one
// vehicle (every vehicle for an empty ID) and attaches the profile to it.
void AddVehicleReferences(ReportData& report, std::string_view vehicleID, const reference::Profile& profile);

void writeJson(JsonWriter& w, const section& s);

}  // namespace kelmor::reports
