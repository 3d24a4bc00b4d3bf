// Open and save dialogs of the desktop, run as the background operation;
// without a dialog program the in-window browser stands in.
#include "ui/ui.h"

#include "platform/file_dialog.h"
#include "ui/browser.h"
#include "ui/save_path.h"

#include <filesystem>
#include <system_error>

namespace kelmor::ui {

void UI::chooseFile(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept) {
  if (save) chooseSavePath(std::move(suggestion), std::move(filter), std::move(accept));
  else chooseOpenPath(std::move(filter), std::move(accept));
}

void UI::chooseOpenPath(std::string filter, std::function<void(std::string)> accept) {
  nativeDialog(false, "", std::move(filter), std::move(accept));
}

void UI::chooseSavePath(std::string suggestion, std::string filter, std::function<void(std::string)> accept) {
  nativeDialog(true, std::move(suggestion), std::move(filter), std::move(accept));
}

void UI::chooseSaveFile(std::string suggestion, std::string filter, std::string extension,
                        std::function<void(std::string)> accept) {
  chooseSavePath(std::move(suggestion), std::move(filter),
                 [this, extension = std::move(extension), accept = std::move(accept)](std::string chosen) {
                   std::string path = withDefaultExtension(chosen, extension);
                   std::error_code ec;
                   if (path == chosen || !std::filesystem::exists(path, ec)) {
                     if (accept) accept(std::move(path));
                     return;
                   }
                   confirm("Replace existing file?", path, "Replace", [accept, path]() -> Status {
                     if (accept) accept(path);
                     return {};
                   });
                 });
}

void UI::nativeDialog(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept) {
  const std::string title = save ? "Save As" : "Open file…";
  if (!fileDialogs || !fileDialogs->Available()) {
    browse(title, save, false, std::move(suggestion), std::move(filter), std::move(accept));
    return;
  }
  platform::FileDialogRequest request;
  request.save = save;
  request.title = tr(title);
  request.folder = fileFolder.empty() ? library.scanRoot : fileFolder;
  request.suggestion = save ? std::move(suggestion) : std::string();
  request.filter = std::move(filter);
  start([this, dialogs = fileDialogs, request = std::move(request),
         accept = std::move(accept)](const Context& ctx) -> workResult {
    // The dialog belongs to the operation: its Cancel, or the window
    // closing, closes the dialog too.
    Result<std::string> path = dialogs->Choose(ctx, request);
    // A cancel, or the status line's Cancel while the dialog was open: the
    // path is dropped and nothing is said.
    if (ctx.cancelled()) return {};
    if (!path) return {nullptr, path.error()};
    if (path->empty()) return {};
    return {[this, path = *path, accept] {
              fileFolder = chosenFolder(path);
              if (accept) accept(path);
            },
            std::nullopt};
  });
}

}  // namespace kelmor::ui
