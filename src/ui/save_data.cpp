// One data file written where the user says: the save dialog, then the
// atomic publisher as the background operation, so a failed write leaves
// an existing file as it was. Chart pictures and the data exports use it.
#include "ui/ui.h"

#include "base/publish.h"

namespace kelmor::ui {

void UI::saveData(std::string name, std::string extension, WriteFunc writer) {
  std::string upper;
  for (char c : extension) upper += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  chooseFile(true, name + "." + extension, upper + "|*." + extension + "|All files|*.*",
             [this, extension, writer = std::move(writer)](std::string path) {
               // A name typed without an extension gets this one.
               const std::size_t slash = path.find_last_of('/');
               const std::size_t dot = path.find_last_of('.');
               if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += "." + extension;
               start([this, path, writer](const Context&) -> workResult {
                 if (Status s = Publish(path, true, writer); !s) return {nullptr, s.error()};
                 return {[this, path] { message(tr("Exported to ") + path); }, std::nullopt};
               });
             });
}

}  // namespace kelmor::ui
