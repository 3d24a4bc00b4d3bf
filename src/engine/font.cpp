/*
 * Builds Font and Face objects over font bytes kept in a shared Font::State, and measures and lays
 * out text for them. A Face holds two views of those bytes: a sized FreeType face for measuring
 * and a cairo scaled font for drawing, both set up with the same hinting choice. Glyph indices and
 * advances are cached per character on first use. advance64 and layOutGlyphs walk UTF-8 the same
 * way, adding kerning before each advance, so a measured width matches the drawn one.
 */
#include "engine/font.h"

#include "base/file.h"
#include "base/utf8.h"
#include "engine/font_internal.h"
#include "fonts/cairo_face.h"
#include "fonts/font.h"

#include FT_TRUETYPE_TABLES_H

#include <cmath>

namespace kelmor::engine {

namespace {

// Rounds 26.6 up to whole pixels: 640 gives 10, 641 gives 11.
std::int64_t ceil64(std::int64_t v) { return (v + 63) >> 6; }

}  // namespace

Result<Font> Font::Parse(std::string_view bytes) {
  auto state = std::make_shared<State>();
  // The bytes are copied into the shared state first, so the faces made later read memory that
  // lives as long as that state.
  state->bytes.assign(bytes);
  Result<fonts::Face> probe = fonts::Face::Load(std::as_bytes(std::span(state->bytes.data(), state->bytes.size())));
  if (!probe) return fail("font: not a font file ({})", probe.error().message());
  // The probe face serves only as a check and is dropped on return.
  if (!FT_IS_SCALABLE(probe->Handle())) return fail("font: not a scalable font");
  Font f;
  f.state_ = std::move(state);
  return f;
}

Result<Font> Font::Load(const std::string& path) {
  // The limit passed is 64 MiB.
  std::string bytes = TRY(readFileLimited(path, 64u << 20));
  return TRY_WRAP(Parse(bytes), path);
}

Result<Font> Font::Embedded() { return TRY_WRAP(Parse(fonts::Data()), "embedded font"); }

const Glyph& Face::State::glyph(char32_t c) {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  Glyph g;
  g.index = FT_Get_Char_Index(measure, c);
  // Missing characters are cached with index 0, and a failed load keeps advance 0.
  if (FT_Load_Glyph(measure, g.index, loadFlags) == 0) g.advance = measure->glyph->advance.x;
  return glyphs.emplace(c, g).first->second;
}

std::int64_t Face::State::kerning(unsigned left, unsigned right) const {
  // Index 0 is a missing glyph and also the callers' starting prev, so the first glyph gets no
  // kerning.
  if (!FT_HAS_KERNING(measure) || left == 0 || right == 0) return 0;
  FT_Vector k{};
  // The unfitted mode keeps fractional kerning when hinting is off; both modes give 26.6 values
  // like the advances.
  if (FT_Get_Kerning(measure, left, right, options.hinting ? FT_KERNING_DEFAULT : FT_KERNING_UNFITTED, &k) != 0) {
    return 0;
  }
  return k.x;
}

Face::State::~State() {
  if (scaled) cairo_scaled_font_destroy(scaled);
}

Result<Face> Face::Make(const Font& font, FaceOptions options) {
  auto fs = font.state();
  if (!fs) return fail("font: not parsed");
  // Written as !(x > 0) so that NaN is rejected too.
  if (!(options.points > 0) || !(options.dpi > 0)) return fail("font: invalid size {} pt at {} dpi", options.points, options.dpi);
  auto st = std::make_shared<State>();
  st->font = fs;
  st->options = options;
  st->loadFlags = options.hinting ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING;
  const auto bytes = std::as_bytes(std::span(fs->bytes.data(), fs->bytes.size()));
  Result<fonts::Face> sized = fonts::Face::OpenBytesAt(bytes, options.points, options.dpi,
                                                       options.hinting ? fonts::Hinting::Full : fonts::Hinting::None);
  if (!sized) return fail("font: size {} pt not available ({})", options.points, sized.error().message());
  st->sized.emplace(std::move(*sized));
  st->measure = st->sized->Handle();

  // cairo draws with a FreeType face of its own: it changes the size of the
  // face it draws with, while `measure` keeps this face's size.
  Result<fonts::CairoFace> drawn =
      fonts::CairoFace::Open(bytes, st->loadFlags, fs);
  if (!drawn) return fail("font: {}", drawn.error().message());
  // Pixels per em: 15 pt at 72 dpi gives 15, at 96 dpi gives 20.
  double ppem = options.points * options.dpi / 72.0;
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, ppem, ppem);
  // With an identity device matrix, the font matrix alone sets the size.
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, options.hinting ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, options.hinting ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  st->scaled = cairo_scaled_font_create(drawn->face(), &fm, &ctm, fo);  // keeps its own reference
  cairo_font_options_destroy(fo);
  // On failure st is released, and its destructor destroys the scaled font.
  if (cairo_scaled_font_status(st->scaled) != CAIRO_STATUS_SUCCESS) return fail("font: cairo could not scale the face");
  Face f;
  f.state_ = std::move(st);
  return f;
}

double Face::emPixels() const { return state_ ? state_->options.points * state_->options.dpi / 72.0 : 0; }
std::int64_t Face::ascent64() const { return state_ ? state_->measure->size->metrics.ascender : 0; }
// FreeType's descender is negative below the baseline, so it is negated.
std::int64_t Face::descent64() const { return state_ ? -state_->measure->size->metrics.descender : 0; }
std::int64_t Face::lineHeight64() const { return state_ ? state_->measure->size->metrics.height : 0; }
int Face::ascentPixels() const { return int(ceil64(ascent64())); }
int Face::lineHeightPixels() const { return int(ceil64(lineHeight64())); }

std::int64_t Face::advance64(std::string_view utf8) const {
  if (!state_) return 0;
  std::int64_t total = 0;
  unsigned prev = 0;
  while (!utf8.empty()) {
    DecodedRune r = decodeRune(utf8);
    utf8.remove_prefix(std::size_t(r.width));
    const Glyph& g = state_->glyph(r.rune);
    // Kerning with the previous glyph comes before this glyph's advance, in the same order
    // layOutGlyphs uses.
    total += state_->kerning(prev, g.index) + g.advance;
    prev = g.index;
  }
  return total;
}

int Face::width(std::string_view utf8) const { return int(ceil64(advance64(utf8))); }

bool Face::hasGlyphFor(char32_t c) const { return state_ && state_->glyph(c).index != 0; }

std::vector<cairo_glyph_t> layOutGlyphs(Face::State& face, std::string_view utf8, double x, double y,
                                        std::int64_t* advance64) {
  std::vector<cairo_glyph_t> out;
  out.reserve(utf8.size());
  std::int64_t pen = 0;
  unsigned prev = 0;
  while (!utf8.empty()) {
    DecodedRune r = decodeRune(utf8);
    utf8.remove_prefix(std::size_t(r.width));
    const Glyph& g = face.glyph(r.rune);
    pen += face.kerning(prev, g.index);
    // Each glyph sits at the pen after kerning, converted from 26.6: a pen of 96 puts it at x +
    // 1.5.
    out.push_back({g.index, x + double(pen) / 64.0, y});
    pen += g.advance;
    prev = g.index;
  }
  // The total includes the last glyph's advance, matching advance64.
  if (advance64) *advance64 = pen;
  return out;
}

}  // namespace kelmor::engine
