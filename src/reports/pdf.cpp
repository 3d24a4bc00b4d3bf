/*
 * Lays out a report on PDF pages. writePDF sets up the document, the font, the footer, the title
 * block and the roster. It then draws each section's tables with pdfTable and its charts with
 * pdfChartBlock, and finally hands the document to the writer once. Automatic page breaks are off,
 * so each block compares its own height with the room left and calls addPage itself. pdfTable
 * measures rows with pdfRowHeight and bounds each cell with cutCell. pdfChart maps chart canvas
 * coordinates onto the page in millimetres.
 */
#include "reports/pdf.h"

#include "reports/avatars.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelmor::reports {

namespace {

// The margins are in millimetres, the page's units.
constexpr double marginLeft = 12, marginTop = 14, marginRight = 12;
constexpr double bottomLimit = 14;  // rows and grid rows end at least this far above the page's bottom
constexpr pdf::RGB tableLines{218, 225, 235};
constexpr pdf::RGB bodyFill{248, 250, 253};
// The family registered by addFont and used by every setFont call.
constexpr const char* family = "zk";

// The alpha channel is dropped.
pdf::RGB rgb(charts::RGBA c) { return {c.r, c.g, c.b}; }

}  // namespace

pdfLook pdfLookFor(std::string_view layout) {
  // Each look gives the header fill, the table text size in points and the line height in mm. The
  // last return covers "Technical Report" and any unknown name.
  if (layout == LayoutCompact) return {{220, 232, 235}, 7, 3.35};
  if (layout == LayoutPrintable) return {{237, 237, 237}, 8, 3.6};
  if (layout == LayoutDetailed) return {{228, 226, 243}, 8, 3.8};
  if (layout == LayoutManufacturer) return {{224, 237, 220}, 8, 3.8};
  return {{226, 233, 244}, 8, 3.8};
}

void pdfChart::Line(double x1, double y1, double x2, double y2, charts::RGBA color) {
  p.setDrawColor(rgb(color));
  // Canvas coordinates are scaled and then offset: with x = 12 and scale 0.2, canvas x 100 lands
  // at 32 mm.
  p.line(x + x1 * scale, y + y1 * scale, x + x2 * scale, y + y2 * scale);
}

void pdfChart::Text(double tx, double ty, std::string_view text, charts::RGBA color) {
  p.setTextColor(rgb(color));
  p.text(x + tx * scale, y + ty * scale, text);
}

double pdfRowHeight(pdf::Document& doc, const pdfLook& look, const std::vector<std::string>& cells, bool header,
                    double cw) {
  doc.setFillColor(header ? look.HeaderFill : bodyFill);
  // The row is as tall as its tallest cell, lines × LineMM + 2. With LineMM 3.8, a three-line cell
  // gives 13.4 mm, and an empty cell counts as one line, giving 5.8 mm. Text is split at cw - 3,
  // slightly narrower than the cw - 2 drawRow writes into.
  double h = 0;
  for (const std::string& cell : cells) {
    const std::size_t lines = std::max<std::size_t>(1, doc.splitText(cell, cw - 3).size());
    h = std::max(h, double(lines) * look.LineMM + 2);
  }
  return h;
}

namespace {

// Each cell is a filled, bordered rectangle of the full row height, in equal columns from the left
// margin, with its text inset 1 mm. The cursor ends at the left margin below the row.
void drawRow(pdf::Document& doc, const pdfLook& look, const std::vector<std::string>& cells, bool header, double cw) {
  const double h = pdfRowHeight(doc, look, cells, header, cw);
  const double y0 = doc.y();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double x = marginLeft + double(i) * cw;
    doc.rect(x, y0, cw, h, true, true);
    doc.setXY(x + 1, y0 + 1);
    doc.multiCell(cw - 2, look.LineMM, cells[i]);
  }
  doc.setXY(marginLeft, y0 + h);
}

// A cell taller than a page less its margins, title and header row is cut
// to what fits, the last line saying that more was there.
std::string cutCell(pdf::Document& doc, const std::string& cell, double cw, std::size_t m) {
  std::vector<std::string> lines = doc.splitText(cell, cw - 3);
  // A cut cell keeps its first m - 1 lines plus a final "…", which is m lines in all; with m = 1
  // only "…" is left.
  if (lines.size() <= m) return cell;
  std::string cut;
  for (std::size_t i = 0; i + 1 < m; ++i) cut += lines[i] + "\n";
  return cut + "…";
}

}  // namespace

void pdfTable(pdf::Document& doc, const pdfLook& look, const section& table) {
  if (table.Rows.empty()) return;
  const pdf::Size page = doc.pageSize();
  // Columns share the width equally; max(1, …) keeps a table without headers from dividing by
  // zero.
  const double cw = (page.W - marginLeft - marginRight) / double(std::max<std::size_t>(1, table.Headers.size()));
  doc.setFontSize(look.TextPt);
  doc.setDrawColor(tableLines);
  // The title is not started within 14 mm of the bottom limit.
  if (doc.y() + 14 > page.H - bottomLimit) doc.addPage();
  doc.setFontSize(12);
  doc.cell(0, 7, table.Title, {.next = pdf::Next::NewLine});
  doc.setFontSize(look.TextPt);
  drawRow(doc, look, table.Headers, true, cw);
  // m is the number of lines a cell may keep: (H - 45) / LineMM, at least 1. For a page 297 mm
  // high with LineMM 3.8, that is floor(252 / 3.8) = 66 lines.
  const auto m = static_cast<std::size_t>(std::max(1.0, std::floor((page.H - 45) / look.LineMM)));
  for (const std::vector<std::string>& row : table.Rows) {
    std::vector<std::string> cells;
    cells.reserve(row.size());
    for (const std::string& cell : row) cells.push_back(cutCell(doc, cell, cw, m));
    const double h = pdfRowHeight(doc, look, cells, false, cw);
    // A row that would end below the limit moves to a new page, under a repeated header row.
    if (doc.y() + h > page.H - bottomLimit) {
      doc.addPage();
      drawRow(doc, look, table.Headers, true, cw);
    }
    drawRow(doc, look, cells, false, cw);
  }
  // A 4 mm gap follows each table.
  doc.ln(4);
}

void pdfChartBlock(pdf::Document& doc, const charts::Plot& plot) {
  const pdf::Size page = doc.pageSize();
  // The chart takes the full text width unless its height would exceed H - 32. For a page 210 by
  // 297 and a canvas twice as wide as high, the width is 186 mm and the height 93 mm.
  const double cw = std::min(page.W - marginLeft - marginRight, (page.H - 32) * charts::Width / charts::Height);
  const double ch = charts::Height * cw / charts::Width;
  if (doc.y() + ch > page.H - 15) doc.addPage();
  const double scale = cw / charts::Width;
  // 13 canvas units times scale gives mm, and × 72 / 25.4 turns that into points; at scale 0.2
  // that is 2.6 mm, about 7.4 pt.
  doc.setFontSize(13 * scale * 72 / 25.4);  // the canvas's 13-unit text in points
  doc.setLineWidth(1.45 * scale);
  // The chart is centred horizontally at the current height.
  pdfChart painter(doc, (page.W - cw) / 2, doc.y(), scale);
  charts::Draw(painter, plot);
  // The cursor moves past the chart plus a 4 mm gap.
  doc.ln(ch + 4);
}

Status writePDF(const pdf::Writer& writer, std::span<const std::byte> font, std::string_view subtitle,
                const ReportData& report, const std::vector<reportSection>& sections) {
  const Options& settings = report.Options;
  pdf::Document doc(settings.Landscape ? pdf::Orientation::Landscape : pdf::Orientation::Portrait, settings.Paper);
  const pdfLook look = pdfLookFor(settings.Layout);
  doc.addFont(family, font);
  // Unusable font bytes fail here, before any page exists or the writer is called.
  if (doc.err()) return fail(*doc.err());
  const pdf::Size page = doc.pageSize();
  const double width = page.W - marginLeft - marginRight;
  const labels& words = labelsFor(settings.Language);

  doc.setMargins(marginLeft, marginTop, marginRight);
  // Page breaks come only from the explicit addPage calls.
  doc.setAutoPageBreak(false, 0);
  doc.setTitle(settings.Title);
  doc.setCreator("kelmor");
  // The alias is replaced by the total page count. The footer's "{{nb}}" is fmt's escape for the
  // literal "{nb}".
  doc.aliasPageCount("{nb}");
  // The footer captures doc and page by reference and reads the current page number each time it
  // runs.
  doc.setFooter([&] {
    doc.setXY(marginLeft, page.H - 10);
    doc.setFont(family, 8);
    doc.cell(0, 4, fmt::format("kelmor    ·    {} {} / {{nb}}", words.Page, doc.pageNo()),
             {.align = pdf::Align::Right});
  });
  doc.addPage();

  doc.setFont(family, 17);
  doc.multiCell(width, 8, settings.Title);
  doc.setFont(family, 8);
  doc.multiCell(width, 4, subtitle);
  doc.ln(3);

  // Portraits exist only when the exporter has loaded them.
  if (!report.portraits.empty()) {
    doc.setFont(family, 12);
    doc.cell(0, 7, words.Roster, {.next = pdf::Next::NewLine});
    pdfPortraits(doc, report.portraits, page.W, page.H);
  }

  for (const reportSection& s : sections) {
    for (const section& table : s.Tables) pdfTable(doc, look, table);
    for (const charts::Plot& plot : s.Charts) pdfChartBlock(doc, plot);
  }
  // The writer is called only here, after all pages are laid out.
  return doc.output(writer);
}

Status PDF(const pdf::Writer& writer, std::span<const std::byte> font, const ReportData& report) {
  // Tables fill the first section and charts the second, so every table comes before every chart.
  std::vector<reportSection> sections(2);
  sections[0].Tables = tables(report);
  sections[1].Charts = report.Charts;
  return writePDF(writer, font, metadata(report), report, sections);
}

}  // namespace kelmor::reports
