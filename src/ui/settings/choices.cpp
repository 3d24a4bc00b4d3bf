// What the Settings tab's buttons open: the lists and prompts of each
// setting. Every choice is saved at once.
#include "ui/settings/page.h"

#include "ui/library_columns.h"
#include "ui/modal.h"
#include "ui/settings.h"
#include "ui/speed.h"
#include "ui/ui.h"

namespace kelmor::ui {
namespace {

// Each row carries only a language's own name with an empty description, so a picked index lines
// up with kLanguages through languageCode.
std::vector<option> languageRows() {
  std::vector<option> rows;
  for (const std::string& name : languageLabels()) rows.push_back(option{name, ""});
  return rows;
}

}  // namespace

void settingsPage::chooseInterfaceLanguage(UI& ui) {
  ui.pick("Interface language", "Choose the language of the application controls.", languageRows(),
          [&ui](std::int64_t i) -> Status {
            // The index becomes a code before it is stored; an index outside the list gives "en".
            return ui.changeProject([i](workspace::Project& p) { p.Language = std::string(languageCode(i)); });
          });
  // Set after pick opens so the list starts on the current language; languageItem counts rows from
  // 1 and gives row 1 for a code not in the list.
  ui.prompt->pick()->currentItem = languageItem(ui.project.Language);
}

void settingsPage::chooseReportLanguage(UI& ui) {
  ui.pick("Report language", "Choose the language for report headings.", languageRows(),
          [&ui](std::int64_t i) -> Status {
            // The code is copied once so the project and the report options receive the same
            // value.
            const std::string code(languageCode(i));
            TRY(ui.changeProject([&code](workspace::Project& p) { p.ReportLang = code; }));
            // Reached only when the project was saved, since TRY returns the failure first; the
            // report options never run ahead of the project.
            ui.reports.options.Language = code;
            return {};
          });
  // The highlighted row follows the report options' language, not the project field.
  ui.prompt->pick()->currentItem = languageItem(ui.reports.options.Language);
}

void settingsPage::chooseSpeedUnit(UI& ui) {
  ui.pick("Speed units", "Choose how speeds are displayed in test results and graphs.",
          {option{"km/h", ""}, option{"m/s", ""}}, [&ui](std::int64_t i) -> Status {
            return ui.changeProject(
                [i](workspace::Project& p) { p.SpeedUnit = std::string(speedUnitName(speedUnitOf(i))); });
          });
  ui.prompt->pick()->currentItem = speedUnitItem(ui.speed().unit);
}

void settingsPage::automaticSearch(UI& ui) {
  // Nothing happens while a background operation runs.
  if (ui.busy()) return;
  // Both folders are cleared before the scan so it starts with no remembered folder; if the
  // project cannot be saved the scan is skipped.
  if (Status s = ui.changeProject([](workspace::Project& p) {
        p.Folder.clear();
        p.GameFolder.clear();
      });
      !s) {
    ui.err(s.error());
    return;
  }
  ui.library.autoScan(ui);
}

void settingsPage::editHistoryLimit(UI& ui) {
  ui.ask("History limit…", "Keep this many newest sessions. Older sessions are deleted. Enter 0 for unlimited.",
         std::to_string(ui.project.HistoryLimit), [&ui](std::string text) -> Status {
           Result<int> n = parseHistoryLimit(text);
           // Any parse failure, a negative number included, answers with the translated fixed
           // prompt error instead of the parser's own.
           if (!n) return tl::unexpected(Error(ui.tr(kHistoryLimitError)));
           TRY(ui.changeProject([n = *n](workspace::Project& p) { p.HistoryLimit = n; }));
           // A failed history refresh is reported but does not fail the prompt, because the new
           // limit is already saved.
           if (Status s = ui.history.refreshHistory(ui); !s) ui.err(s.error());
           return {};
         });
}

void settingsPage::chooseGameFolder(UI& ui) {
  ui.browse("Select the QRX5 game folder", false, true, "", "",
            [&ui](std::string folder) { ui.library.scanCatalog(ui, folder, true, true); });
  // Once the browser is open it moves into the saved game folder, if there is one and a browser
  // prompt exists.
  if (!ui.project.GameFolder.empty() && ui.prompt && ui.prompt->browser())
    (void)ui.prompt->browser()->enter(*ui.prompt, ui.project.GameFolder);  // a folder that cannot be listed is no matter
}

void settingsPage::chooseColumns(UI& ui) {
  std::vector<option> rows;
  for (const libraryColumn& c : kLibraryColumns) rows.push_back(option{std::string(c.name), ""});
  std::map<std::int64_t, bool> ticks;
  // Ticks are keyed by column index, as tickedColumns reads them from the stored column setting.
  for (std::int64_t i : tickedColumns(ui.project.Columns)) ticks[i] = true;
  ui.pickMany("Library columns", "Car, class and source are always shown.", std::move(rows), std::move(ticks), 0,
              [&ui](const std::vector<std::int64_t>& ticked) -> Status {
                // The ticked indexes go back into the stored form, and the library view is reset
                // so it is laid out with the new columns.
                TRY(ui.changeProject([&ticked](workspace::Project& p) { p.Columns = columnsOf(ticked); }));
                ui.library.resetLibraryView();
                return {};
              });
}

}  // namespace kelmor::ui
