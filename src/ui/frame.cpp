// The frame loop: what Update looks at each tick, in which order, and the
// frame Draw puts around the pages (sidebar with the tabs, header, status
// line). Draw registers click areas that are valid for exactly the next
// Update; an open prompt removes those registered before it, so it is modal.
#include "ui/ui.h"

#include "ui/locales.h"
#include "ui/theme.h"

namespace kelmor::ui {

namespace {

engine::Color ec(Color c) { return {c.r, c.g, c.b, c.a}; }

void fill(engine::Canvas& s, int x, int y, int w, int h, Color c) { s.fillRect(x, y, w, h, ec(c)); }

}  // namespace

void UI::addHit(engine::Rect r, std::function<void()> action) { hits.push_back({r, std::move(action)}); }

void UI::gotoTab(int i) {
  tab = i;
  scroll = 0;
  tabPage(i).enter(*this);
}

Status UI::Update() {
  // 1–2: the window being closed or the program cancelled end the loop.
  if (host && window.update(*host, now())) return fail(engine::Termination());
  if (ctx.cancelled()) return fail(engine::Termination());

  // 3: polls of the tasks beside the background operation.
  for (page* p : pages()) p->poll(*this);
  pollDonate();

  // 4–5: the background operation's result, then batches that run beside it.
  collectWork();
  for (page* p : pages()) p->collect(*this);

  // 6–8: zoom first; then undo keys; while a slot file operation runs,
  // nothing else reacts to input until its result arrives.
  if (updateUIScale()) return {};
  const engine::Point at = cursor();
  if (undoKeys()) return {};
  if (slotBusy) return {};
  if (updateListScrollbar(at)) return {};
  if (updateColumns()) return {};
  for (page* p : pages())
    if (p->update(*this, at)) return {};

  // 9–10: the chart, then the click areas topmost first, on the press only.
  const engine::Input& in = input();
  bool chartTook = false;
  for (page* p : pages()) chartTook = p->mouse(*this, at) || chartTook;
  if (!chartTook && in.buttonDuration(engine::MouseButton::Left) == 1) {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      if (!it->r.contains(at)) continue;
      // The action may register or clear areas; keep it alive while it runs.
      std::function<void()> action = it->action;
      if (action) action();
      break;
    }
  }

  // 11: the open prompt takes the keys; otherwise copy, wheel and pages.
  if (prompt) {
    updatePrompt();
    return {};
  }
  tabPage(tab).keys(*this, at);
  if (in.wheel().y != 0 && !chartTook && at.x > 185 && at.y > 135) scrollListAt(at, 0, in.wheel().y);
  std::int64_t step = in.keyPressed(engine::Key::PageUp) ? -1 : in.keyPressed(engine::Key::PageDown) ? 1 : 0;
  if (step != 0 && !scrollListAt(at, step, 0)) {
    for (listScrollbar& bar : listScrollbars) {
      if (bar.owner != nullptr || bar.row != &scroll) continue;
      bar.shift(step * bar.visible);
      break;
    }
  }
  return {};
}

void UI::Draw(engine::Canvas& screen) {
  // 1: the last frame's registrations go.
  columnGrips.clear();
  listScrollbars.clear();
  for (page* p : pages()) p->clear(*this);
  hits.clear();
  tip.clear();
  cutButtons.clear();

  // 2–3: the frame.
  screen.clear(ec(themeBackground));
  fill(screen, 0, 0, kSidebarW, h, themeSidebar);
  fill(screen, 0, 0, w, kHeaderH, themeHeader);
  fill(screen, kSidebarW, kHeaderH, 1, h - kHeaderH, themeBorder);
  fill(screen, 0, h - kStatusH, w, kStatusH, themePanel);
  labelRaw(screen, "kelmor", 19, 12, 158, ec(themeAccent), large);
  labelRaw(screen, headerSubtitle(), 187, 23, 300, ec(themeMuted), small);

  // 4: header buttons; undo and redo wait for a running operation.
  buttonHint(screen, "Open file…", "", w - 246, 17, 105, false, [this] { library.openFile(*this); });
  const bool idle = !stop;
  historyButton(screen, w - 378, 17, true, idle && !actions.empty() ? std::function<void()>([this] { historyAction(true); }) : nullptr);
  historyButton(screen, w - 338, 17, false, idle && !undone.empty() ? std::function<void()>([this] { historyAction(false); }) : nullptr);
  buttonHint(screen, "Scan folder…", "", w - 132, 17, 114, true, [this] { library.chooseFolder(*this); });

  // 5: the tab strip.
  for (int i = 0; i < int(kTabs.size()); ++i) {
    const int y = 85 + 43 * i;
    if (tab == i) {
      fill(screen, 0, y, 184, 36, themePanel);
      fill(screen, 0, y, 3, 36, themeAccent);
    }
    label(screen, kTabs[std::size_t(i)], 16, 93 + 43 * i, 163, ec(tab == i ? themeText : themeMuted), face);
    addHit({0, y, 184, y + 36}, [this, i] { gotoTab(i); });
  }

  // 6–8: donation button, page title, the page.
  drawDonation(screen);
  if (tab != tabEditor) label(screen, kTabs[std::size_t(tab)], kPageX, 80, w - 224, ec(themeText), large);
  const int pageY = tab == tabEditor ? 80 : kPageY;
  tabPage(tab).draw(*this, screen, kPageX, pageY, w - 224);

  // 9–10: the status line, its details on error, and Cancel.
  label(screen, status, 17, h - 23, w - 115, ec(failed ? themeError : themeMuted), small);
  if (failed) {
    addHit({12, h - kStatusH, w - 103, h}, [this] { info("Error", status); });
  }
  if (stop) buttonHint(screen, "Cancel", "", w - 86, h - kStatusH, 74, false, stop);

  // 11–13: the prompt over everything, modal; tooltip; resize cursor.
  if (prompt) {
    tip.clear();
    hits.clear();
    listScrollbars.clear();
    drawPrompt(screen);
  }
  drawTooltip(screen);
  updateColumnCursor();
}

}  // namespace kelmor::ui
