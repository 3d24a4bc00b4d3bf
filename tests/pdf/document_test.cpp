/*
 * Tests the PDF Document writer end to end. Each test builds a Document and fills its pages with
 * cells, multi-line cells, pictures and lines. It writes the result through a ByteSink and then
 * reads it back with PdfProbe, which runs the PDF tools and reports metadata, fonts, images, text
 * and word boxes. Text layout is also checked directly through splitText, cutText, stringWidth and
 * the cursor position. Errors must be sticky: a document that went wrong anywhere fails output as
 * a whole and writes no byte.
 */
#include "pdf/document.h"

#include "support/pdf_probe.h"
#include "support/byte_sink.h"

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace kelmor::pdf {
namespace {

using testsupport::PdfProbe;
using Sink = testsupport::ByteSink;
using ::testing::HasSubstr;

// Writes the whole document into a fresh sink and returns it as text. A failed output is reported
// as a non-fatal test failure carrying the status message, so the caller still gets whatever text
// there is.
std::string write(Document& doc) {
  Sink sink;
  Status s = doc.output(sink.writer());
  EXPECT_TRUE(s.has_value()) << s.error().message();
  return sink.text();
}

// A small opaque PNG made by cairo.
std::vector<std::byte> pngBytes(int w, int h) {
  // An ARGB32 surface of w by h pixels is filled with one colour by cairo_paint. The result has no
  // transparent pixel, so the PNG is fully opaque.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.9, 0.2, 0.1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<std::byte> out;
  // cairo hands the encoded PNG over in chunks through the callback. The closure is the output
  // vector, and each chunk is appended to its end. Returning success tells cairo to go on.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int n) {
        auto* v = static_cast<std::vector<std::byte>*>(closure);
        v->insert(v->end(), reinterpret_cast<const std::byte*>(data), reinterpret_cast<const std::byte*>(data) + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(surface);
  return out;
}

// Views the string's characters as bytes without copying. The string must outlive the returned
// span.
std::span<const std::byte> asBytes(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

// The box of the first word of pdftotext -bbox that equals `word`, in points.
struct Box {
  double xMin = NAN, yMin = NAN, xMax = NAN, yMax = NAN;
};
// Scans pdftotext -bbox output for word elements. Groups 1 to 4 hold the coordinates and group 5
// the text. Every word equal to `word` is collected, in the order it appears in the output.
std::vector<Box> wordBoxes(const std::string& bbox, const std::string& word) {
  std::vector<Box> found;
  std::regex re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), re); it != std::sregex_iterator(); ++it) {
    if ((*it)[5] == word)
      found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return found;
}

// 72 / 25.4 is about 2.8346, so 210 mm of A4 gives 595.276 points, the width pdfinfo reports.
constexpr double pt = 72 / 25.4;  // points per millimetre

TEST(PdfDocument, PagesFooterAliasTitleAndFontReachThePdfTools) {
  Document doc(Orientation::Portrait, "A4");
  doc.addFont("zk", {});
  doc.setMargins(12, 14, 12);
  doc.setAutoPageBreak(false, 0);
  doc.setTitle("Отчёт о заездах");
  doc.setCreator("kelmor");
  doc.aliasPageCount("{nb}");
  // The footer runs while each page is being finished. It places itself 10 mm above the bottom
  // edge. Width 0 stretches the cell to the right margin, and {nb} is left for the alias to fill.
  doc.setFooter([&] {
    doc.setXY(12, doc.pageSize().H - 10);
    doc.setFont("zk", 8);
    doc.cell(0, 4, "kelmor    ·    Page " + std::to_string(doc.pageNo()) + " / {nb}", {.align = Align::Right});
  });
  doc.setFont("zk", 12);
  for (int page = 1; page <= 3; ++page) {
    doc.addPage();
    doc.cell(0, 7, "Страница номер " + std::to_string(page) + " 日本語", {.next = Next::NewLine});
    doc.multiCell(80, 5, "first line\nsecond line");
  }
  PdfProbe probe(write(doc));

  testsupport::ToolRun check = probe.check();
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(probe.info("Title"), "Отчёт о заездах");
  EXPECT_EQ(probe.info("Creator"), "kelmor");
  // 210 × 2.8346 = 595.276 and 297 × 2.8346 = 841.89, so the page really is A4.
  EXPECT_EQ(probe.info("Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(probe.pages(), 3);

  // One font, embedded as a subset.
  std::string fonts = probe.fonts();
  // Counts pdffonts rows for an embedded, subset CID TrueType font in Identity-H encoding. Exactly
  // one such row means Cyrillic, Japanese and Latin text on all three pages share a single
  // embedded font.
  std::regex fontLine(R"(\n\S+\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes)");
  EXPECT_EQ(std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), fontLine), std::sregex_iterator()), 1)
      << fonts;

  for (int page = 1; page <= 3; ++page) {
    std::string text = probe.text(page);
    EXPECT_THAT(text, HasSubstr("Страница номер " + std::to_string(page) + " 日本語"));
    // pdftotext squeezes the four blanks round the dot.
    EXPECT_THAT(text, HasSubstr("Page " + std::to_string(page) + " / 3")) << text;
    EXPECT_THAT(text, HasSubstr("first line"));
    EXPECT_THAT(text, HasSubstr("second line"));
    EXPECT_THAT(text, Not(HasSubstr("{nb}")));
  }
  // The right-aligned footer ends at the right margin less the cell margin
  // although its alias was filled in only after it was laid out.
  std::vector<Box> counts = wordBoxes(probe.boxes(), "3");
  ASSERT_FALSE(counts.empty());
  // The right margin is 12 mm, so the text must end at 210 − 12 − CellMargin mm, converted to
  // points. The check allows 0.6 pt either way.
  EXPECT_NEAR(counts.back().xMax, (210 - 12 - CellMargin) * pt, 0.6);
}

TEST(PdfDocument, LandscapeSwapsThePaperAndUnknownPaperFailsWithoutWriting) {
  // The lowercase "a4" is accepted. Landscape swaps the portrait sides, so the page becomes 297 by
  // 210 mm.
  Document wide(Orientation::Landscape, "a4");
  EXPECT_DOUBLE_EQ(wide.pageSize().W, 297);
  EXPECT_DOUBLE_EQ(wide.pageSize().H, 210);
  PdfProbe probe(write(wide));
  EXPECT_EQ(probe.info("Page size"), "841.89 x 595.276 pts (A4)");
  EXPECT_EQ(probe.pages(), 1);  // a document without pages still gets one

  // PaperSize gives the paper dimensions in millimetres. Letter is 215.9 mm wide.
  EXPECT_DOUBLE_EQ(PaperSize("Letter")->W, 215.9);
  // An unknown paper name does not stop construction, and the drawing calls after it go on
  // quietly. Only output reports the error, and it does so before writing anything.
  Document bad(Orientation::Portrait, "B17");
  bad.addFont("zk", {});
  bad.setFont("zk", 10);
  bad.addPage();
  bad.cell(0, 5, "still harmless");
  Sink sink;
  Status s = bad.output(sink.writer());
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().message(), "unknown paper size \"B17\"");
  EXPECT_EQ(sink.writes, 0);
}

TEST(PdfDocument, BadFontBadPictureAndMisuseFailTheWholeDocument) {
  struct Case {
    const char* name;
    std::function<void(Document&)> build;
    const char* want;
  };
  const std::string garbage(5000, 'x');
  const std::vector<std::byte> png = pngBytes(4, 2);
  // Keeps only the first half of a valid PNG's bytes, so the signature is still there but the data
  // is truncated.
  std::vector<std::byte> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  const Case cases[] = {
      {"garbage font", [&](Document& d) { d.addFont("zk", asBytes(garbage)); }, "font \"zk\": not a font"},
      {"unknown family", [](Document& d) { d.setFont("Helvetica", 10); }, "undefined font \"Helvetica\""},
      {"cut png", [&](Document& d) { d.registerPNG("car-1", cut); }, "invalid PNG image \"car-1\""},
      {"text png", [&](Document& d) { d.registerPNG("car-2", asBytes("not a png")); }, "invalid PNG image \"car-2\""},
      {"unregistered", [](Document& d) { d.image("nothing", 10, 10, 20, 10); }, "unregistered image \"nothing\""},
  };
  // Each case puts one fault between two ordinary cells. The cell after the fault must not clear
  // the error. Output must fail with the case's message and leave the sink untouched.
  for (const Case& c : cases) {
    Document doc(Orientation::Portrait, "A4");
    doc.addFont("zk", {});
    doc.setFont("zk", 10);
    doc.addPage();
    doc.cell(0, 5, "before");
    c.build(doc);
    doc.cell(0, 5, "after");
    Sink sink;
    Status s = doc.output(sink.writer());
    ASSERT_FALSE(s.has_value()) << c.name;
    EXPECT_THAT(s.error().message(), HasSubstr(c.want)) << c.name;
    EXPECT_EQ(sink.writes, 0) << c.name;
  }

  Document early(Orientation::Portrait, "A4");
  // line() before any addPage records its error at once, so err() shows it before output is ever
  // called.
  early.line(0, 0, 10, 10);
  ASSERT_TRUE(early.err().has_value());
  EXPECT_EQ(early.err()->message(), "drawing before the first page");
}

TEST(PdfDocument, SplitTextBreaksAtNewlinesBlanksCjkAndInsideLongWords) {
  Document doc(Orientation::Portrait, "A4");
  doc.addFont("zk", {});
  doc.setFont("zk", 10);
  // Widths in whole characters of "m" plus the two cell margins.
  const double m = doc.stringWidth("m");
  // The 1e-9 keeps a line that fits exactly from being pushed over the limit by rounding. For
  // example, width(4) leaves room for four m's once both cell margins are taken off.
  auto width = [&](double chars) { return chars * m + 2 * CellMargin + 1e-9; };
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    double chars;
    Lines want;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"\n\n", 10, {}},                                // newlines at the end are dropped
      {"mm mm", 10, {"mm mm"}},
      {"a\n\nb\n", 10, {"a", "", "b"}},                // an empty line in the middle stays
      {"mmm mmm mmm", 7, {"mmm mmm", "mmm"}},          // the blank at the break is dropped
      {"mmmmmmmmmm", 4, {"mmmm", "mmmm", "mm"}},       // a word wider than the line
      {"mmm  mmm", 3, {"mmm", "mmm"}},                 // blanks at a break all go
      {"mm  mm", 10, {"mm  mm"}},                      // elsewhere they stay
  };
  // Each case is split at width(c.chars) and must give exactly the expected lines.
  for (const Case& c : cases) EXPECT_EQ(doc.splitText(c.text, width(c.chars)), c.want) << c.text;

  // Japanese breaks between characters and loses none of them.
  const std::string jp = "日本語の文章です";
  const double kanji = doc.stringWidth("日");
  // The width holds three kanji plus the margins. The eight characters must therefore break into
  // three or more lines with no blanks to break at.
  Lines lines = doc.splitText(jp, 3 * kanji + 2 * CellMargin + 1e-9);
  std::string joined;
  for (const std::string& l : lines) {
    // Line widths exclude the cell margins, hence the comparison with the bare kanji width.
    // Joining the lines with nothing between them must give back the original text.
    EXPECT_LE(doc.stringWidth(l), 3 * kanji + 1e-6) << l;
    joined += l;
  }
  EXPECT_EQ(joined, jp);
  EXPECT_GE(lines.size(), 3u);

  // Every line fits, and only the blanks at the breaks are lost.
  const std::string prose = "The quick brown fox jumps over the lazy dog, again and again, until dusk.";
  // The prose has single blanks only. Rejoining the lines with one blank each restores it exactly
  // only if each break dropped just that blank and nothing else.
  for (double w : {20.0, 33.3, 50.0}) {
    std::string rebuilt;
    for (const std::string& l : doc.splitText(prose, w)) {
      EXPECT_LE(doc.stringWidth(l), w - 2 * CellMargin + 1e-9) << l;
      rebuilt += (rebuilt.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(rebuilt, prose) << w;
  }
}

TEST(PdfDocument, CutTextKeepsWhatFitsWithAnEllipsis) {
  Document doc(Orientation::Portrait, "A4");
  doc.addFont("zk", {});
  doc.setFont("zk", 8);
  const std::string name = "Lamborghini Countach LP400";
  // A width that holds the whole string returns it unchanged, with no ellipsis added.
  EXPECT_EQ(doc.cutText(name, doc.stringWidth(name)), name);
  std::string cut = doc.cutText(name, 20);
  ASSERT_THAT(cut, ::testing::EndsWith("…"));
  EXPECT_LE(doc.stringWidth(cut), 20);
  std::string prefix = cut.substr(0, cut.size() - std::string("…").size());
  // rfind with start 0 equals 0 only if the kept part is a true prefix of the name.
  EXPECT_EQ(name.rfind(prefix, 0), 0u);
  // One more character would not have fitted.
  EXPECT_GT(doc.stringWidth(name.substr(0, prefix.size() + 1) + "…"), 20);
  // A width too small for even one character plus the ellipsis still yields the ellipsis alone.
  EXPECT_EQ(doc.cutText(name, 0.1), "…");
}

TEST(PdfDocument, CellsMoveThePositionAndMultiCellsEndAtTheLeftMargin) {
  Document doc(Orientation::Portrait, "A4");
  doc.addFont("zk", {});
  doc.setFont("zk", 10);
  doc.setMargins(12, 14, 12);
  doc.addPage();
  EXPECT_DOUBLE_EQ(doc.x(), 12);
  EXPECT_DOUBLE_EQ(doc.y(), 14);
  doc.cell(30, 5, "a");
  EXPECT_DOUBLE_EQ(doc.x(), 42);
  // Width 0 reaches the right margin, 156 mm from x = 42. Next::Below keeps x and moves y down by
  // the 5 mm height, to 19.
  doc.cell(0, 5, "to the margin", {.next = Next::Below});  // reaches 210 - 12
  EXPECT_DOUBLE_EQ(doc.x(), 42);
  EXPECT_DOUBLE_EQ(doc.y(), 19);
  // Next::NewLine returns x to the 12 mm left margin and adds the 6 mm height to y: 19 + 6 = 25.
  doc.cell(10, 6, "", {.next = Next::NewLine});
  EXPECT_DOUBLE_EQ(doc.x(), 12);
  EXPECT_DOUBLE_EQ(doc.y(), 25);

  doc.setXY(50, 40);
  // Empty text still takes one 4 mm line, so y goes from 40 to 44 and x goes back to the left
  // margin.
  doc.multiCell(40, 4, "");  // one empty line
  EXPECT_DOUBLE_EQ(doc.x(), 12);
  EXPECT_DOUBLE_EQ(doc.y(), 44);
  doc.setXY(50, 40);
  // Three lines of 4 mm each take y from 40 to 52.
  doc.multiCell(40, 4, "one\ntwo\nthree");
  EXPECT_DOUBLE_EQ(doc.y(), 52);
}

TEST(PdfDocument, FooterSeesThePageStateAndTheNextPageGetsItsOwnBack) {
  Document doc(Orientation::Portrait, "A5");
  doc.addFont("zk", {});
  std::vector<RGB> seenText;
  std::vector<double> seenWidth;
  // The footer records the colour and line width it finds, then changes the font, colour and
  // width. The checks after the second addPage show that those changes stay inside the footer.
  doc.setFooter([&] {
    seenText.push_back(doc.textColor());
    seenWidth.push_back(doc.lineWidth());
    doc.setFont("zk", 8);
    doc.setTextColor({0, 0, 0});
    doc.setLineWidth(0.1);
  });
  doc.setFont("zk", 11);
  doc.addPage();
  doc.setTextColor({31, 38, 53});
  doc.setLineWidth(0.31);
  // This addPage runs the first page's footer. That footer sees the colour and width set just
  // before it, and then page two gets back 11 pt, that colour and 0.31.
  doc.addPage();
  EXPECT_DOUBLE_EQ(doc.fontSizePt(), 11);
  EXPECT_EQ(doc.textColor(), (RGB{31, 38, 53}));
  EXPECT_DOUBLE_EQ(doc.lineWidth(), 0.31);
  doc.setTextColor({200, 0, 0});
  PdfProbe probe(write(doc));
  EXPECT_EQ(probe.pages(), 2);
  // The second footer runs during output, after the red colour was set. Both footers saw 0.31, so
  // the footer's 0.1 never carried over to the next page.
  EXPECT_EQ(seenText, (std::vector<RGB>{{31, 38, 53}, {200, 0, 0}}));
  EXPECT_EQ(seenWidth, (std::vector<double>{0.31, 0.31}));
}

TEST(PdfDocument, AutomaticPageBreaksAndTheirAbsence) {
  for (bool automatic : {true, false}) {
    Document doc(Orientation::Portrait, "A6");  // 148 mm high
    doc.addFont("zk", {});
    doc.setFont("zk", 9);
    doc.setAutoPageBreak(automatic, 10);
    doc.addPage();
    // Row i spans 10 + 6i to 16 + 6i mm. With the 10 mm bottom margin, the page ends at 138 mm, so
    // rows 0 to 20 fit (row 20 ends at 136) and row 21 would end at 142.
    for (int i = 0; i < 30; ++i) doc.cell(0, 6, "row " + std::to_string(i), {.next = Next::NewLine});
    PdfProbe probe(write(doc));
    // 30 rows of 6 mm from 10 mm down, a page holding rows up to 138 mm.
    EXPECT_EQ(probe.pages(), automatic ? 2 : 1);
    if (automatic) {
      // With automatic breaks, row 21 is the first row on the second page.
      EXPECT_THAT(probe.text(2), HasSubstr("row 21"));
    }
  }
}

TEST(PdfDocument, PicturesLinesAndRectanglesAreDrawn) {
  Document doc(Orientation::Portrait, "A4");
  doc.addFont("zk", {});
  doc.setFont("zk", 10);
  doc.addPage();
  const std::vector<std::byte> png = pngBytes(144, 72);
  doc.registerPNG("car", png);
  // The second registration must be ignored. These bytes are not a PNG, so if they replaced the
  // first picture, output would fail.
  doc.registerPNG("car", asBytes("ignored: the first picture of a name stays"));
  doc.image("car", 20, 20, 27, 13.5);
  // Height 0 follows the picture's 144:72 ratio, so a width of 54 mm gives 27 mm.
  doc.image("car", 60, 20, 54, 0);  // height from the aspect
  doc.setDrawColor({218, 225, 235});
  doc.setFillColor({226, 233, 244});
  doc.rect(20, 50, 80, 10, true, true);
  doc.setLineWidth(0.5);
  doc.setDrawColor({24, 103, 173});
  // 100 one-millimetre segments zigzag through the heights i % 7, using the line width and colour
  // set just above.
  for (int i = 0; i < 100; ++i) doc.line(20 + i, 80 + (i % 7), 21 + i, 80 + ((i + 1) % 7));
  doc.text(20, 100, "baseline text");
  PdfProbe probe(write(doc));
  testsupport::ToolRun check = probe.check();
  EXPECT_EQ(check.status, 0) << check.output;
  std::string images = probe.images();
  // The picture is stored once however often it is drawn.
  std::regex row(R"(\n\s+1\s+\d+\s+image\s+144\s+72\s+rgb\s+3\s+8\s+image\s+yes\s+(\d+)\s)");
  std::vector<std::string> objects;
  for (auto it = std::sregex_iterator(images.begin(), images.end(), row); it != std::sregex_iterator(); ++it)
    objects.push_back((*it)[1]);
  ASSERT_EQ(objects.size(), 2u) << images;
  // Both draws point at the same image object.
  EXPECT_EQ(objects[0], objects[1]);
  EXPECT_THAT(probe.text(), HasSubstr("baseline text"));
}

}  // namespace
}  // namespace kelmor::pdf
