// The Settings tab: one column of buttons, each with its current value, and
// the lists and prompts they open. Every choice is saved at once.
#include "ui/ui.h"

#include "ui/library_columns.h"
#include "ui/modal.h"
#include "ui/settings.h"
#include "ui/speed.h"
#include "ui/theme.h"

namespace kelmor::ui {
namespace {

std::vector<option> languageRows() {
  std::vector<option> rows;
  for (const std::string& name : languageLabels()) rows.push_back(option{name, ""});
  return rows;
}

}  // namespace

void UI::drawSettings(engine::Canvas& screen, int x, int y, int width) {
  const int vx = x + 171, vw = width - 171;
  buttonHint(screen, "Interface language", "", x, y, 160, false, [this] { chooseInterfaceLanguage(); });
  labelRaw(screen, std::string(languageName(project.Language)), vx, y + 4, vw, themeText, face);

  buttonHint(screen, "Report language", "", x, y + 43, 160, false, [this] { chooseReportLanguage(); });
  labelRaw(screen, std::string(languageName(reports.options.Language)), vx, y + 47, vw, themeText, face);

  buttonHint(screen, "Scan folder…", "", x, y + 86, 160, false, [this] { library.chooseFolder(*this); });
  buttonHint(screen, "Automatic search", "", x + 168, y + 86, 155, project.Folder.empty() && project.GameFolder.empty(),
             [this] { automaticSearch(); });
  const std::string& folder = !project.Folder.empty()       ? project.Folder
                              : !project.GameFolder.empty() ? project.GameFolder
                                                            : library.scanRoot;
  if (folder.empty()) label(screen, "No game folder detected", x, y + 122, width, themeMuted, small);
  else labelRaw(screen, folder, x, y + 122, width, themeMuted, small);

  buttonHint(screen, "Game folder…", "", x, y + 147, 160, false, [this] { chooseGameFolder(); });
  if (project.GameFolder.empty()) label(screen, "Not set", vx, y + 154, vw, themeText, small);
  else labelRaw(screen, project.GameFolder, vx, y + 154, vw, themeText, small);
  label(screen, "Game folders: DATA/CARS, SAVEDATA/CARS and DATA/EXCARS.", x, y + 183, width, themeMuted, small);

  buttonHint(screen, "Columns…", "", x, y + 211, 160, false, [this] { chooseColumns(); });

  buttonHint(screen, "Speed units", "", x, y + 254, 160, false, [this] { chooseSpeedUnit(); });
  label(screen, speed().metresPerSecond() ? "m/s" : "km/h", vx, y + 258, vw, themeText, face);

  buttonHint(screen, "History limit…", "", x, y + 297, 160, false, [this] { editHistoryLimit(); });
  if (project.HistoryLimit <= 0) label(screen, "Unlimited", vx, y + 301, vw, themeText, face);
  else labelRaw(screen, std::to_string(project.HistoryLimit), vx, y + 301, vw, themeText, face);

  drawScaleSettings(screen, x, y + 345, width);
}

void UI::chooseInterfaceLanguage() {
  pick("Interface language", "Choose the language of the application controls.", languageRows(),
       [this](std::int64_t i) -> Status {
         return changeProject([i](workspace::Project& p) { p.Language = std::string(languageCode(i)); });
       });
  prompt->pick()->currentItem = languageItem(project.Language);
}

void UI::chooseReportLanguage() {
  pick("Report language", "Choose the language for report headings.", languageRows(), [this](std::int64_t i) -> Status {
    const std::string code(languageCode(i));
    TRY(changeProject([&code](workspace::Project& p) { p.ReportLang = code; }));
    reports.options.Language = code;
    return {};
  });
  prompt->pick()->currentItem = languageItem(reports.options.Language);
}

void UI::chooseSpeedUnit() {
  pick("Speed units", "Choose how speeds are displayed in test results and graphs.",
       {option{"km/h", ""}, option{"m/s", ""}}, [this](std::int64_t i) -> Status {
         return changeProject([i](workspace::Project& p) { p.SpeedUnit = std::string(speedUnitName(speedUnitOf(i))); });
       });
  prompt->pick()->currentItem = speedUnitItem(speed().unit);
}

void UI::automaticSearch() {
  if (busy()) return;
  if (Status s = changeProject([](workspace::Project& p) {
        p.Folder.clear();
        p.GameFolder.clear();
      });
      !s) {
    err(s.error());
    return;
  }
  library.autoScan(*this);
}

void UI::editHistoryLimit() {
  ask("History limit…", "Keep this many newest sessions. Older sessions are deleted. Enter 0 for unlimited.",
      std::to_string(project.HistoryLimit), [this](std::string text) -> Status {
        Result<int> n = parseHistoryLimit(text);
        if (!n) return tl::unexpected(Error(tr(kHistoryLimitError)));
        TRY(changeProject([n = *n](workspace::Project& p) { p.HistoryLimit = n; }));
        if (Status s = refreshHistory(); !s) err(s.error());
        return {};
      });
}

void UI::chooseGameFolder() {
  browse("Select the QRX5 game folder", false, true, "", "",
         [this](std::string folder) { library.scanCatalog(*this, folder, true, true); });
  if (!project.GameFolder.empty() && prompt && prompt->browser())
    (void)prompt->browser()->enter(*prompt, project.GameFolder);  // a folder that cannot be listed is no matter
}

void UI::chooseColumns() {
  std::vector<option> rows;
  for (const libraryColumn& c : kLibraryColumns) rows.push_back(option{std::string(c.name), ""});
  std::map<std::int64_t, bool> ticks;
  for (std::int64_t i : tickedColumns(project.Columns)) ticks[i] = true;
  pickMany("Library columns", "Car, class and source are always shown.", std::move(rows), std::move(ticks), 0,
           [this](const std::vector<std::int64_t>& ticked) -> Status {
             TRY(changeProject([&ticked](workspace::Project& p) { p.Columns = columnsOf(ticked); }));
             library.resetLibraryView();
             return {};
           });
}

}  // namespace kelmor::ui
