// The report's machine-readable tables: full precision, snake-case column
// names, independent of the report's language and precision.
#pragma once

#include "charts/chart.h"
#include "reports/report.h"

#include <string_view>

namespace kelmor::reports {

// Writes the table "summary", "series", "dyno" or "gears" to the writer,
// streaming it in pieces. Another kind fails with "unknown CSV kind %q"
// before anything is written; the first write error is returned and
// nothing more is written after it.
Status CSV(const charts::Writer& destination, std::string_view kind, const ReportData& report);

// A CSV field: quoted, inner quotes doubled, when it holds a comma, a quote,
// a carriage return or a line feed, or begins with white space.
void appendCsvField(std::string& out, std::string_view field);

}  // namespace kelmor::reports
