/*
 * Keeps the detached chart windows in a map keyed by SDL window ID and turns the SDL events
 * addressed to them into NativeEvents, queued in events_ and handed out in order by poll. create
 * makes a hidden, resizable window with its title, icon and placement tracker. show and
 * setPlacement make it visible without taking the focus, then let the tracker observe it. route
 * claims the events of these windows and the registered frame-ready event, which postFrameReady
 * pushes so the SDL loop wakes for that window. present stretches a BGRA frame onto the window
 * surface, and destroy drops a window together with its queued events.
 */
#include "engine/sdl_native_windows.h"

#include "engine/sdl_title.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelmor::engine {

void ApplyWindowIcon(SDL_Window* window, const std::vector<Image>& icons) {
  const Image* best = nullptr;
  for (const Image& i : icons) {
    // Picks the icon whose width is closest to 64; the strict < keeps the earlier icon on a tie.
    // For widths 48, 128 and 32 the differences are 16, 64 and 32, so the 48-pixel icon wins.
    if (!best || std::abs(i.width() - 64) < std::abs(best->width() - 64)) best = &i;
  }
  if (!best || best->empty()) return;
  // The surface borrows these bytes without copying them, so the string has to outlive it; the
  // surface is freed before the function returns.
  std::string rgba = best->rgba();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), best->width(), best->height(), 32, best->width() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

SdlNativeWindows::SdlNativeWindows() {
  const Uint32 t = SDL_RegisterEvents(1);
  // SDL_RegisterEvents returns (Uint32)-1 when no user event types are left. Storing 0 instead
  // turns postFrameReady into a no-op and skips the frame check in route.
  frameEvent_ = t == Uint32(-1) ? 0 : t;
}

SdlNativeWindows::~SdlNativeWindows() {
  for (auto& [id, w] : windows_) SDL_DestroyWindow(w.sdl);
}

SdlNativeWindows::Window* SdlNativeWindows::find(std::uint64_t window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const SdlNativeWindows::Window* SdlNativeWindows::find(std::uint64_t window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

std::uint64_t SdlNativeWindows::create(const std::string& title, Size client) {
  // c_str would cut a title at an embedded NUL, so such a window gets an empty title and no native
  // title.
  const bool titled = title.find('\0') == std::string::npos;
  SDL_Window* sdl = SDL_CreateWindow(titled ? title.c_str() : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, client.w,
                                     client.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!sdl) return 0;
  const Uint32 id = SDL_GetWindowID(sdl);
  // 0 is also what create returns on failure, so no entry in windows_ ever has the key 0.
  if (id == 0) {
    SDL_DestroyWindow(sdl);
    return 0;
  }
  if (titled) SetNativeTitle(sdl, title);
  ApplyWindowIcon(sdl, icons_);
  Window& w = windows_[id];
  w.sdl = sdl;
  w.place = std::make_unique<platform::SdlWindowPlacement>(sdl);
  return id;
}

void SdlNativeWindows::destroy(std::uint64_t window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  SDL_DestroyWindow(it->second.sdl);
  windows_.erase(it);
  // Drops queued events of this window, so poll never hands out an ID that find no longer knows.
  std::erase_if(events_, [&](const NativeEvent& e) { return e.window == window; });
}

void SdlNativeWindows::show(std::uint64_t window) {
  Window* w = find(window);
  if (!w) return;
  // The main window keeps the focus; the chart only appears beside it.
  SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  SDL_ShowWindow(w->sdl);
  w->place->shown();
  w->place->observe();
}

void SdlNativeWindows::raise(std::uint64_t window) {
  if (Window* w = find(window)) SDL_RaiseWindow(w->sdl);
}

Size SdlNativeWindows::clientSize(std::uint64_t window) const {
  const Window* w = find(window);
  if (!w) return {};
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w->sdl, &cw, &ch);
  return {cw, ch};
}

std::optional<platform::Placement> SdlNativeWindows::placement(std::uint64_t window) const {
  const Window* w = find(window);
  if (!w) return std::nullopt;
  Result<platform::Placement> p = w->place->Get();
  if (!p) return std::nullopt;
  return *p;
}

bool SdlNativeWindows::setPlacement(std::uint64_t window, const platform::Placement& p) {
  Window* w = find(window);
  if (!w) return false;
  // As in show, the window appears without taking the focus. The tracker is told it is shown
  // before Set, and it observes only when Set succeeded.
  SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  SDL_ShowWindow(w->sdl);
  w->place->shown();
  if (!w->place->Set(p)) return false;
  w->place->observe();
  return true;
}

bool SdlNativeWindows::overlapsMonitor(const platform::DesktopRect& r) const {
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    // Half-open overlap test: a rectangle whose right edge equals a display's left edge does not
    // count as overlapping.
    if (r.left < b.x + b.w && b.x < r.right && r.top < b.y + b.h && b.y < r.bottom) return true;
  }
  return false;
}

void SdlNativeWindows::present(std::uint64_t window, const std::uint8_t* bgra, int width, int height) {
  Window* w = find(window);
  if (!w) return;
  SDL_Surface* s = SDL_GetWindowSurface(w->sdl);
  if (!s) return;
  const std::vector<std::uint8_t> pixels = StretchNearest(bgra, width, height, s->w, s->h);
  // An empty result from the stretch leaves the window as it was.
  if (pixels.empty()) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  // BGRA bytes are ARGB8888 words on this little-endian machine.
  const int converted = SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, pixels.data(), s->w * 4, s->format->format,
                                          s->pixels, s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  // The window is updated only when the conversion succeeded, so a failed frame is never shown.
  if (converted == 0) SDL_UpdateWindowSurface(w->sdl);
}

void SdlNativeWindows::invalidate(std::uint64_t window) {
  // Queues the same Exposed event a real expose would, so the owner redraws on a later poll;
  // unknown IDs are ignored.
  if (find(window)) events_.push_back({.window = window, .kind = NativeEventKind::Exposed});
}

bool SdlNativeWindows::capture(std::uint64_t window, bool hold) {
  Window* w = find(window);
  if (!w) return false;
  // No SDL_CaptureMouse here: SDL grabs the mouse for the window with the
  // keyboard focus, whichever window asks, and a chart window is shown
  // without taking the focus from the main window, so the grab would send
  // the chart's own drag there and its press or release would be lost.
  // SDL's automatic capture while a button is down, and the implicit grab
  // of the press, keep a drag's events with the window that was pressed.
  const bool released = !hold && w->captured;
  // Reports true only when a held capture is released. route relies on this to push CaptureLost
  // once when the focus goes.
  w->captured = hold;
  return released;
}

std::optional<NativeEvent> SdlNativeWindows::poll() {
  if (events_.empty()) return std::nullopt;
  NativeEvent e = events_.front();
  events_.pop_front();
  return e;
}

void SdlNativeWindows::postFrameReady(std::uint64_t window) {
  if (frameEvent_ == 0) return;
  SDL_Event e{};
  e.type = frameEvent_;
  // IDs come from SDL_GetWindowID, so narrowing them back to Uint32 keeps their value.
  e.user.windowID = Uint32(window);
  SDL_PushEvent(&e);
}

bool SdlNativeWindows::route(const SDL_Event& e) {
  const auto ours = [&](Uint32 id) { return windows_.contains(id); };
  const auto push = [&](Uint32 id, NativeEventKind k, Point pos = {}) {
    events_.push_back({.window = id, .kind = k, .pos = pos});
  };
  if (frameEvent_ != 0 && e.type == frameEvent_) {
    if (ours(e.user.windowID)) push(e.user.windowID, NativeEventKind::FrameReady);
    // Claimed even when the window is already gone, so a stale wake-up never reaches the runner's
    // own handling.
    return true;
  }
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      if (!ours(e.window.windowID)) return false;
      // ours has checked the ID, so operator[] finds the existing entry instead of inserting one.
      Window& w = windows_[e.window.windowID];
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: push(e.window.windowID, NativeEventKind::Close); break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          w.place->observe();
          push(e.window.windowID, NativeEventKind::Moved);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          w.place->observe();
          push(e.window.windowID, NativeEventKind::Resized);
          break;
        case SDL_WINDOWEVENT_EXPOSED: push(e.window.windowID, NativeEventKind::Exposed); break;
        case SDL_WINDOWEVENT_LEAVE: push(e.window.windowID, NativeEventKind::Leave); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (capture(e.window.windowID, false)) push(e.window.windowID, NativeEventKind::CaptureLost);
          break;
        default: break;
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!ours(e.key.windowID)) return false;
      // Only key presses become events, and only Home is named; every other key arrives as
      // Key::Count. Key releases are claimed without an event.
      if (e.type == SDL_KEYDOWN)
        events_.push_back({.window = e.key.windowID,
                           .kind = NativeEventKind::KeyDown,
                           .key = e.key.keysym.sym == SDLK_HOME ? Key::Home : Key::Count});
      return true;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      // Text events of these windows are swallowed, so typing there never reaches the game's
      // tracker.
      return ours(e.text.windowID);
    case SDL_MOUSEMOTION:
      if (!ours(e.motion.windowID)) return false;
      push(e.motion.windowID, NativeEventKind::MouseMove, {e.motion.x, e.motion.y});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!ours(e.button.windowID)) return false;
      MouseButton b;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: b = MouseButton::Left; break;
        case SDL_BUTTON_RIGHT: b = MouseButton::Right; break;
        case SDL_BUTTON_MIDDLE: b = MouseButton::Middle; break;
        // Other buttons are claimed but give no event.
        default: return true;
      }
      NativeEventKind k = e.type == SDL_MOUSEBUTTONUP ? NativeEventKind::ButtonUp : NativeEventKind::ButtonDown;
      // The second press of a double click stands for itself, as it does
      // on a desktop that reports double clicks.
      if (k == NativeEventKind::ButtonDown && b == MouseButton::Left && e.button.clicks >= 2 && e.button.clicks % 2 == 0)
        k = NativeEventKind::DoubleClick;
      events_.push_back({.window = e.button.windowID, .kind = k, .pos = {e.button.x, e.button.y}, .button = b});
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (!ours(e.wheel.windowID)) return false;
      double dy = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      // Scales to 120 units per notch: preciseY 0.5 gives 60, and 0.004 rounds to 0 and is
      // dropped. The clamp keeps the product within int range.
      const int n = int(std::lround(std::clamp(dy, -1e6, 1e6) * 120));
      if (n != 0)
        events_.push_back({.window = e.wheel.windowID,
                           .kind = NativeEventKind::Wheel,
                           .pos = {e.wheel.mouseX, e.wheel.mouseY},
                           .wheel = n});
      return true;
    }
    default:
      // Anything else is left to the runner.
      return false;
  }
}

}  // namespace kelmor::engine
