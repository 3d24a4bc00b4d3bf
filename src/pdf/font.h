// One font of a PDF document: the FreeType face that measures the text and
// the cairo font face that draws it, one face over the same bytes, so a
// text is drawn exactly as wide as it was measured.
#pragma once

#include "base/error.h"
#include "fonts/cairo_face.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kelmor::pdf {

class Font {
 public:
  // Parses the bytes (copied), or the embedded font when they are empty;
  // "font %q: reason" quoting the family.
  static Result<Font> Open(std::string_view family, std::span<const std::byte> bytes);

  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  const std::string& family() const { return family_; }
  cairo_font_face_t* face() const { return face_.face(); }

  std::uint32_t glyph(char32_t rune) const;        // glyph index, 0 (.notdef) when the font lacks it
  double advance(char32_t rune) const;             // pen advance in ems
  double width(std::string_view utf8) const;       // pen advance of the whole text in ems

 private:
  struct Metrics;  // advances read from the face, kept by character
  Font();

  std::string family_;
  fonts::CairoFace face_;
  std::unique_ptr<Metrics> metrics_;
};

}  // namespace kelmor::pdf
