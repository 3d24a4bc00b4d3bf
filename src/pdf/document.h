// The PDF writer of the reports: pages in millimetres, cells of text in one
// embedded TrueType font, lines, rectangles and PNG pictures, drawn through
// cairo's PDF surface.
//
// A document is built as a list of drawing operations per page and only
// turned into PDF bytes by output(): that is what lets the page-count alias
// ("{nb}") be filled in once the last page is known, and what makes the file
// appear whole or not at all. Errors accumulate: the first one is kept,
// every later call does nothing, and output() returns it without writing a
// byte.
//
//   pdf::Document doc(pdf::Orientation::Portrait, "A4");
//   doc.addFont("zk", fontBytes);
//   doc.setFont("zk", 12);
//   doc.aliasPageCount("{nb}");
//   doc.setFooter([&] { doc.setXY(12, doc.pageSize().H - 10); doc.cell(0, 4, "{nb}"); });
//   doc.addPage();
//   doc.multiCell(0, 5, "first line\nsecond line");
//   Status s = doc.output(writer);
//
// Index:
//   Writer, RGB, Size, Orientation, Align, Border, Next, CellStyle
//   PaperSize                       the standard paper formats
//   Document
//     errors                        err, fail
//     set-up                        margins, page breaks, title, creator, alias, footer
//     pages                         addPage, pageNo, pageSize
//     position                      x, y, setXY, ln
//     drawing state                 fonts, colours, line width
//     drawing                       line, rect, text, cell, multiCell, image
//     measuring                     stringWidth, splitText, cutText
//     output
#pragma once

#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::pdf {

// Takes the finished file's bytes chunk by chunk (the atomic publisher's
// writer has this shape).
using Writer = std::function<Status(std::span<const std::uint8_t>)>;

struct RGB {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const RGB&, const RGB&) = default;
};

struct Size {
  double W = 0;  // width, mm
  double H = 0;  // height, mm
};

enum class Orientation { Portrait, Landscape };
enum class Align { Left, Center, Right };

// Sides of a cell's frame; combine with |.
enum Border : unsigned {
  NoBorder = 0,
  BorderLeft = 1,
  BorderTop = 2,
  BorderRight = 4,
  BorderBottom = 8,
  BorderAll = 15,
};

// Where the position goes after a cell.
enum class Next {
  Right,    // to the cell's right edge, same line
  NewLine,  // to the left margin below the cell
  Below,    // below the cell, same x
};

struct CellStyle {
  unsigned border = NoBorder;  // Border bits
  Align align = Align::Left;   // horizontal place of the text; it is always centred vertically
  bool fill = false;           // paint the cell in the fill colour first
  Next next = Next::Right;     // ignored by multiCell, which always ends at the left margin
};

// Portrait size of a standard paper format: A1 to A6, Letter, Legal and
// Tabloid, the name compared without regard to case. "unknown paper size"
// quoting the name otherwise.
Result<Size> PaperSize(std::string_view name);

// The space between a cell's edge and its text, mm.
inline constexpr double CellMargin = 1.0;

class Document {
 public:
  // An unknown paper records the error and lays the pages out as A4, so
  // the calls that follow stay harmless until output() reports it.
  Document(Orientation orientation, std::string_view paper);
  ~Document();
  Document(Document&&) noexcept;  // a footer that refers to the old object must be set again
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // --- errors
  const std::optional<Error>& err() const;  // the first error met, if any
  void fail(Error error);                   // records an error; the first one stays

  // --- set-up
  void setMargins(double left, double top, double right);  // the cells' left edge, a new page's top, the right edge of width-0 cells
  void setAutoPageBreak(bool on, double bottomMargin);     // cells that would pass H - bottomMargin start a new page (on by default, 20 mm)
  void setTitle(std::string_view utf8);                    // the document's title in its information dictionary
  void setCreator(std::string_view utf8);                  // the creating program's name, likewise
  void aliasPageCount(std::string alias);                  // text replaced by the number of pages in every text drawn
  // Run at the end of every page (before the next page starts and when the
  // document is finished) with the drawing state of that moment; what it
  // changes of the state is undone for the next page.
  void setFooter(std::function<void()> footer);

  // --- pages
  void addPage();          // finishes the current page and starts a new one at the top-left margins
  int pageNo() const;      // the current page, counted from 1; 0 before the first
  Size pageSize() const;   // in the document's orientation
  double leftMargin() const;
  double rightMargin() const;
  double topMargin() const;

  // --- position (mm from the top-left corner of the page)
  double x() const;
  double y() const;
  void setX(double x);
  void setY(double y);             // also returns to the left margin
  void setXY(double x, double y);
  void ln(double h);               // to the left margin, h further down

  // --- drawing state
  // Adds a TrueType (or OpenType) font from its file's bytes under a family
  // name (compared without regard to case); no bytes at all take the
  // program's embedded font. Bytes that are no font record an error
  // quoting the family.
  void addFont(std::string_view family, std::span<const std::byte> bytes);
  void setFont(std::string_view family, double sizePt);  // "undefined font" for a family never added
  void setFontSize(double sizePt);
  double fontSizePt() const;
  double fontSize() const;           // in mm
  void setDrawColor(RGB c);          // lines and frames
  void setFillColor(RGB c);          // filled rectangles and cells
  void setTextColor(RGB c);
  void setLineWidth(double mm);
  double lineWidth() const;
  RGB drawColor() const;
  RGB fillColor() const;
  RGB textColor() const;

  // --- drawing
  void line(double x1, double y1, double x2, double y2);
  void rect(double x, double y, double w, double h, bool fill, bool stroke);
  void text(double x, double y, std::string_view utf8);  // the start of the baseline at (x, y)
  // One line of text in a box w by h at the current position (w = 0 reaches
  // the right margin); the position then moves as `style.next` says.
  void cell(double w, double h, std::string_view utf8, const CellStyle& style = {});
  // Text wrapped by splitText into lines of height h, each drawn as a cell
  // of width w below the previous one; ends at the left margin below the
  // last line. An empty text still makes one line.
  void multiCell(double w, double h, std::string_view utf8, const CellStyle& style = {});
  // Decodes a PNG picture and keeps it under a name; a name registered
  // before keeps its first picture. "invalid PNG image" quoting the name
  // when it cannot be decoded.
  void registerPNG(std::string_view name, std::span<const std::byte> png);
  // Draws a registered picture into the box; a width or height of 0 follows
  // from the other and the picture's aspect (both 0: 72 pixels an inch).
  void image(std::string_view name, double x, double y, double w, double h);

  // --- measuring, in the current font and size
  double stringWidth(std::string_view utf8) const;  // mm
  // The lines of the text as multiCell(w, ...) draws them: broken at "\n",
  // at blanks (which are dropped) and between Chinese, Japanese or Korean
  // characters, and inside a word that is wider than the line by itself;
  // each line fits w less the two cell margins. Newlines at the end are
  // dropped; an empty text has no line.
  std::vector<std::string> splitText(std::string_view utf8, double w) const;
  // The text whole when it is at most w wide, else the longest run of its
  // first characters that with "…" after it is at most w wide, and "…".
  std::string cutText(std::string_view utf8, double w) const;

  // --- output
  // Finishes the last page (a document without pages gets one empty page)
  // and writes the whole file to the writer; with an error recorded, returns
  // it and writes nothing. The document can be written again.
  Status output(const Writer& writer);

  struct State;  // the recorded pages and the drawing state

 private:
  std::unique_ptr<State> s_;
};

}  // namespace kelmor::pdf
