/*
 * Replays a document's recorded pages as PDF. render opens a cairo PDF surface that appends every
 * chunk to a string, scales user space to millimetres and turns hinting off. It then visits each
 * page's operations with one Painter and flushes the pending lines before showing the page. The
 * Painter remembers the path, face and size it last gave cairo, and it fills the page-count alias
 * with the number of pages.
 */
#include "pdf/state.h"

#include "base/utf8.h"

#include <cairo-pdf.h>

#include <set>

namespace kelmor::pdf {

namespace {

// 72 points an inch over 25.4 mm an inch: a width of 210 mm is about 595.3 points.
constexpr double pointsPerMM = 72 / 25.4;

void source(cairo_t* cr, RGB c) { cairo_set_source_rgb(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0); }

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // Searching again after the inserted text stops a replacement that contains the alias from being
  // replaced again without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Consecutive lines of one colour and width become one path, joined where
// one ends at the next one's start: a chart's curve is thousands of short
// segments, and one stroke for all of them keeps the file small and fast
// and draws the corners closed.
class Painter {
 public:
  Painter(cairo_t* cr, const Document::State& s, std::string pages) : cr_(cr), s_(s), pages_(std::move(pages)) {}

  void operator()(const LineOp& op) {
    // A change of colour or width, or no open path, strokes what was gathered and starts a new
    // path. A segment that does not start at the last end only starts a new subpath, which is
    // still stroked with the rest. For example, (0,0)-(1,1) followed by (1,1)-(2,0) forms one
    // joined corner.
    if (!open_ || !(op.color == color_) || op.width != width_) {
      flush();
      open_ = true;
      color_ = op.color;
      width_ = op.width;
      cairo_move_to(cr_, op.x1, op.y1);
    } else if (op.x1 != lastX_ || op.y1 != lastY_) {
      cairo_move_to(cr_, op.x1, op.y1);
    }
    cairo_line_to(cr_, op.x2, op.y2);
    lastX_ = op.x2;
    lastY_ = op.y2;
  }

  void operator()(const RectOp& op) {
    // Pending lines are stroked first, so they keep their place in the drawing order and the
    // rectangle does not join their path.
    flush();
    cairo_rectangle(cr_, op.x, op.y, op.w, op.h);
    if (op.fill) {
      source(cr_, op.fillColor);
      // Preserving the path lets the frame be stroked over the same rectangle after filling.
      if (op.stroke)
        cairo_fill_preserve(cr_);
      else
        cairo_fill(cr_);
    }
    if (op.stroke) {
      source(cr_, op.drawColor);
      cairo_set_line_width(cr_, op.width);
      cairo_stroke(cr_);
    }
  }

  void operator()(const TextOp& op) {
    flush();
    const Font& font = s_.fonts[static_cast<std::size_t>(op.font)];
    const std::string& recorded = page_->texts[op.text];
    // The alias is filled here because only now is the page count known. The width is measured
    // afterwards, so aligned text is placed by its final length: a 20 mm text right-aligned at x
    // 100 starts at 80.
    const std::string text = s_.alias.empty() ? recorded : replaceAll(recorded, s_.alias, pages_);
    const double width = font.width(text) * op.size;
    double x = op.x;
    if (op.align == Align::Right) x -= width;
    if (op.align == Align::Center) x -= width / 2;

    glyphs_.clear();
    clusters_.clear();
    for (std::size_t at = 0; at < text.size();) {
      DecodedRune r = decodeRune(std::string_view(text).substr(at));
      glyphs_.push_back({font.glyph(r.rune), x, op.y});
      clusters_.push_back({r.width, 1});
      // Each glyph moves on by the font's own advance times the size, so the text spans exactly
      // the width measured above.
      x += font.advance(r.rune) * op.size;
      at += static_cast<std::size_t>(r.width);
    }
    // The face and size are set on cairo only when they differ from those of the last text drawn.
    if (op.font != face_) {
      cairo_set_font_face(cr_, font.face());
      face_ = op.font;
    }
    if (op.size != size_) {
      cairo_set_font_size(cr_, op.size);
      size_ = op.size;
    }
    source(cr_, op.color);
    // The clusters tie every glyph to its character, so text copied out of
    // the PDF reads as it was written.
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                           cairo_text_cluster_flags_t(0));
  }

  void operator()(const ImageOp& op) {
    flush();
    const Picture& p = s_.pictures[static_cast<std::size_t>(op.image)];
    // An empty picture has nothing to paint and would make the scale below divide by zero.
    if (p.width == 0 || p.height == 0) return;
    // cairo names a picture in a page's resources once per use, so a second
    // use on one page would repeat the name; inside a group of its own the
    // picture is still stored only once.
    const bool again = !usedOnPage_.insert(op.image).second;
    if (again) cairo_push_group(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, op.x, op.y);
    cairo_scale(cr_, op.w / p.width, op.h / p.height);
    cairo_set_source_surface(cr_, p.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (again) {
      cairo_pop_group_to_source(cr_);
      cairo_paint(cr_);
    }
  }

  // Called before each page's operations: text indices refer to this page's texts, and the repeat
  // check applies to this page only.
  void startPage(const Page& page) {
    page_ = &page;
    usedOnPage_.clear();
  }

  void flush() {
    if (!open_) return;
    source(cr_, color_);
    cairo_set_line_width(cr_, width_);
    cairo_stroke(cr_);
    open_ = false;
  }

 private:
  cairo_t* cr_;
  const Document::State& s_;
  std::string pages_;
  const Page* page_ = nullptr;
  std::set<int> usedOnPage_;
  bool open_ = false;
  RGB color_;
  double width_ = 0, lastX_ = 0, lastY_ = 0;
  int face_ = -1;
  double size_ = -1;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
};

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> render(const Document::State& s) {
  std::string bytes;
  // The closure is the local string, so the surface must be finished before the string is
  // returned.
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append, &bytes, s.page.W * pointsPerMM, s.page.H * pointsPerMM);
  if (!s.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, s.title.c_str());
  if (!s.creator.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, s.creator.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, pointsPerMM, pointsPerMM);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  Painter painter(cr, s, std::to_string(s.pages.size()));
  for (const Page& page : s.pages) {
    painter.startPage(page);
    for (const Op& op : page.ops) std::visit(painter, op);
    painter.flush();
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the file through append and can itself fail. The surface's status
  // is therefore read after it, unless the context had already failed.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return fail(errorf("pdf: {}", cairo_status_to_string(status)));
  return bytes;
}

}  // namespace kelmor::pdf
