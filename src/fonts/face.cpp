#include "fonts/font.h"

#include "base/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <cmath>
#include <unordered_map>

namespace kelmor::fonts {

namespace {

// FreeType's own texts of its errors, from its error list: the library
// gives them (FT_Error_String) only when built to, which Debian's is not.
struct freetypeText {
  int code;
  const char* text;
};
#undef FTERRORS_H_
#define FT_ERROR_START_LIST constexpr freetypeText freetypeTexts[] = {
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_END_LIST };
#include FT_ERRORS_H

Error freetypeError(std::string_view what, FT_Error code) {
  const char* text = FT_Error_String(code);
  for (const freetypeText& t : freetypeTexts) {
    if (text != nullptr) break;
    if (t.code == FT_ERROR_BASE(code)) text = t.text;
  }
  // Bytes that no font driver takes are no font at all, which is what the
  // user needs to hear first.
  if (FT_ERROR_BASE(code) == FT_Err_Unknown_File_Format) what = "not a font file";
  if (text != nullptr) return errorf("{}: {}", what, text);
  return errorf("{}: freetype error {}", what, code);
}

// A face opened from bytes in memory reads past their end only when they
// are shorter than any font's header: to the user that is no font either.
FT_Error faceOpenError(FT_Error code) {
  const int base = FT_ERROR_BASE(code);
  if (base >= FT_Err_Cannot_Open_Stream && base <= FT_Err_Invalid_Frame_Read) return FT_Err_Unknown_File_Format;
  return code;
}

}  // namespace

// Each face owns its FreeType library: a library may only be used by one
// thread at a time, and faces are handed to different threads (chart files
// on workers, the interface on the engine thread).
struct Face::State {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double pixelsPerEm = 0;
  Hinting hinting = Hinting::None;
  FT_Int32 loadFlags = 0;
  // Advances in 26.6 by glyph index; ASCII is looked up on every measure.
  std::array<std::int64_t, 128> asciiAdvance{};
  std::array<FT_UInt, 128> asciiGlyph{};
  std::unordered_map<FT_UInt, std::int64_t> advance;
  bool hasKerning = false;

  ~State() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  FT_UInt glyph(char32_t rune) const {
    if (rune < 128) return asciiGlyph[rune];
    return FT_Get_Char_Index(face, rune);
  }

  std::int64_t glyphAdvance(char32_t rune, FT_UInt index) {
    if (rune < 128) return asciiAdvance[rune];
    auto found = advance.find(index);
    if (found != advance.end()) return found->second;
    std::int64_t value = loadAdvance(index);
    advance.emplace(index, value);
    return value;
  }

  std::int64_t loadAdvance(FT_UInt index) const {
    FT_Fixed value = 0;  // 16.16 pixels
    if (FT_Get_Advance(face, index, loadFlags, &value) != 0) return 0;
    std::int64_t fixed = (std::int64_t(value) + 512) >> 10;
    if (hinting == Hinting::Full) fixed = (fixed + 32) & ~std::int64_t(63);
    return fixed;
  }

  std::int64_t kerning(FT_UInt left, FT_UInt right) const {
    if (!hasKerning || left == 0 || right == 0) return 0;
    FT_Vector delta{};
    FT_Get_Kerning(face, left, right, hinting == Hinting::Full ? FT_KERNING_DEFAULT : FT_KERNING_UNFITTED, &delta);
    return delta.x;
  }
};

Face::Face(std::unique_ptr<State> state) : state_(std::move(state)) {}
Face::Face(Face&&) noexcept = default;
Face& Face::operator=(Face&&) noexcept = default;
Face::~Face() = default;

Result<std::unique_ptr<Face::State>> Face::loadState(std::span<const std::byte> bytes) {
  auto state = std::make_unique<State>();
  if (FT_Error e = FT_Init_FreeType(&state->library)) return fail(freetypeError("freetype", e));
  if (FT_Error e = FT_New_Memory_Face(state->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                      static_cast<FT_Long>(bytes.size()), 0, &state->face)) {
    state->face = nullptr;
    return fail(freetypeError("font", faceOpenError(e)));
  }
  return state;
}

Result<Face> Face::Load(std::span<const std::byte> bytes) { return Face(TRY(loadState(bytes))); }

Result<Face> Face::sized(std::unique_ptr<State> state, long size64, unsigned dpi, Hinting hinting) {
  if (FT_Error e = FT_Set_Char_Size(state->face, 0, FT_F26Dot6(size64), dpi, dpi))
    return fail(freetypeError("font size", e));
  state->pixelsPerEm = double(size64) / 64.0 * double(dpi) / 72.0;
  state->hinting = hinting;
  // Embedded bitmaps are left out: they are one-bit and exist only for some
  // sizes, and text must look the same at every size.
  state->loadFlags = FT_LOAD_NO_BITMAP | (hinting == Hinting::None ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT);
  state->hasKerning = FT_HAS_KERNING(state->face);
  for (char32_t c = 0; c < 128; ++c) {
    state->asciiGlyph[c] = FT_Get_Char_Index(state->face, c);
    state->asciiAdvance[c] = state->loadAdvance(state->asciiGlyph[c]);
  }
  return Face(std::move(state));
}

Result<Face> Face::OpenBytes(std::span<const std::byte> bytes, double pixelsPerEm, Hinting hinting) {
  if (!(pixelsPerEm > 0 && pixelsPerEm < 10000)) return fail("invalid font size {}", pixelsPerEm);
  auto state = TRY(loadState(bytes));
  Face face = TRY(sized(std::move(state), std::lround(pixelsPerEm * 64), 72, hinting));
  face.state_->pixelsPerEm = pixelsPerEm;
  return face;
}

Result<Face> Face::Open(double pixelsPerEm, Hinting hinting) { return OpenBytes(Bytes(), pixelsPerEm, hinting); }

Result<Face> Face::OpenPoints(double points, double dpi, Hinting hinting) {
  return OpenBytesAt(Bytes(), points, dpi, hinting);
}

Result<Face> Face::OpenBytesAt(std::span<const std::byte> bytes, double points, double dpi, Hinting hinting) {
  if (!(points > 0 && dpi > 0 && points * dpi / 72.0 < 10000)) return fail("invalid font size {} pt at {} dpi", points, dpi);
  auto state = TRY(loadState(bytes));
  // The size in 64ths of a point at the resolution, as the rasteriser rounds it.
  return sized(std::move(state), std::lround(points * 64), unsigned(std::lround(dpi)), hinting);
}

FT_Face Face::Handle() const { return state_->face; }
double Face::PixelsPerEm() const { return state_->pixelsPerEm; }
Hinting Face::HintingMode() const { return state_->hinting; }

std::int64_t Face::Advance(std::string_view utf8) const {
  std::int64_t pen = 0;
  FT_UInt previous = 0;
  while (!utf8.empty()) {
    DecodedRune r = decodeRune(utf8);
    utf8.remove_prefix(static_cast<std::size_t>(r.width));
    FT_UInt index = state_->glyph(r.rune);
    pen += state_->kerning(previous, index);
    pen += state_->glyphAdvance(r.rune, index);
    previous = index;
  }
  return pen;
}

double Face::Measure(std::string_view utf8) const { return double(Advance(utf8)) / 64.0; }

double Face::Ascent() const { return double(state_->face->size->metrics.ascender) / 64.0; }
double Face::Descent() const { return -double(state_->face->size->metrics.descender) / 64.0; }
double Face::LineHeight() const { return double(state_->face->size->metrics.height) / 64.0; }

bool Face::HasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(state_->face, codePoint) != 0; }

void Face::Draw(double x, double y, std::string_view utf8, const CoverageFn& pixel) const {
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return;
  FT_Face face = state_->face;
  std::int64_t penX = std::llround(x * 64);
  const std::int64_t penY = std::llround(y * 64);
  const int baseline = int(penY >> 6);
  FT_UInt previous = 0;
  while (!utf8.empty()) {
    DecodedRune r = decodeRune(utf8);
    utf8.remove_prefix(static_cast<std::size_t>(r.width));
    FT_UInt index = state_->glyph(r.rune);
    penX += state_->kerning(previous, index);
    previous = index;
    // The sub-pixel part of the pen moves the outline before it is
    // rasterised, so unhinted text keeps its fractional spacing.
    FT_Vector delta{FT_Pos(penX & 63), -FT_Pos(penY & 63)};
    FT_Set_Transform(face, nullptr, &delta);
    const std::int64_t advance = state_->glyphAdvance(r.rune, index);
    if (FT_Load_Glyph(face, index, state_->loadFlags) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      const int left = int(penX >> 6) + face->glyph->bitmap_left;
      const int top = baseline - face->glyph->bitmap_top;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          const unsigned char* line = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
          for (unsigned col = 0; col < bitmap.width; ++col)
            if (line[col] != 0) pixel(left + int(col), top + int(row), line[col]);
        }
      }
    }
    penX += advance;
  }
  FT_Set_Transform(face, nullptr, nullptr);
}

}  // namespace kelmor::fonts
