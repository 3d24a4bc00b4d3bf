/*
 * A small game for the engine. Each Update reads the host's input, counts clicks on the button,
 * presses of A, A's longest hold and typed text, or ends with Termination. Draw paints a fixed
 * scene that includes these counters, and Layout keeps the logical size at or above 960×640.
 */
#include "engine/demo_game.h"

#include <algorithm>

namespace kelmor::engine {

Status DemoGame::Update() {
  ++updates;
  const Input& in = host_.input();
  // The game ends when the host is closing, when the stop flag is set from outside, or when Escape
  // is pressed.
  if (host_.closing() || (stop && stop->load()) || in.keyPressed(Key::Escape)) return fail(Termination());
  // A click counts on the press, and only while the cursor is inside kButton.
  if (in.buttonPressed(MouseButton::Left) && kButton.contains(in.cursor())) ++clicks;
  if (in.keyPressed(Key::A)) ++pressesA;
  longestA = std::max(longestA, in.keyDuration(Key::A));
  typed += in.typed();
  return {};
}

void DemoGame::Draw(Canvas& s) {
  s.clear({13, 17, 23, 255});
  s.fillRect(0, 0, 184, s.height(), {16, 21, 29, 255});
  s.fillRect(0, 0, s.width(), 62, {24, 30, 40, 255});
  s.fillRect(184, 62, 1, s.height() - 62, {48, 58, 74, 255});
  s.text(face_, "kelmor engine demo", 19, 12, {224, 162, 60, 255});
  s.strokeRect(kButton.x0, kButton.y0, kButton.width(), kButton.height(), 1, {48, 58, 74, 255});
  s.fillRect(kButton.x0 + 1, kButton.y0 + 1, kButton.width() - 2, kButton.height() - 2, {30, 37, 49, 255});
  s.text(face_, "Clicks: " + std::to_string(clicks), kButton.x0 + 10, kButton.y0 + 10, {232, 236, 243, 255});
  s.text(face_, "Typed: " + typed, 220, 100, {232, 236, 243, 255});
  s.text(face_, "Кириллица · 日本語 · ×–…", 220, 140, {146, 156, 173, 255});
  s.line(220, 200, 600, 260, 2, {112, 192, 250, 255});
  s.moveTo(220, 300);
  s.curveTo(320, 220, 420, 380, 600, 300);
  s.strokePath(1.5, {111, 204, 140, 255});
  s.circle(700, 260, 30, {238, 131, 121, 255});
  s.fillRect(0, s.height() - 29, s.width(), 29, {30, 37, 49, 255});
}

Size DemoGame::Layout(Size outside) {
  // Each side is raised to its minimum separately: an outside size of 800×700 gives 960×700.
  logical = {std::max(outside.w, 960), std::max(outside.h, 640)};
  return logical;
}

}  // namespace kelmor::engine
