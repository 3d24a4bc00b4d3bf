// One data file written where the user says: the save dialog, then the
// atomic publisher as the background operation, so a failed write leaves
// an existing file as it was. Chart pictures and the data exports use it.
#include "ui/reports/formats.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include "base/publish.h"

namespace kelmor::ui {

void UI::saveData(std::string name, std::string extension, WriteFunc writer) {
  // A name typed without an extension gets this one; the file it then
  // names was never shown by the dialog, so replacing it is asked first.
  chooseSaveFile(name + "." + extension, extensionFilter(extension), "." + extension,
                 [this, writer = std::move(writer)](std::string path) {
                   start([this, path, writer](const Context&) -> workResult {
                     if (Status s = Publish(path, true, writer); !s) return {nullptr, s.error()};
                     return {[this, path] { message(fillFormat(tr("Exported to %s"), {path})); }, std::nullopt};
                   });
                 });
}

}  // namespace kelmor::ui
