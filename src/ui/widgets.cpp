// Text, buttons, check boxes, hover hints and the status line: the few
// functions every screen draws through.
#include "ui/ui.h"

#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

#include <algorithm>

namespace kelmor::ui {

// Checks each character with this face's hasGlyphFor, so the same text can come out differently
// for the small and the tiny face.
std::string displayText(std::string_view text, const engine::Face& face) {
  return displayText(text, [&](char32_t c) { return face.hasGlyphFor(c); });
}

std::string UI::tr(std::string_view text) const { return ui::tr(language(), text); }

void UI::label(engine::Canvas& screen, std::string_view text, int x, int y, int width, engine::Color colour,
               const engine::Face& f) {
  // Translates first; labelRaw takes text that is already translated and draws it as given.
  labelRaw(screen, tr(text), x, y, width, colour, f);
}

void UI::labelRaw(engine::Canvas& screen, std::string_view text, int x, int y, int width, engine::Color colour,
                  const engine::Face& f) {
  // Below 4 pixels nothing is drawn, and fitLabel returns an empty string in the same case.
  if (width < 4) return;
  // Glyph substitution runs before cutting, so the width check measures exactly the characters
  // that will be drawn.
  screen.text(f, cutText(displayText(text, f), width, [&](std::string_view s) { return f.width(s); }), x, y, colour);
}

std::string UI::fitLabel(std::string_view text, int width, const engine::Face& f) const {
  if (width < 4) return {};
  return cutText(displayText(tr(text), f), width, [&](std::string_view s) { return f.width(s); });
}

const engine::Face& UI::buttonFace(std::string_view text, int width) const {
  // The text must fit in the width less 10 pixels. Example: at width 100, a text 91 pixels wide in
  // small is drawn in tiny.
  return small.width(displayText(tr(text), small)) > width - 10 ? tiny : small;
}

void UI::buttonHint(engine::Canvas& screen, std::string_view text, std::string_view hint, int x, int y, int width,
                    bool primary, std::function<void()> action) {
  const engine::Point at = cursor();
  // The hit test is half-open, so the pixel at x + width is outside the button.
  const bool hovered = at.x >= x && at.x < x + width && at.y >= y && at.y < y + kButtonHeight;
  engine::Color ink = themeText, fill = themePanel;
  // A primary button with an action takes the accent fill whether hovered or not; only other
  // active buttons light up on hover, and a button without an action gets muted ink.
  if (action && primary) {
    fill = themeAccent;
    ink = themeBackground;
  } else if (action && hovered) {
    fill = themeHover;
  }
  if (!action) ink = themeMuted;
  if (width > 0) screen.fillRect(x, y, width, kButtonHeight, themeBorder);
  if (width > 2) screen.fillRect(x + 1, y + 1, width - 2, kButtonHeight - 2, fill);

  const std::string translated = tr(text);
  const engine::Face& f = buttonFace(text, width);
  // With no hint the untranslated text is stored, because drawTooltip translates the tip when it
  // draws it.
  hoverHelp(x, y, width, kButtonHeight, hint.empty() ? std::string(text) : translated + " — " + tr(hint));

  const int textWidth = f.width(displayText(translated, f));
  // Example: x 0, width 100, text 40 wide gives left 30. Text 120 wide gives (100 − 120) / 2 =
  // −10, so it is clamped to left 5.
  const int left = std::max(x + (width - textWidth) / 2, x + 5);
  // The space left is width − (left − x) − 4. Continuing the example, 120 > 91, so the cut text is
  // recorded in cutButtons.
  if (textWidth > width - (left - x) - 4) cutButtons.push_back(translated);
  labelRaw(screen, translated, left, y + (kButtonHeight - f.lineHeightPixels()) / 2, width - (left - x) - 4, ink, f);
  // Only buttons with an action become clickable, and over the same area that was drawn.
  if (action) hits.push_back(hit{engine::Rect{x, y, x + width, y + kButtonHeight}, std::move(action)});
}

void UI::hoverHelp(int x, int y, int width, int height, std::string_view text) {
  // Normalises a negative width or height, so the rectangle is tested the same either way round.
  const int x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const int y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  const engine::Point at = cursor();
  // If several hoverHelp areas in one frame cover the cursor, the last call wins.
  if (at.x >= x0 && at.x < x1 && at.y >= y0 && at.y < y1) tip = std::string(text);
}

void checkBox(engine::Canvas& screen, int x, int y, bool checked, engine::Color colour) {
  screen.fillRect(x, y, kCheckBoxSize, kCheckBoxSize, colour);
  // A checked box stays a solid square; an unchecked one keeps a 2-pixel frame around a
  // panel-coloured inside.
  if (!checked) screen.fillRect(x + 2, y + 2, kCheckBoxSize - 4, kCheckBoxSize - 4, themePanel);
}

void UI::drawTooltip(engine::Canvas& screen) {
  const Clock::time_point time = now();
  // The delay timer restarts whenever the tip text changes, so a tip shows only after staying the
  // same for kTooltipDelayMs.
  if (tip != lastTip) {
    lastTip = tip;
    tipSince = time;
  }
  if (tip.empty() || time - tipSince < std::chrono::milliseconds(kTooltipDelayMs)) return;
  const std::string text = displayText(tr(tip), small);
  const int boxW = std::min(small.width(text) + 20, w - 22);
  const engine::Point at = cursor();
  // Example: w 800, box 200 wide, cursor x 700: 913 > 792, so the box sits flush at 592 instead of
  // right of the cursor.
  const int x = at.x + boxW + 13 > w - 8 ? w - boxW - 8 : at.x + 13;
  // Near the bottom edge the tip is placed above the cursor instead of below it.
  const int y = at.y + 46 > h - 30 ? at.y - 33 : at.y + 18;
  screen.fillRect(x, y, boxW, kTooltipHeight, themeBorder);
  screen.fillRect(x + 1, y + 1, boxW - 2, kTooltipHeight - 2, themeBackground);
  label(screen, text, x + 9, y + 5, boxW - 18, themeText, small);
}

void UI::message(std::string text) {
  status = std::move(text);
  // The flag is cleared so the status line no longer shows an error.
  failed = false;
}

void UI::err(const Error& e) {
  // An empty message leaves the previous status and flag untouched.
  if (e.message().empty()) return;
  status = e.message();
  failed = true;
}

void UI::info(std::string title, std::string text) {
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->action = "OK";
  p->mode = detailsMode{std::move(text), [] { return Status{}; }};
  // Replaces any prompt already set.
  prompt = std::move(p);
}

}  // namespace kelmor::ui
