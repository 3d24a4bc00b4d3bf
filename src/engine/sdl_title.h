// The window title as the desktop's window manager reads it. Apart from the
// runner because the X11 headers it needs define names (Status, None, Bool)
// that the rest of the engine uses.
#pragma once

#include <string>

struct SDL_Window;

namespace kelmor::engine {

// Writes the title into the window system's own title properties as UTF-8,
// whatever the locale. SDL writes them through the locale, which outside a
// UTF-8 locale leaves _NET_WM_NAME unset and WM_NAME holding UTF-8 bytes
// labelled Latin-1. Does nothing outside X11.
void SetNativeTitle(SDL_Window* window, const std::string& title);

}  // namespace kelmor::engine
