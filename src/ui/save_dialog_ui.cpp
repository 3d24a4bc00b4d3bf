// Open and save dialogs of the desktop, run as the background operation;
// without a dialog program the in-window browser stands in.
#include "ui/ui.h"

#include "platform/file_dialog.h"
#include "ui/browser.h"
#include "ui/modal.h"
#include "ui/save_path.h"

#include <filesystem>
#include <system_error>

namespace kelmor::ui {
namespace {

// The save chooser, then the default extension. A file that the extension
// made the choice name was never shown by the chooser, so replacing it is
// asked first, over whatever prompt was open, which the question returns
// to. With newOnly an existing file is refused instead, and the chooser
// opens again for another name, as the browser keeps asking in its place.
void chooseFileToWrite(UI& ui, bool newOnly, std::string suggestion, std::string filter, std::string extension,
                       std::function<void(std::string)> accept) {
  ui.nativeDialog(true, newOnly, suggestion, filter,
                  [&ui, newOnly, suggestion, filter, extension, accept](std::string chosen) {
                    std::string path = withDefaultExtension(chosen, extension);
                    if (newOnly && nameTaken(path)) {
                      ui.err(Error(std::string(kSaveAsDoesNotReplace)));
                      chooseFileToWrite(ui, true, suggestion, filter, extension, accept);
                      return;
                    }
                    std::error_code ec;
                    if (newOnly || path == chosen || !std::filesystem::exists(path, ec)) {
                      if (accept) accept(std::move(path));
                      return;
                    }
                    const std::shared_ptr<ui::prompt> back = ui.prompt;
                    ui.confirm("Replace existing file?", path, "Replace", [&ui, back, accept, path]() -> Status {
                      ui.prompt = back;
                      if (accept) accept(path);
                      return {};
                    });
                    ui.prompt->parent = back;
                  });
}

}  // namespace

void UI::chooseFile(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept) {
  if (save) chooseSavePath(std::move(suggestion), std::move(filter), std::move(accept));
  else chooseOpenPath(std::move(filter), std::move(accept));
}

void UI::chooseOpenPath(std::string filter, std::function<void(std::string)> accept) {
  nativeDialog(false, false, "", std::move(filter), std::move(accept));
}

void UI::chooseSavePath(std::string suggestion, std::string filter, std::function<void(std::string)> accept) {
  nativeDialog(true, false, std::move(suggestion), std::move(filter), std::move(accept));
}

void UI::chooseSaveFile(std::string suggestion, std::string filter, std::string extension,
                        std::function<void(std::string)> accept) {
  chooseFileToWrite(*this, false, std::move(suggestion), std::move(filter), std::move(extension), std::move(accept));
}

void UI::chooseNewFile(std::string suggestion, std::string filter, std::string extension,
                       std::function<void(std::string)> accept) {
  chooseFileToWrite(*this, true, std::move(suggestion), std::move(filter), std::move(extension), std::move(accept));
}

void UI::nativeDialog(bool save, bool newOnly, std::string suggestion, std::string filter,
                      std::function<void(std::string)> accept) {
  const std::string title = save ? "Save As" : "Open file…";
  if (!fileDialogs || !fileDialogs->Available()) {
    // The dialog program's chooser is the background operation and is
    // refused while another runs; so is the browser in its place, or the
    // path chosen in it would only be refused by the step it leads to.
    if (refusedWhileBusy()) return;
    browse(title, save, false, std::move(suggestion), std::move(filter), std::move(accept));
    prompt->browser()->newOnly = newOnly;
    return;
  }
  platform::FileDialogRequest request;
  request.save = save;
  request.title = tr(title);
  request.folder = fileFolder.empty() ? library.scanRoot : fileFolder;
  request.suggestion = save ? std::move(suggestion) : std::string();
  request.filter = std::move(filter);
  request.newOnly = save && newOnly;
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
