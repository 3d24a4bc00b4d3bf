// The FreeType and cairo state behind Font and Face, shared with the canvas.
#pragma once

#include "engine/font.h"
#include "fonts/font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelmor::engine {

struct Font::State {
  std::string bytes;  // FreeType reads the faces from here
};

struct Glyph {
  unsigned index = 0;        // glyph index in the font; 0 when missing
  std::int64_t advance = 0;  // 26.6 pixels
};

struct Face::State {
  std::shared_ptr<Font::State> font;
  FaceOptions options;
  std::optional<fonts::Face> sized;  // ours: cairo changes the size of the face it draws with
  FT_Face measure = nullptr;         // sized's FreeType face
  FT_Int32 loadFlags = 0;
  cairo_scaled_font_t* scaled = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;  // measured so far

  const Glyph& glyph(char32_t c);
  std::int64_t kerning(unsigned left, unsigned right) const;
  ~State();
};

// Glyph positions of a text drawn from `x` on the baseline `y`.
std::vector<cairo_glyph_t> layOutGlyphs(Face::State& face, std::string_view utf8, double x, double y,
                                        std::int64_t* advance64);

}  // namespace kelmor::engine
