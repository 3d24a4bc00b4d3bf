// A record on the headless runner with fake ports, a per-user folder and an
// empty working folder of its own: what the screen tests of this package
// start from.
#pragma once

#include "engine/headless.h"
#include "platform/file_dialog.h"
#include "support/temp_dir.h"
#include "ui/fake_ports.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace kelmor::ui::testing {

struct Window {
  testsupport::TempDir home{"ui-home"};
  testsupport::TempDir working{"ui-work"};
  Context ctx;
  engine::HeadlessRunner runner;
  std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
  std::unique_ptr<UI> ui;

  explicit Window(engine::Script script = {}, std::shared_ptr<platform::FileDialogs> fileDialogs = nullptr)
      : runner({kWindowW, kWindowH}, std::move(script)) {
    auto made = NewUI(ctx, runner, FakePorts(home.path(), working.path(), fileDialogs ? fileDialogs : dialogs));
    if (!made) ADD_FAILURE() << made.error().message();
    else ui = std::move(*made);
  }
  Status steps(int n) { return runner.Steps(*ui, n); }
  // Steps until the background operation's outcome has been collected, for
  // as long as a loaded machine needs: the limit only ends an operation
  // that never ends.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ui->busy() && std::chrono::steady_clock::now() < until) {
      ASSERT_TRUE(runner.Step(*ui));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ui->busy());
  }
  std::string projectText() const {
    std::ifstream in(ui->projectFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace kelmor::ui::testing
