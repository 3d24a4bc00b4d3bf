// The runner with a real window, over SDL2. Every frame is drawn off screen
// by cairo and handed to the window's own surface, which needs no GPU; only
// the rows that changed are sent, so an idle window costs next to nothing.
// Every SDL call happens on the thread that opened the runner and runs its
// loop.
#pragma once

#include "base/error.h"
#include "engine/game.h"

#include <memory>

namespace kelmor::engine {

// Starts SDL's video subsystem on a real display (X11, or Wayland when it
// is there; fails when there is none) and makes one hidden window; Run
// shows it. SDL's own interrupt handling is switched off, so SIGINT stays
// with the program (which cancels its context and lets the game end the
// loop).
Result<std::unique_ptr<Runner>> OpenSdlRunner();

}  // namespace kelmor::engine
