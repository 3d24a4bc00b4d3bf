#include "engine/sdl_runner.h"

#include "engine/sdl_native_windows.h"
#include "engine/sdl_title.h"
#include "platform/sdl_clipboard.h"
#include "platform/sdl_window_placement.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kelmor::engine {

namespace {

Key keyOf(SDL_Keycode k, bool* known) {
  *known = true;
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Digit0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_EQUALS: return Key::Equal;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_KP_PLUS: return Key::KeypadAdd;
    case SDLK_KP_MINUS: return Key::KeypadSubtract;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_LCTRL: return Key::ControlLeft;
    case SDLK_RCTRL: return Key::ControlRight;
    case SDLK_LSHIFT: return Key::ShiftLeft;
    case SDLK_RSHIFT: return Key::ShiftRight;
    case SDLK_LALT: return Key::AltLeft;
    case SDLK_RALT: return Key::AltRight;
    default: *known = false; return Key::Count;
  }
}

bool buttonOf(Uint8 b, MouseButton* out) {
  switch (b) {
    case SDL_BUTTON_LEFT: *out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: *out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: *out = MouseButton::Middle; return true;
    default: return false;
  }
}

bool hasVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's video subsystem, started once per process while any window lives.
// Only a real display will do: SDL would otherwise fall back to a driver
// that shows nothing, and the program would run unseen until killed.
struct Video {
  static Status acquire() {
    if (count_++ > 0) return {};
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is the window system's own (shared memory with the
    // X server), never a GL texture: without a GPU that would be drawn in
    // software once more, and SDL would remake the window for GL, losing
    // what was set on it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::vector<const char*> drivers;
    if (hasVariable("DISPLAY")) drivers.push_back("x11");
    if (hasVariable("WAYLAND_DISPLAY")) drivers.push_back("wayland");
    if (drivers.empty()) {
      --count_;
      return fail("no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    std::string why;
    for (const char* driver : drivers) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
      why += fmt::format("{}{}: {}", why.empty() ? "" : "; ", driver, SDL_GetError());
    }
    --count_;
    return fail("cannot open the display: {}", why);
  }
  static void release() {
    if (--count_ == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static inline int count_ = 0;
};

// One top-level window. A frame goes to the window's own surface (shared
// memory with the X server, no GPU needed), and only the rows that changed
// since the last frame are sent; an unchanged frame sends nothing.
class SdlWindow {
 public:
  ~SdlWindow() {
    for (SDL_Cursor* c : cursors_) {
      if (c) SDL_FreeCursor(c);
    }
    if (window_) SDL_DestroyWindow(window_);
  }

  Status open() {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1240, 790,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("sdl window: {}", SDL_GetError());
    return {};
  }

  SDL_Window* window() const { return window_; }

  void setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
    SetNativeTitle(window_, title);
  }

  Size size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
  }

  // The size of the surface a frame goes to; it follows the window's size.
  Result<Size> deviceSize() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return fail("sdl window surface: {}", SDL_GetError());
    return Size{s->w, s->h};
  }

  // Whether the window cannot be seen, so that drawing it would be wasted.
  bool hidden() const { return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

  // The next present sends the whole frame (the window was exposed).
  void invalidate() { whole_ = true; }

  // Sends what changed of the frame; false when nothing did.
  Result<bool> present(const Image& frame) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return fail("sdl window surface: {}", SDL_GetError());
    cairo_surface_t* source = frame.surface();
    cairo_surface_flush(source);
    const int w = std::min(frame.width(), s->w), h = std::min(frame.height(), s->h);
    if (w <= 0 || h <= 0) return false;
    const auto* pixels = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    const std::size_t row = std::size_t(w) * 4;
    if (s != surface_ || shownSize_ != Size{w, h}) {
      // A new surface (a resize) holds nothing of ours yet.
      surface_ = s;
      shownSize_ = {w, h};
      shown_.assign(row * std::size_t(h), 0);
      whole_ = true;
    }
    int first = 0, last = h;
    if (!whole_) {
      auto same = [&](int y) { return std::memcmp(pixels + std::ptrdiff_t(y) * stride, &shown_[row * y], row) == 0; };
      while (first < h && same(first)) ++first;
      if (first == h) return false;
      while (last > first && same(last - 1)) --last;
    }
    whole_ = false;
    for (int y = first; y < last; ++y) std::memcpy(&shown_[row * y], pixels + std::ptrdiff_t(y) * stride, row);

    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return fail("sdl window surface: {}", SDL_GetError());
    auto* target = static_cast<std::uint8_t*>(s->pixels) + std::ptrdiff_t(first) * s->pitch;
    const int converted = SDL_ConvertPixels(w, last - first, SDL_PIXELFORMAT_ARGB8888, &shown_[row * first], int(row),
                                            s->format->format, target, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (converted != 0) return fail("sdl window surface: {}", SDL_GetError());
    const SDL_Rect changed{0, first, w, last - first};
    if (SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0) return fail("sdl present: {}", SDL_GetError());
    return true;
  }

  void setCursor(CursorShape shape) {
    int i = shape == CursorShape::HorizontalResize ? 1 : 0;
    if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(i == 1 ? SDL_SYSTEM_CURSOR_SIZEWE : SDL_SYSTEM_CURSOR_ARROW);
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
  }

  void setIcon(const std::vector<Image>& icons) { ApplyWindowIcon(window_, icons); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;    // the window surface the last frame went to
  Size shownSize_;                    // the part of it that frame covered
  std::vector<std::uint8_t> shown_;   // what the window shows, as ARGB rows of shownSize_.w pixels
  bool whole_ = true;                 // the next frame is sent whole
  SDL_Cursor* cursors_[2] = {nullptr, nullptr};
};

class SdlRunner : public Runner {
 public:
  ~SdlRunner() override {
    charts_.reset();
    placement_.reset();
    window_.reset();
    if (video_) Video::release();
  }

  Status open() {
    TRY(Video::acquire());
    video_ = true;
    window_ = std::make_unique<SdlWindow>();
    TRY(window_->open());
    placement_ = std::make_unique<platform::SdlWindowPlacement>(window_->window());
    charts_ = std::make_unique<SdlNativeWindows>();
    return {};
  }

  const Input& input() const override { return input_; }
  void setTitle(const std::string& t) override { window_->setTitle(t); }
  void setSize(Size s) override { SDL_SetWindowSize(window_->window(), s.w, s.h); }
  void setSizeLimits(Size min, Size max) override {
    if (min.w > 0 && min.h > 0) SDL_SetWindowMinimumSize(window_->window(), min.w, min.h);
    if (max.w > 0 && max.h > 0) SDL_SetWindowMaximumSize(window_->window(), max.w, max.h);
  }
  void setResizable(bool r) override { SDL_SetWindowResizable(window_->window(), r ? SDL_TRUE : SDL_FALSE); }
  void maximize() override { SDL_MaximizeWindow(window_->window()); }
  void raise() override { SDL_RaiseWindow(window_->window()); }
  void setIcons(const std::vector<Image>& icons) override {
    window_->setIcon(icons);
    charts_->setIcons(icons);
  }
  void setCursorShape(CursorShape s) override {
    if (s != cursor_) window_->setCursor(s);
    cursor_ = s;
  }
  void setClosingHandled(bool h) override { closingHandled_ = h; }
  bool closing() const override { return closing_; }
  Size windowSize() const override { return window_->size(); }
  platform::Clipboard& clipboard() override { return clipboard_; }
  platform::WindowPlacement& placement() override { return *placement_; }
  NativeWindows* nativeWindows() override { return charts_.get(); }

  Status Run(Game& game) override {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / kTicksPerSecond);
    SDL_ShowWindow(window_->window());
    SDL_StartTextInput();
    placement_->shown();
    placement_->observe();
    auto next = Clock::now();
    for (;;) {
      bool closeNow = false;
      pollEvents(&closeNow);
      if (closeNow) return {};

      Size win = window_->size();
      win = {std::max(win.w, 1), std::max(win.h, 1)};
      Size logical = game.Layout(win);
      logical = {std::max(logical.w, 1), std::max(logical.h, 1)};
      input_ = tracker_.tick(Letterbox(logical, win));

      Status st = game.Update();
      if (!st) return IsTermination(st.error()) ? Status{} : st;

      if (shouldDraw()) {
        Size device = TRY(window_->deviceSize());
        device = {std::max(device.w, 1), std::max(device.h, 1)};
        DrawFrame(game, logical_, logical, final_, device, Letterbox(logical, device));
        const bool changed = TRY(window_->present(final_));
        unchanged_ = changed ? 0 : unchanged_ + 1;
        sinceDraw_ = 0;
      } else {
        ++sinceDraw_;
      }
      activity_ = false;

      // A fixed pace without catch-up: a late frame moves the schedule on.
      next += period;
      auto now = Clock::now();
      if (next < now) {
        next = now;
      } else {
        std::this_thread::sleep_until(next);
      }
    }
  }

 private:
  // Updates keep their pace whatever happens. Drawing is what an idle
  // window would spend its time on: a window that cannot be seen is not
  // drawn, and once a second of frames has brought no change and no input,
  // a frame is drawn four times a second until input comes or one differs.
  bool shouldDraw() const {
    if (window_->hidden()) return false;
    return activity_ || unchanged_ < kTicksPerSecond || sinceDraw_ + 1 >= kTicksPerSecond / 4;
  }

  void pollEvents(bool* closeNow) {
    SDL_Event e;
    SDL_PumpEvents();
    TickGate gate;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      // The game sees a tick's input as state, not as a sequence: what would
      // change the meaning of an event taken before waits for the next tick.
      const TickGate::Event kind = e.type == SDL_MOUSEBUTTONDOWN ? TickGate::Event::Press
                                   : e.type == SDL_MOUSEMOTION   ? TickGate::Event::Motion
                                   : e.type == SDL_TEXTINPUT     ? TickGate::Event::Text
                                                                 : TickGate::Event::Other;
      if (!gate.admit(kind)) break;
      if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
      // Events of the chart windows are theirs; the game reads them through
      // the port on its next update.
      if (charts_->route(e)) continue;
      activity_ = true;
      switch (e.type) {
        case SDL_QUIT:
          requestClose(closeNow);
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: requestClose(closeNow); break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: placement_->observe(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: tracker_.releaseAll(); break;
            case SDL_WINDOWEVENT_EXPOSED: window_->invalidate(); break;
            default: break;
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          bool known = false;
          Key k = keyOf(e.key.keysym.sym, &known);
          if (!known) break;
          if (e.type == SDL_KEYDOWN) {
            tracker_.keyDown(k);
          } else {
            tracker_.keyUp(k);
          }
          break;
        }
        case SDL_MOUSEMOTION: tracker_.moveCursor({e.motion.x, e.motion.y}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          MouseButton b;
          if (!buttonOf(e.button.button, &b)) break;
          tracker_.moveCursor({e.button.x, e.button.y});
          if (e.type == SDL_MOUSEBUTTONDOWN) {
            tracker_.buttonDown(b);
          } else {
            tracker_.buttonUp(b);
          }
          break;
        }
        case SDL_MOUSEWHEEL: {
          double dx = e.wheel.preciseX, dy = e.wheel.preciseY;
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
          tracker_.turnWheel(dx, dy);
          break;
        }
        case SDL_TEXTINPUT: tracker_.typeText(e.text.text); break;
        default: break;
      }
    }
  }

  void requestClose(bool* closeNow) {
    if (closingHandled_) {
      closing_ = true;
    } else {
      *closeNow = true;
    }
  }

  bool video_ = false;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<platform::SdlWindowPlacement> placement_;
  std::unique_ptr<SdlNativeWindows> charts_;  // before the video goes
  platform::SdlClipboard clipboard_;
  InputTracker tracker_;
  Input input_;
  Image logical_, final_;
  bool activity_ = true;  // an event came since the last tick
  int unchanged_ = 0;     // frames drawn in a row that changed nothing
  int sinceDraw_ = 0;     // ticks since the last drawn frame
  CursorShape cursor_ = CursorShape::Default;
  bool closingHandled_ = false, closing_ = false;
};

}  // namespace

Result<std::unique_ptr<Runner>> OpenSdlRunner() {
  auto r = std::make_unique<SdlRunner>();
  TRY(r->open());
  return std::unique_ptr<Runner>(std::move(r));
}

}  // namespace kelmor::engine
