// The native windows of the detached charts over SDL, owned by the SDL
// runner: the runner hands every event of these windows (and the frame-ready
// wake-ups posted from render tasks) to `route`, on its own thread.
#pragma once

#include "engine/native_windows.h"
#include "platform/sdl_window_placement.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace kelmor::engine {

// Sets the picture nearest 64 pixels of `icons` as the window's icon: SDL
// takes one, and the window manager scales it for title bar and switcher.
void ApplyWindowIcon(SDL_Window* window, const std::vector<Image>& icons);

class SdlNativeWindows : public NativeWindows {
 public:
  SdlNativeWindows();
  ~SdlNativeWindows() override;  // destroys the windows still open

  std::uint64_t create(const std::string& title, Size client) override;
  void destroy(std::uint64_t window) override;
  void show(std::uint64_t window) override;
  Size clientSize(std::uint64_t window) const override;
  std::optional<platform::Placement> placement(std::uint64_t window) const override;
  bool setPlacement(std::uint64_t window, const platform::Placement& p) override;
  bool overlapsMonitor(const platform::DesktopRect& r) const override;
  void present(std::uint64_t window, const std::uint8_t* bgra, int width, int height) override;
  void invalidate(std::uint64_t window) override;
  void raise(std::uint64_t window) override;
  bool capture(std::uint64_t window, bool hold) override;
  std::optional<NativeEvent> poll() override;
  void postFrameReady(std::uint64_t window) override;

  // Takes an SDL event when it belongs to one of these windows (or is a
  // frame-ready wake-up) and says whether it did.
  bool route(const SDL_Event& e);
  void setIcons(std::vector<Image> icons) { icons_ = std::move(icons); }  // for windows made later

 private:
  struct Window {
    SDL_Window* sdl = nullptr;
    std::unique_ptr<platform::SdlWindowPlacement> place;
    bool captured = false;
  };
  Window* find(std::uint64_t window);
  const Window* find(std::uint64_t window) const;

  std::map<std::uint64_t, Window> windows_;  // by SDL window ID
  std::deque<NativeEvent> events_;
  std::vector<Image> icons_;
  std::uint32_t frameEvent_ = 0;  // the registered event type of a frame-ready wake-up
};

}  // namespace kelmor::engine
