/*
 * Saves and restores the main window's normal rectangle and maximized flag as JSON. prepare reads
 * the file and must run before update, which is called every tick. On the first tick where the
 * placement can be read, update applies the saved state and then ignores changes for a settle
 * period. After that it records each change and writes the file once the placement has been still
 * for a while, or when the window closes.
 */
#include "ui/window_state.h"

#include "base/dir.h"
#include "base/json_fields.h"
#include "base/path.h"
#include "base/publish.h"
#include "engine/game.h"

namespace kelmor::ui {

namespace {

// The reader and writer share one table, so a key changed here changes both what is written and
// what is read back.
constexpr auto rectFields = jsonFields(jsonField("Left", &windowRect::Left), jsonField("Top", &windowRect::Top),
                                       jsonField("Right", &windowRect::Right), jsonField("Bottom", &windowRect::Bottom));
constexpr auto stateFields =
    jsonFields(jsonField("normal", &windowState::Normal), jsonField("maximized", &windowState::Maximized));

}  // namespace

void writeJson(JsonWriter& w, const windowRect& r) { writeJsonFields(w, r, rectFields); }
Status readJsonRecord(const JsonIn& in, windowRect& r) { return readJsonFields(in, r, rectFields); }
void writeJson(JsonWriter& w, const windowState& s) { writeJsonFields(w, s, stateFields); }
Status readJsonRecord(const JsonIn& in, windowState& s) { return readJsonFields(in, s, stateFields); }

bool restorable(const windowRect& r, const platform::WindowPlacement& placement) {
  // The width and height are computed in 64 bits, so extreme values cannot overflow. Example: Left
  // −2147483648 and Right 2147483647 give 4294967295, which is above kRestoreMax and so refused.
  const std::int64_t w = std::int64_t{r.Right} - r.Left, h = std::int64_t{r.Bottom} - r.Top;
  return w >= kRestoreMinW && w <= kRestoreMax && h >= kRestoreMinH && h <= kRestoreMax &&
         placement.OnMonitor(platform::DesktopRect{r.Left, r.Top, r.Right, r.Bottom});
}

Result<windowState> readWindowState(const std::string& path) {
  windowState read;
  // On error the partly filled record is dropped and only the error is returned.
  TRY(readJsonFileLenient(path, read, kMaxFileSize, FileSource::Regular));
  return read;
}

void windowSession::prepare(const std::string& file, engine::Host& host) {
  path = file;
  // A file that cannot be read is ignored as a whole rather than half
  // applied; a missing one simply leaves the defaults.
  saved = readWindowState(path).value_or(windowState{});
  state = saved;
  // The host leaves closing to the program, so update can still save before the caller shuts the
  // window.
  host.setClosingHandled(true);
}

bool windowSession::update(engine::Host& host, Clock::time_point now) {
  // Without a path nothing is restored or saved, and closing is not reported either.
  if (path.empty()) return false;
  platform::WindowPlacement& placement = host.placement();
  // The restore happens once; that tick returns false without observing the placement.
  if (!found && placement.Ready()) {
    found = true;
    if (restorable(saved.Normal, placement)) {
      const platform::Placement p{{saved.Normal.Left, saved.Normal.Top, saved.Normal.Right, saved.Normal.Bottom},
                                  saved.Maximized ? platform::ShowState::Maximized : platform::ShowState::Normal};
      (void)placement.Set(p);  // a refused placement leaves the window where the system put it
      settleUntil = now + kRestoreSettle;
    } else if (saved.Maximized) {
      host.maximize();
    }
    return false;
  }
  if (settleUntil) {
    // While settling, nothing is observed or saved, but a close is still reported.
    if (now < *settleUntil) return host.closing();
    settleUntil.reset();
  }
  if (found) {
    // Minimized states and empty rectangles are skipped, so a minimized window keeps its last
    // unminimized placement.
    if (auto p = placement.Get(); p && p->show != platform::ShowState::Minimized && !p->normal.empty()) {
      const windowState seen{{p->normal.left, p->normal.top, p->normal.right, p->normal.bottom},
                             p->show == platform::ShowState::Maximized};
      if (seen != state) {
        state = seen;
        // Each new placement restarts the timer, so the save waits for a full still period.
        changed = now;
      }
    }
  }
  const bool closing = host.closing();
  // Example: the last change at time t is saved on the first tick after t + 1 s, or at once if the
  // window closes first.
  if (state != saved && (closing || (changed && now - *changed > kPlacementSaveDelay))) save();
  return closing;
}

void windowSession::save() {
  // The timer is cleared before the write, so a failed write is not retried every tick. saved
  // stays unchanged, so the next change or a close tries again.
  changed.reset();
  if (!makeFolders(pathDir(path), 0700)) return;
  auto text = encodeJsonLine(state, JsonStyle::Indented);
  if (!text || !PublishBytes(path, /*replace=*/true, *text, NewFile::Private)) return;
  // saved advances only after a successful publish.
  saved = state;
}

}  // namespace kelmor::ui
