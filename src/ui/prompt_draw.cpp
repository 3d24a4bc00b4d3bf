// The open prompt on screen: a centred panel over the darkened window with
// title, detail lines, search box, bulk buttons, a scrolled list of at most
// ten rows and a row of buttons. Drawing it first drops every click area
// and list scrollbar the page registered, which makes it modal.
#include "ui/ui.h"

#include "base/number.h"
#include "ui/curve/editor.h"
#include "ui/locales.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

#include <algorithm>

namespace kelmor::ui {

namespace {

constexpr int kRowPitch = 35;    // prompt rows lie this far apart
constexpr int kMaxRows = 10;     // most rows a prompt shows
// Translucent black laid over the whole window behind the panel.
constexpr engine::Color kShade{0, 0, 0, 170};

// Always returns at least one line. An empty text gives one empty line, and "a\nb\n" gives three
// lines, the last one empty.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// The chosen index of a choice field, or the first when its text is none.
std::size_t chosenIndex(const std::string& text, std::size_t count) {
  // Unparsable or out-of-range text falls back to 0; callers pass only non-empty choice lists, so
  // the result always indexes a real option.
  auto v = parseInt<std::int64_t>(text);
  return v && *v >= 0 && static_cast<std::size_t>(*v) < count ? static_cast<std::size_t>(*v) : 0;
}

}  // namespace

// Clearing hits and list scrollbars first leaves only the prompt's own click areas for this frame.
// The curve editor, browser and details-text prompts have layouts of their own; all the others
// share one panel whose height follows the number of rows that fit.
void UI::drawPrompt(engine::Canvas& screen) {
  const std::shared_ptr<ui::prompt> p = prompt;
  if (!p) return;
  hits.clear();
  listScrollbars.clear();
  screen.fillRect(0, 0, w, h, kShade);
  if (p->curve()) {
    const int width = std::min(w - 48, 1200);
    drawCurveEditor(*this, screen, p, (w - width) / 2, width);
    return;
  }
  const int PW = std::min(w - 104, 770), X = (w - PW) / 2;
  if (p->browser()) {
    drawBrowser(screen, p, X, PW);
    return;
  }
  if (const detailsMode* d = p->details(); d && !d->message.empty()) {
    drawDetails(screen, p, X, PW);
    return;
  }

  pickMode* const list = p->pick();
  std::vector<std::int64_t> shown;
  std::int64_t C = 0;
  if (list) {
    shown = filteredItems(*p);
    C = static_cast<std::int64_t>(shown.size());
  } else if (p->form()) {
    // A paired form's row count is half its field count, rounded down.
    C = p->form()->pairHeaders ? p->form()->spec->count / 2 : p->form()->spec->count;
  }
  // An empty detail still splits into one empty line, so L is at least 1 and 18 pixels are always
  // reserved.
  const std::vector<std::string> lines = splitLines(tr(p->detail));
  const int L = static_cast<int>(lines.size());
  // E is the extra height for the paired-form header line and the bulk buttons.
  const int E = (p->form() && p->form()->pairHeaders ? 22 : 0) + (list && list->bulkSelect ? 35 : 0);
  // Rows that fit in the window after the fixed chrome, kept between 1 and 10. Example: h 800, E 0
  // and L 1 give (800-18-227)/35 = 15, clamped to 10.
  std::int64_t V = std::clamp<std::int64_t>((h - E - 18 * L - 227) / kRowPitch, 1, kMaxRows);
  V = std::min(V, C);
  // A pick list keeps at least one row even when nothing matches, so there is room for the "No
  // items match." line.
  if (list) V = std::max<std::int64_t>(V, 1);
  p->visible = V;
  // Pulls scroll back when the list has shrunk, for example after filtering, so the last page
  // stays full.
  if (p->scroll > C - V) p->scroll = std::max<std::int64_t>(C - V, 0);
  const int rows = static_cast<int>(V);
  // The search box makes a pick list 40 pixels taller than a form.
  const int PH = E + 18 * L + kRowPitch * rows + (list ? 168 : 128);
  const int T = (h - PH) / 2;

  screen.fillRect(X, T, PW, PH, themeBorder);
  screen.fillRect(X + 1, T + 1, PW - 2, PH - 2, themeHeader);
  label(screen, p->title, X + 18, T + 12, PW - 36, themeText, large);
  for (int i = 0; i < L; ++i) labelRaw(screen, lines[i], X + 18, T + 46 + 18 * i, PW - 36, themeMuted, small);

  // Y walks down the panel, and each optional part below moves it by its own height.
  int Y = T + 18 * L + 54;
  if (list) {
    box(screen, list->search, X + 18, Y, PW - 36, true, "Search…", [] {});
    Y += 40;
  }
  if (list && list->bulkSelect) {
    buttonHint(screen, "Select all", "", X + 18, Y, 124, false, [p] { p->setAll(true); });
    buttonHint(screen, "Clear all", "", X + 151, Y, 124, false, [p] { p->setAll(false); });
    Y += 35;
  }
  // S is the width of each of the two value columns in a paired form.
  const int S = (PW - 164) / 2;
  if (p->form() && p->form()->pairHeaders) {
    for (int j = 0; j < 2; ++j) label(screen, (*p->form()->pairHeaders)[j], X + 135 + j * (S + 8), Y, S, themeMuted, small);
    Y += 22;
  }
  drawListScrollbar(screen, X + 18, Y, PW - 36, kRowPitch * rows, 12, C, V, &p->scroll);

  for (int j = 0; j < rows; ++j) {
    const std::int64_t r = p->scroll + j;
    const int y = Y + kRowPitch * j;
    if (list) {
      drawPickRow(screen, p, shown, r, X, y, PW);
    } else if (p->form() && p->form()->pairHeaders) {
      drawPairRow(screen, p, r, X, y, S);
    } else if (p->form()) {
      drawFormRow(screen, p, r, X, y, PW);
    }
  }

  const int y0 = Y + kRowPitch * rows;
  if (!p->err.empty()) {
    label(screen, p->err, X + 18, y0 + 4, PW - 36, themeError, small);
  } else if (V < C) {
    // Shows the visible range: scroll 10 with V 10 and C 23 reads "11–20 of 23".
    labelRaw(screen,
             fillFormat(tr("%d–%d of %d"),
                        {std::to_string(p->scroll + 1), std::to_string(p->scroll + V), std::to_string(C)}),
             X + 18, y0 + 4, 200, themeMuted, small);
  }
  const int B = T + PH - 39;
  if (V < C) {
    buttonHint(screen, "‹ Prev", "", X + 18, B, 63, false, [p] { p->scroll = std::max<std::int64_t>(0, p->scroll - p->visible); });
    // Next has no upper limit here; the clamp above pulls scroll back on the next frame.
    buttonHint(screen, "Next ›", "", X + 88, B, 63, false, [p] { p->scroll += p->visible; });
  }
  if (p->auxAction) buttonHint(screen, p->aux, "", X + 164, B, 144, false, p->auxAction);
  if (list && list->checked) {
    labelRaw(screen, fillFormat(tr("%d selected"), {std::to_string(selectedCount(*list->checked))}), X + PW - 310, T + PH - 33,
             102, themeMuted, small);
  }
  // With an action, Cancel returns to the parent without running anything; without one, a single
  // Back or Close button does the same.
  if (!p->action.empty()) {
    buttonHint(screen, p->action, "", X + PW - 118, B, 100, true, [this] { submit(); });
    buttonHint(screen, "Cancel", "", X + PW - 212, B, 86, false, [this, p] { prompt = p->parent; });
  } else {
    buttonHint(screen, p->parent ? "Back" : "Close", "", X + PW - 118, B, 100, false, [this, p] { prompt = p->parent; });
  }
}

// r is a position in the filtered list. Positions outside it draw the no-match message, which
// shows when the forced single row has nothing to show.
void UI::drawPickRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, const std::vector<std::int64_t>& shown,
                     std::int64_t r, int X, int y, int PW) {
  if (r < 0 || r >= static_cast<std::int64_t>(shown.size())) {
    label(screen, "No items match.", X + 25, y + 6, PW - 50, themeMuted, small);
    return;
  }
  const pickMode& list = *p->pick();
  const std::int64_t i = shown[static_cast<std::size_t>(r)];
  const option& item = list.items[static_cast<std::size_t>(i)];
  bool ticked = false;
  if (list.checked) {
    auto it = list.checked->find(i);
    ticked = it != list.checked->end() && it->second;
  }
  // currentItem holds index plus 1, so 0 means no current item and never matches a real one.
  const bool current = list.currentItem == i + 1;
  screen.fillRect(X + 18, y, PW - 36, 32, ticked || current ? themeHover : themePanel);
  int column = 26;
  // The check-box column shows for multiple choice or for a marked current item, and moves the
  // text 22 pixels to the right.
  if (list.checked || list.currentItem != 0) {
    checkBox(screen, X + 26, y + 9, ticked || current, themeAccent);
    column = 48;
  }
  if (list.portraits) {
    list.portraits(i, screen, X + column, y + 2);
    column += 60;
  }
  label(screen, item.title, X + column, y + 1, PW - column - 26, themeText, face);
  label(screen, item.detail, X + column, y + 17, PW - column - 28, themeMuted, small);
  if (!item.detail.empty()) hoverHelp(X + column, y + 16, PW - column - 28, 16, item.detail);
  // The click area covers the whole row and carries the item index, not its position, so later
  // filtering does not change which item it acts on.
  hits.push_back(hit{engine::Rect{X + 18, y, X + PW - 18, y + 32}, [this, p, i] { rowClick(p, i); }});
}

// The left half holds the label, or a button when the field has a menu. The right half holds the
// value: fixed text, a choice button showing the chosen option's translated title, or an edit box.
// Clicking a choice button or an edit box also moves focus to that field.
void UI::drawFormRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, std::int64_t r, int X, int y, int PW) {
  const std::string name = p->form()->spec->field ? p->form()->spec->field(r).first : std::string();
  if (auto menu = p->form()->fieldMenu.find(r); menu != p->form()->fieldMenu.end() && menu->second) {
    buttonHint(screen, name, "", X + 18, y, PW / 2 - 29, false, menu->second);
  } else {
    label(screen, name, X + 20, y + 6, PW / 2 - 32, themeText, small);
  }
  const int x = X + PW / 2, valueW = PW - PW / 2;
  if (auto fixed = p->form()->readOnly.find(r); fixed != p->form()->readOnly.end()) {
    label(screen, fixed->second, x + 8, y + 6, valueW - 26, themeMuted, small);
  } else if (auto choice = p->form()->choices.find(r); choice != p->form()->choices.end() && !choice->second.empty()) {
    const option& chosen = choice->second[chosenIndex(p->input(r)->value(), choice->second.size())];
    buttonHint(screen, tr(chosen.title) + " ▾", chosen.detail, x, y, valueW - 18, p->form()->focus == r, [this, p, r] {
      p->form()->focus = r;
      chooseFormValue(p, r, p->form()->choices[r]);
    });
  } else {
    box(screen, p->input(r), x, y, valueW - 18, p->form()->focus == r, "", [p, r] { p->form()->focus = r; });
  }
}

// Row r shows fields 2r and 2r+1 under a single label taken from the even field.
void UI::drawPairRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, std::int64_t r, int X, int y, int S) {
  const std::string name = p->form()->spec->field ? p->form()->spec->field(2 * r).first : std::string();
  label(screen, name, X + 18, y + 6, 108, themeText, small);
  for (int k = 0; k < 2; ++k) {
    const std::int64_t field = 2 * r + k;
    // Stops at fields at or past the spec's count.
    if (field >= p->form()->spec->count) break;
    const int x = X + 135 + k * (S + 8);
    if (auto fixed = p->form()->readOnly.find(field); fixed != p->form()->readOnly.end()) {
      label(screen, fixed->second, x, y + 6, S, themeText, small);
    } else {
      box(screen, p->input(field), x, y, S, p->form()->focus == field, "", [p, field] { p->form()->focus = field; });
    }
  }
}

// Wraps the translated message to the panel width less 48 pixels and shows as many 20-pixel lines
// as fit in the window height less 220. The panel height follows that line count.
void UI::drawDetails(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, int x, int width) {
  const std::vector<std::string> lines =
      wrapText(tr(p->details()->message), width - 48, [this](std::string_view s) { return small.width(s); });
  const auto count = static_cast<std::int64_t>(lines.size());
  const int n = static_cast<int>(std::min<std::int64_t>((h - 220) / 20, count));
  // Keeps the last page full: with 30 lines and 25 that fit, scroll stays between 0 and 5.
  if (n > 0) p->scroll = std::clamp<std::int64_t>(p->scroll, 0, std::max<std::int64_t>(0, count - n));
  // A very short window makes n negative, and shown treats that as zero lines.
  const int shown = std::max(n, 0);
  const int top = (h - 20 * shown - 112) / 2;
  screen.fillRect(x, top, width, 20 * shown + 112, themeBorder);
  screen.fillRect(x + 1, top + 1, width - 2, 20 * shown + 110, themeHeader);
  label(screen, p->title, x + 17, top + 12, width - 34, themeText, large);
  drawListScrollbar(screen, x + 19, top + 51, width - 38, 20 * shown, 12, count, shown, &p->scroll);
  for (int k = 0; k < shown && p->scroll + k < count; ++k) {
    labelRaw(screen, lines[static_cast<std::size_t>(p->scroll + k)], x + 19, top + 51 + 20 * k, width - 38, themeText, small);
  }
  // OK goes through submit, which runs the details mode's confirm through applyPrompt when one is
  // set.
  buttonHint(screen, "OK", "", x + width - 105, top + 20 * shown + 71, 88, true, [this] { submit(); });
}

}  // namespace kelmor::ui
