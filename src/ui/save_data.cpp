// One data file written where the user says: the save dialog, then the
// atomic publisher as the background operation, so a failed write leaves
// an existing file as it was. Chart pictures and the data exports use it.
#include "ui/ui.h"

#include "base/publish.h"

namespace kelmor::ui {

void UI::saveData(std::string name, std::string extension, WriteFunc writer) {
  std::string upper;
  for (char c : extension) upper += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  // A name typed without an extension gets this one; a file of that name
  // that the dialog never showed is replaced only when the user says so.
  chooseSaveFile(name + "." + extension, upper + "|*." + extension + "|All files|*.*", "." + extension,
                 [this, writer = std::move(writer)](std::string path) {
                   start([this, path, writer](const Context&) -> workResult {
                     if (Status s = Publish(path, true, writer); !s) return {nullptr, s.error()};
                     return {[this, path] { message(tr("Exported to ") + path); }, std::nullopt};
                   });
                 });
}

}  // namespace kelmor::ui
