// The clipboard through SDL's video subsystem; used on the thread that runs
// the SDL window, while the window exists.
#pragma once

#include "platform/clipboard.h"

namespace kelmor::platform {

class SdlClipboard : public Clipboard {
 public:
  Status Write(std::string_view utf8) override;
  std::string Read() override;
};

}  // namespace kelmor::platform
