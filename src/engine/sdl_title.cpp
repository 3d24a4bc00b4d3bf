/*
 * Writes a window's title into its X11 name properties as UTF-8, using SDL only to find the X
 * display and window; without the X11 driver it compiles to nothing.
 */
#include "engine/sdl_title.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kelmor::engine {

void SetNativeTitle(SDL_Window* window, const std::string& title) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo refuses a struct whose version is not filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  const ::Window w = info.info.x11.window;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME", "WM_NAME", "WM_ICON_NAME"}) {
    XChangeProperty(d, w, XInternAtom(d, property, False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
  }
  // Sends the buffered property changes now.
  XFlush(d);
#else
  (void)window;
  (void)title;
#endif
}

}  // namespace kelmor::engine
