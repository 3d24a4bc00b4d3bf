// The in-window file browser: a prompt that lists one folder at a time, in
// folder, open and save modes. Its rules are in browser.cpp; here it is
// drawn and takes the tick's input.
#include "ui/ui.h"

#include "base/path.h"
#include "ui/browser.h"
#include "ui/modal.h"
#include "ui/theme.h"

#include <filesystem>

namespace kelmor::ui {


// Resolves a relative path against the current directory and cleans it, then lists it. On any
// failure it returns before `dir`, `entries`, the path box, scroll or error line change. On
// success it replaces all of them.
Status fileBrowser::enter(ui::prompt& p, const std::string& folderPath) {
  std::error_code ec;
  std::string abs = folderPath;
  if (!isAbsPath(abs)) {
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return tl::unexpected(Error("getwd: " + ec.message()));
    abs = joinPath(cwd.string(), abs);
  }
  abs = cleanPath(abs);
  // TRY returns the listing error from here, which is why `dir` and `entries` are only assigned
  // after it.
  std::vector<browserEntry> listed = TRY(listBrowserFolder(abs, folder, patterns));
  dir = abs;
  entries = std::move(listed);
  // In save mode with a suggestion, "/home/u" and "a.json" give "/home/u/a.json" in the path box;
  // otherwise the box shows the folder itself.
  setPath(save && !suggestion.empty() ? joinPath(dir, suggestion) : dir);
  p.scroll = 0;
  p.err.clear();
  return {};
}

// Builds the browser and its prompt and makes that prompt current. It then lists the first start
// folder that works: the last chosen folder, the library's scan root, the current directory, then
// that directory's parent.
void UI::browse(std::string title, bool save, bool folder, std::string suggestion, std::string filter,
                std::function<void(std::string)> accept) {
  auto b = std::make_shared<fileBrowser>();
  b->save = save;
  b->folder = folder;
  b->suggestion = std::move(suggestion);
  b->patterns = filterPatterns(filter);
  b->accept = std::move(accept);
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->mode = b;
  // The prompt it was opened from, if any, is where the user's work is:
  // the browser returns there, as it would after the dialog program.
  p->parent = prompt;
  prompt = p;

  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  for (const std::string& start : {fileFolder, library.scanRoot, cwd, cwd.empty() ? std::string() : parentFolder(cwd)})
    if (!start.empty() && b->enter(*p, start)) return;
  // Reached only when no start folder could be listed: `dir` stays empty, which also makes Parent
  // folder do nothing.
  b->setPath(b->suggestion);
}

// Feeds the path box's text and the browser's modes to the rule function and carries out the step
// it returns. `pick` is true only from the action button in folder or allowFolder mode.
void UI::browserSubmit(const std::shared_ptr<ui::prompt>& p, bool pick) {
  fileBrowser& b = *p->browser();
  const browserStep step =
      ui::browserSubmit(b.submitted(), b.dir, b.suggestion,
                        browserMode{b.save, b.folder, b.allowFolder, b.newOnly}, pick);
  switch (step.kind) {
    case browserStep::Fail: p->err = tr(step.text); return;
    case browserStep::Enter:
      // Fail texts go through tr, but a listing error is shown as the system gave it.
      if (Status s = b.enter(*p, step.path); !s) p->err = s.error().message();
      return;
    case browserStep::Choose: browserChoose(p, step.path); return;
    case browserStep::Replace: {
      // Back shows the browser as it is now, not with an earlier complaint.
      p->err.clear();
      // Both the Replace action and Back hold this copy, so the browser prompt outlives the
      // question and either can return to it.
      const std::shared_ptr<ui::prompt> browserPrompt = p;
      confirm("Replace existing file?", step.path, "Replace", [this, browserPrompt, path = step.path]() -> Status {
        browserChoose(browserPrompt, path);
        return {};
      });
      // Cancelling the question gives up the browser too.
      prompt->parent = p->parent;
      prompt->aux = "Back";
      prompt->auxAction = [this, browserPrompt] { prompt = browserPrompt; };
      return;
    }
  }
}

// Remembers the folder for the next browse, whose first start folder is `fileFolder`, then leaves
// the browser and hands the path to its callback.
void UI::browserChoose(const std::shared_ptr<ui::prompt>& p, const std::string& path) {
  fileFolder = chosenFolder(path);
  // Copied before `prompt` is reassigned, so the callback no longer depends on the browser being
  // kept alive.
  const std::function<void(std::string)> accept = p->browser()->accept;
  // Also when chosen through the question about replacing a file.
  prompt = p->parent;
  if (accept) accept(path);
}

void UI::updateBrowser(const std::shared_ptr<ui::prompt>& p) {
  fileBrowser& b = *p->browser();
  const engine::Input& in = input();
  if (b.path) updateEdit(*b.path);
  // One wheel notch up (y = 1) moves the list 3 rows back; the range is clamped when drawn.
  if (const double wheel = in.wheel().y; wheel != 0) p->scroll -= static_cast<std::int64_t>(3 * wheel);
  if (in.keyPressed(engine::Key::Enter) || in.keyPressed(engine::Key::KeypadEnter)) browserSubmit(p, false);
}

void UI::drawBrowser(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, int x, int width) {
  fileBrowser& b = *p->browser();
  screen.fillRect(x, 62, width, h - 124, themeBorder);
  screen.fillRect(x + 1, 63, width - 2, h - 126, themeHeader);
  label(screen, p->title, x + 16, 75, width - 32, themeText, large);
  // A browser that never set a path box gets an empty one here, so the box always exists when
  // drawn.
  if (!b.path) b.path = newEdit("");
  box(screen, b.path, x + 16, 114, width - 145, true, "Path…", [] {});
  buttonHint(screen, "Go", "", x + width - 122, 114, 105, false, [this, p] { browserSubmit(p, false); });
  buttonHint(screen, "Parent folder", "", x + 16, 152, 118, false, [p] {
    fileBrowser& fb = *p->browser();
    if (fb.dir.empty()) return;
    if (Status s = fb.enter(*p, parentFolder(fb.dir)); !s) p->err = s.error().message();
  });
  // No drive letters here: the folder line always has the wide form.
  labelRaw(screen, b.dir, x + 146, 158, width - 163, themeMuted, small);

  const std::int64_t total = static_cast<std::int64_t>(b.entries.size());
  // Rows are 29 pixels apart from y = 190. With h = 800, (800 − 334) / 29 gives 16 rows.
  const std::int64_t visible = (h - 334) / 29;
  // With 40 entries and 16 rows, scroll is held to 0–24. When no row fits, scroll is left as it
  // is.
  if (visible > 0) p->scroll = std::clamp<std::int64_t>(p->scroll, 0, std::max<std::int64_t>(0, total - visible));
  drawListScrollbar(screen, x + 16, 190, width - 32, int(std::max<std::int64_t>(visible, 0) * 29), 12, total, visible,
                    &p->scroll);
  for (std::int64_t k = 0; k < visible && p->scroll + k < total; ++k) {
    const browserEntry& e = b.entries[static_cast<std::size_t>(p->scroll + k)];
    const int y = 190 + 29 * int(k);
    screen.fillRect(x + 16, y, width - 32, 27, themePanel);
    label(screen, e.folder ? "Folder" : "File", x + 24, y + 5, 65, themeAccent, small);
    labelRaw(screen, e.name, x + 94, y + 3, width - 119, themeText, face);
    // The entry is captured by value, so a click still works after the listing is replaced.
    hits.push_back(hit{engine::Rect{x + 16, y, x + width - 16, y + 27}, [this, p, e] { browserRow(p, e); }});
  }
  // An error takes the place of the empty-list note.
  if (!p->err.empty()) labelRaw(screen, p->err, x + 16, h - 136, width - 32, themeError, small);
  else if (b.entries.empty()) label(screen, "No matching entries.", x + 16, 195, width - 32, themeMuted, small);

  // Paging appears only when the list is longer than one page.
  if (total > visible && visible > 0) {
    buttonHint(screen, "Prev", "", x + 16, h - 104, 63, false, [p, visible] { p->scroll -= visible; });
    buttonHint(screen, "Next", "", x + 85, h - 104, 63, false, [p, visible] { p->scroll += visible; });
    labelRaw(screen, browserRange(p->scroll, visible, total), x + 157, h - 97, 150, themeMuted, small);
  }
  buttonHint(screen, "Cancel", "", x + width - 231, h - 104, 98, false, [this, p] { prompt = p->parent; });
  const char* action = b.save ? "Save" : b.folder ? "Select folder" : b.allowFolder ? "Use track" : "Open";
  // Save wins over folder, and folder over allowFolder, matching the order of the label above.
  buttonHint(screen, action, "", x + width - 126, h - 104, 110, true,
             [this, p] { browserSubmit(p, p->browser()->folder || p->browser()->allowFolder); });
}

// A folder row is entered. A file row fills the path box; in open mode it is submitted at once,
// while save mode leaves the name to be edited.
void UI::browserRow(const std::shared_ptr<ui::prompt>& p, const browserEntry& e) {
  fileBrowser& b = *p->browser();
  const std::string full = joinPath(b.dir, e.name);
  if (e.folder) {
    if (Status s = b.enter(*p, full); !s) p->err = s.error().message();
    return;
  }
  b.setPath(full);
  if (!b.save) browserSubmit(p, false);
}

}  // namespace kelmor::ui
