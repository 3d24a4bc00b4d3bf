// The Settings tab through the record: its lists and the history-limit
// prompt write project.json; "Automatic search" waits for a running
// operation.
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui_window.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>

namespace kelmor::ui {
namespace {

using engine::MouseButton;
using engine::Script;
using testing::Window;

// Clicks the area registered at the point by the last frame.
bool clickAt(UI& ui, engine::Point p) {
  for (auto it = ui.hits.rbegin(); it != ui.hits.rend(); ++it)
    if (it->r.contains(p)) {
      it->action();
      return true;
    }
  return false;
}

// A row of the open list, as a click on it: the list is held by the caller,
// as the prompt's own click areas hold it.
void choose(UI& ui, std::int64_t row) {
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  ui.rowClick(p, row);
}

void typeInto(const std::shared_ptr<ui::prompt>& p, std::string_view text) {
  auto box = p->input(0);
  box->selectAll();
  box->replace(toRunes(text));
}

TEST(SettingsUI, InterfaceLanguageFromTheTabToTheFile) {
  Script script;
  script.at(2).click(MouseButton::Left, {90, 85 + 43 * 5 + 10});  // the "Settings" tab
  script.at(4).click(MouseButton::Left, {260, 122 + 10});         // "Interface language"
  Window w(script);
  w.ui->project.Language = "fr";
  ASSERT_TRUE(w.steps(4));
  EXPECT_EQ(w.ui->tab, tabSettings);
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Interface language");
  EXPECT_EQ(w.ui->prompt->pick()->currentItem, 1);  // "fr" counts as English
  ASSERT_EQ(w.ui->prompt->pick()->items.size(), 4u);
  EXPECT_EQ(w.ui->prompt->pick()->items[2].title, "Deutsch");
  choose(*w.ui, 2);
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_EQ(w.ui->project.Language, "de");
  EXPECT_NE(w.projectText().find("\"ui_language\": \"de\""), std::string::npos) << w.projectText();
}

TEST(SettingsUI, ReportLanguageSpeedUnitAndColumns) {
  Window w;
  w.ui->settings.chooseReportLanguage(*w.ui);
  choose(*w.ui, 3);
  EXPECT_EQ(w.ui->reports.options.Language, "ja");
  EXPECT_EQ(w.ui->project.ReportLang, "ja");

  w.ui->settings.chooseSpeedUnit(*w.ui);
  EXPECT_EQ(w.ui->prompt->pick()->currentItem, 1);
  choose(*w.ui, 1);
  EXPECT_EQ(w.ui->project.SpeedUnit, "m/s");
  EXPECT_EQ(w.ui->speedText(1, 100), "27.8 m/s");

  w.ui->project.Columns = {"Gears", "Speed", "Gears"};
  w.ui->settings.chooseColumns(*w.ui);
  ASSERT_TRUE(w.ui->prompt->pick()->checked);
  EXPECT_TRUE((*w.ui->prompt->pick()->checked)[4]);
  choose(*w.ui, 6);  // Status
  choose(*w.ui, 0);  // Files
  w.ui->submit();
  EXPECT_EQ(w.ui->project.Columns, (std::vector<std::string>{"Files", "Gears", "Status"}));
  auto saved = workspace::ReadProject(w.ui->projectFile);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Columns, w.ui->project.Columns);
  EXPECT_EQ(saved->SpeedUnit, "m/s");
}

TEST(SettingsUI, HistoryLimitDeletesTheOldestAtOnce) {
  Window w;
  benchmark::Record r;
  r.Job.Input.Row.Car = "Aster";
  r.Run.Status = "ok";
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(w.ui->history.saveHistory(*w.ui, {r}).status);
  ASSERT_TRUE(w.ui->history.refreshHistory(*w.ui));
  ASSERT_EQ(w.ui->history.entries.size(), 5u);

  for (std::string_view bad : {"-1", "five"}) {
    w.ui->settings.editHistoryLimit(*w.ui);
    typeInto(w.ui->prompt, bad);
    w.ui->submit();
    ASSERT_TRUE(w.ui->prompt);
    EXPECT_EQ(w.ui->prompt->err, "Enter a non-negative integer.");
    EXPECT_EQ(w.ui->project.HistoryLimit, 0);
  }
  typeInto(w.ui->prompt, " 3 ");
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_EQ(w.ui->project.HistoryLimit, 3);
  EXPECT_EQ(w.ui->history.entries.size(), 3u);
  EXPECT_EQ(workspace::ReadProject(w.ui->projectFile)->HistoryLimit, 3);
}

TEST(SettingsUI, AutomaticSearchWaitsForTheRunningOperation) {
  Window w;
  w.ui->project.Folder = "/cars";
  std::latch release(1);
  w.ui->start([&release](const Context&) -> workResult {
    release.wait();
    return {};
  });
  w.ui->settings.automaticSearch(*w.ui);
  EXPECT_EQ(w.ui->project.Folder, "/cars");
  EXPECT_EQ(w.projectText(), "");
  release.count_down();
  w.settle();

  w.ui->settings.automaticSearch(*w.ui);
  EXPECT_EQ(w.ui->project.Folder, "");
  EXPECT_EQ(w.ui->status, "No game folders found. Choose a scan folder.");
  EXPECT_NE(w.projectText(), "");
}

// A setting as the user changes it, and how to read it back.
struct settingChange {
  const char* name;
  std::function<void(UI&)> change;
  std::function<std::string(const UI&)> value;
  bool inPrompt;  // an error shows in the still open prompt, else in the status line
};

// The settings of the tab, and the preview paint of a library row.
std::vector<settingChange> settingChanges() {
  return {
      {"preview paint",
       [](UI& ui) {
         library::Row row;
         row.VehicleID = "aster";
         ui.library.pickPaint(ui, row);
         choose(ui, 3);
       },
       [](const UI& ui) { return std::to_string(ui.library.previewPaint(ui, "aster")); }, true},
      {"interface language", [](UI& ui) {
         ui.settings.chooseInterfaceLanguage(ui);
         choose(ui, 2);
       },
       [](const UI& ui) { return ui.project.Language; }, true},
      {"report language", [](UI& ui) {
         ui.settings.chooseReportLanguage(ui);
         choose(ui, 3);
       },
       [](const UI& ui) { return ui.project.ReportLang + "/" + ui.reports.options.Language; }, true},
      {"speed unit", [](UI& ui) {
         ui.settings.chooseSpeedUnit(ui);
         choose(ui, 1);
       },
       [](const UI& ui) { return ui.project.SpeedUnit; }, true},
      {"columns",
       [](UI& ui) {
         ui.settings.chooseColumns(ui);
         choose(ui, 0);
         ui.submit();
       },
       [](const UI& ui) { return std::to_string(ui.project.Columns.size()); }, true},
      {"history limit",
       [](UI& ui) {
         ui.settings.editHistoryLimit(ui);
         typeInto(ui.prompt, "4");
         ui.submit();
       },
       [](const UI& ui) { return std::to_string(ui.project.HistoryLimit); }, true},
      {"automatic search", [](UI& ui) { ui.settings.automaticSearch(ui); },
       [](const UI& ui) { return ui.project.Folder + "|" + ui.project.GameFolder; }, false},
      {"zoom", [](UI& ui) { ui.setUIZoom(2); }, [](const UI& ui) { return std::to_string(ui.project.UIScale); },
       false},
  };
}

// Every setting goes through the one save that puts the project back when
// it cannot be written: the error is shown and nothing changed.
TEST(SettingsUI, AFailedSaveLeavesEverySettingAsItWas) {
  for (const settingChange& c : settingChanges()) {
    SCOPED_TRACE(c.name);
    Window w;
    w.ui->project.Folder = "/cars";
    w.ui->project.GameFolder = "/game";
    std::ofstream(w.home.path("blocked")) << "a file where the folder should be";
    w.ui->projectFile = w.home.path("blocked/project.json");
    const std::string before = c.value(*w.ui);
    c.change(*w.ui);
    EXPECT_EQ(c.value(*w.ui), before);
    if (c.inPrompt) {
      ASSERT_TRUE(w.ui->prompt);
      EXPECT_NE(w.ui->prompt->err, "");
    } else {
      EXPECT_TRUE(w.ui->failed);
    }
  }
}

// Without a per-user folder there is no settings file: every setting still
// changes, for this run only, and nothing is refused or written.
TEST(SettingsUI, WithoutASettingsFileEverySettingChangesForTheRun) {
  for (const settingChange& c : settingChanges()) {
    SCOPED_TRACE(c.name);
    Window w;
    w.ui->project.Folder = "/cars";
    w.ui->project.GameFolder = "/game";
    w.ui->projectFile.clear();
    const std::string before = c.value(*w.ui);
    c.change(*w.ui);
    EXPECT_NE(c.value(*w.ui), before);
    EXPECT_FALSE(w.ui->prompt) << w.ui->prompt->err;
    EXPECT_FALSE(w.ui->failed) << w.ui->status;
    w.settle();
    EXPECT_TRUE(std::filesystem::is_empty(w.home.Path()));
  }
}

TEST(SettingsUI, TabShowsTheSettings) {
  Window w;
  w.ui->project.HistoryLimit = 0;
  w.ui->gotoTab(tabSettings);
  ASSERT_TRUE(w.steps(1));
  // "Automatic search" is the primary button while neither folder is set.
  EXPECT_EQ(w.runner.frame().colorAt(204 + 168 + 70, 122 + 86 + 3), (engine::Color{224, 162, 60, 255}));
  EXPECT_TRUE(clickAt(*w.ui, {260, 122 + 297 + 10}));
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "History limit…");
}

}  // namespace
}  // namespace kelmor::ui
