/*
 * Writes a report into a folder in the requested formats. Export first checks the folder and the
 * base name, creates the folder, then handles the formats one by one in the order given. It stops
 * at the first failure or when the context is cancelled. CSV tables, charts, the PDF and the HTML
 * page each go through publish with a writer callback. JSON is encoded fully in memory and then
 * published as bytes, and Typst gets a folder path of its own. FileNames derives every file name
 * from the chosen base name.
 */
#include "reports/export.h"

#include "base/dir.h"
#include "base/path.h"
#include "base/publish.h"
#include "base/quote.h"
#include "reports/avatars.h"
#include "reports/csv.h"
#include "reports/pdf.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelmor::reports {

// The number is zero-padded to at least two digits: 3 and "svg" give "chart-03.svg", while 12
// gives "chart-12.svg".
std::string FileNames::chart(std::size_t number, std::string_view ext) {
  return fmt::format("chart-{:02}.{}", number, ext);
}

Result<FileNames> fileNames(const std::string& name) {
  // An empty name keeps the plain names: "report.json", and the other files without a prefix, such
  // as "summary.csv".
  if (name.empty()) return FileNames{"report", ""};
  // The name must stay a file of the report folder: no separator of either
  // kind (the files travel between systems), no "." or "..", and no NUL,
  // which would cut the path short at the system call.
  if (name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return fail(ErrorKind::Invalid, "invalid report filename");
  // For example, "q3" gives "q3.json", "q3-summary.csv" and "q3-chart-01.png".
  return FileNames{name, name + "-"};
}

namespace {

Status publish(const std::string& folder, const std::string& file, const WriteFunc& write) {
  return Publish(joinPath(folder, file), true, write);
}

// Summary and series are written only when there are results; dyno and gears only when there are
// engine details and specs are not omitted. With neither, no file is written and the call
// succeeds. The first failing table ends the loop, and tables already published stay.
Status exportCSV(const std::string& folder, const FileNames& names, const ReportData& report) {
  std::vector<std::string_view> kinds;
  if (!report.Results.empty()) kinds = {"summary", "series"};
  if (!report.Options.NoSpecs && !report.Details.empty()) {
    kinds.push_back("dyno");
    kinds.push_back("gears");
  }
  for (auto kind : kinds) {
    Status s =
        publish(folder, names.file(std::string(kind) + ".csv"), [&](const Writer& w) { return CSV(w, kind, report); });
    if (!s) return s;
  }
  return {};
}

// Charts are numbered from 1 in report order; png picks both the painter and the extension.
Status exportCharts(const std::string& folder, const FileNames& names, const ReportData& report, bool png) {
  for (std::size_t i = 0; i < report.Charts.size(); ++i) {
    const auto& plot = report.Charts[i];
    Status s = publish(folder, names.file(FileNames::chart(i + 1, png ? "png" : "svg")),
                       [&](const Writer& w) { return png ? charts::PNG(w, plot) : charts::SVG(w, plot); });
    if (!s) return s;
  }
  return {};
}

Status exportJSON(const std::string& folder, const FileNames& names, const ReportData& report) {
  // The writer escapes "<", ">" and "&" as \u003c, \u003e and \u0026 itself.
  auto text = encodeJsonLine(report);
  if (!text) return fail(text.error());
  return PublishBytes(joinPath(folder, names.main("json")), true, *text);
}

}  // namespace

// Export falls back to this check for any format none of its branches handles. A name listed here
// without a branch in Export would therefore pass and write nothing.
Status CheckFormat(std::string_view format) {
  for (std::string_view known : {"json", "csv", "svg", "png", "pdf", "html", "typst"}) {
    if (format == known) return {};
  }
  return fail("unknown export format {}", quote(format));
}

Status Export(const Context& ctx, const std::string& folder, const std::vector<std::string>& formats,
              const ReportData& report, const std::string& compiler, const std::string& templatePath,
              std::span<const std::byte> font, const std::string& name) {
  // The overload without a runner uses the system's process runner for the typesetter.
  return Export(ctx, folder, formats, report, compiler, templatePath, font, name, platform::SystemProcesses());
}

Status Export(const Context& ctx, const std::string& folder, const std::vector<std::string>& formats,
              const ReportData& report, const std::string& compiler, const std::string& templatePath,
              std::span<const std::byte> font, const std::string& name, platform::ProcessRunner& processes) {
  // An empty folder or a bad name is refused before any folder is created.
  if (folder.empty()) return fail("choose report directory");
  auto names = fileNames(name);
  if (!names) return fail(names.error());
  if (Status s = makeFolders(folder, 0755); !s) return s;

  // The portraits are loaded once, into a copy: the caller's report stays
  // as it was.
  const bool pictures = std::any_of(formats.begin(), formats.end(),
                                    [](const std::string& f) { return f == "pdf" || f == "html" || f == "typst"; });
  // Only the pdf, html and typst branches read `full`. CSV, charts and JSON use the caller's
  // report, which has no portraits.
  std::optional<ReportData> withPortraits;
  if (pictures) {
    withPortraits = report;
    withPortraits->portraits = loadPortraits(ctx, report);
  }
  const ReportData& full = withPortraits ? *withPortraits : report;

  for (const std::string& format : formats) {
    // Cancellation is checked between formats, so a format already started runs to its end.
    if (Status s = ctx.err(); !s) return s;
    Status s;
    if (format == "csv") {
      s = exportCSV(folder, *names, report);
    } else if (format == "svg" || format == "png") {
      s = exportCharts(folder, *names, report, format == "png");
    } else if (format == "pdf") {
      s = publish(folder, names->main("pdf"), [&](const Writer& w) { return PDF(w, font, full); });
    } else if (format == "html") {
      s = publish(folder, names->main("html"), [&](const Writer& w) { return HTML(w, full); });
    } else if (format == "json") {
      s = exportJSON(folder, *names, report);
    } else if (format == "typst") {
      s = Typst(ctx, joinPath(folder, names->file("typst")), compiler, templatePath, full, processes);
    } else {
      // A format no branch handles ends the export with CheckFormat's own failure, which is not
      // prefixed with the format name.
      TRY(CheckFormat(format));
    }
    // Failures are prefixed with the format name, such as "csv export: …".
    if (!s) return fail(s.error().wrap(format + " export"));
  }
  return {};
}

}  // namespace kelmor::reports
