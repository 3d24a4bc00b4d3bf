// The Settings tab as the frame calls it; the tab itself is settings/choices.cpp.
#include "ui/settings/page.h"

#include "ui/ui.h"

namespace kelmor::ui {

void settingsPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawSettings(screen, x, y, width); }

}  // namespace kelmor::ui
