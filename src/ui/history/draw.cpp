// The History tab drawn: the tool line, the column headers and one row per
// saved session, every row as high as the entry with the most cars needs.
#include "ui/history/history_list.h"
#include "ui/ui.h"


#include <algorithm>

namespace kelmor::ui {

void UI::drawHistory(engine::Canvas& screen, int x, int y, int w) {
  buttonHint(screen, "Refresh", "", x, y, 90, false, [this] {
    if (Status st = refreshHistory(); !st) err(st.error());
  });
  buttonHint(screen, "Rerun opened", "", x + 97, y, 120, false, [this] { rerunHistory(); });
  buttonHint(screen, "Use as baseline", "", x + 224, y, 121, false, [this] { useResultsAsBaseline(); });
  buttonHint(screen, "Clear baseline", "", x + 352, y, 113, false, [this] { clearBaseline(); });

  const int fifth = w / 5;
  // The row's buttons are wide enough for the longest of their labels in
  // the interface languages (Russian "Переименовать…", "Сведения").
  const int buttonsX = x + w - 269;
  const int carsX = x + fifth + 151, carsW = buttonsX - 8 - carsX;
  label(screen, "Snapshot", x + 7, y + 44, fifth - 14, themeAccent, small);
  label(screen, "Created", x + fifth, y + 44, 143, themeAccent, small);
  label(screen, "Selected vehicles", carsX, y + 44, carsW, themeAccent, small);

  const std::vector<benchmark::HistoryEntry>& entries = history.entries;
  const int lines = historyCarLines(entries);
  const int pitch = historyRowPitch(lines);
  const int visible = (h - y - 110) / pitch;
  if (visible < 1 || entries.empty()) return;
  const std::int64_t count = std::int64_t(entries.size());
  scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, count - visible));
  const int top = y + 68;
  drawListScrollbar(screen, x, top, w, pitch * visible, 12, count, visible, &scroll);

  for (std::int64_t i = scroll; i < count && i < scroll + visible; ++i) {
    const benchmark::HistoryEntry& e = entries[std::size_t(i)];
    const int t = top + int(i - scroll) * pitch;
    screen.fillRect(x, t, w - 12, pitch - 1, themeHeader);
    labelRaw(screen, e.Name.empty() ? tr("Snapshot") : e.Name, x + 7, t + 6, fifth - 14, themeText, small);
    labelRaw(screen, historyDate(e), x + fifth, t + 6, 143, themeMuted, small);
    if (e.Cars.empty()) {
      labelRaw(screen, "—", carsX, t + 6, carsW, themeMuted, small);
    } else {
      const std::vector<std::string> rows = historyCarRows(e, lines);
      for (std::size_t c = 0; c < rows.size(); ++c)
        labelRaw(screen, rows[c], carsX, t + 6 + 16 * int(c), carsW, themeText, small);
      hoverHelp(carsX, t, carsW, pitch - 1, historyCarList(e));
    }
    addHit({x, t, buttonsX, t + pitch - 1}, [this, e] { openHistory(e); });
    buttonHint(screen, "Rename…", "", buttonsX, t, 104, false, [this, e] { renameHistory(e); });
    buttonHint(screen, "Info", "", x + w - 160, t, 66, false, [this, e] { historyInfo(e); });
    buttonHint(screen, "Delete…", "", x + w - 89, t, 76, false, [this, e] { deleteHistory(e); });
  }
}

}  // namespace kelmor::ui
