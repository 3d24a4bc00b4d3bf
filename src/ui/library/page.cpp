// The Vehicle Library tab as the frame calls it, and opening a car file
// from the header.
#include "ui/library/page.h"

#include "ui/ui.h"
#include "vehicle/library/scan.h"

namespace kelmor::ui {

void libraryPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawLibrary(screen, x, y, width); }

void UI::drawLibrary(engine::Canvas&, int, int, int) {}

void UI::openPath(const std::string& path) {
  start([this, path](const Context&) -> workResult {
    Result<std::vector<library::Row>> rows = library::Inspect(path);
    if (!rows) return {nullptr, rows.error()};
    if (rows->empty()) return {nullptr, Error("no supported CARP entries in " + path)};
    return {[this, rows = std::move(*rows)] {
              insertRows(rows);
              load(rows.front());
            },
            std::nullopt};
  });
}

}  // namespace kelmor::ui
