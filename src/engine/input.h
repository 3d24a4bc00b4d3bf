// Input as the game sees it in one tick: how long each key and mouse button
// has been held, counted in ticks (1 in the tick it went down, 0 when up), the
// cursor in logical pixels, the wheel turned and the characters typed since
// the last tick. A press that begins and ends between two ticks still reads
// as down for 1 tick, so no click is lost at 30 ticks per second.
//
// Keys are named by their label in the user's keyboard layout: a shortcut
// on Z follows the key that says Z, wherever it sits.
#pragma once

#include "engine/geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelmor::engine {

enum class Key : std::uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Equal, Minus, Space, Enter, Escape, Backspace, Tab, Delete, Insert,
  Left, Right, Up, Down, Home, End, PageUp, PageDown,
  KeypadAdd, KeypadSubtract, KeypadEnter,
  ControlLeft, ControlRight, ShiftLeft, ShiftRight, AltLeft, AltRight,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  // number of keys, not a key
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };
inline constexpr int kButtonCount = static_cast<int>(MouseButton::Count);

struct Wheel {
  double x = 0, y = 0;  // offset turned since the last tick; y > 0 away from the user
};

// One tick's input; a value, so a tick's input can be kept and compared.
class Input {
 public:
  int keyDuration(Key k) const { return keys_[static_cast<int>(k)]; }            // ticks held; 0 when up
  bool keyHeld(Key k) const { return keyDuration(k) > 0; }
  bool keyPressed(Key k) const { return keyDuration(k) == 1; }                   // went down in this tick
  int buttonDuration(MouseButton b) const { return buttons_[static_cast<int>(b)]; }
  bool buttonHeld(MouseButton b) const { return buttonDuration(b) > 0; }
  bool buttonPressed(MouseButton b) const { return buttonDuration(b) == 1; }
  bool control() const { return keyHeld(Key::ControlLeft) || keyHeld(Key::ControlRight); }
  bool shift() const { return keyHeld(Key::ShiftLeft) || keyHeld(Key::ShiftRight); }
  bool alt() const { return keyHeld(Key::AltLeft) || keyHeld(Key::AltRight); }

  Point cursor() const { return cursor_; }            // logical pixels (letter-boxing undone)
  Point windowCursor() const { return window_; }      // window pixels
  Wheel wheel() const { return wheel_; }
  const std::string& typed() const { return typed_; }  // UTF-8 text typed in this tick

 private:
  friend class InputTracker;
  std::array<int, kKeyCount> keys_{};
  std::array<int, kButtonCount> buttons_{};
  Point cursor_;
  Point window_;
  Wheel wheel_;
  std::string typed_;
};

// Where one tick's events end. A tick's input is state, not a sequence, so
// some events must wait for the next tick to keep their meaning: a press
// after typing (a form's button reads the text typed before it), and a
// press or a cursor move after a press (the first press would otherwise be
// lost, or land where the cursor went next).
class TickGate {
 public:
  enum class Event { Press, Motion, Text, Other };
  // Whether the event still belongs to this tick; when it does, it is taken.
  bool admit(Event e);

 private:
  bool typed_ = false;
  bool pressed_ = false;
};

// Turns events, as they arrive between ticks, into one Input per tick.
class InputTracker {
 public:
  void keyDown(Key k);
  void keyUp(Key k);
  void buttonDown(MouseButton b);
  void buttonUp(MouseButton b);
  void moveCursor(Point window);          // in window pixels
  void turnWheel(double x, double y);
  void typeText(std::string_view utf8);
  void releaseAll();                      // focus lost: nothing stays held

  // Closes the tick: durations advance, and the cursor is mapped into the
  // logical screen through the inverse of `toWindow` (logical to window).
  Input tick(const Transform& toWindow);

 private:
  struct Held {
    bool down = false;     // held now
    bool pressed = false;  // went down since the last tick
    int duration = 0;      // ticks so far of the current press
  };
  static int advance(Held& h);

  std::array<Held, kKeyCount> keys_{};
  std::array<Held, kButtonCount> buttons_{};
  Point window_;
  Wheel wheel_;
  std::string typed_;
};

}  // namespace kelmor::engine
