// Fonts for on-screen text: a parsed TrueType font and faces of it at a
// given size, measured and drawn by FreeType. A face measures text the way
// the widgets lay it out: advances in 1/64 pixel summed with kerning, a top
// at y and a baseline at y plus the ascent rounded up.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelmor::engine {

// The parsed bytes of one font file. Copies share the font.
class Font {
 public:
  static Result<Font> Parse(std::string_view bytes);  // copies the bytes
  static Result<Font> Load(const std::string& path);
  static Result<Font> Embedded();  // the program's own interface font

  struct State;
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

struct FaceOptions {
  double points = 15;   // size in points
  double dpi = 72;      // points to pixels: pixels per em = points * dpi / 72
  bool hinting = true;  // full hinting with hinted advances
};

// One size of a font. Measures agree with fonts::Face of the same size and
// hinting; the glyph advances are kept, since the widgets measure the same
// texts many times a frame. Copies share the face; a face is used on one thread
// at a time (the GUI's, or a window's render task with its own faces).
class Face {
 public:
  Face() = default;
  static Result<Face> Make(const Font& font, FaceOptions options);

  bool valid() const { return state_ != nullptr; }
  double emPixels() const;            // pixels per em: points * dpi / 72
  std::int64_t ascent64() const;      // ascender in 1/64 pixel (positive)
  std::int64_t descent64() const;     // descender in 1/64 pixel (positive below the baseline)
  std::int64_t lineHeight64() const;  // distance between baselines in 1/64 pixel
  int ascentPixels() const;           // ascender rounded up to whole pixels
  int lineHeightPixels() const;       // line height rounded up to whole pixels

  std::int64_t advance64(std::string_view utf8) const;  // width in 1/64 pixel, kerning included
  int width(std::string_view utf8) const;               // advance64 rounded up to whole pixels
  bool hasGlyphFor(char32_t c) const;                   // the font has a glyph for the character

  struct State;
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kelmor::engine
