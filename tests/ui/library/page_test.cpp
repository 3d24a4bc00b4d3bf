// The Vehicle Library tab on the headless runner at 1240 by 790: scanning a
// game folder made of the sample cars, the page's lines and buttons,
// opening files and configurations, the preview pictures and their paint.
#include "engine/headless.h"
#include "platform/file_dialog.h"
#include "sample_cars.h"
#include "support/fifo_release.h"
#include "support/game_tree_builder.h"
#include "support/library_cars.h"
#include "support/temp_dir.h"
#include "ui/fake_ports.h"
#include "ui/library/avatar_shape.h"
#include "base/text.h"
#include "ui/ui.h"
#include "vehicle/avatar/avatar.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

namespace kelmor::ui {
namespace {

using engine::MouseButton;
using engine::Script;
using testsupport::GameTree;
using testsupport::TempDir;

constexpr int kX = kPageX, kY = kPageY, kW = kWindowW - 224;  // the page at the start-up size
int rowTop(int i) { return kY + 116 + 27 * i; }

// The sample cars laid out as a game folder whose folders are written in
// lower case, as they are on some installations.
void writeSamples(GameTree& t, const std::string& under = "") {
  static const std::vector<samples::SampleFile> files = [] {
    Result<std::vector<samples::SampleFile>> made = samples::SampleFiles(Context());
    if (!made) std::abort();
    return *made;
  }();
  for (const samples::SampleFile& f : files) {
    std::string rel = f.path;
    for (const char* upper : {"DATA/EXCARS", "DATA/CARS"})
      if (rel.starts_with(upper)) rel = toLower(upper) + rel.substr(std::string_view(upper).size());
    t.file(under + rel, f.bytes);
  }
}

struct Page {
  TempDir home{"library-home"}, working{"library-work"};
  Context ctx;
  engine::HeadlessRunner runner;
  std::unique_ptr<UI> ui;

  explicit Page(Script script = {}) : runner({kWindowW, kWindowH}, std::move(script)) {
    auto made = NewUI(ctx, runner, testing::FakePorts(home.path(), working.path()));
    if (!made) std::abort();
    ui = std::move(*made);
  }
  void step(int n = 1) { ASSERT_TRUE(runner.Steps(*ui, n)); }
  // Steps until the background operation has been collected, for as long
  // as a loaded machine needs: the limit only ends one that never ends.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ui->busy() && std::chrono::steady_clock::now() < until) {
      ASSERT_TRUE(runner.Step(*ui));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ui->busy());
  }
  void scan(const std::string& folder, bool save, bool game) {
    ui->library.scanCatalog(*ui, folder, save, game);
    settle();
  }
  bool clickable(int x, int y) const {
    for (const hit& a : ui->hits)
      if (a.r.contains({x, y})) return true;
    return false;
  }
  // Runs the topmost click area under the point, as the next tick would.
  void click(int x, int y) {
    for (auto it = ui->hits.rbegin(); it != ui->hits.rend(); ++it) {
      if (!it->r.contains({x, y})) continue;
      std::function<void()> action = it->action;
      action();
      return;
    }
    FAIL() << "nothing to click at " << x << ", " << y;
  }
  engine::Color pixel(int x, int y) const { return runner.frame().colorAt(x, y); }
  // Chooses a row of the open list prompt, as a click on it does.
  void choose(std::int64_t item) {
    const std::shared_ptr<ui::prompt> open = ui->prompt;  // the record lets go of it while choosing
    ui->rowClick(open, item);
  }
};

std::string cars(const UI& ui) {
  std::string s;
  for (const vehicleGroup& g : ui.library.view.groups) s += (s.empty() ? "" : " ") + g.row.Car;
  return s;
}

TEST(LibraryPage, ScanningAGameFolderFillsTheCatalogue) {
  GameTree game;
  writeSamples(game);
  Page p;
  p.scan(game.root(), true, true);
  EXPECT_EQ(p.ui->status, "14 configurations · 0 scan errors");
  EXPECT_FALSE(p.ui->failed);
  EXPECT_EQ(p.ui->library.scanRoot, game.root());
  EXPECT_EQ(p.ui->project.GameFolder, game.root());
  EXPECT_EQ(p.ui->project.Folder, "");
  Result<workspace::Project> saved = workspace::ReadProject(p.ui->projectFile);
  ASSERT_TRUE(saved) << saved.error().message();
  EXPECT_EQ(saved->GameFolder, game.root());

  p.step();
  EXPECT_EQ(cars(*p.ui), "Sample Brute 400 Sample Hatch 90 Sample Sedan 150 Sample Sport 300");
  EXPECT_EQ(p.ui->library.view.total, 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.clickable(kX + 600, rowTop(i) + 12)) << i;
  EXPECT_FALSE(p.clickable(kX + 600, rowTop(4) + 12));

  // A library folder chosen later keeps the game folder, and wins at the next start.
  p.scan(game.path("data/cars"), true, false);
  EXPECT_EQ(p.ui->status, "12 configurations · 0 scan errors");
  EXPECT_EQ(p.ui->project.Folder, game.path("data/cars"));
  EXPECT_EQ(p.ui->project.GameFolder, game.root());
  // And a game folder chosen after it empties the library folder.
  p.scan(game.root(), true, true);
  EXPECT_EQ(p.ui->project.Folder, "");
}

TEST(LibraryPage, FailedScansKeepTheCatalogue) {
  GameTree game;
  writeSamples(game);
  GameTree empty;
  const std::string file = empty.file("notes.txt", "x");
  GameTree big;  // enough archives that a scan is still running when it is cancelled
  for (int i = 0; i < 60; ++i) writeSamples(big, "copy" + std::to_string(i) + "/");

  struct Case {
    std::string name, folder;
    bool game, cancel;
    std::string message;
  };
  const Case cases[] = {
      {"a file", file, false, false, "not a directory: " + file},
      {"no car folders", empty.root(), true, false, "no DATA/CARS, SAVEDATA/CARS or DATA/EXCARS in " + empty.root()},
      {"cancelled", big.root(), false, true, "context canceled"},
  };
  for (const Case& c : cases) {
    Page p;
    p.scan(game.root(), false, true);
    ASSERT_EQ(p.ui->library.cat.Rows.size(), 14u);
    p.ui->library.scanCatalog(*p.ui, c.folder, true, c.game);
    EXPECT_EQ(p.ui->status, "Scanning " + c.folder) << c.name;
    if (c.cancel) p.ui->stop();
    p.settle();
    EXPECT_EQ(p.ui->status, c.message) << c.name;
    EXPECT_TRUE(p.ui->failed) << c.name;
    EXPECT_EQ(p.ui->library.cat.Rows.size(), 14u) << c.name;
    EXPECT_EQ(p.ui->library.scanRoot, game.root()) << c.name;
    EXPECT_EQ(p.ui->project.Folder, "") << c.name;
    EXPECT_FALSE(std::ifstream(p.ui->projectFile)) << c.name << ": nothing saved";
  }
}

TEST(LibraryPage, UnreadableArchivesAreReportedAndKeepTheCatalogue) {
  GameTree game;
  writeSamples(game);
  game.file("data/cars/broken/CAR.VIV", "BIGF but not really");
  Page p;
  p.scan(game.root(), false, true);
  EXPECT_EQ(p.ui->status, "14 configurations · 1 scan errors");
  p.step();
  const int bx = kX + 70, by = kWindowH - 60 + 14;
  ASSERT_TRUE(p.clickable(bx, by));
  p.click(bx, by);
  ASSERT_TRUE(p.ui->prompt);
  EXPECT_EQ(p.ui->prompt->title, "Scan diagnostics");
  ASSERT_EQ(p.ui->prompt->pick()->items.size(), 1u);
  EXPECT_EQ(p.ui->prompt->pick()->items[0].title, game.path("data/cars/broken/CAR.VIV"));
  p.choose(0);
  ASSERT_TRUE(p.ui->prompt);
  EXPECT_EQ(p.ui->prompt->title, "Details");
  EXPECT_EQ(p.ui->prompt->details()->message, p.ui->library.cat.Diagnostics[0].Path + "\n" + p.ui->library.cat.Diagnostics[0].Message);
  p.ui->prompt = nullptr;

  // Opened on its own, the archive fails and the catalogue stays.
  p.ui->library.openPath(*p.ui, game.path("data/cars/broken/CAR.VIV"));
  p.settle();
  EXPECT_TRUE(p.ui->failed);
  EXPECT_EQ(p.ui->library.cat.Rows.size(), 14u);
  EXPECT_EQ(p.ui->tab, tabLibrary);

  // While another operation runs, nothing is scanned.
  std::latch release(1);
  p.ui->start([&](const Context&) -> workResult {
    release.wait();
    return {};
  });
  p.ui->library.scanCatalog(*p.ui, game.root(), true, true);
  EXPECT_EQ(p.ui->status, "another operation is active");
  EXPECT_TRUE(p.ui->failed);
  release.count_down();
  p.settle();
  EXPECT_EQ(p.ui->project.GameFolder, "");
}

// "Open file…" on a named pipe called CAR.VIV fails at once with its path;
// the worker never waits for a writer, so the window stays free.
TEST(LibraryPage, OpeningANamedPipeFailsAtOnce) {
  TempDir dir("library-fifo");
  const std::string fifo = testsupport::MakeFifo(dir.path("CAR.VIV"));
  testsupport::FifoRelease release(fifo);  // outlives the page and its work
  Page p;
  auto dialogs = std::dynamic_pointer_cast<platform::FakeFileDialogs>(p.ui->fileDialogs);
  ASSERT_TRUE(dialogs);
  dialogs->answers.push_back(fifo);
  p.step();
  p.click(kWindowW - 246 + 50, 17 + 10);
  p.settle();
  ASSERT_EQ(dialogs->requests.size(), 1u);
  EXPECT_TRUE(p.ui->failed);
  EXPECT_EQ(p.ui->status, "not a regular file: " + fifo);
  EXPECT_TRUE(p.ui->library.cat.Rows.empty());
  EXPECT_FALSE(release.fired()) << "the open waited on the pipe";
}

TEST(LibraryPage, OpeningALooseFileBringsItsSiblings) {
  GameTree t;
  t.file("car/carp.txt", library::carpText());
  t.file("car/carp2.txt", library::carpText());
  t.file("car/CARP1.ZRK", library::zrkText());
  Page p;
  p.ui->library.openPath(*p.ui, t.path("car/carp2.txt"));
  p.settle();
  ASSERT_FALSE(p.ui->failed) << p.ui->status;
  std::vector<std::string> names;
  for (const library::Row& r : p.ui->library.cat.Rows) names.push_back(r.Source.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"carp2.txt", "CARP1.ZRK", "carp.txt"}));
  EXPECT_EQ(p.ui->editor.row.Source.Path, t.path("car/carp2.txt"));
  EXPECT_EQ(p.ui->tab, tabEditor);
  EXPECT_EQ(p.ui->status, t.path("car/carp2.txt"));

  // Opening it again replaces the rows in place.
  p.ui->library.openPath(*p.ui, t.path("car/carp.txt"));
  p.settle();
  EXPECT_EQ(p.ui->library.cat.Rows.size(), 3u);
  EXPECT_EQ(p.ui->editor.row.Source.Path, t.path("car/carp.txt"));
}

TEST(LibraryPage, LoadingParksTheDraftAndReportsUnreadableConfigurations) {
  GameTree game;
  writeSamples(game);
  Page p;
  p.scan(game.root(), false, true);
  p.step();
  // A click on the first line opens its representative.
  p.click(kX + 450, rowTop(0) + 12);  // the Class cell; the Source cell shows its own details
  const library::Row first = p.ui->library.view.groups[0].row;
  ASSERT_EQ(p.ui->editor.row.ID, first.ID);
  EXPECT_EQ(p.ui->tab, tabEditor);
  EXPECT_FALSE(p.ui->editor.dirty);
  EXPECT_EQ(p.ui->editor.baseHash, first.Hash);

  // Edited, left for another vehicle and opened again: the edits come back unsaved.
  ASSERT_TRUE(p.ui->editor.doc.Apply(p.ui->editor.doc.Fields().front().Key, {1234}));
  p.ui->editor.dirty = true;
  const std::string edited = *p.ui->editor.doc.Bytes();
  const library::Row second = p.ui->library.view.groups[1].row;
  p.ui->library.load(*p.ui, second);
  EXPECT_EQ(p.ui->editor.row.ID, second.ID);
  EXPECT_FALSE(p.ui->editor.dirty);
  ASSERT_EQ(p.ui->editor.drafts.count(first.ID), 1u);
  p.ui->library.load(*p.ui, first);
  EXPECT_TRUE(p.ui->editor.dirty);
  EXPECT_EQ(*p.ui->editor.doc.Bytes(), edited);

  // The open configuration again: only the tab changes.
  p.ui->gotoTab(tabLibrary);
  p.ui->library.load(*p.ui, first);
  EXPECT_EQ(p.ui->tab, tabEditor);
  EXPECT_TRUE(p.ui->editor.dirty);

  // A configuration that cannot be read: its diagnostics, the editor and the tab stay.
  p.ui->gotoTab(tabLibrary);
  const library::Row third = p.ui->library.view.groups[2].row;
  std::filesystem::remove(third.Source.Path);
  p.step();
  p.click(kX + 450, rowTop(2) + 12);
  ASSERT_TRUE(p.ui->prompt);
  EXPECT_EQ(p.ui->prompt->title, "CARP diagnostics");
  EXPECT_TRUE(p.ui->prompt->details()->message.starts_with(third.Source.String() + "\n\n")) << p.ui->prompt->details()->message;
  EXPECT_EQ(p.ui->tab, tabLibrary);
  EXPECT_EQ(p.ui->editor.row.ID, first.ID);
  EXPECT_TRUE(p.ui->editor.dirty);
}

// A catalogue of `n` vehicles whose files do not exist: no pictures, only silhouettes.
std::vector<library::Row> vehicles(int n) {
  std::vector<library::Row> rows;
  for (int i = 0; i < n; ++i) {
    library::Row r;
    r.Car = "Car " + std::string(1, char('A' + i));
    r.VehicleID = "v" + std::to_string(i);
    r.ID = "id" + std::to_string(i);
    r.Kind = vehicle::Kind::TXT;
    r.Source = {"/nowhere/" + r.Car + "/CAR.VIV", "carp.txt"};
    r.Specs = vehicle::Specs{};
    r.Specs->PeakKW = 100 + i;
    rows.push_back(r);
  }
  return rows;
}

TEST(LibraryPage, LinesBandsAndTheOpenVehicle) {
  Page p;
  p.ui->library.insertRows(vehicles(25));
  p.ui->editor.row = p.ui->library.cat.Rows[3];
  p.step();
  // (790 - 122 - 176) / 27 = 18 lines, one every 27 pixels from y + 116.
  EXPECT_EQ(p.ui->library.libraryVisibleRows(*p.ui, kY), 18);
  for (int i = 0; i < 18; ++i) EXPECT_TRUE(p.clickable(kX + 600, rowTop(i) + 25)) << i;
  EXPECT_FALSE(p.clickable(kX + 600, rowTop(17) + 26));
  EXPECT_FALSE(p.clickable(kX + 600, rowTop(18) + 5));
  const engine::Color even{24, 30, 40, 255}, odd{30, 37, 49, 255}, open{38, 46, 60, 255};
  EXPECT_EQ(p.pixel(kX + 600, rowTop(0) + 25), even);
  EXPECT_EQ(p.pixel(kX + 600, rowTop(1) + 25), odd);
  EXPECT_EQ(p.pixel(kX + 600, rowTop(3) + 25), open);
  EXPECT_EQ(p.pixel(kX + 600, rowTop(4) + 25), even);
  EXPECT_EQ(p.pixel(kX + 600, kY + 88 + 2), odd);  // the header band

  // The silhouette stands in for the missing picture: s = 1, left = x + 1 + 24 - 16, top = y + 1 + 12 - 9.
  const int left = kX + 1 + 24 - 16, top = rowTop(0) + 1 + 12 - 9;
  const engine::Color body = p.pixel(left + 16, top + 11);
  EXPECT_NEAR(body.r, 48, 1);
  EXPECT_NEAR(body.g, 59, 1);
  EXPECT_NEAR(body.b, 74, 1);

  // The wheel and page keys move the list; a heading sorts and returns to the top.
  p.ui->scroll = 30;
  p.step();
  EXPECT_EQ(p.ui->scroll, 7);  // clamped to 25 - 18
  p.click(kX + 30, kY + 88 + 10);  // "Car": the sort column already, so the direction flips
  EXPECT_TRUE(p.ui->library.desc);
  EXPECT_EQ(p.ui->scroll, 0);
  p.step();
  EXPECT_EQ(p.ui->library.view.groups.front().row.Car, "Car Y");
}

TEST(LibraryPage, ColumnPagesFollowTheWindowWidth) {
  Page p;
  p.runner.setSize({960, 640});  // the smallest window
  p.ui->project.Columns = {"Files", "kW", "N·m", "Mass kg", "Gears", "RPM", "Status"};
  p.ui->library.insertRows(vehicles(3));
  const auto buttons = [&](int W) {
    return std::pair{p.clickable(kX + W - 92 + 5, kY + 55 + 5), p.clickable(kX + W - 46 + 5, kY + 55 + 5)};
  };
  p.step();
  int W = 960 - 224;
  EXPECT_EQ(buttons(W), std::pair(false, true));  // "<" drawn without an action at the first column
  for (int i = 0; i < 12 && buttons(W).second; ++i) {
    p.click(kX + W - 46 + 5, kY + 55 + 5);
    p.step();
  }
  EXPECT_EQ(buttons(W), std::pair(true, false));  // the last column is on the page
  EXPECT_GT(p.ui->library.col, 0);

  p.runner.setSize({1600, 790});
  p.step(2);
  W = p.ui->w - 224;
  EXPECT_EQ(buttons(W), std::pair(false, false));
  EXPECT_EQ(p.ui->library.col, 0);
}

TEST(LibraryPage, FilterPromptAndClear) {
  Page p;
  p.ui->library.insertRows(vehicles(5));
  p.step();
  EXPECT_FALSE(p.clickable(kX + 105 + 50, kY + 10));  // "Clear filter" without a filter
  p.click(kX + 40, kY + 10);
  ASSERT_TRUE(p.ui->prompt);
  EXPECT_EQ(p.ui->prompt->title, "Library filter");
  p.ui->prompt->input(0)->replace(U"kw>102");  // the initial text is all selected
  p.ui->submit();
  EXPECT_FALSE(p.ui->prompt);
  EXPECT_EQ(p.ui->library.filter, "kw>102");
  p.step();
  EXPECT_EQ(cars(*p.ui), "Car D Car E");
  p.click(kX + 105 + 50, kY + 10);
  EXPECT_EQ(p.ui->library.filter, "");
}

TEST(LibraryPage, PicturesReplaceTheSilhouetteAndTakeTheChosenPaint) {
  GameTree game;
  writeSamples(game);
  Page p;
  p.scan(game.root(), false, true);
  const library::Row hatch = p.ui->library.cat.Rows.front();
  // The picture is rendered in the background: frames until it is there,
  // for as long as a loaded machine needs.
  bool drawn = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!drawn && std::chrono::steady_clock::now() < until) {
    p.step();
    engine::Canvas scratch(engine::Image(48, 24));
    drawn = p.ui->library.drawVehicleImage(*p.ui, scratch, 0, 0, 48, 24, false, hatch);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(drawn);
  if (const char* out = std::getenv("KELMOR_LIBRARY_PNG")) {
    std::ofstream(out, std::ios::binary) << *p.runner.frame().EncodePNG();
  }

  // The paint prompt: the same paint records nothing, another is saved with an undo step.
  const std::size_t steps = p.ui->actions.size();
  p.ui->library.pickPaint(*p.ui, hatch);
  ASSERT_TRUE(p.ui->prompt);
  EXPECT_EQ(p.ui->prompt->title, "Preview paint");
  EXPECT_EQ(p.ui->prompt->pick()->currentItem, 1);
  ASSERT_EQ(p.ui->prompt->pick()->items.size(), 9u);
  p.choose(0);
  EXPECT_EQ(p.ui->actions.size(), steps);
  p.ui->library.pickPaint(*p.ui, hatch);
  p.choose(2);
  EXPECT_EQ(p.ui->project.Paint.at(hatch.VehicleID), 2);
  ASSERT_EQ(p.ui->actions.size(), steps + 1);
  EXPECT_EQ(p.ui->actions.back().title, "Preview paint");
  EXPECT_EQ(workspace::ReadProject(p.ui->projectFile)->Paint.at(hatch.VehicleID), 2);
  p.ui->library.pickPaint(*p.ui, hatch);
  EXPECT_EQ(p.ui->prompt->pick()->currentItem, 3);
  p.choose(0);  // "Stock paint" removes the entry
  EXPECT_EQ(p.ui->project.Paint.count(hatch.VehicleID), 0u);
  p.ui->historyAction(true);
  EXPECT_EQ(p.ui->project.Paint.at(hatch.VehicleID), 2);

  // A save that fails keeps the prompt open with the error and the old paint.
  std::filesystem::remove(p.ui->projectFile);
  std::filesystem::create_directory(p.ui->projectFile);
  p.ui->library.pickPaint(*p.ui, hatch);
  const std::shared_ptr<ui::prompt> paint = p.ui->prompt;
  p.ui->rowClick(paint, 5);
  EXPECT_EQ(p.ui->prompt, paint);
  EXPECT_FALSE(paint->err.empty());
  EXPECT_EQ(p.ui->project.Paint.at(hatch.VehicleID), 2);
}

}  // namespace
}  // namespace kelmor::ui
