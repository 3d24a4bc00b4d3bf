// The graphical workshop as the program's entry starts it. The window, the
// interface and everything they load (SDL, the desktop's libraries) live in
// a shared module beside the program, opened only when the window opens, so
// that the command line loads none of it.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmor::ui {

inline constexpr std::string_view kWindowModule = "kelmor-window.so";  // its file name, beside the program
inline constexpr const char* kWindowEntry = "kelmor_window_run";         // its one entry point
// Raised whenever the entry's arguments change, so that a module of another
// build is refused instead of called.
inline constexpr int kWindowInterface = 1;

// The entry: runs the workshop until the window closes or *ctx is
// cancelled. Returns 0, or 1 with the error's text in message (cut to size,
// NUL-terminated). `interface` must be kWindowInterface and `contextSize`
// sizeof(Context), or it refuses to run.
using WindowEntryFunc = int (*)(int interface, std::size_t contextSize, const Context* ctx, char* message,
                                std::size_t size);

// Opens the module found beside `program` (the running program's own file
// when empty) and runs the workshop in it. The module stays loaded until
// the process ends.
Status RunWindow(const Context& ctx, const std::string& program = "");

}  // namespace kelmor::ui
