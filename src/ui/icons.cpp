// The window icons and the few controls drawn as small vector pictures: the
// undo and redo arrows and the reorder chevrons.
#include "ui/ui.h"

#include "branding/icon.h"
#include "ui/theme.h"

#include <string>

namespace kelmor::ui {

std::vector<engine::Image> appIcon() {
  std::vector<engine::Image> icons;
  for (int size : {16, 32, 48, 64}) {
    if (auto image = engine::Image::FromRaster(branding::Icon(size))) icons.push_back(std::move(*image));
  }
  return icons;
}

void drawHistoryArrow(engine::Canvas& screen, int x, int y, bool undo, engine::Color colour) {
  // The undo arrow in button coordinates; redo mirrors it about the middle.
  const auto px = [&](double bx) { return x + (undo ? bx : 33 - bx); };
  constexpr double body[][2] = {{10, 13}, {18, 13}, {23, 15}, {24, 19}, {21, 22}, {16, 22}};
  constexpr double width = 1.8;
  screen.moveTo(px(body[0][0]), y + body[0][1]);
  for (std::size_t i = 1; i < std::size(body); ++i) screen.lineTo(px(body[i][0]), y + body[i][1]);
  screen.strokePath(width, colour);
  screen.line(px(9), y + 13, px(14), y + 8, width, colour);
  screen.line(px(9), y + 13, px(14), y + 18, width, colour);
}

void UI::historyButton(engine::Canvas& screen, int x, int y, bool undo, std::function<void()> action) {
  const bool active = static_cast<bool>(action);
  buttonHint(screen, "", "", x, y, 33, false, std::move(action));
  // The keys are named as the keyboard of the language names them ("Strg" in German).
  hoverHelp(x, y, 33, kButtonHeight,
            undo ? tr("Undo") + " — " + tr("Ctrl+Z") : tr("Redo") + " — " + tr("Ctrl+Y / Ctrl+Shift+Z"));
  drawHistoryArrow(screen, x, y, undo, active ? themeText : themeMuted);
}

void UI::drawReorderButtons(engine::Canvas& screen, int x, int y, std::function<void()> up,
                            std::function<void()> down) {
  const auto box = [&](int bx, double d, std::function<void()> action, std::string_view hint) {
    screen.fillRect(bx, y, 21, 17, themeBorder);
    screen.fillRect(bx + 1, y + 1, 19, 15, themePanel);
    engine::Color colour = themeMuted;
    if (action) {
      hits.push_back(hit{engine::Rect{bx, y, bx + 21, y + 17}, std::move(action)});
      hoverHelp(bx, y, 21, 17, hint);
      colour = themeText;
    }
    screen.moveTo(bx + 6, y + 8 - 2.5 * d);
    screen.lineTo(bx + 10, y + 8 + 2.5 * d);
    screen.lineTo(bx + 14, y + 8 - 2.5 * d);
    screen.strokePath(1.5, colour);
  };
  box(x, -1, std::move(up), "Move up");
  box(x + 24, 1, std::move(down), "Move down");
}

}  // namespace kelmor::ui
