// Fitting interface text to a face and a width: look-alike substitution of
// characters the face lacks, cutting with "..." and word wrapping. They
// take the face's measure as a function, so they serve every face and the
// tests can use a face of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

using MeasureFn = std::function<std::int64_t(std::string_view)>;  // width in whole pixels, rounded up
using HasGlyphFn = std::function<bool(char32_t)>;

// Each character mapped on its own: tab, line feed and carriage return to a
// blank; characters with a glyph kept; others to a look-alike or "?".
std::string displayText(std::string_view text, const HasGlyphFn& hasGlyph);

// The text cut to the width: the longest prefix of whole code points that
// fits with the ellipsis behind it (the ellipsis alone when none does), or
// the text itself when it fits.
std::string cutText(std::string_view text, std::int64_t width, const MeasureFn& measure,
                    std::string_view ellipsis = "...");

// A message word-wrapped to the width: paragraphs at "\n", each cut at its
// last blank that fits, or hard where it has none.
std::vector<std::string> wrapText(std::string_view text, std::int64_t width, const MeasureFn& measure);

}  // namespace kelmor::ui
