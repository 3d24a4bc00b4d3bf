#include "workspace/home.h"

#include "base/path.h"

#include <cstdlib>

namespace kelmor::workspace {

std::string Home() {
  // A relative configuration folder would move with the working folder, so
  // it is taken as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && isAbsPath(xdg)) {
    return joinPath(xdg, "kelmor");
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && isAbsPath(home)) {
    return joinPath(joinPath(home, ".config"), "kelmor");
  }
  return {};
}

}  // namespace kelmor::workspace
