/*
 * Shared clipboard rules and the in-memory fake's write: a text holding a NUL is refused before it
 * is stored, and a text being read is cut at its first NUL and sized as UTF-16.
 */
#include "platform/clipboard.h"

#include "base/utf8.h"

namespace kelmor::platform {

Status CheckClipboardText(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return fail("clipboard text contains a NUL character");
  return {};
}

std::string ClipboardReadable(std::string_view utf8) {
  utf8 = utf8.substr(0, utf8.find('\0'));
  // The limit counts the text as UTF-16 with its terminating zero unit.
  std::size_t units = 1;
  for (std::string_view rest = utf8; !rest.empty();) {
    DecodedRune r = decodeRune(rest);
    rest.remove_prefix(std::size_t(r.width));
    // A rune above U+FFFF takes a surrogate pair, so one emoji plus the terminator counts 3 units,
    // or 6 bytes.
    units += r.rune > 0xFFFF ? 2 : 1;
    if (units * 2 > kClipboardReadLimit) return {};
  }
  return toValidUtf8(utf8);
}

Status FakeClipboard::Write(std::string_view utf8) {
  TRY(CheckClipboardText(utf8));
  text.assign(utf8);
  ++writes;
  return {};
}

}  // namespace kelmor::platform
