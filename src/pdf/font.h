// One font of a PDF document: the FreeType face that measures the text and
// the cairo font face that draws it, both over the same bytes, so a text is
// drawn exactly as wide as it was measured.
#pragma once

#include "base/error.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  cairo_font_face_t* face() const { return cairo_; }

  std::uint32_t glyph(char32_t rune) const;        // glyph index, 0 (.notdef) when the font lacks it
  double advance(char32_t rune) const;             // pen advance in ems
  double width(std::string_view utf8) const;       // pen advance of the whole text in ems

 private:
  struct Metrics;  // the FreeType side
  Font() = default;

  std::string family_;
  cairo_font_face_t* cairo_ = nullptr;  // holds the FreeType face and the bytes alive
  Metrics* metrics_ = nullptr;          // owned by cairo_'s user data
};

}  // namespace kelmor::pdf
