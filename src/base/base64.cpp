/*
 * Implements base64 with '+' and '/' and '=' padding. The encoder always pads to whole quanta of
 * four symbols. The decoder skips CR and LF anywhere, and any error names the offset of the
 * offending input byte.
 */
#include "base/base64.h"

namespace kelmor {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Each started group of three bytes becomes four symbols, so 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The three bytes form one 24-bit number, first byte highest, cut into four 6-bit symbols.
    std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // For the single byte 0xFF, v is 0xFF0000: v>>18 is 63 ('/') and (v>>12)&63 is 48 ('w'),
    // giving "/w==".
    std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64Encode(std::string_view bytes) {
  return base64Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  // A lower bound only, since line breaks and padding shrink the output.
  out.reserve(text.size() / 4 * 3);
  auto illegal = [](std::size_t at) { return fail("illegal base64 data at input byte {}", at); };
  // Collect one quantum of four symbols at a time, remembering where each
  // came from so an error names the offending byte of the input.
  int quantum[4];
  std::size_t where[4];
  int n = 0;
  std::size_t i = 0;
  bool ended = false;  // padding seen: only line breaks may follow
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (ended) return illegal(i);
    if (c == '=') {
      // Padding fills the third and fourth symbol or only the fourth.
      if (n < 2) return illegal(i);
      // After two symbols one '=' is not enough: a second must follow, with only line breaks
      // between. If input ends first, the error points at the input's length.
      if (n == 2) {
        std::size_t j = i + 1;
        while (j < text.size() && (text[j] == '\r' || text[j] == '\n')) ++j;
        if (j >= text.size() || text[j] != '=') return illegal(j >= text.size() ? text.size() : j);
        i = j;
      }
      // Two symbols and "==" give one byte and three symbols and "=" give two: "QQ==" gives v =
      // 16<<18 | 16<<12 = 0x410000, so the byte is 0x41.
      std::uint32_t v = quantum[0] << 18 | quantum[1] << 12 | (n == 3 ? quantum[2] << 6 : 0);
      out.push_back(static_cast<std::uint8_t>(v >> 16));
      if (n == 3) out.push_back(static_cast<std::uint8_t>(v >> 8));
      n = 0;
      // Padding ends the data, so a symbol after it, even a whole new quantum, is refused.
      ended = true;
      continue;
    }
    int v = value(c);
    if (v < 0) return illegal(i);
    where[n] = i;
    quantum[n++] = v;
    if (n == 4) {
      std::uint32_t w = quantum[0] << 18 | quantum[1] << 12 | quantum[2] << 6 | quantum[3];
      out.push_back(static_cast<std::uint8_t>(w >> 16));
      out.push_back(static_cast<std::uint8_t>(w >> 8));
      out.push_back(static_cast<std::uint8_t>(w));
      n = 0;
    }
  }
  // The error names where the unfinished quantum began: "QUJDR" fails at byte 4 and "QQ" at byte
  // 0.
  if (n != 0) return illegal(where[0]);  // an unfinished quantum without its padding
  return out;
}

}  // namespace kelmor
