/*
 * Checks the report's PDF writer, both whole documents through writePDF and PDF and its parts on a
 * page from reportPage. The parts are the layout looks, row heights and chart blocks. written
 * renders sections into a byte sink, requires exactly one write and a passing structural check,
 * and returns the bytes. PdfProbe reads back pages, text, word boxes, fonts and images from them.
 * Tests cover the title block and footer, footer language, repeated table headers, over-long
 * cells, empty sections, chart scaling and page breaks, failures that write nothing, and the
 * exporter's order of tables before charts.
 */
#include "reports/pdf.h"

#include "base/png.h"
#include "pdf_fixture.h"
#include "report_fixture.h"
#include "support/pdf_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace kelmor::reports {
namespace {

using ::testing::HasSubstr;
using testsupport::PdfProbe;

constexpr double pt = 72 / 25.4;  // points per millimetre

using Sink = testsupport::ByteSink;

ReportData emptyReport(std::string language = "en") {
  ReportData r;
  r.Options = DefaultOptions();
  r.Options.Title = "Отчёт kelmor";
  r.Options.Language = std::move(language);
  return r;
}

std::string written(const ReportData& report, const std::vector<reportSection>& sections,
                    std::string_view subtitle = "2026-12-14T10:00:00Z | Technical Report") {
  Sink sink;
  Status s = writePDF(sink.writer(), {}, subtitle, report, sections);
  EXPECT_TRUE(s) << s.error().message();
  // The whole document reaches the sink in one write, so a failure while building it leaves the
  // sink empty.
  EXPECT_EQ(sink.writes, 1);
  testsupport::ToolRun check = PdfProbe(sink.text()).check();  // every report written here is sound
  EXPECT_EQ(check.status, 0) << check.output;
  return sink.text();
}

// Seven cells per row to match the headers; the result cycles from 4.125 to 10.125 so rows differ.
section bigTable(int rows) {
  section t;
  t.Title = "Results";
  t.Headers = {"Vehicle / configuration", "Test", "Strategy", "Conditions", "Result", "Unit", "Status"};
  for (int i = 0; i < rows; ++i) {
    t.Rows.push_back({"Car " + std::to_string(i) + " · carp.txt", "0-100", "player", "0% · 0/0 · 60s",
                      std::to_string(4 + i % 7) + ".125", "s", "ok"});
  }
  return t;
}

charts::Plot plot(std::string title) {
  charts::Plot p;
  p.Title = std::move(title);
  p.X = "s";
  p.Y = "km/h";
  charts::Series s;
  s.Name = "Car A";
  // 101 points from 0 to 10 s on a square-root curve.
  for (int i = 0; i <= 100; ++i) s.Points.push_back({i * 0.1, std::sqrt(i) * 20});
  p.Series.push_back(s);
  return p;
}

TEST(ReportPDF, AnEmptyReportIsOnePageWithTitleBlockAndFooter) {
  PdfProbe probe(written(emptyReport(), {}));
  EXPECT_EQ(probe.pages(), 1);
  EXPECT_EQ(probe.info("Title"), "Отчёт kelmor");
  EXPECT_EQ(probe.info("Creator"), "kelmor");
  EXPECT_EQ(probe.info("Page size"), "595.276 x 841.89 pts (A4)");
  std::string fonts = probe.fonts();
  // Exactly one font, embedded as a subset CID TrueType font with Identity-H encoding, must be
  // listed.
  std::regex embedded(R"(\n[A-Z]{6}\+\S+\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes)");
  EXPECT_EQ(std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), embedded), std::sregex_iterator()), 1)
      << fonts;
  std::string text = probe.text();
  EXPECT_THAT(text, HasSubstr("Отчёт kelmor"));
  EXPECT_THAT(text, HasSubstr("2026-12-14T10:00:00Z | Technical Report"));
  EXPECT_THAT(text, HasSubstr("Page 1 / 1"));
  // With no portraits there is no roster heading.
  EXPECT_THAT(text, Not(HasSubstr("Vehicles in report")));
}

TEST(ReportPDF, TheFooterWordFollowsTheExactLanguageCode) {
  // Codes match exactly: uppercase DE, the untranslated fr and an empty code all fall back to the
  // English word.
  const std::pair<std::string, std::string> cases[] = {
      {"en", "Page 1 / 1"}, {"de", "Seite 1 / 1"}, {"DE", "Page 1 / 1"},       {"ja", "ページ 1 / 1"},
      {"ru", "Страница 1 / 1"}, {"fr", "Page 1 / 1"}, {"", "Page 1 / 1"},
  };
  for (const auto& [language, want] : cases) {
    PdfProbe probe(written(emptyReport(language), {}));
    EXPECT_THAT(probe.text(), HasSubstr(want)) << language;
  }
}

TEST(ReportPDF, ALongTableRepeatsItsHeaderOnEveryPageAndKeepsRowsAboveTheFooter) {
  ReportData report = emptyReport();
  PdfProbe probe(written(report, {{{bigTable(200)}, {}}}));
  const int pages = probe.pages();
  ASSERT_GE(pages, 3);
  for (int page = 1; page <= pages; ++page) {
    std::string text = probe.text(page);
    // The first header wraps in its narrow column.
    EXPECT_THAT(text, ::testing::ContainsRegex("Vehicle / +Test +Strategy +Conditions +Result +Unit +Status")) << page;
    EXPECT_THAT(text, HasSubstr("Page " + std::to_string(page) + " / " + std::to_string(pages))) << page;
  }
  std::string all = probe.text();
  EXPECT_THAT(all, HasSubstr("Car 0 · carp.txt"));
  EXPECT_THAT(all, HasSubstr("Car 199 ·"));  // the rest wraps below
  // No row text below H - 14; only the footer (at H - 10) is lower.
  std::string boxes = probe.boxes();
  // yMax is in points; footer words and single digits are skipped, leaving table text, which must
  // sit above 297 − 14 = 283 mm, about 802.2 pt.
  std::regex word(R"re(yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string w = (*it)[2];
    if (w == "kelmor" || w == "·" || w == "Page" || w == "/" || std::regex_match(w, std::regex(R"(\d)"))) continue;
    EXPECT_LE(std::stod((*it)[1]), (297 - 14) * pt) << w;
  }
}

TEST(ReportPDF, ACellOfEightyLinesIsCutToSixtyFiveAndAnEllipsis) {
  std::string cell;
  for (int i = 1; i <= 80; ++i) cell += "line " + std::to_string(i) + "\n";
  section t;
  t.Title = "Diagnostics";
  t.Headers = {"Source", "Test", "Message"};
  t.Rows = {{"carp.txt", "", cell}};
  PdfProbe probe(written(emptyReport(), {{{t}, {}}}));
  // The cut row is as tall as a page allows: not below the title block,
  // so it moves to the next page under a repeated header row.
  EXPECT_EQ(probe.pages(), 2);
  EXPECT_THAT(probe.text(1), Not(HasSubstr("line 1")));
  std::string text = probe.text(2);
  EXPECT_THAT(text, ::testing::ContainsRegex("Source +Test +Message"));
  EXPECT_THAT(text, HasSubstr("line 1\n"));
  EXPECT_THAT(text, HasSubstr("line 65\n"));
  EXPECT_THAT(text, Not(HasSubstr("line 66")));
  EXPECT_THAT(text, HasSubstr("…"));
}

TEST(ReportPDF, ASectionWithoutRowsLeavesNoTrace) {
  section empty;
  empty.Title = "Specifications";
  empty.Headers = {"Configuration", "Mass kg"};
  section extra = bigTable(1);
  extra.Rows[0].push_back("an eighth cell");  // more cells than headers still get their own places
  PdfProbe probe(written(emptyReport(), {{{empty, extra}, {}}}));
  std::string text = probe.text();
  // An empty section leaves out both its title and its headers.
  EXPECT_THAT(text, Not(HasSubstr("Specifications")));
  EXPECT_THAT(text, Not(HasSubstr("Mass kg")));
  EXPECT_THAT(text, HasSubstr("Results"));
}

TEST(ReportPDF, LooksByExactLayoutName) {
  struct Case {
    std::string layout;
    pdf::RGB fill;
    double size, line;
  };
  const Case cases[] = {
      {"Technical Report", {226, 233, 244}, 8, 3.8},     {"Compact Benchmark", {220, 232, 235}, 7, 3.35},
      {"Printable Summary", {237, 237, 237}, 8, 3.6},    {"Detailed Comparison", {228, 226, 243}, 8, 3.8},
      {"Manufacturer Reference", {224, 237, 220}, 8, 3.8}, {"compact benchmark", {226, 233, 244}, 8, 3.8},
      {"", {226, 233, 244}, 8, 3.8},
  };
  for (const Case& c : cases) {
    pdfLook look = pdfLookFor(c.layout);
    EXPECT_EQ(look.HeaderFill, c.fill) << c.layout;
    EXPECT_EQ(look.TextPt, c.size) << c.layout;
    EXPECT_EQ(look.LineMM, c.line) << c.layout;
  }
}

pdf::Document page(pdf::Orientation orientation) { return testing::reportPage(orientation); }

TEST(ReportPDF, RowHeightsAndTheirFill) {
  pdf::Document doc = page(pdf::Orientation::Portrait);
  const pdfLook look = pdfLookFor("Technical Report");
  doc.setFontSize(look.TextPt);
  // A row with no cells is zero high.
  EXPECT_DOUBLE_EQ(pdfRowHeight(doc, look, {}, false, 40), 0);
  // Height is lines times 3.8 mm plus 2 mm; the header flag selects the header fill.
  EXPECT_DOUBLE_EQ(pdfRowHeight(doc, look, {"", "x"}, true, 40), 3.8 + 2);  // an empty cell is one line
  EXPECT_EQ(doc.fillColor(), (pdf::RGB{226, 233, 244}));
  // The tallest cell decides: three lines give 3 × 3.8 + 2 = 13.4 mm, drawn with the body row
  // fill.
  EXPECT_DOUBLE_EQ(pdfRowHeight(doc, look, {"a\nb\nc", "x"}, false, 40), 3 * 3.8 + 2);
  EXPECT_EQ(doc.fillColor(), (pdf::RGB{248, 250, 253}));
}

TEST(ReportPDF, ChartsScaleToThePageAndLeaveTheirColours) {
  pdf::Document portrait = page(pdf::Orientation::Portrait);
  portrait.setY(30);
  pdfChartBlock(portrait, plot("Speed"));
  EXPECT_EQ(portrait.pageNo(), 1);
  // The chart spans the 186 mm between 12 mm margins on a 210 mm page and is half as tall, 93 mm,
  // followed by 4 mm of space.
  EXPECT_NEAR(portrait.y(), 30 + 93 + 4, 1e-9);
  // Line width and font size scale by 186/880: 1.45 becomes about 0.306 mm, and the scaled 13 is
  // converted from millimetres to points.
  EXPECT_NEAR(portrait.lineWidth(), 1.45 * 186 / 880, 1e-12);
  EXPECT_NEAR(portrait.fontSizePt(), 13 * (186.0 / 880) * 72 / 25.4, 1e-9);
  EXPECT_EQ(portrait.textColor(), (pdf::RGB{31, 38, 53}));
  // A second chart fits below the first; a third does not and opens a page.
  pdfChartBlock(portrait, plot("Distance"));
  EXPECT_EQ(portrait.pageNo(), 1);
  pdfChartBlock(portrait, plot("RPM"));
  EXPECT_EQ(portrait.pageNo(), 2);
  EXPECT_NEAR(portrait.y(), 14 + 93 + 4, 1e-9);

  pdf::Document landscape = page(pdf::Orientation::Landscape);
  pdfChartBlock(landscape, plot("Speed"));
  // Landscape gives 297 − 24 = 273 mm of width and a 136.5 mm tall chart.
  EXPECT_NEAR(landscape.y(), 14 + 136.5 + 4, 1e-9);
  EXPECT_NEAR(landscape.lineWidth(), 1.45 * 273 / 880, 1e-12);
}

TEST(ReportPDF, RosterChartsAndTablesTogether) {
  ReportData report = emptyReport("de");
  // 144 × 72 pixels of one colour; the probe must list an RGB image of that size.
  Image raster(144, 72, Alpha::Premultiplied);
  raster.Fill({24, 103, 173, 255});
  report.portraits = {{"Vector W8", *EncodePNG(raster)}, {"Testarossa", ""}};
  // Two sections: one with a table only, one with charts only.
  PdfProbe probe(written(report, {{{bigTable(3)}, {}}, {{}, {plot("Speed over time"), plot("Distance")}}}));
  std::string text = probe.text();
  EXPECT_THAT(text, HasSubstr("Fahrzeuge im Bericht"));
  EXPECT_THAT(text, HasSubstr("Vector W8"));
  EXPECT_THAT(text, HasSubstr("Testarossa"));
  EXPECT_THAT(text, HasSubstr("Speed over time"));
  EXPECT_THAT(text, HasSubstr("Car 2 · carp.txt"));
  EXPECT_THAT(probe.images(), HasSubstr("144    72  rgb"));
  EXPECT_THAT(text, HasSubstr("Seite 1 / " + std::to_string(probe.pages())));
}

TEST(ReportPDF, BadPaperFontOrPictureWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(ReportData&)> change;
    std::string font;
    const char* want;
  };
  const Case cases[] = {
      {"paper", [](ReportData& r) { r.Options.Paper = "A0+"; }, "", "unknown paper size \"A0+\""},
      {"font", [](ReportData&) {}, std::string(2048, '\x07'), "font \"zk\": not a font"},
      {"picture", [](ReportData& r) { r.portraits = {{"Broken", "\x89PNG\r\n\x1a\n"}}; }, "",
       "invalid PNG image \"vehicle-portrait-0\""},
  };
  for (const Case& c : cases) {
    ReportData report = emptyReport();
    c.change(report);
    Sink sink;
    Status s = writePDF(sink.writer(), std::as_bytes(std::span(c.font.data(), c.font.size())), "sub", report,
                        {{{bigTable(5)}, {plot("x")}}});
    ASSERT_FALSE(s) << c.name;
    EXPECT_THAT(s.error().message(), HasSubstr(c.want)) << c.name;
    EXPECT_EQ(sink.writes, 0) << c.name;
  }
  // A failing write returns the sink's error unchanged.
  Status s = writePDF([](std::span<const std::uint8_t>) -> Status { return fail("write report.pdf: disk full"); },
                      {}, "sub", emptyReport(), {});
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "write report.pdf: disk full");
}

TEST(ReportPDF, TheExportersPdfHoldsTheTablesThenTheCharts) {
  ReportData report = Build({testing::record(testing::row("a", "h1", "Vector W8")),
                             testing::record(testing::row("b", "h2", "Testarossa"), "0-100", "manual")},
                            {}, DefaultOptions());
  ASSERT_FALSE(report.Charts.empty());
  Sink sink;
  Status s = PDF(sink.writer(), {}, report);
  ASSERT_TRUE(s) << s.error().message();
  PdfProbe probe(sink.text());
  EXPECT_EQ(probe.check().status, 0);
  std::string text = probe.text();
  // The report's metadata line appears in the document text.
  EXPECT_THAT(text, HasSubstr(metadata(report)));
  const std::size_t results = text.find("Results"), chart = text.find(report.Charts.front().Title);
  ASSERT_NE(results, std::string::npos);
  ASSERT_NE(chart, std::string::npos) << report.Charts.front().Title;
  // Tables come before the first chart.
  EXPECT_LT(results, chart);
  EXPECT_THAT(text, HasSubstr("Vector W8"));
  EXPECT_THAT(text, HasSubstr("Page 1 / " + std::to_string(probe.pages())));
}

}  // namespace
}  // namespace kelmor::reports
