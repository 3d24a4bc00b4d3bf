// What the Reports tab offers and how a chosen file name becomes the base
// name of an export: plain functions, so the rules are checked without a
// window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

struct reportFormat {
  std::string_view title;   // "JSON"
  std::string_view detail;  // "Structured data"
  std::string_view name;    // "json": the format Export writes and the file extension
};

// In the order the format prompt lists them; the export writes them in it too.
inline constexpr std::array<reportFormat, 7> kReportFormats = {{
    {"JSON", "Structured data", "json"},
    {"CSV", "Tables and time series", "csv"},
    {"HTML", "Standalone web report", "html"},
    {"PDF", "Printable report", "pdf"},
    {"SVG", "Vector charts", "svg"},
    {"PNG", "Raster charts", "png"},
    {"Typst", "Editable report sources", "typst"},
}};

// Content-switch bits that are not report options.
inline constexpr std::uint8_t kOmitLatest = 1;    // leaves out the latest (or comparison) results
inline constexpr std::uint8_t kOmitEditor = 2;    // leaves out the editor's configuration
inline constexpr std::uint8_t kOmitRefs = 4;      // leaves out the reference comparisons
inline constexpr std::uint8_t kWithBaseline = 8;  // adds the baseline results

// The formats named by ticked prompt rows, in list order; unknown rows are skipped.
std::vector<std::string> reportFormatsOf(const std::vector<std::int64_t>& ticked);
// The prompt rows to tick for the stored formats; HTML and PDF when none is known.
std::vector<std::int64_t> reportFormatTicks(const std::vector<std::string>& stored);
// The format that names the suggested file: the first of pdf, html, json,
// csv, svg, png, typst among `formats`; empty when none is.
std::string primaryReportFormat(const std::vector<std::string>& formats);
// The base name of an export saved as `path`: its last element without a
// trailing "." + primary (in any case), so "Run1.PDF" gives "Run1".
std::string reportBaseName(std::string_view path, std::string_view primary);
// The folder of a chosen path ("." for a bare name).
std::string reportFolder(std::string_view path);
// A dialog filter of one extension: "CSV|*.csv|All files|*.*".
std::string extensionFilter(std::string_view extension);

}  // namespace kelmor::ui
