// The Reports tab as the frame calls it.
#include "ui/reports/page.h"

#include "ui/ui.h"

namespace kelmor::ui {

void reportsPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawReports(screen, x, y, width); }

void UI::drawReports(engine::Canvas&, int, int, int) {}

}  // namespace kelmor::ui
