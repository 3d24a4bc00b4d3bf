#include "pdf/state.h"

#include "base/utf8.h"

namespace kelmor::pdf {

namespace {

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Scripts written without blanks between words: a line may break before
// any of their characters.
bool isCJK(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

struct Rune {
  char32_t c;
  std::size_t at, width;  // byte offset and length in the text
};

}  // namespace

double Document::stringWidth(std::string_view utf8) const {
  if (s_->font < 0) return 0;
  return s_->fonts[static_cast<std::size_t>(s_->font)].width(utf8) * s_->sizeMM();
}

std::vector<std::string> Document::splitText(std::string_view utf8, double w) const {
  std::vector<std::string> lines;
  if (s_->font < 0) return lines;
  const Font& font = s_->fonts[static_cast<std::size_t>(s_->font)];
  const double size = s_->sizeMM();
  const double wmax = (w - 2 * CellMargin) / size;  // ems

  std::vector<Rune> runes;
  for (std::size_t at = 0; at < utf8.size();) {
    DecodedRune r = decodeRune(utf8.substr(at));
    runes.push_back({r.rune, at, static_cast<std::size_t>(r.width)});
    at += static_cast<std::size_t>(r.width);
  }
  while (!runes.empty() && runes.back().c == '\n') runes.pop_back();
  const std::size_t n = runes.size();
  auto piece = [&](std::size_t from, std::size_t to) {
    if (from >= to) return std::string();
    std::size_t begin = runes[from].at, end = runes[to - 1].at + runes[to - 1].width;
    return toValidUtf8(utf8.substr(begin, end - begin));
  };

  // sep is the last place the line may break: a blank (dropped at the
  // break) or the start of a CJK character (kept for the next line).
  std::size_t i = 0, j = 0;
  std::ptrdiff_t sep = -1;
  bool dropSep = false;
  double l = 0;
  while (i < n) {
    const char32_t c = runes[i].c;
    if (c == '\n') {
      lines.push_back(piece(j, i));
      j = ++i;
      sep = -1;
      l = 0;
      continue;
    }
    if (isBlank(c)) {
      sep = static_cast<std::ptrdiff_t>(i);
      dropSep = true;
    } else if (isCJK(c) && i > j) {
      sep = static_cast<std::ptrdiff_t>(i);
      dropSep = false;
    }
    l += font.advance(c);
    if (l > wmax) {
      if (sep < 0) {
        if (i == j) ++i;  // a character wider than the line stands alone
        lines.push_back(piece(j, i));
      } else {
        lines.push_back(piece(j, static_cast<std::size_t>(sep)));
        i = static_cast<std::size_t>(sep);
        if (dropSep)
          while (i < n && isBlank(runes[i].c)) ++i;  // a wrapped line starts with its first word
      }
      j = i;
      sep = -1;
      l = 0;
      continue;
    }
    ++i;
  }
  if (j < n) lines.push_back(piece(j, n));
  return lines;
}

std::string Document::cutText(std::string_view utf8, double w) const {
  if (stringWidth(utf8) <= w) return std::string(utf8);
  static constexpr std::string_view ellipsis = "…";
  if (s_->font < 0) return std::string(ellipsis);
  const Font& font = s_->fonts[static_cast<std::size_t>(s_->font)];
  const double size = s_->sizeMM();
  // The widths only grow with each character, so the first one that no
  // longer fits ends the run.
  double sum = font.width(ellipsis);
  std::size_t keep = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    DecodedRune r = decodeRune(utf8.substr(at));
    sum += font.advance(r.rune);
    if (sum * size > w) break;
    at += static_cast<std::size_t>(r.width);
    keep = at;
  }
  return toValidUtf8(utf8.substr(0, keep)) + std::string(ellipsis);
}

}  // namespace kelmor::pdf
