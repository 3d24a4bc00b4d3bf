// A record of the workshop on the headless runner, its ports faked over
// folders of its own: what the page benchmarks draw their frames with.
#pragma once

#include "engine/headless.h"
#include "support/temp_dir.h"
#include "ui/fake_ports.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// The short names the page benchmarks write.
namespace kelmor::benchwindow::names {
namespace ui = kelmor::ui;
namespace engine = kelmor::engine;
namespace testsupport = kelmor::testsupport;
namespace gb = ::benchmark;
}  // namespace kelmor::benchwindow::names

namespace kelmor::benchwindow {

struct Window {
  testsupport::TempDir home, working;
  Context ctx;
  engine::HeadlessRunner runner;
  std::unique_ptr<ui::UI> ui;  // none when it could not be made: the benchmark is skipped with the error

  Window(::benchmark::State& state, const std::string& tag, engine::Size size = {ui::kWindowW, ui::kWindowH})
      : home(tag), working(tag + "-work"), runner(size) {
    auto made = ui::NewUI(ctx, runner, ui::testing::FakePorts(home.path(), working.path()));
    if (!made) {
      state.SkipWithError(made.error().message().c_str());
      return;
    }
    ui = std::move(*made);
  }
};

}  // namespace kelmor::benchwindow
