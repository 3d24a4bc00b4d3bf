// The Settings tab. Everything it shows lives in the project (the one
// place settings are kept); the page keeps nothing of its own yet.
#pragma once

#include "ui/page.h"

namespace kelmor::ui {

struct settingsPage : page {
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;

  // --- the tab (settings/page.cpp) ------------------------------------------------
  void drawSettings(UI& ui, engine::Canvas& screen, int x, int y, int width);
  void drawScaleSettings(UI& ui, engine::Canvas& screen, int x, int y, int width);  // the zoom controls
  // --- what its buttons open (settings/choices.cpp) ------------------------------
  void chooseInterfaceLanguage(UI& ui);         // the interface-language list
  void chooseReportLanguage(UI& ui);            // the report-language list (also the Reports tab's)
  void chooseSpeedUnit(UI& ui);                 // km/h or m/s
  void editHistoryLimit(UI& ui);                // the history-limit prompt
  void automaticSearch(UI& ui);                 // forgets both folders and searches again
  void chooseColumns(UI& ui);                   // the library's optional columns (also the library's "Columns…")
  void chooseGameFolder(UI& ui);                // "Game folder…"
};

}  // namespace kelmor::ui
