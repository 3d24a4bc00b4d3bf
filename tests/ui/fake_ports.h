// Ports of a record that touches nothing of the desktop: fake file dialogs
// and web opener, folders of the caller's, and a program file that does not
// exist, so no screen finds a build revision or a neighbouring game folder
// by accident. Shared by the screen tests and the frame benchmarks.
#pragma once

#include "platform/file_dialog.h"
#include "platform/web_opener.h"
#include "ui/ui.h"

#include <memory>
#include <string>

namespace kelmor::ui::testing {

inline RunPorts FakePorts(std::string home, std::string working,
                          std::shared_ptr<platform::FileDialogs> dialogs = nullptr) {
  RunPorts p;
  p.home = std::move(home);
  p.working = std::move(working);
  p.program = "/nonexistent/bin/kelmor";
  p.webOpener = std::make_shared<platform::FakeWebOpener>();
  p.fileDialogs = dialogs ? std::move(dialogs) : std::make_shared<platform::FakeFileDialogs>();
  return p;
}

}  // namespace kelmor::ui::testing
