// A face that needs no font file: 7 by 13 pixel cells drawn from a bitmap
// built into the program, for text that must still show when the embedded
// font cannot be opened. It covers printable ASCII and "…"; every other
// character reads as lacking a glyph, so callers substitute look-alikes.
#pragma once

#include "fonts/font.h"

namespace kelmor::fonts {

class FixedFace final : public TextFace {
 public:
  static constexpr int CellWidth = 7;   // pen advance of every character
  static constexpr int CellHeight = 13;
  static constexpr int Baseline = 10;   // rows of the cell above the baseline

  double Measure(std::string_view utf8) const override;  // 7 per code point
  double Ascent() const override { return Baseline; }
  bool HasGlyph(char32_t codePoint) const override;
  // Characters without a glyph leave their cell empty; pixels are fully
  // covered or not at all.
  void Draw(double x, double y, std::string_view utf8, const CoverageFn& pixel) const override;
};

}  // namespace kelmor::fonts
