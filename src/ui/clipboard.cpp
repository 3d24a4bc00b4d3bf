#include "ui/ui.h"

namespace kelmor::ui {

Status writeClipboard(platform::Clipboard& board, std::string_view text) { return board.Write(text); }

std::string clipboard(platform::Clipboard& board) { return board.Read(); }

}  // namespace kelmor::ui
