/*
 * The ScriptTick methods only record closures, and Step replays them against the runner, in order,
 * when it reaches that tick. Step recomputes the layout and both transforms, replays the tick's
 * steps into the InputTracker, closes the tick into an Input, then calls Update and draws. After a
 * termination, every later Step fails with Termination.
 */
#include "engine/headless.h"

#include <cmath>

namespace kelmor::engine {

ScriptTick& ScriptTick::press(Key k) {
  steps_.push_back([k](HeadlessRunner& r) { r.events().keyDown(k); });
  return *this;
}
ScriptTick& ScriptTick::release(Key k) {
  steps_.push_back([k](HeadlessRunner& r) { r.events().keyUp(k); });
  return *this;
}
// Down and up are both queued, so the tracker's pressed flag still makes the key read as held for
// 1 tick.
ScriptTick& ScriptTick::tap(Key k) { return press(k).release(k); }
ScriptTick& ScriptTick::press(MouseButton b, Point at) { return move(at).press(b); }
ScriptTick& ScriptTick::press(MouseButton b) {
  steps_.push_back([b](HeadlessRunner& r) { r.events().buttonDown(b); });
  return *this;
}
ScriptTick& ScriptTick::release(MouseButton b) {
  steps_.push_back([b](HeadlessRunner& r) { r.events().buttonUp(b); });
  return *this;
}
ScriptTick& ScriptTick::click(MouseButton b, Point at) { return press(b, at).release(b); }
ScriptTick& ScriptTick::move(Point at) {
  // The point is mapped when the step is replayed, through the toWindow_ that Step computed just
  // before, so it follows the current layout.
  steps_.push_back([at](HeadlessRunner& r) { r.moveLogical(at); });
  return *this;
}
ScriptTick& ScriptTick::wheel(double x, double y) {
  steps_.push_back([x, y](HeadlessRunner& r) { r.events().turnWheel(x, y); });
  return *this;
}
ScriptTick& ScriptTick::type(std::string utf8) {
  steps_.push_back([t = std::move(utf8)](HeadlessRunner& r) { r.events().typeText(t); });
  return *this;
}
ScriptTick& ScriptTick::resize(Size window) {
  steps_.push_back([window](HeadlessRunner& r) { r.setSize(window); });
  return *this;
}
ScriptTick& ScriptTick::close() {
  steps_.push_back([](HeadlessRunner& r) { r.requestClose(); });
  return *this;
}
ScriptTick& ScriptTick::run(std::function<void()> f) {
  steps_.push_back([f = std::move(f)](HeadlessRunner&) { f(); });
  return *this;
}

// operator[] creates an empty tick on first use; later calls for the same tick append to the same
// list.
ScriptTick& Script::at(int tick) { return ticks_[tick]; }

HeadlessRunner::HeadlessRunner(Size window, Script script, double deviceScale)
    : script_(std::move(script)), deviceScale_(deviceScale > 0 ? deviceScale : 1), window_(window) {}

void HeadlessRunner::requestClose() {
  // With closing handled, the game only sees closing() turn true; otherwise the loop ends before
  // this tick's Update.
  if (closingHandled_) {
    closing_ = true;
  } else {
    endLoop_ = true;
  }
}

void HeadlessRunner::moveLogical(Point p) {
  Transform t = toWindow_;
  // Logical (10,20) at scale 2 and dx 40 becomes window (60,40); tick's inverse brings it back to
  // (10,20).
  tracker_.moveCursor({int(std::floor(p.x * t.scaleX + t.dx)), int(std::floor(p.y * t.scaleY + t.dy))});
}

Status HeadlessRunner::Step(Game& game) {
  if (terminated_) return fail(Termination());
  ++tick_;
  Size win{std::max(window_.w, 1), std::max(window_.h, 1)};
  Size logical = game.Layout(win);
  logical = {std::max(logical.w, 1), std::max(logical.h, 1)};
  // E.g. a 1240x790 window at device scale 1.5 gives 1860x1185.
  Size device{int(std::lround(win.w * deviceScale_)), int(std::lround(win.h * deviceScale_))};
  toWindow_ = Letterbox(logical, win);
  transform_ = Letterbox(logical, device);

  auto it = script_.ticks_.find(tick_);
  if (it != script_.ticks_.end()) {
    for (auto& step : it->second.steps_) step(*this);
  }
  // Closed after the script's events, so those events land in this tick's Input.
  input_ = tracker_.tick(toWindow_);
  if (endLoop_) {
    terminated_ = true;
    return fail(Termination());
  }
  Status st = game.Update();
  if (!st) {
    terminated_ = true;
    return st;
  }
  DrawFrame(game, logical_, logical, final_, device, transform_);
  return {};
}

Status HeadlessRunner::Steps(Game& game, int n) {
  for (int i = 0; i < n; ++i) TRY(Step(game));
  return {};
}

Status HeadlessRunner::Run(Game& game) {
  // The tick_ == 0 test makes an empty script still run one tick.
  while (tick_ < script_.lastTick() || tick_ == 0) {
    Status st = Step(game);
    if (!st) return IsTermination(st.error()) ? Status{} : st;
  }
  return {};
}

}  // namespace kelmor::engine
