// The detached chart windows as the frame calls them.
#include "ui/detached/pane.h"

#include "ui/ui.h"

namespace kelmor::ui {

void detachedCharts::poll(UI& ui) { ui.updateDetachedCharts(); }

void UI::updateDetachedCharts() {}
void UI::storeDetachedPositions(bool) {}

}  // namespace kelmor::ui
