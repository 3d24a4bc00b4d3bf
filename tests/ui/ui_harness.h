// A UI record on the headless runner with the interface font's four faces
// and a clock the test moves by hand.
#pragma once

#include "engine/headless.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace kelmor::ui {

inline engine::Face testFace(double points) {
  static const engine::Font font = *engine::Font::Embedded();
  return *engine::Face::Make(font, {points, 72, true});
}

// Puts a record of the tests' own (a subclass with a draw of its own, say)
// on the runner with the interface font's four faces, as Harness does.
inline void useTestFaces(UI& ui, engine::Host& host) {
  ui.host = &host;
  ui.face = testFace(15);
  ui.small = testFace(13);
  ui.large = testFace(24);
  ui.tiny = testFace(10);
}

struct Harness {
  engine::HeadlessRunner runner;
  UI ui;
  Clock::time_point time{};

  explicit Harness(engine::Script script = {}, engine::Size window = {1240, 790}) : runner(window, std::move(script)) {
    useTestFaces(ui, runner);
    ui.clock = [this] { return time; };
  }
  void steps(int n) { ASSERT_TRUE(runner.Steps(ui, n)); }
  // Runs the script to its end.
  void run() { ASSERT_TRUE(runner.Run(ui)); }
  engine::Color pixel(int x, int y) const { return runner.frame().colorAt(x, y); }
  // Whether a registered click area holds the point.
  bool clickable(int x, int y) const {
    for (const hit& a : ui.hits) {
      if (a.r.contains({x, y})) return true;
    }
    return false;
  }
};

}  // namespace kelmor::ui
