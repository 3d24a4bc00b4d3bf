// The in-window file browser's rules, apart from its drawing: the patterns
// of a filter text and how names match them, the listing of one folder, and
// what submitting a typed path does in each mode. Linux has no drive
// letters, so there is no drive list and the parent of "/" is "/".
#pragma once

#include "base/error.h"
#include "ui/edit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The first pattern list of a filter text ("JSON document|*.json|All
// files|*.*" gives "*.json"); empty when the text has one item or none.
std::vector<std::string> filterPatterns(std::string_view filter);

// Whether the whole name matches the pattern: "*" any run without a path
// separator ("/" or "\"), "?" one such character, "[...]" a class with
// ranges and "^" for negation; no escapes. A malformed pattern matches nothing.
bool patternMatch(std::string_view pattern, std::string_view name);
// With no patterns every name; "*.*" every name; else any pattern matching
// the lower-cased name in lower case.
bool namesMatch(const std::vector<std::string>& patterns, std::string_view name);

struct browserEntry {
  std::string name;
  bool folder = false;
  friend bool operator==(const browserEntry&, const browserEntry&) = default;
};

// A folder's entries as the browser lists them: folders, then the files
// that match (none in folder mode), each group by lower-cased name.
Result<std::vector<browserEntry>> listBrowserFolder(const std::string& dir, bool folderMode,
                                                    const std::vector<std::string>& patterns);

// The folder above; "/" stays "/".
std::string parentFolder(std::string_view dir);

// "%d–%d / %d" of a page of a list.
std::string browserRange(std::int64_t scroll, std::int64_t visible, std::int64_t total);

// What a Save As that would replace a file says, in the browser's error
// line or, after the dialog program, in the status line.
inline constexpr std::string_view kSaveAsDoesNotReplace = "Choose a new filename; Save As does not replace files.";

struct browserMode {
  bool save = false;         // save a file
  bool folder = false;       // choose a folder
  bool allowFolder = false;  // open mode: a folder may be the result too
  bool newOnly = false;      // save mode: never replace a file
};

// What a submit of the path box leads to.
struct browserStep {
  enum Kind {
    Fail,     // `text` goes to the error line (English; translated when drawn)
    Enter,    // list the folder `path`
    Choose,   // the result is `path`
    Replace,  // ask "Replace existing file?" for `path` first
  } kind = Fail;
  std::string text;  // Fail: the message
  std::string path;  // the cleaned absolute path
};

browserStep browserSubmit(std::string_view typed, std::string_view dir, std::string_view suggestion,
                          const browserMode& mode, bool pick);

struct prompt;

// One open browser, held by its prompt.
struct fileBrowser {
  std::string dir;                          // the listed folder, absolute; empty until one is listed
  std::string suggestion;                   // save mode: the name offered
  std::vector<std::string> patterns;        // from the filter text; empty: every file
  bool save = false;                        // save mode
  bool folder = false;                      // folder mode: only folders listed and chosen
  bool allowFolder = false;                 // open mode: a folder may be the result ("Use track")
  bool newOnly = false;                     // save mode: never replace a file
  std::vector<browserEntry> entries;        // the listing in display order
  std::shared_ptr<editBox> path;            // the path box; fresh whenever a folder is listed
  std::string pathBytes;                    // what the browser last put in the path box, as the disk names it
  std::function<void(std::string)> accept;  // called once with the chosen path

  // Lists a folder; on error the listing stays as it was.
  Status enter(prompt& p, const std::string& folderPath);
  // A fresh path box holding a path the browser found on disk.
  void setPath(std::string bytes);
  // The path box's text to submit. The box holds code points, so a name
  // that is not UTF-8 cannot pass through it: while it shows what the
  // browser put there, the bytes it was given are taken; typed text as typed.
  std::string submitted() const;
  bool matches(std::string_view name) const { return namesMatch(patterns, name); }
};

// Whether anything is at the path, a dangling link too: a name Save As
// cannot create a file at, though there may be no file to replace.
bool nameTaken(const std::string& path);

// The folder `fileFolder` becomes once a path is chosen: the path itself
// for a folder, else its folder part.
std::string chosenFolder(const std::string& path);

}  // namespace kelmor::ui
