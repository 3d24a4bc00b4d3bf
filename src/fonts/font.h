// The program's one typeface, built into the binary, and FreeType faces made
// from it for measuring and rasterising text.
//
// Index:
//   Bytes / Data      the embedded TrueType file (VL PGothic: Latin, Cyrillic, Japanese)
//   Hinting           whether glyph outlines and advances snap to whole pixels
//   TextFace          what a painter needs of a face: measure, ascent, glyphs, coverage
//   Face              one FreeType face at one size (move-only, one thread at a time);
//                     the only place a FreeType face is opened
//     Open / OpenPoints / OpenBytes / OpenBytesAt / Load
//     Advance / Measure   pen advance of a UTF-8 text, with kerning
//     Ascent / Descent / LineHeight
//     HasGlyph
//     Draw               coverage of every pixel of a text, for painters of their own
//   CairoFace         (fonts/cairo_face.h) the one FreeType face cairo draws with
//   FixedFace         (fonts/fixed_face.h) the built-in 7 by 13 bitmap face
#pragma once

#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

// FreeType's handle types, so that users who want the face itself (cairo)
// can have it without this header pulling in FreeType's.
typedef struct FT_FaceRec_* FT_Face;

namespace kelmor::fonts {

// The embedded TrueType file, valid for the program's life.
std::span<const std::byte> Bytes();
std::string_view Data();

enum class Hinting {
  None,  // outlines as drawn, fractional advances (chart pictures)
  Full,  // the font's hinting, whole-pixel advances (interface text)
};

// Coverage of one pixel by the glyphs of a text (0 = none, 255 = full).
using CoverageFn = std::function<void(int x, int y, std::uint8_t coverage)>;

// What a painter draws text with, so that a built-in bitmap face can stand
// in where the font cannot be used.
class TextFace {
 public:
  virtual ~TextFace() = default;
  virtual double Measure(std::string_view utf8) const = 0;  // pen advance in pixels
  virtual double Ascent() const = 0;                        // above the baseline, pixels
  virtual bool HasGlyph(char32_t codePoint) const = 0;
  // Coverage of every pixel of the text whose baseline starts at (x, y).
  virtual void Draw(double x, double y, std::string_view utf8, const CoverageFn& pixel) const = 0;
};

class Face final : public TextFace {
 public:
  // A face of the embedded font at `pixelsPerEm` (13 for a 13-pixel face).
  static Result<Face> Open(double pixelsPerEm, Hinting hinting = Hinting::None);
  // A face at a size in points at a resolution in dots per inch
  // (15 pt at 72 dpi is 15 pixels per em), sized the way FreeType rounds a
  // point size at that resolution.
  static Result<Face> OpenPoints(double points, double dpi, Hinting hinting = Hinting::None);
  // The same of another font file's bytes, which must outlive the face.
  static Result<Face> OpenBytesAt(std::span<const std::byte> bytes, double points, double dpi, Hinting hinting);
  // A face of another font file's bytes, which must outlive the face;
  // fails with FreeType's message when the bytes are no font.
  static Result<Face> OpenBytes(std::span<const std::byte> bytes, double pixelsPerEm, Hinting hinting);
  // A face of a font file's bytes (which must outlive it) with no size
  // set, for the font's own facts (scalable, character map) and for a
  // drawer that sizes the face itself, as cairo does. Measures of such a
  // face mean nothing. Fails with FreeType's message when the bytes are no
  // font.
  static Result<Face> Load(std::span<const std::byte> bytes);

  Face(Face&&) noexcept;
  Face& operator=(Face&&) noexcept;
  ~Face() override;

  FT_Face Handle() const;       // the FreeType face, owned by this object
  double PixelsPerEm() const;   // the size the face was made at; 0 when loaded unsized
  Hinting HintingMode() const;  // as opened

  // Pen advance of the text in 26.6 fixed point (64ths of a pixel): the
  // glyph advances plus kerning between neighbours. Bytes that are not
  // UTF-8 count as U+FFFD, as the drawing does.
  std::int64_t Advance(std::string_view utf8) const;
  // The same in pixels.
  double Measure(std::string_view utf8) const override;
  double Ascent() const override;  // above the baseline, pixels, positive
  double Descent() const;     // below the baseline, pixels, positive
  double LineHeight() const;  // baseline to baseline, pixels
  // Whether the font has a glyph for the code point (not the .notdef box).
  bool HasGlyph(char32_t codePoint) const override;

  // Rasterises the text with the start of its baseline at (x, y) in pixels
  // (fractions kept when unhinted) and reports each covered pixel. Pixels
  // of neighbouring glyphs that overlap are reported once per glyph.
  void Draw(double x, double y, std::string_view utf8, const CoverageFn& pixel) const override;

 private:
  struct State;
  explicit Face(std::unique_ptr<State> state);
  static Result<std::unique_ptr<State>> loadState(std::span<const std::byte> bytes);
  // The loaded face at a size of `size64` 64ths of a point at `dpi`.
  static Result<Face> sized(std::unique_ptr<State> state, long size64, unsigned dpi, Hinting hinting);
  std::unique_ptr<State> state_;
};

}  // namespace kelmor::fonts
