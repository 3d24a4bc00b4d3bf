/*
 * Fits text to a face known only through its measure and its glyph test. displayText swaps
 * characters the face lacks for ASCII look-alikes. cutText binary-searches the longest prefix that
 * fits with an ellipsis behind it, and wrapText breaks each paragraph at blanks. All three work on
 * code points, so no cut splits a UTF-8 sequence.
 */
#include "ui/text_fit.h"

#include "base/utf8.h"
#include "ui/edit.h"

namespace kelmor::ui {

namespace {

char lookAlike(char32_t rune) {
  switch (rune) {
    case 0x00B2: return '2';
    case 0x00B7: return '/';
    case 0x00D7: return 'x';
    case 0x2013: case 0x2014: case 0x2212: return '-';
    case 0x2026: return '.';
    case 0x2039: case 0x2190: return '<';
    case 0x203A: case 0x2192: case 0x25BE: return '>';
    case 0x2197: return '^';
    case 0x25C6: return '*';
    default: return '?';
  }
}

}  // namespace

std::string displayText(std::string_view text, const HasGlyphFn& hasGlyph) {
  std::string out;
  out.reserve(text.size());
  for (char32_t rune : toRunes(text)) {
    // Tab, line feed and carriage return become a blank before the glyph test.
    if (rune == '\t' || rune == '\n' || rune == '\r') {
      out += ' ';
    } else if (hasGlyph(rune)) {
      appendRune(out, rune);
    } else {
      out += lookAlike(rune);
    }
  }
  return out;
}

std::string cutText(std::string_view text, std::int64_t width, const MeasureFn& measure, std::string_view ellipsis) {
  // Text that fits is returned whole, with no ellipsis.
  if (measure(text) <= width) return std::string(text);
  const std::u32string runes = toRunes(text);
  const auto cut = [&](std::int64_t n) {
    return fromRunes(std::u32string_view(runes).substr(0, static_cast<std::size_t>(n))) + std::string(ellipsis);
  };
  // The search finds the largest n whose cut fits. mid rounds up, so setting low to mid always
  // makes progress. When even the ellipsis alone is too wide, cut(0) is still returned.
  std::int64_t low = 0, high = static_cast<std::int64_t>(runes.size());
  while (low < high) {
    const std::int64_t mid = (low + high + 1) / 2;
    if (measure(cut(mid)) > width) {
      high = mid - 1;
    } else {
      low = mid;
    }
  }
  return cut(low);
}

std::vector<std::string> wrapText(std::string_view text, std::int64_t width, const MeasureFn& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // Each paragraph up to the next line feed is wrapped on its own, and an empty paragraph gives
    // an empty line.
    std::u32string rest = toRunes(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    while (true) {
      if (rest.empty() || measure(fromRunes(rest)) <= width) {
        lines.push_back(fromRunes(rest));
        break;
      }
      // n counts the code points that fit. It is at least 1 even when the first one alone is too
      // wide, so every pass shortens rest.
      std::size_t n = 1;
      while (n < rest.size() && measure(fromRunes(std::u32string_view(rest).substr(0, n + 1))) <= width) ++n;
      std::size_t take = n;
      const std::size_t blank = std::u32string_view(rest).substr(0, n).find_last_of(U' ');
      // A blank at position 0 is ignored so that no line comes out empty. "ab cd" with room for 4
      // code points breaks at the blank, after "ab".
      if (blank != std::u32string_view::npos && blank > 0) take = blank;
      lines.push_back(fromRunes(std::u32string_view(rest).substr(0, take)));
      // Blanks after the break are dropped, so the next line does not start with them.
      std::size_t next = take;
      while (next < rest.size() && rest[next] == U' ') ++next;
      rest.erase(0, next);
      // Nothing but blanks was left behind the break: no empty line for it.
      if (rest.empty()) break;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace kelmor::ui
