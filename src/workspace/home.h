// The per-user data folder: project.json, window.json, the result cache and
// the benchmark history live under it.
#pragma once

#include <string>

namespace kelmor::workspace {

inline constexpr unsigned FolderMode = 0700;  // the data folder and the folders under it are the user's alone

// $XDG_CONFIG_HOME/kelmor when that variable holds an absolute path, else
// $HOME/.config/kelmor; empty when neither is usable. Neither creates nor
// checks the folder.
std::string Home();

}  // namespace kelmor::workspace
