// The recorded pages of a document and its drawing state (private to the
// package). Every operation carries the state it is drawn with, so the
// pages can be replayed onto cairo in one pass at the end.
#pragma once

#include "pdf/document.h"
#include "pdf/font.h"

#include "base/utf8.h"

#include <cairo.h>

#include <variant>

namespace kelmor::pdf {

struct LineOp {
  double x1, y1, x2, y2;
  RGB color;
  double width;
};

struct RectOp {
  double x, y, w, h;
  bool fill, stroke;
  RGB fillColor, drawColor;
  double width;
};

// The text's position is its anchor on the baseline: the start for left
// alignment, the end for right and the middle for centred text, so that a
// text whose page-count alias is filled in later still sits where its cell
// wants it.
struct TextOp {
  int font;
  double size;  // mm
  RGB color;
  Align align;
  double x, y;
  std::size_t text;  // index into the page's texts
};

struct ImageOp {
  int image;
  double x, y, w, h;
};

using Op = std::variant<LineOp, RectOp, TextOp, ImageOp>;

struct Page {
  std::vector<Op> ops;
  std::vector<std::string> texts;  // of the TextOps, valid UTF-8
};

// A decoded picture; the surface is shared with cairo's PDF output.
struct Picture {
  std::string name;
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;  // pixels

  Picture() = default;
  Picture(Picture&& o) noexcept
      : name(std::move(o.name)), surface(std::exchange(o.surface, nullptr)), width(o.width), height(o.height) {}
  Picture& operator=(Picture&&) = delete;
  ~Picture() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

struct Document::State {
  Size page;                // mm, oriented
  std::optional<Error> err;
  double left = 10, top = 10, right = 10, bottom = 20;
  bool autoBreak = true;
  std::string title, creator, alias;
  std::function<void()> footer;
  bool inFooter = false;
  bool closed = false;

  std::vector<Page> pages;
  double x = 10, y = 10;

  std::vector<Font> fonts;
  int font = -1;             // index into fonts, -1 before setFont
  double sizePt = 12;
  RGB draw, fill, text;
  double lineWidth = 0.2;    // mm

  std::vector<Picture> pictures;

  bool failed() const { return err.has_value(); }
  double sizeMM() const { return sizePt * 25.4 / 72; }
  Page& current() { return pages.back(); }
  void record(const Op& op) { pages.back().ops.push_back(op); }
  void recordText(TextOp op, std::string_view utf8) {
    op.text = pages.back().texts.size();
    pages.back().texts.push_back(toValidUtf8(utf8));
    record(op);
  }
};

// Replays the pages onto a cairo PDF surface; the bytes of the whole file.
Result<std::string> render(const Document::State& s);

}  // namespace kelmor::pdf
