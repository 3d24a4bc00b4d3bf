/*
 * Finds the window module beside the program file, loads it by full path with dlopen, and calls
 * its entry with the interface number, the Context size and a message buffer. A nonzero return
 * becomes an error carrying the buffer's text. The handle is never closed.
 */
#include "ui/run.h"

#include "base/path.h"
#include "platform/folders.h"

#include <dlfcn.h>

#include <array>

namespace kelmor::ui {

Status RunWindow(const Context& ctx, const std::string& program) {
  std::string self = program;
  if (self.empty()) self = TRY(platform::LinuxFolders().Program());
  // By its full path only: the library search path never chooses the code
  // that runs here.
  const std::string path = joinPath(pathDir(self), std::string(kWindowModule));
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    return fail("cannot load the window module: {}", why ? why : path);
  }
  auto entry = reinterpret_cast<WindowEntryFunc>(dlsym(module, kWindowEntry));
  if (!entry) return fail("cannot load the window module: {}: no entry {}", path, kWindowEntry);
  // The buffer starts zeroed, so a module that writes no message yields empty error text.
  std::array<char, 4096> message{};
  if (entry(kWindowInterface, sizeof(Context), &ctx, message.data(), message.size()) != 0) {
    return fail(Error(message.data()));
  }
  return {};
}

}  // namespace kelmor::ui
