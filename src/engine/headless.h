// A runner without a window, for tests and benchmarks: it calls Update,
// Layout, Draw and DrawFinalScreen in lock-step, one tick per step, feeding
// the input of a scripted timeline, and keeps the frames as images.
//
//   Script s;
//   s.at(3).press(MouseButton::Left, {90, 318});
//   s.at(4).release(MouseButton::Left);
//   s.at(5).type("abc");
//   HeadlessRunner r({1240, 790}, s);
//   r.Run(game);                 // until the script's last tick, or termination
//   r.frame().EncodePNG();       // the last logical screen
#pragma once

#include "engine/game.h"
#include "engine/input.h"
#include "engine/native_windows.h"
#include "platform/clipboard.h"
#include "platform/window_placement.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelmor::engine {

class HeadlessRunner;

// What happens before one tick's Update, in the order given.
class ScriptTick {
 public:
  ScriptTick& press(Key k);
  ScriptTick& release(Key k);
  ScriptTick& tap(Key k);                         // down and up before the tick: down for 1 tick
  ScriptTick& press(MouseButton b, Point at);     // moves the cursor there first (logical pixels)
  ScriptTick& press(MouseButton b);
  ScriptTick& release(MouseButton b);
  ScriptTick& click(MouseButton b, Point at);     // down and up before the tick
  ScriptTick& move(Point at);                     // cursor, logical pixels
  ScriptTick& wheel(double x, double y);
  ScriptTick& type(std::string utf8);
  ScriptTick& resize(Size window);
  ScriptTick& close();                            // the user asks to close the window
  ScriptTick& run(std::function<void()> f);       // any test code, before the tick

 private:
  friend class HeadlessRunner;
  std::vector<std::function<void(HeadlessRunner&)>> steps_;
};

class Script {
 public:
  ScriptTick& at(int tick);  // ticks count from 1
  int lastTick() const { return ticks_.empty() ? 0 : ticks_.rbegin()->first; }

 private:
  friend class HeadlessRunner;
  std::map<int, ScriptTick> ticks_;
};

class HeadlessRunner : public Runner {
 public:
  explicit HeadlessRunner(Size window = {1240, 790}, Script script = {}, double deviceScale = 1);

  // Steps until the script's last tick has run, or Update ends the loop.
  Status Run(Game& game) override;
  // One tick: script events, Update, Layout, Draw, DrawFinalScreen. Returns
  // what Update returned (Termination() included).
  Status Step(Game& game);
  // Steps n ticks, stopping early at an error.
  Status Steps(Game& game, int n);

  int tick() const { return tick_; }             // ticks run so far
  const Image& frame() const { return logical_; }     // last logical screen
  const Image& finalFrame() const { return final_; }  // last device screen
  Transform finalTransform() const { return transform_; }
  bool terminated() const { return terminated_; }

  // Input that is not in the script, applied before the next tick.
  InputTracker& events() { return tracker_; }
  void moveLogical(Point p);  // cursor to a logical point of the current layout

  // Host
  const Input& input() const override { return input_; }
  void setTitle(const std::string& t) override { title_ = t; }
  void setSize(Size s) override { window_ = s; }
  void setSizeLimits(Size min, Size max) override { min_ = min; max_ = max; }
  void setResizable(bool r) override { resizable_ = r; }
  void maximize() override { maximized_ = true; }
  void raise() override { ++raises_; }
  void setIcons(const std::vector<Image>& icons) override { icons_ = icons; }
  void setCursorShape(CursorShape s) override { cursorShape_ = s; }
  void setClosingHandled(bool h) override { closingHandled_ = h; }
  bool closing() const override { return closing_; }
  Size windowSize() const override { return window_; }
  platform::Clipboard& clipboard() override { return clipboard_; }
  platform::WindowPlacement& placement() override { return placement_; }
  NativeWindows* nativeWindows() override { return &nativeWindows_; }

  // What the game set, for tests.
  const std::string& title() const { return title_; }
  Size minSize() const { return min_; }
  Size maxSize() const { return max_; }
  bool resizable() const { return resizable_; }
  bool maximized() const { return maximized_; }
  int raises() const { return raises_; }
  const std::vector<Image>& icons() const { return icons_; }
  CursorShape cursorShape() const { return cursorShape_; }
  bool closingHandled() const { return closingHandled_; }
  platform::FakeClipboard& fakeClipboard() { return clipboard_; }
  platform::FakeWindowPlacement& fakePlacement() { return placement_; }
  FakeNativeWindows& fakeNativeWindows() { return nativeWindows_; }

 private:
  friend class ScriptTick;
  void requestClose();

  Script script_;
  double deviceScale_;
  InputTracker tracker_;
  Input input_;
  Image logical_, final_;
  Transform transform_;  // logical screen to device pixels
  Transform toWindow_;   // logical screen to window pixels (the cursor's space)
  int tick_ = 0;
  bool terminated_ = false;
  bool endLoop_ = false;  // close request with closing not handled

  std::string title_;
  Size window_, min_, max_{-1, -1};
  bool resizable_ = false, maximized_ = false, closingHandled_ = false, closing_ = false;
  int raises_ = 0;
  std::vector<Image> icons_;
  CursorShape cursorShape_ = CursorShape::Default;
  platform::FakeClipboard clipboard_;
  platform::FakeWindowPlacement placement_;
  FakeNativeWindows nativeWindows_;
};

}  // namespace kelmor::engine
