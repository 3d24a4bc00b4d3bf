// A host without a runner, for code that only talks to the window: its
// placement on a fake desktop, its clipboard and whether it is closing.
#pragma once

#include "engine/game.h"
#include "platform/clipboard.h"
#include "platform/window_placement.h"

namespace kelmor::ui {

class FakeHost : public engine::Host {
 public:
  const engine::Input& input() const override { return in; }
  void setTitle(const std::string&) override {}
  void setSize(engine::Size) override {}
  void setSizeLimits(engine::Size, engine::Size) override {}
  void setResizable(bool) override {}
  void maximize() override { ++maximized; }
  void setIcons(const std::vector<engine::Image>&) override {}
  void setCursorShape(engine::CursorShape) override {}
  void setClosingHandled(bool handled) override { closingHandled = handled; }
  bool closing() const override { return isClosing; }
  engine::Size windowSize() const override { return {1240, 790}; }
  platform::Clipboard& clipboard() override { return board; }
  platform::WindowPlacement& placement() override { return desk; }

  engine::Input in;
  platform::FakeClipboard board;
  platform::FakeWindowPlacement desk;
  bool isClosing = false;
  bool closingHandled = false;
  int maximized = 0;
};

}  // namespace kelmor::ui
