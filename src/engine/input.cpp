/*
 * Collects key, button, cursor, wheel and text events between ticks and folds them into one Input
 * per tick. tick() also resets the wheel and text for the next tick. TickGate records which events
 * a tick has already taken.
 */
#include "engine/input.h"

#include <cmath>

namespace kelmor::engine {

void InputTracker::keyDown(Key k) {
  Held& h = keys_[static_cast<int>(k)];
  if (!h.down) h.pressed = true;  // a repeat from the system is not a new press
  h.down = true;
}
void InputTracker::keyUp(Key k) { keys_[static_cast<int>(k)].down = false; }
void InputTracker::buttonDown(MouseButton b) {
  Held& h = buttons_[static_cast<int>(b)];
  if (!h.down) h.pressed = true;
  h.down = true;
}
void InputTracker::buttonUp(MouseButton b) { buttons_[static_cast<int>(b)].down = false; }
void InputTracker::moveCursor(Point window) { window_ = window; }
void InputTracker::turnWheel(double x, double y) {
  wheel_.x += x;
  wheel_.y += y;
}
void InputTracker::typeText(std::string_view utf8) { typed_.append(utf8); }
void InputTracker::releaseAll() {
  for (Held& h : keys_) h.down = false;
  for (Held& h : buttons_) h.down = false;
}

bool TickGate::admit(Event e) {
  // E.g. Text then Press: the Press is refused and must open the next tick, while Text after a
  // Press is still admitted.
  if (e == Event::Press && (typed_ || pressed_)) return false;
  if (e == Event::Motion && pressed_) return false;
  typed_ = typed_ || e == Event::Text;
  pressed_ = pressed_ || e == Event::Press;
  return true;
}

// A key held across ticks reads 1, 2, 3; a press and release between two ticks reads 1, then 0.
int InputTracker::advance(Held& h) {
  if (h.pressed) {
    h.duration = 1;  // a new press starts over, even one released again before this tick
  } else if (h.down) {
    h.duration = h.duration > 0 ? h.duration + 1 : 1;
  } else {
    h.duration = 0;
  }
  h.pressed = false;
  return h.duration;
}

Input InputTracker::tick(const Transform& toWindow) {
  Input in;
  for (int i = 0; i < kKeyCount; ++i) in.keys_[i] = advance(keys_[i]);
  for (int i = 0; i < kButtonCount; ++i) in.buttons_[i] = advance(buttons_[i]);
  in.window_ = window_;
  // A zero scale counts as 1, so the division below never divides by zero.
  double sx = toWindow.scaleX != 0 ? toWindow.scaleX : 1, sy = toWindow.scaleY != 0 ? toWindow.scaleY : 1;
  // Inverse of toWindow, floored: window x 61 at scale 2 and dx 40 gives floor(10.5) = 10.
  in.cursor_ = {int(std::floor((window_.x - toWindow.dx) / sx)), int(std::floor((window_.y - toWindow.dy) / sy))};
  in.wheel_ = wheel_;
  in.typed_ = std::move(typed_);
  wheel_ = {};
  // Cleared after the move, so the next tick starts from a known empty string.
  typed_.clear();
  return in;
}

}  // namespace kelmor::engine
