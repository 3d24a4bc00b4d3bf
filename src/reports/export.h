// Writing a report into a folder in every format asked for: JSON, CSV
// tables, SVG or PNG charts, the PDF, one HTML page and a Typst folder that
// the outside typesetter can turn into a PDF. Every file goes through the
// atomic publisher; only the typesetter writes its own PDF.
#pragma once

#include "base/context.h"
#include "charts/chart.h"
#include "platform/process.h"
#include "reports/report.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kelmor::reports {

// The file names of one export: "report.json" ... or, with a chosen name,
// "<name>.json", "<name>-summary.csv", "<name>-chart-01.png", "<name>-typst".
struct FileNames {
  std::string stem;    // "report" or the chosen name
  std::string prefix;  // "" or the chosen name and "-"

  std::string main(std::string_view ext) const { return stem + "." + std::string(ext); }
  std::string file(std::string_view name) const { return prefix + std::string(name); }
  static std::string chart(std::size_t number, std::string_view ext);  // "chart-01.svg", from 1
};
// Fails with "invalid report filename" for a name that is not a plain file
// name: a path separator, ".", "..", or a NUL byte.
Result<FileNames> fileNames(const std::string& name);

// Whether Export writes the format; "unknown export format %q" otherwise.
Status CheckFormat(std::string_view format);

// Writes the formats in the order given ("json", "csv", "svg", "png",
// "pdf", "html", "typst"). The compiler names the typesetter to run on the
// Typst folder (empty: none), the template a Typst template file (empty:
// the built-in one), the font the PDF's (empty: the embedded one), the name
// the report files' base name (empty: "report"). A failed format reads
// "<format> export: <error>"; files written before it stay.
Status Export(const Context& ctx, const std::string& folder, const std::vector<std::string>& formats,
              const ReportData& report, const std::string& compiler, const std::string& templatePath,
              std::span<const std::byte> font, const std::string& name);
// The same with the typesetter run through the given runner.
Status Export(const Context& ctx, const std::string& folder, const std::vector<std::string>& formats,
              const ReportData& report, const std::string& compiler, const std::string& templatePath,
              std::span<const std::byte> font, const std::string& name, platform::ProcessRunner& processes);

// The report as one HTML page, charts inline, portraits as data URLs.
Status HTML(const charts::Writer& destination, const ReportData& report);

// The Typst folder: charts as SVG, portraits, data.json and report.typ;
// then, with a compiler, "compile report.typ report.pdf" run in it.
Status Typst(const Context& ctx, const std::string& folder, const std::string& compiler,
             const std::string& templatePath, const ReportData& report,
             platform::ProcessRunner& processes = platform::SystemProcesses());

// The built-in Typst template.
std::string_view DefaultTypstTemplate();

// HTML text escaping: & ' < > " and NUL.
std::string escapeHTML(std::string_view text);

}  // namespace kelmor::reports
