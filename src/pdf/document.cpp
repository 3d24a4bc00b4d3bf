/*
 * Builds a PDF as a list of recorded drawing operations kept in a State behind a pointer, and
 * renders them only in output. Errors are sticky: the first one is kept, and after it most calls
 * do nothing, so callers can check once at the end. A caller must add a page before drawing,
 * choose a font before text and register an image before placing it. The first output closes the
 * document: it runs the footer for the last page and then renders the bytes for the writer.
 */
#include "pdf/state.h"

#include "base/quote.h"
#include "base/text.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstring>

namespace kelmor::pdf {

// An unknown paper name records the error and falls back to 210 × 297, so the object stays usable
// and output reports the error. Landscape swaps width and height.
Document::Document(Orientation orientation, std::string_view paper) : s_(std::make_unique<State>()) {
  Result<Size> size = PaperSize(paper);
  if (!size) {
    fail(size.error());
    size = Size{210, 297};
  }
  s_->page = *size;
  if (orientation == Orientation::Landscape) std::swap(s_->page.W, s_->page.H);
}

// Defined here, where State is complete, because the unique_ptr needs the full type to destroy or
// move it.
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

// --- errors

const std::optional<Error>& Document::err() const { return s_->err; }

// Only the first error is kept, so later failures never hide the cause.
void Document::fail(Error error) {
  if (!s_->err) s_->err = std::move(error);
}

// --- set-up

void Document::setMargins(double left, double top, double right) {
  s_->left = left;
  s_->top = top;
  s_->right = right;
}

void Document::setAutoPageBreak(bool on, double bottomMargin) {
  s_->autoBreak = on;
  s_->bottom = bottomMargin;
}

void Document::setTitle(std::string_view utf8) { s_->title = toValidUtf8(utf8); }
void Document::setCreator(std::string_view utf8) { s_->creator = toValidUtf8(utf8); }
void Document::aliasPageCount(std::string alias) { s_->alias = std::move(alias); }
void Document::setFooter(std::function<void()> footer) { s_->footer = std::move(footer); }

// --- pages

namespace {

// The drawing state that a footer may change and the next page gets back.
struct Saved {
  int font;
  double sizePt;
  RGB draw, fill, text;
  double lineWidth;
};

}  // namespace

void Document::addPage() {
  if (s_->failed()) return;
  if (s_->closed) {
    fail(Error("page added to a finished document"));
    return;
  }
  // The footer runs for the page being left, only when one exists. Afterwards the cursor moves to
  // the top-left margins and the drawing state the footer may have changed is restored.
  Saved saved{s_->font, s_->sizePt, s_->draw, s_->fill, s_->text, s_->lineWidth};
  if (!s_->pages.empty() && s_->footer) {
    s_->inFooter = true;
    s_->footer();
    s_->inFooter = false;
  }
  s_->pages.emplace_back();
  s_->x = s_->left;
  s_->y = s_->top;
  s_->font = saved.font;
  s_->sizePt = saved.sizePt;
  s_->draw = saved.draw;
  s_->fill = saved.fill;
  s_->text = saved.text;
  s_->lineWidth = saved.lineWidth;
}

int Document::pageNo() const { return static_cast<int>(s_->pages.size()); }
Size Document::pageSize() const { return s_->page; }
double Document::leftMargin() const { return s_->left; }
double Document::rightMargin() const { return s_->right; }
double Document::topMargin() const { return s_->top; }

// --- position

double Document::x() const { return s_->x; }
double Document::y() const { return s_->y; }
void Document::setX(double x) { s_->x = x; }

void Document::setY(double y) {
  // Unlike setXY, this also returns x to the left margin.
  s_->x = s_->left;
  s_->y = y;
}

void Document::setXY(double x, double y) {
  s_->x = x;
  s_->y = y;
}

void Document::ln(double h) {
  s_->x = s_->left;
  s_->y += h;
}

// --- drawing state

void Document::addFont(std::string_view family, std::span<const std::byte> bytes) {
  if (s_->failed()) return;
  // Family names are lower-cased, so lookups ignore case. Adding a family again replaces the font
  // in place, which keeps stored font indexes valid.
  std::string name = toLower(family);
  Result<Font> font = Font::Open(name, bytes);
  if (!font) {
    fail(font.error());
    return;
  }
  auto same = std::find_if(s_->fonts.begin(), s_->fonts.end(), [&](const Font& f) { return f.family() == name; });
  if (same != s_->fonts.end())
    *same = std::move(*font);
  else
    s_->fonts.push_back(std::move(*font));
}

void Document::setFont(std::string_view family, double sizePt) {
  if (s_->failed()) return;
  std::string name = toLower(family);
  for (std::size_t i = 0; i < s_->fonts.size(); ++i) {
    if (s_->fonts[i].family() == name) {
      // The font is kept as an index into fonts; -1 or less means none chosen.
      s_->font = static_cast<int>(i);
      s_->sizePt = sizePt;
      return;
    }
  }
  fail(Error("undefined font " + quote(family)));
}

void Document::setFontSize(double sizePt) { s_->sizePt = sizePt; }
double Document::fontSizePt() const { return s_->sizePt; }
double Document::fontSize() const { return s_->sizeMM(); }
void Document::setDrawColor(RGB c) { s_->draw = c; }
void Document::setFillColor(RGB c) { s_->fill = c; }
void Document::setTextColor(RGB c) { s_->text = c; }
void Document::setLineWidth(double mm) { s_->lineWidth = mm; }
double Document::lineWidth() const { return s_->lineWidth; }
RGB Document::drawColor() const { return s_->draw; }
RGB Document::fillColor() const { return s_->fill; }
RGB Document::textColor() const { return s_->text; }

// --- drawing

namespace {

// Drawing needs a page; a caller that forgot addPage gets an error rather
// than a silently lost element.
bool canDraw(Document& doc, const Document::State& s) {
  if (s.failed()) return false;
  if (s.closed) {
    doc.fail(Error("drawing on a finished document"));
    return false;
  }
  if (s.pages.empty()) {
    doc.fail(Error("drawing before the first page"));
    return false;
  }
  return true;
}

}  // namespace

void Document::line(double x1, double y1, double x2, double y2) {
  if (!canDraw(*this, *s_)) return;
  s_->record(LineOp{x1, y1, x2, y2, s_->draw, s_->lineWidth});
}

void Document::rect(double x, double y, double w, double h, bool fill, bool stroke) {
  // A rect with neither fill nor stroke records nothing and is not an error.
  if (!canDraw(*this, *s_) || (!fill && !stroke)) return;
  s_->record(RectOp{x, y, w, h, fill, stroke, s_->fill, s_->draw, s_->lineWidth});
}

namespace {

bool needFont(Document& doc, const Document::State& s) {
  if (s.font >= 0) return true;
  doc.fail(Error("text drawn without a font"));
  return false;
}

}  // namespace

void Document::text(double x, double y, std::string_view utf8) {
  // Empty text is skipped before the font check, so it needs no font.
  if (!canDraw(*this, *s_) || utf8.empty() || !needFont(*this, *s_)) return;
  s_->recordText(TextOp{s_->font, s_->sizeMM(), s_->text, Align::Left, x, y, 0}, utf8);
}

void Document::cell(double w, double h, std::string_view utf8, const CellStyle& style) {
  if (!canDraw(*this, *s_)) return;
  State& s = *s_;
  // When the cell would cross the bottom margin, a new page starts and the column is kept.
  // Example: page height 297, bottom margin 15, y 280 and h 5 give 285 > 282, so the page breaks.
  // inFooter stops the footer's own cells from breaking pages while addPage runs it.
  if (s.autoBreak && !s.inFooter && s.y + h > s.page.H - s.bottom) {
    double x = s.x;
    addPage();
    if (s.failed()) return;
    s.x = x;
  }
  // A width of 0 stretches the cell to the right margin.
  if (w == 0) w = s.page.W - s.right - s.x;
  const double x = s.x, y = s.y;
  // All four borders are drawn as one stroked rect, shared with the fill; otherwise each chosen
  // side is a separate line.
  const bool frame = (style.border & BorderAll) == BorderAll;
  if (style.fill || frame) s.record(RectOp{x, y, w, h, style.fill, frame, s.fill, s.draw, s.lineWidth});
  if (!frame) {
    if (style.border & BorderLeft) s.record(LineOp{x, y, x, y + h, s.draw, s.lineWidth});
    if (style.border & BorderTop) s.record(LineOp{x, y, x + w, y, s.draw, s.lineWidth});
    if (style.border & BorderRight) s.record(LineOp{x + w, y, x + w, y + h, s.draw, s.lineWidth});
    if (style.border & BorderBottom) s.record(LineOp{x, y + h, x + w, y + h, s.draw, s.lineWidth});
  }
  if (!utf8.empty()) {
    if (!needFont(*this, s)) return;
    double anchor = x + CellMargin;
    if (style.align == Align::Right) anchor = x + w - CellMargin;
    if (style.align == Align::Center) anchor = x + w / 2;
    // The baseline sits 0.3 font heights below the cell's middle; for y 20, h 10 and a 4 mm font
    // it is 26.2.
    const double baseline = y + 0.5 * h + 0.3 * s.sizeMM();
    s.recordText(TextOp{s.font, s.sizeMM(), s.text, style.align, anchor, baseline, 0}, utf8);
  }
  switch (style.next) {
    case Next::Right:
      s.x = x + w;
      break;
    case Next::NewLine:
      s.x = s.left;
      s.y = y + h;
      break;
    case Next::Below:
      s.y = y + h;
      break;
  }
}

void Document::multiCell(double w, double h, std::string_view utf8, const CellStyle& style) {
  if (!canDraw(*this, *s_)) return;
  if (w == 0) w = s_->page.W - s_->right - s_->x;
  // Empty text still gives one empty line, so the block keeps its height and its frame.
  std::vector<std::string> lines = splitText(utf8, w);
  if (lines.empty()) lines.emplace_back();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CellStyle line = style;
    // Lines stack with Next::Below, and x returns to the left margin after the block, whatever
    // style.next asked.
    line.next = Next::Below;
    // A frame goes round the whole block: sides on every line, top and
    // bottom only on the first and the last.
    line.border = style.border & (BorderLeft | BorderRight);
    if (i == 0) line.border |= style.border & BorderTop;
    if (i + 1 == lines.size()) line.border |= style.border & BorderBottom;
    cell(w, h, lines[i], line);
    if (s_->failed()) return;
  }
  s_->x = s_->left;
}

void Document::registerPNG(std::string_view name, std::span<const std::byte> png) {
  if (s_->failed()) return;
  // A name already registered is silently ignored, and the first image stays.
  for (const Picture& p : s_->pictures)
    if (p.name == name) return;
  struct Reader {
    std::span<const std::byte> rest;
  } reader{png};
  // Feeds cairo from the span; a request for more bytes than remain fails the read.
  auto read = [](void* closure, unsigned char* data, unsigned int length) -> cairo_status_t {
    auto* r = static_cast<Reader*>(closure);
    if (length > r->rest.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->rest.data(), length);
    r->rest = r->rest.subspan(length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    fail(errorf("invalid PNG image {}: {}", quote(name), cairo_status_to_string(status)));
    return;
  }
  Picture picture;
  picture.name = std::string(name);
  // The picture takes the surface; a failed surface is destroyed above instead.
  picture.surface = surface;
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  s_->pictures.push_back(std::move(picture));
}

void Document::image(std::string_view name, double x, double y, double w, double h) {
  if (!canDraw(*this, *s_)) return;
  auto found = std::find_if(s_->pictures.begin(), s_->pictures.end(), [&](const Picture& p) { return p.name == name; });
  if (found == s_->pictures.end()) {
    fail(Error("unregistered image " + quote(name)));
    return;
  }
  const double pw = found->width, ph = found->height;
  // With no size given, pixels become millimetres at 72 per inch, so 144 px gives 50.8 mm. With
  // one size 0, the other keeps the aspect ratio: w 100 for a 200 × 100 image gives h 50.
  if (w == 0 && h == 0) {
    w = pw * 25.4 / 72;
    h = ph * 25.4 / 72;
  } else if (w == 0) {
    w = ph > 0 ? h * pw / ph : 0;
  } else if (h == 0) {
    h = pw > 0 ? w * ph / pw : 0;
  }
  s_->record(ImageOp{static_cast<int>(found - s_->pictures.begin()), x, y, w, h});
}

// --- output

Status Document::output(const Writer& writer) {
  if (s_->failed()) return kelmor::fail(*s_->err);
  // Only the first output closes the document: it ensures a page, runs the footer for the last
  // page and marks the document closed. Later calls render again without the footer.
  if (!s_->closed) {
    if (s_->pages.empty()) addPage();
    if (s_->footer) {
      s_->inFooter = true;
      s_->footer();
      s_->inFooter = false;
    }
    s_->closed = true;
  }
  // Checked again because the added page or the footer may have failed.
  if (s_->failed()) return kelmor::fail(*s_->err);
  std::string bytes = TRY(render(*s_));
  return writer(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace kelmor::pdf
