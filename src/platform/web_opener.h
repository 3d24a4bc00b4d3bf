// Opening a web address in the user's browser. Only https addresses pass:
// the address comes from the program's own settings, but the opener is the
// one place where text reaches another program, so it is checked here.
#pragma once

#include "base/error.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::platform {

// Success for "https://" followed by a host and no blank or control
// character; otherwise "refusing to open %q: only https addresses".
Status CheckWebAddress(std::string_view address);

class WebOpener {
 public:
  virtual ~WebOpener() = default;
  // Hands the address to the browser; may block while the launcher runs,
  // so callers run it on a task of their own.
  virtual Status Open(std::string_view address) = 0;
};

// Runs `xdg-open ADDRESS` as one argument, never through a shell.
class XdgWebOpener : public WebOpener {
 public:
  Status Open(std::string_view address) override;
  std::string program = "xdg-open";  // looked up in PATH
};

// In memory, for tests.
class FakeWebOpener : public WebOpener {
 public:
  Status Open(std::string_view address) override;
  std::vector<std::string> opened;  // addresses that passed the check
  Status result;                    // what Open returns after the check
};

}  // namespace kelmor::platform
