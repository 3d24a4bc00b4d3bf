/*
 * Reads and sets one SDL window's placement with SDL's window calls, keeping in normal_ the last
 * rectangle observe() saw while the window was in the normal state. Get prefers that rectangle to
 * the present geometry, and Set restores the window, sizes it, moves it, then maximizes it when
 * asked.
 */
#include "platform/sdl_window_placement.h"

#include <SDL.h>

namespace kelmor::platform {

namespace {

ShowState stateOf(SDL_Window* w) {
  Uint32 f = SDL_GetWindowFlags(w);
  if (f & SDL_WINDOW_MINIMIZED) return ShowState::Minimized;
  if (f & SDL_WINDOW_MAXIMIZED) return ShowState::Maximized;
  return ShowState::Normal;
}

}  // namespace

DesktopRect SdlWindowPlacement::current() const {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  // Position plus size gives exclusive right and bottom edges: x 100 and width 800 give right 900.
  return {x, y, x + w, y + h};
}

void SdlWindowPlacement::observe() {
  if (stateOf(window_) != ShowState::Normal) return;
  normal_ = current();
  haveNormal_ = true;
}

Result<Placement> SdlWindowPlacement::Get() const {
  if (!shown_) return fail("window not shown yet");
  return Placement{haveNormal_ ? normal_ : current(), stateOf(window_)};
}

Status SdlWindowPlacement::Set(const Placement& p) {
  if (!shown_) return fail("window not shown yet");
  if (p.normal.empty()) return fail("empty window rectangle");
  // Restoring first means the size and position below are set on the restored window.
  if (stateOf(window_) != ShowState::Normal) SDL_RestoreWindow(window_);
  SDL_SetWindowSize(window_, p.normal.right - p.normal.left, p.normal.bottom - p.normal.top);
  SDL_SetWindowPosition(window_, p.normal.left, p.normal.top);
  normal_ = p.normal;
  haveNormal_ = true;
  // Only Maximized is reapplied; a Minimized placement leaves the window restored at the
  // rectangle.
  if (p.show == ShowState::Maximized) SDL_MaximizeWindow(window_);
  return {};
}

bool SdlWindowPlacement::OnMonitor(const DesktopRect& r) const {
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    // Half-open overlap: a rectangle whose right edge equals a display's left edge does not count.
    if (r.left < b.x + b.w && b.x < r.right && r.top < b.y + b.h && b.y < r.bottom) return true;
  }
  return false;
}

}  // namespace kelmor::platform
