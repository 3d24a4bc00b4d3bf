/*
 * Renders the report as a single HTML page built in memory and passed to the writer in one call.
 * The page holds the head with inline styles, the title, the metadata line, a roster when
 * portraits are present, every table, and finally the charts. Every text taken from the report
 * goes through escapeHTML, while the chart SVG is inserted unchanged.
 */
#include "reports/avatars.h"
#include "reports/export.h"
#include "reports/tables.h"

namespace kelmor::reports {

std::string escapeHTML(std::string_view text) {
  // Text and attribute values take the charts' escaping; a NUL byte, which
  // browsers would drop or stop at, becomes U+FFFD first.
  if (text.find('\0') == std::string_view::npos) return charts::escapeText(text);
  std::string clean;
  for (char c : text) {
    if (c == '\0') clean += "\xEF\xBF\xBD";
    else clean += c;
  }
  return charts::escapeText(clean);
}

namespace {

// The roster images are sized 116 by 58 here, the same as the img attributes. When printing,
// charts, table rows and figures are kept from splitting across pages.
constexpr std::string_view styles = R"(body{max-width:1050px;margin:0 auto;padding:24px;font:15px system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#1f2635;background:#fff}
table{width:100%;border-collapse:collapse;margin:8px 0 18px}
th,td{text-align:left;padding:5px 8px;border-bottom:1px solid #dde3ec;vertical-align:top}
th{background:#eef2f7}
svg{display:block;width:100%;max-width:880px;height:auto}
h2{margin-top:2em}
figure{margin:12px 0}
.roster{display:flex;flex-wrap:wrap;gap:10px}
.roster figure{width:124px;margin:0;text-align:center}
.roster img{width:116px;height:58px}
.roster figcaption{font-size:12px}
@media print{svg,tr,figure{break-inside:avoid}}
)";

}  // namespace

Status HTML(const charts::Writer& destination, const ReportData& report) {
  // Written into memory, the SVG text cannot fail.
  std::vector<std::string> plots;
  // Every chart is rendered to SVG before the page is assembled.
  plots.reserve(report.Charts.size());
  for (const auto& plot : report.Charts) plots.push_back(charts::SVGText(plot));
  // Only the roster heading comes from the language's labels; the table titles and headers come
  // from tables().
  const labels& l = labelsFor(report.Options.Language);
  const std::string title = escapeHTML(report.Options.Title);

  std::string page;
  page += "<!DOCTYPE html>\n<html lang=\"" + escapeHTML(report.Options.Language) + "\">\n<head>\n";
  page += "<meta charset=\"utf-8\"/>\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  page += "<title>" + title + "</title>\n<style>\n";
  page += styles;
  page += "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>" + escapeHTML(metadata(report)) + "</p>\n";
  const auto portraits = htmlPortraits(report.portraits);
  // The roster appears only when htmlPortraits yields entries. An entry with an empty URL still
  // shows its name, without an image.
  if (!portraits.empty()) {
    page += "<h2>" + escapeHTML(l.Roster) + "</h2>\n<div class=\"roster\">\n";
    for (const auto& p : portraits) {
      page += "<figure>";
      if (!p.URL.empty()) page += "<img src=\"" + escapeHTML(p.URL) + "\" width=\"116\" height=\"58\" alt=\"\"/>";
      page += "<figcaption>" + escapeHTML(p.Name) + "</figcaption></figure>\n";
    }
    page += "</div>\n";
  }
  for (const auto& t : tables(report)) {
    page += "<h2>" + escapeHTML(t.Title) + "</h2>\n<table>\n<thead><tr>";
    for (const auto& h : t.Headers) page += "<th>" + escapeHTML(h) + "</th>";
    page += "</tr></thead>\n<tbody>\n";
    for (const auto& row : t.Rows) {
      page += "<tr>";
      for (const auto& cell : row) page += "<td>" + escapeHTML(cell) + "</td>";
      page += "</tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // The SVG text is the chart painter's own output, its texts escaped there.
  for (const auto& svg : plots) page += "<figure>\n" + svg + "</figure>\n";
  page += "</body>\n</html>\n";
  // The writer receives the whole page at once, and its status is returned.
  return destination({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()});
}

}  // namespace kelmor::reports
