// The path a save goes to once the dialog has answered: the dialog asks
// before replacing the file it returned, but a default extension added after
// it names another file that nobody was asked about.
#pragma once

#include <string>
#include <string_view>

namespace kelmor::ui {

// The path with `extension` (".json") appended when its last element (after
// the last "/" or "\") holds no "."; a dot in a folder's name does not count.
std::string withDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace kelmor::ui
