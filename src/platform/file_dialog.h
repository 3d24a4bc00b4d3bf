// The desktop's open and save dialogs, run by zenity with an argument
// vector. A dialog blocks its caller until the user answers, so it runs on
// a task of its own.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <string>
#include <vector>

namespace kelmor::platform {

struct FileDialogRequest {
  bool save = false;        // save dialog (asks before replacing, unless newOnly), else open (file must exist)
  std::string title;
  std::string folder;       // start folder; empty leaves it to the dialog
  std::string suggestion;   // save: the name offered; its extension is the default extension
  std::string filter;       // "Description|*.a;*.b|All files|*.*"; the first pair is selected
  bool newOnly = false;     // save: never replaces a file, so asks nothing; the caller refuses one that exists
};

// The extension of a suggested name without its dot, as the save dialog
// adds it to a typed name that has none ("fit.json" gives "json").
std::string DefaultExtension(const std::string& suggestion);

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // False when no dialog program can be run; callers then use their own
  // in-window browser.
  virtual bool Available() const = 0;
  // The chosen path; an empty path means the user cancelled. Cancelling
  // the context closes the dialog and returns the context's error.
  virtual Result<std::string> Choose(const Context& ctx, const FileDialogRequest& request) = 0;
};

// The arguments after the program name for `zenity --file-selection`. Its
// filters match letters of either case, as file names are matched
// everywhere else in the program ("*.viv" shows CAR.VIV too).
std::vector<std::string> ZenityArguments(const FileDialogRequest& request);

class ZenityFileDialogs : public FileDialogs {
 public:
  bool Available() const override;
  // Exit 0 gives the path, 1 a cancel, anything else "zenity: exit status
  // N" with the last line zenity wrote on its standard error, which never
  // reaches the user's terminal. A save without an extension gets the
  // default one; if that names an existing file, zenity asks before it is
  // chosen, unless the request is newOnly.
  Result<std::string> Choose(const Context& ctx, const FileDialogRequest& request) override;
  std::string program = "zenity";  // looked up in PATH
};

// In memory, for tests: answers from a list, records the requests.
class FakeFileDialogs : public FileDialogs {
 public:
  bool Available() const override { return available; }
  Result<std::string> Choose(const Context& ctx, const FileDialogRequest& request) override;

  bool available = true;
  std::vector<Result<std::string>> answers;  // taken front first; none left: cancelled
  std::vector<FileDialogRequest> requests;
};

}  // namespace kelmor::platform
