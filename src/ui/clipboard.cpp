// Plain text through the desktop's clipboard port: Control+C of edit boxes,
// choice fields and editor rows, Control+V of edit boxes.
#include "ui/ui.h"

#include "platform/clipboard.h"

namespace kelmor::ui {

Status writeClipboard(platform::Clipboard& board, std::string_view text) { return board.Write(text); }

std::string clipboard(platform::Clipboard& board) { return board.Read(); }

Status UI::writeClipboardText(std::string_view text) { return writeClipboard(host->clipboard(), text); }

}  // namespace kelmor::ui
