// The History tab drawn: the tool line, the column headers and one row per
// saved session, every row as high as the entry with the most cars needs.
#include "ui/history/page.h"

#include "ui/history/history_list.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

// The row lambdas capture the entry by value: they run in a later Update, after refreshHistory may
// have replaced entries.
void historyPage::drawHistory(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  ui.buttonHint(screen, "Refresh", "", x, y, 90, false, [this, &ui] {
    if (Status st = refreshHistory(ui); !st) ui.err(st.error());
  });
  ui.buttonHint(screen, "Rerun opened", "", x + 97, y, 120, false, [this, &ui] { rerunHistory(ui); });
  ui.buttonHint(screen, "Use as baseline", "", x + 224, y, 121, false, [this, &ui] { useResultsAsBaseline(ui); });
  ui.buttonHint(screen, "Clear baseline", "", x + 352, y, 113, false, [this, &ui] { clearBaseline(ui); });

  // The name column is a fifth of the width. The date column starts there, 143 px wide, and the
  // cars start 151 px after it.
  const int fifth = w / 5;
  // The row's buttons are wide enough for the longest of their labels in
  // the interface languages (Russian "Переименовать…", "Сведения").
  const int buttonsX = x + w - 269;
  // The car column ends 8 px before the row buttons, which take the last 269 px.
  const int carsX = x + fifth + 151, carsW = buttonsX - 8 - carsX;
  ui.label(screen, "Snapshot", x + 7, y + 44, fifth - 14, themeAccent, ui.small);
  ui.label(screen, "Created", x + fifth, y + 44, 143, themeAccent, ui.small);
  ui.label(screen, "Selected vehicles", carsX, y + 44, carsW, themeAccent, ui.small);

  // Every row has the same height, sized for the entry with the most cars: three cars give a pitch
  // of 31 + 16 × 2 = 63.
  const int lines = historyCarLines(entries);
  const int pitch = historyRowPitch(lines);
  // When not even one row fits, or there are no entries, only the tool line and the headers are
  // drawn.
  const int visible = (ui.h - y - 110) / pitch;
  if (visible < 1 || entries.empty()) return;
  const std::int64_t count = std::int64_t(entries.size());
  std::int64_t& scroll = ui.scroll;
  // The scroll is clamped so the last page is full: 10 entries with 4 visible allow a scroll of 0
  // to 6.
  scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, count - visible));
  const int top = y + 68;
  // The scrollbar takes 12 px on the right, which is why rows are filled w - 12 wide.
  ui.drawListScrollbar(screen, x, top, w, pitch * visible, 12, count, visible, &scroll);

  for (std::int64_t i = scroll; i < count && i < scroll + visible; ++i) {
    const benchmark::HistoryEntry& e = entries[std::size_t(i)];
    const int t = top + int(i - scroll) * pitch;
    // Filling pitch - 1 leaves a one-pixel gap between rows.
    screen.fillRect(x, t, w - 12, pitch - 1, themeHeader);
    ui.labelRaw(screen, e.Name.empty() ? ui.tr("Snapshot") : e.Name, x + 7, t + 6, fifth - 14, themeText, ui.small);
    ui.labelRaw(screen, historyDate(e), x + fifth, t + 6, 143, themeMuted, ui.small);
    if (e.Cars.empty()) {
      ui.labelRaw(screen, "—", carsX, t + 6, carsW, themeMuted, ui.small);
    } else {
      const std::vector<std::string> rows = historyCarRows(e, lines);
      for (std::size_t c = 0; c < rows.size(); ++c)
        ui.labelRaw(screen, rows[c], carsX, t + 6 + 16 * int(c), carsW, themeText, ui.small);
      // Rows cut off after four cars, so hovering shows the entry's full list.
      ui.hoverHelp(carsX, t, carsW, pitch - 1, historyCarList(e));
    }
    // The row's click area stops where the buttons start, so a click in the button column never
    // opens the session.
    ui.addHit({x, t, buttonsX, t + pitch - 1}, [this, &ui, e] { openHistory(ui, e); });
    ui.buttonHint(screen, "Rename…", "", buttonsX, t, 104, false, [this, &ui, e] { renameHistory(ui, e); });
    ui.buttonHint(screen, "Info", "", x + w - 160, t, 66, false, [this, &ui, e] { historyInfo(ui, e); });
    ui.buttonHint(screen, "Delete…", "", x + w - 89, t, 76, false, [this, &ui, e] { deleteHistory(ui, e); });
  }
}

}  // namespace kelmor::ui
