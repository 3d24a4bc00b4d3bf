// The interface in German, Japanese and Russian on the headless runner:
// translated button labels fit their buttons, and the status texts the shell
// fills in read in the chosen language.
#include "base/json_writer.h"
#include "base/png.h"
#include "benchmark/history.h"
#include "sample_cars.h"
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "support/temp_dir.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace kelmor::ui {
namespace {

using testing::Window;

// Writes the frame as <folder>/<name>.png when KELMOR_FRAMES names a folder,
// for a person to look at the screens in each language.
void keepFrame(const Window& w, const std::string& name) {
  const char* folder = std::getenv("KELMOR_FRAMES");
  if (folder == nullptr || *folder == 0) return;
  auto png = EncodePNG(w.runner.frame().ToRaster());
  ASSERT_TRUE(png) << png.error().message();
  std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary) << *png;
}

// Every page in every language, at the window's start size and at its
// smallest: no header or toolbar button shows its label cut.
TEST(Languages, NoButtonLabelIsCut) {
  for (std::string_view language : {"de", "ja", "ru"}) {
    for (engine::Size size : {engine::Size{kWindowW, kWindowH}, engine::Size{kWindowMinW, kWindowMinH}}) {
      Window w;
      w.settle();
      w.ui->project.Language = std::string(language);
      w.runner.setSize(size);
      for (int tab = 0; tab < int(kTabs.size()); ++tab) {
        w.ui->gotoTab(tab);
        ASSERT_TRUE(w.steps(1));
        std::string cut;
        for (const std::string& text : w.ui->cutButtons) cut += " \"" + text + "\"";
        EXPECT_TRUE(cut.empty()) << cut << " in " << language << " " << size.w << "×" << size.h << " " << kTabs[std::size_t(tab)];
        if (size.w == kWindowW) keepFrame(w, std::string(language) + "-" + std::to_string(tab));
      }
    }
  }
}

// The check itself sees a cut label: a label far wider than its button.
TEST(Languages, ACutButtonIsListed) {
  Window w;
  w.settle();
  w.ui->project.Language = "de";
  engine::Canvas screen(engine::Image(200, 100));
  w.ui->cutButtons.clear();
  w.ui->buttonHint(screen, "Scan folder…", "", 10, 10, 40, true, [] {});
  w.ui->buttonHint(screen, "OK", "", 10, 50, 114, true, [] {});
  EXPECT_EQ(w.ui->cutButtons, (std::vector<std::string>{tr(uiLanguage::german, "Scan folder…")}));
}

// With a vehicle open, first its CARP text and then its extended file, every
// page and every editor pane in every language at the start size and at the
// smallest: the labels of the buttons a loaded vehicle brings (the slot
// grid, the parameter toolbar, the designer, the comparison cards) and those
// of a saved session's row on the History tab fit too.
TEST(Languages, NoButtonLabelIsCutWithAVehicleOpen) {
  testsupport::TempDir dir{"locales-cut"};
  dir.Write("carp.txt", testsupport::CarpCar().text());
  dir.Write("carp.zrk", *vehicle::EmptyExtended(6, 4).document.Bytes());
  std::vector<library::Row> rows;
  for (const char* name : {"carp.txt", "carp.zrk"}) {
    auto r = library::Inspect(dir.path(name));
    ASSERT_TRUE(r) << r.error().message();
    rows.insert(rows.end(), r->begin(), r->end());
  }
  ASSERT_EQ(rows.size(), 2u);
  // One saved session, for the buttons of its row on the History tab.
  const std::string history = dir.path("history");
  benchmark::Session session;
  session.When = Time{1797400000, 0};
  session.Cars = {{"Sample Hatch 90", "carp.txt", dir.path("carp.txt")}};
  JsonWriter json;
  benchmark::writeJson(json, session);
  std::filesystem::create_directories(history);
  std::ofstream(history + "/" + benchmark::HistoryID(session.When) + ".json", std::ios::binary) << *json.finish() << "\n";
  std::set<std::string> cut;
  for (std::string_view language : {"de", "ja", "ru"}) {
    for (engine::Size size : {engine::Size{kWindowW, kWindowH}, engine::Size{kWindowMinW, kWindowMinH}}) {
      Window w;
      w.settle();
      w.ui->project.Language = std::string(language);
      w.runner.setSize(size);
      w.ui->library.insertRows(rows);
      w.ui->history.folder.Folder = history;
      for (const library::Row& row : rows) {
        Result<vehicle::Document> d = w.ui->editor.slotDocument(row);
        ASSERT_TRUE(d) << d.error().message();
        w.ui->editor.setEditor(*w.ui, *d, *d, row.Hash, false, row);
        for (std::int64_t pane = 0; pane < 3; ++pane) {
          w.ui->editor.pane = pane;
          for (int tab = 0; tab < int(kTabs.size()); ++tab) {
            w.ui->gotoTab(tab);
            ASSERT_TRUE(w.steps(1));
            for (const std::string& text : w.ui->cutButtons)
              cut.insert("\"" + text + "\" (" + std::string(language) + ", " + std::string(kTabs[std::size_t(tab)]) +
                         ", " + std::to_string(size.w) + "×" + std::to_string(size.h) + ")");
          }
        }
      }
    }
  }
  std::string list;
  for (const std::string& c : cut) list += "\n  " + c;
  EXPECT_TRUE(cut.empty()) << "cut button labels:" << list;
}

// A finished scan tells its counts in the interface language.
TEST(Languages, FinishedScanReadsInTheLanguage) {
  testsupport::GameTree game;
  game.folder("DATA/CARS");
  for (std::string_view language : {"ru", "de", "ja"}) {
    Window w;
    w.settle();
    w.ui->project.Language = std::string(language);
    w.ui->library.scanCatalog(*w.ui, game.root(), false, true);
    EXPECT_EQ(w.ui->status, fillFormat(tr(uiLanguageOf(language), "Scanning %s"), {game.root()}));
    w.settle();
    const std::string want = fillFormat(tr(uiLanguageOf(language), "%d configurations · %d scan errors"), {"0", "0"});
    EXPECT_NE(want, "0 configurations · 0 scan errors") << language;
    EXPECT_EQ(w.ui->status, want);
    EXPECT_FALSE(w.ui->failed);
  }
  EXPECT_EQ(fillFormat(tr(uiLanguage::russian, "%d configurations · %d scan errors"), {"3", "1"}), "Конфигураций: 3 · ошибок сканирования: 1");
}

// A scan that finds cars reads in Russian too, and the status line draws it
// as it is: a filled text is no key, so the drawing leaves it alone.
TEST(Languages, FinishedScanOfCarsReadsInRussian) {
  testsupport::GameTree game;
  Result<std::vector<samples::SampleFile>> files = samples::SampleFiles(Context());
  ASSERT_TRUE(files) << files.error().message();
  for (const samples::SampleFile& f : *files) game.file(f.path, f.bytes);
  Window w;
  w.settle();
  w.ui->project.Language = "ru";
  w.ui->library.scanCatalog(*w.ui, game.root(), false, true);
  w.settle();
  const std::string rows = std::to_string(w.ui->library.cat.Rows.size());
  EXPECT_NE(rows, "0");
  EXPECT_EQ(w.ui->status, "Конфигураций: " + rows + " · ошибок сканирования: 0");
  EXPECT_FALSE(w.ui->failed);
  EXPECT_EQ(w.ui->tr(w.ui->status), w.ui->status);
}

}  // namespace
}  // namespace kelmor::ui
