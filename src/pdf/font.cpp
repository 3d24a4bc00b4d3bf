/*
 * Measures text for the PDF writer from the same FreeType face that cairo draws with. Open checks
 * that the parsed face is a scalable sfnt font with a Unicode map, then keeps it. glyph, advance
 * and width look characters up through a per-font cache, which loads each glyph index and unscaled
 * advance on first use. Advances are in ems, so callers multiply them by the font size.
 */
#include "pdf/font.h"

#include "base/quote.h"
#include "base/utf8.h"
#include "fonts/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <unordered_map>
#include <utility>

namespace kelmor::pdf {

// Unscaled advances do not depend on the size cairo sets on the face while
// it draws, so they are read from the face cairo draws with.
struct Font::Metrics {
  FT_Face face = nullptr;
  // The fallback keeps the division in load finite when the face reports no units per em.
  double unitsPerEm = 1000;

  struct Entry {
    std::uint32_t glyph = 0;
    double advance = 0;  // ems
  };
  mutable std::array<Entry, 128> ascii{};
  mutable std::array<bool, 128> asciiLoaded{};
  mutable std::unordered_map<char32_t, Entry> others;

  Entry load(char32_t rune) const {
    Entry e;
    e.glyph = FT_Get_Char_Index(face, rune);
    FT_Fixed units = 0;
    // Font units over units per em give ems: 600 units in a 1000-unit em is 0.6 em. A failed
    // lookup leaves the advance at 0.
    if (FT_Get_Advance(face, e.glyph, FT_LOAD_NO_SCALE, &units) == 0) e.advance = double(units) / unitsPerEm;
    return e;
  }

  // Characters below 128 use a flat array with a loaded flag, and the others go to the map. The
  // map's element references stay valid as it grows, so a returned reference outlives later
  // lookups.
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

Error fontError(std::string_view family, std::string_view reason) {
  return errorf("font {}: {}", quote(family), reason);
}

}  // namespace

Font::Font() = default;

Result<Font> Font::Open(std::string_view family, std::span<const std::byte> bytes) {
  // Hinting changes nothing on a PDF page and only costs time.
  Result<fonts::CairoFace> face = fonts::CairoFace::Open(bytes.empty() ? fonts::Bytes() : bytes, FT_LOAD_NO_HINTING);
  if (!face) return fail(fontError(family, face.error().message()));
  FT_Face ft = face->ftFace();
  if (!FT_IS_SCALABLE(ft) || !FT_IS_SFNT(ft)) return fail(fontError(family, "not a TrueType or OpenType font"));
  if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) return fail(fontError(family, "no Unicode character map"));

  Font font;
  font.family_ = std::string(family);
  font.metrics_ = std::make_unique<Metrics>();
  font.metrics_->face = ft;
  if (ft->units_per_EM > 0) font.metrics_->unitsPerEm = ft->units_per_EM;
  font.face_ = std::move(*face);
  return font;
}

Font::Font(Font&& other) noexcept = default;
Font& Font::operator=(Font&& other) noexcept = default;
Font::~Font() = default;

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
