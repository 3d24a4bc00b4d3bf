// The desktop's text clipboard.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmor::platform {

// Texts longer than this many bytes as UTF-16 with its terminating zero unit
// are not read: a paste of a huge clipboard inserts nothing.
inline constexpr std::size_t kClipboardReadLimit = 2u << 20;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with the text. A text holding a NUL
  // character is refused before anything changes.
  virtual Status Write(std::string_view utf8) = 0;
  // The clipboard's text, or empty when there is none, it is too long, or
  // anything fails. Text after an embedded NUL is not part of it.
  virtual std::string Read() = 0;
};

// The checks both implementations share: the error for a text with NUL, and
// the read rule (cut at the first NUL, empty beyond the limit).
Status CheckClipboardText(std::string_view utf8);
std::string ClipboardReadable(std::string_view utf8);

// In memory, for tests: holds one text.
class FakeClipboard : public Clipboard {
 public:
  Status Write(std::string_view utf8) override;
  std::string Read() override { return ClipboardReadable(text); }

  std::string text;  // raw content, as another program might have left it
  int writes = 0;    // successful writes
};

}  // namespace kelmor::platform
