#include "pdf/font.h"

#include "base/quote.h"
#include "base/utf8.h"
#include "fonts/font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <utility>

namespace kelmor::pdf {

// The face lives as long as cairo's font face, which the PDF surface may
// keep after the document is gone; so it carries its own library and bytes
// and is freed by cairo's destroy callback. A library per face also keeps
// documents on different threads apart.
struct Font::Metrics {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::byte> owned;    // a copy of bytes handed in
  std::span<const std::byte> data;  // the font file: owned, or the embedded font
  double unitsPerEm = 1000;

  struct Entry {
    std::uint32_t glyph = 0;
    double advance = 0;  // ems
  };
  mutable std::array<Entry, 128> ascii{};
  mutable std::array<bool, 128> asciiLoaded{};
  mutable std::unordered_map<char32_t, Entry> others;

  ~Metrics() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  Entry load(char32_t rune) const {
    Entry e;
    e.glyph = FT_Get_Char_Index(face, rune);
    FT_Fixed units = 0;
    if (FT_Get_Advance(face, e.glyph, FT_LOAD_NO_SCALE, &units) == 0) e.advance = double(units) / unitsPerEm;
    return e;
  }

  const Entry& entry(char32_t rune) const {
    if (rune < 128) {
      if (!asciiLoaded[rune]) {
        ascii[rune] = load(rune);
        asciiLoaded[rune] = true;
      }
      return ascii[rune];
    }
    auto found = others.find(rune);
    if (found == others.end()) found = others.emplace(rune, load(rune)).first;
    return found->second;
  }
};

namespace {

const cairo_user_data_key_t metricsKey{};

Error fontError(std::string_view family, std::string_view reason) {
  return errorf("font {}: {}", quote(family), reason);
}

}  // namespace

Result<Font> Font::Open(std::string_view family, std::span<const std::byte> bytes) {
  auto metrics = std::make_unique<Metrics>();
  if (bytes.empty()) {
    metrics->data = fonts::Bytes();  // lives as long as the program
  } else {
    metrics->owned.assign(bytes.begin(), bytes.end());
    metrics->data = metrics->owned;
  }
  if (FT_Init_FreeType(&metrics->library) != 0) return fail(fontError(family, "cannot start FreeType"));
  FT_Error code = FT_New_Memory_Face(metrics->library, reinterpret_cast<const FT_Byte*>(metrics->data.data()),
                                     static_cast<FT_Long>(metrics->data.size()), 0, &metrics->face);
  if (code != 0) {
    metrics->face = nullptr;
    const char* text = FT_Error_String(code);
    return fail(fontError(family, text != nullptr ? std::string("not a font (") + text + ")" : "not a font"));
  }
  if (!FT_IS_SCALABLE(metrics->face) || !FT_IS_SFNT(metrics->face))
    return fail(fontError(family, "not a TrueType or OpenType font"));
  if (FT_Select_Charmap(metrics->face, FT_ENCODING_UNICODE) != 0)
    return fail(fontError(family, "no Unicode character map"));
  if (metrics->face->units_per_EM > 0) metrics->unitsPerEm = metrics->face->units_per_EM;

  // Hinting changes nothing on a PDF page and only costs time.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(metrics->face, FT_LOAD_NO_HINTING);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return fail(fontError(family, "cairo cannot use it"));
  }
  Metrics* raw = metrics.get();
  if (cairo_font_face_set_user_data(face, &metricsKey, raw, [](void* p) { delete static_cast<Metrics*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return fail(fontError(family, "out of memory"));
  }
  metrics.release();

  Font font;
  font.family_ = std::string(family);
  font.cairo_ = face;
  font.metrics_ = raw;
  return font;
}

Font::Font(Font&& other) noexcept
    : family_(std::move(other.family_)),
      cairo_(std::exchange(other.cairo_, nullptr)),
      metrics_(std::exchange(other.metrics_, nullptr)) {}

Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    if (cairo_ != nullptr) cairo_font_face_destroy(cairo_);
    family_ = std::move(other.family_);
    cairo_ = std::exchange(other.cairo_, nullptr);
    metrics_ = std::exchange(other.metrics_, nullptr);
  }
  return *this;
}

Font::~Font() {
  if (cairo_ != nullptr) cairo_font_face_destroy(cairo_);
}

std::uint32_t Font::glyph(char32_t rune) const { return metrics_->entry(rune).glyph; }

double Font::advance(char32_t rune) const { return metrics_->entry(rune).advance; }

double Font::width(std::string_view utf8) const {
  double sum = 0;
  while (!utf8.empty()) {
    DecodedRune r = decodeRune(utf8);
    sum += advance(r.rune);
    utf8.remove_prefix(static_cast<std::size_t>(r.width));
  }
  return sum;
}

}  // namespace kelmor::pdf
