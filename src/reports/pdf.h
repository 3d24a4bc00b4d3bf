// Reports as PDF: one page writer for the benchmark report and the AI
// acceleration-fit report, with five looks, a title block, the vehicle
// roster, tables paged with their header row repeated, charts scaled onto
// the page and a footer "kelmor · Page N / M" in the report's language.
//
// The exporter writes report.pdf with PDF(writer, font, report); a report
// of its own hands its sections to writePDF.
//
// Index:
//   reportSection       tables and charts laid out together
//   pdfLook, pdfLookFor the five layouts' header fill, table text size and line height
//   pdfChart            the chart painter that draws onto a page
//   PDF, writePDF
//   pdfTable, pdfChartBlock, pdfRowHeight   the steps of the page writer
#pragma once

#include "charts/chart.h"
#include "pdf/document.h"
#include "reports/report.h"
#include "reports/tables.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::reports {

struct reportSection {
  std::vector<section> Tables;        // drawn first, in order
  std::vector<charts::Plot> Charts;   // then these, in order
};

struct pdfLook {
  pdf::RGB HeaderFill;  // the header row's ground
  double TextPt;        // table text size
  double LineMM;        // table line height
};
// By the exact layout name; any other name looks like "Technical Report".
pdfLook pdfLookFor(std::string_view layout);

// Draws a chart laid out on its 880 by 440 canvas at (x, y) on the page,
// `scale` millimetres to a canvas unit. It leaves the document's colours as
// it last set them.
class pdfChart final : public charts::Painter {
 public:
  pdfChart(pdf::Document& doc, double x, double y, double scale) : p(doc), x(x), y(y), scale(scale) {}
  void Line(double x1, double y1, double x2, double y2, charts::RGBA color) override;
  void Text(double tx, double ty, std::string_view text, charts::RGBA color) override;

  pdf::Document& p;
  double x, y;   // top-left corner of the chart, mm
  double scale;  // mm per canvas unit
};

// report.pdf of the exporter: the report's tables, then its charts, under
// the title and the metadata line. An empty font takes the embedded one.
// The writer sees the whole file or nothing: an unknown paper, unusable
// font bytes or a picture that cannot be decoded fail before it is called.
Status PDF(const pdf::Writer& writer, std::span<const std::byte> font, const ReportData& report);

// The page writer. Of the report it reads the settings (Title, Layout,
// Paper, Landscape, Language) and the portraits.
Status writePDF(const pdf::Writer& writer, std::span<const std::byte> font, std::string_view subtitle,
                const ReportData& report, const std::vector<reportSection>& sections);

// The height of a table row (mm) at column width cw; sets the fill colour
// of the row: the look's header fill or the body fill.
double pdfRowHeight(pdf::Document& doc, const pdfLook& look, const std::vector<std::string>& cells, bool header,
                    double cw);
// One table with its title; rows move to a new page under a repeated header
// row when they would end below H - 14. Nothing at all without rows.
void pdfTable(pdf::Document& doc, const pdfLook& look, const section& table);
// One chart, as wide as the page allows, on a new page when it does not fit.
void pdfChartBlock(pdf::Document& doc, const charts::Plot& plot);

}  // namespace kelmor::reports
