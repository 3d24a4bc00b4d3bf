// The runner with a real window, over SDL2. Every frame is drawn off screen
// by cairo and shown as one texture; every SDL call happens on the thread
// that opened the runner and runs its loop.
#pragma once

#include "base/error.h"
#include "engine/game.h"

#include <memory>

namespace kelmor::engine {

// Starts SDL's video subsystem and makes one hidden window; Run shows it.
// SDL's own interrupt handling is switched off, so SIGINT stays with the
// program (which cancels its context and lets the game end the loop).
Result<std::unique_ptr<Runner>> OpenSdlRunner();

}  // namespace kelmor::engine
