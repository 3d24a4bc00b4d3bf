/*
 * Adds a default extension to a chosen save path when the file name lacks one.
 */
#include "ui/save_path.h"

namespace kelmor::ui {

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string out(path);
  // Only the last element is searched for a dot, so "C:\data.old\run" still gets the extension
  // while "run.v2" keeps its name.
  if (last.find('.') == std::string_view::npos) out += extension;
  return out;
}

}  // namespace kelmor::ui
