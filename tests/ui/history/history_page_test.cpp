// The History tab on the headless runner: its rows and click areas, and
// what opening, inspecting, renaming, deleting, re-running and keeping a
// baseline do.
#include "appinfo/appinfo.h"
#include "base/json_writer.h"
#include "engine/golden.h"
#include "support/files_as_user.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "ui/edit.h"
#include "ui/history/history_list.h"
#include "ui/replay/lap_run.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kelmor::ui {
namespace {

using testsupport::TempDir;

// The page's origin and width; kW leaves out 224 pixels of the window's width.
constexpr int kX = kPageX, kY = kPageY, kW = kWindowW - 224;

// A lap run stamped with this build's revision, so a stored session reads as made by this build.
// The 12.5 reappears as "12.500 s" in the info list.
benchmark::Record carRun(const std::string& car) {
  benchmark::Record r = testing::lapRun(car, 12.5);
  r.buildRevision = appinfo::BuildRevision();
  return r;
}

std::vector<benchmark::Record> cars(int n) {
  std::vector<benchmark::Record> out;
  for (int i = 1; i <= n; ++i) out.push_back(carRun("Car " + std::to_string(i)));
  return out;
}

// A session written as this build would have saved it, at a moment of the
// test's choosing, so its ID and date are known.
std::string writeSession(const std::string& folder, const std::vector<benchmark::Record>& records,
                         std::int64_t unixSeconds, const std::string& name = "") {
  benchmark::Session s;
  s.Name = name;
  s.When = Time{unixSeconds, 0};
  s.BuildRevision = appinfo::BuildRevision();
  for (const benchmark::Record& r : records) {
    benchmark::HistoryCar c{r.Job.Input.Row.Car, r.Job.Input.Row.Source.Name(), r.Job.Input.Row.Source.String()};
    // A car used by several records is listed once, so four runs of one car give one car entry.
    if (std::find(s.Cars.begin(), s.Cars.end(), c) == s.Cars.end()) s.Cars.push_back(c);
  }
  // RunCount is the number of records, which can be larger than the number of cars.
  s.RunCount = int(records.size());
  s.Results = records;
  JsonWriter w;
  benchmark::writeJson(w, s);
  // The file name comes from the session's time, so a chosen time gives a known ID.
  const std::string id = benchmark::HistoryID(s.When);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/" + id + ".json", std::ios::binary) << w.finish().value() << "\n";
  return id;
}

struct HistoryTab : Harness {
  // Each test gets its own temporary history folder and project file.
  TempDir dir{"ui-history"};

  HistoryTab() {
    ui.history.folder.Folder = dir.path("history");
    ui.projectFile = dir.path("project.json");
  }
  void show() {
    ui.gotoTab(tabHistory);
    // One step draws the page so that rows() finds its click areas.
    steps(1);
  }
  // The click areas that open a session, top to bottom.
  std::vector<Rect> rows() const {
    std::vector<Rect> out;
    for (const hit& a : ui.hits)
      if (a.r.x0 == kX && a.r.x1 == kX + kW - 269) out.push_back(a.r);
    return out;
  }
  // Steps until the background work has been collected, for as long as a
  // loaded machine needs: the limit only ends work that never ends.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The queue check keeps stepping after ui.busy() clears, as long as a history queue is still
    // held. The short sleep lets the background work run.
    while ((ui.busy() || ui.history.queue) && std::chrono::steady_clock::now() < until) {
      steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Fails only if the deadline ended the loop.
    ASSERT_FALSE(ui.busy());
  }
};

TEST(HistoryPage, RowsAreAsHighAsTheEntryWithTheMostCars) {
  struct Case {
    const char* name;
    std::vector<int> cars;  // per session, newest first
    int pitch;
  };
  // With no sessions only the headers are drawn and no row areas exist.
  const Case cases[] = {
      {"no sessions: headers only", {}, 0},
      {"two and three cars: three lines each", {2, 3}, 63},
      {"six cars beside three: four lines each", {6, 3}, 79},
  };
  for (const Case& c : cases) {
    HistoryTab t;
    for (std::size_t i = 0; i < c.cars.size(); ++i)
      writeSession(t.ui.history.folder.Folder, cars(c.cars[i]), 1700000000 - std::int64_t(i) * 60);
    t.show();
    const std::vector<Rect> rows = t.rows();
    ASSERT_EQ(rows.size(), c.cars.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows start 68 pixels below the page top. Each is one pixel shorter than the pitch, leaving
      // a gap between rows.
      EXPECT_EQ(rows[i].y0, kY + 68 + std::int64_t(i) * c.pitch) << c.name;
      EXPECT_EQ(rows[i].height(), c.pitch - 1) << c.name;
    }
    bool bar = false;
    // The list registers its scrollbar for ui.scroll only when it has rows.
    for (const listScrollbar& b : t.ui.listScrollbars) bar = bar || b.row == &t.ui.scroll;
    EXPECT_EQ(bar, !c.cars.empty()) << c.name;
    // The row's background, and the page background where no row is.
    const engine::Color row = t.pixel(kX + kW - 273, kY + 68 + 40);
    EXPECT_EQ(row, c.cars.empty() ? themeBackground : themeHeader) << c.name;
  }
}

TEST(HistoryPage, TheCarsColumnListsEveryCarOnHover) {
  HistoryTab t;
  writeSession(t.ui.history.folder.Folder, cars(6), 1700000000);
  t.show();
  const int carsX = kX + kW / 5 + 151;
  // 70 pixels down is still inside the first row, whose pitch with six cars is 79.
  t.runner.moveLogical({carsX + 20, kY + 68 + 70});
  t.steps(1);
  EXPECT_EQ(t.ui.tip, historyCarList(t.ui.history.entries.at(0)));
  EXPECT_NE(t.ui.tip.find("Car 6 / carp.txt"), std::string::npos);
}

TEST(HistoryPage, AFrameAsDrawn) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  // UTC0 fixes the drawn dates, so the frame matches the stored golden image wherever the test
  // runs.
  setenv("TZ", "UTC0", 1);
  tzset();
  {
    HistoryTab t;
    writeSession(t.ui.history.folder.Folder, cars(6), 1700000000, "Before the new gearbox");
    writeSession(t.ui.history.folder.Folder, cars(2), 1690000000);
    t.show();
    testsupport::ExpectGolden(t.runner.frame(), "ui/history_page");
  }
  // The block has closed, so the tab is gone before the caller's TZ comes back.
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(HistoryPage, OpeningRestoresOrRecalculates) {
  struct Case {
    const char* name;
    std::string model;  // of the stored records
    std::string sessionName;
    std::string status;
  };
  const Case cases[] = {
      {"made by this build", std::string(benchmark::ModelIdentifier), "", "Opened history: Snapshot"},
      {"made by another model", "an older model", "Race day", "Recalculated history: Race day"},
  };
  for (const Case& c : cases) {
    HistoryTab t;
    std::vector<benchmark::Record> records = cars(2);
    for (benchmark::Record& r : records) {
      // A model other than this build's is what makes opening recalculate rather than restore.
      r.Model = c.model;
      r.Job.Input.Issue = "no car data here";  // a run again fails at once
    }
    writeSession(t.ui.history.folder.Folder, records, 1700000000, c.sessionName);
    t.show();
    // State that opening must clear: a replay race, and a comparison mode other than 0.
    t.ui.replay.race.push_back({});
    t.ui.comparison.mode = 3;
    const std::vector<Rect> rows = t.rows();
    ASSERT_EQ(rows.size(), 1u);
    // The press gets a frame of its own before the release.
    t.runner.moveLogical({int(rows[0].x0) + 10, int(rows[0].y0) + 10});
    t.runner.events().buttonDown(engine::MouseButton::Left);
    t.steps(1);
    t.runner.events().buttonUp(engine::MouseButton::Left);
    // settle waits until the open, a recalculation included, has been collected.
    t.settle();
    EXPECT_EQ(t.ui.status, c.status) << c.name;
    EXPECT_FALSE(t.ui.failed) << c.name;
    EXPECT_EQ(t.ui.tab, tabComparison) << c.name;
    EXPECT_EQ(t.ui.comparison.mode, 0) << c.name;
    EXPECT_TRUE(t.ui.replay.race.empty()) << c.name;
    ASSERT_EQ(t.ui.results.size(), 2u) << c.name;
  }
}

TEST(HistoryPage, InfoListsCarsAndRunsWithTheLaunchOnlyWhereItActs) {
  HistoryTab t;
  struct Case {
    const char* mode;
    bool override;
    double startKMH;
    bool shown;
  };
  // The launch RPM is shown only where it acts: in AI mode with the override, and in auto mode
  // from a standstill. A 60 km/h start, or AI without the override, hides it.
  const Case cases[] = {
      {"ai", true, 0, true}, {"ai", false, 0, false}, {"auto", false, 0, true}, {"auto", false, 60, false}};
  std::vector<benchmark::Record> records;
  for (const Case& c : cases) {
    benchmark::Record r = carRun("Aster");
    r.Job.Strategy.Mode = c.mode;
    r.Job.Input.Conditions.LaunchRPM = 6000;
    r.Job.Input.Conditions.AILaunchOverride = c.override;
    r.Job.Test.StartKMH = c.startKMH;
    records.push_back(r);
  }
  const std::string id = writeSession(t.ui.history.folder.Folder, records, 1700000000);
  t.show();
  t.ui.history.historyInfo(t.ui, t.ui.history.entries.at(0));
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Snapshot info · Snapshot");
  EXPECT_EQ(t.ui.prompt->detail, historyDate(t.ui.history.entries.at(0)) + " · 4 Tests");
  const std::vector<option>& items = t.ui.prompt->pick()->items;
  // One ID item, then one car item since all four runs are of Aster, then one item per run.
  ASSERT_EQ(items.size(), 1u + 1u + 4u);
  EXPECT_EQ(items[0].title, "Snapshot ID");
  EXPECT_EQ(items[0].detail, id);
  EXPECT_EQ(items[1].title, "Aster / carp.txt");
  EXPECT_EQ(items[1].detail, "/cars/Aster/CAR.VIV::carp.txt");
  // Item 4 is the third case, auto from a standstill, so its detail ends with the RPM.
  EXPECT_EQ(items[4].detail, std::string("Aster / carp.txt · Automatic · 12.500 s · ") +
                                 std::string(benchmark::ModelIdentifier) + " · 0% · #0/0 · 6000 RPM");
  for (std::size_t i = 0; i < 4; ++i) {
    const bool has = items[2 + i].detail.ends_with(" · 6000 RPM");
    EXPECT_EQ(has, cases[i].shown) << cases[i].mode << " " << cases[i].override << " " << cases[i].startKMH;
  }

  // Choosing a row shows it whole.
  const std::shared_ptr<prompt> list = t.ui.prompt;
  // Choosing item 0 opens a Details prompt with its title and detail on two lines.
  t.ui.rowClick(list, 0);
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Details");
  EXPECT_EQ(t.ui.prompt->details()->message, "Snapshot ID\n" + id);
}

TEST(HistoryPage, RenamingToTheSameNameWritesNothing) {
  HistoryTab t;
  const std::string id = writeSession(t.ui.history.folder.Folder, cars(1), 1700000000, "Same");
  const std::string file = t.ui.history.folder.path(id);
  const std::string bytes = testsupport::readFile(file);
  const auto stamp = std::filesystem::last_write_time(file);
  t.show();
  t.ui.history.renameHistory(t.ui, t.ui.history.entries.at(0));
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Rename snapshot");
  // The spaces around the name are trimmed, leaving the stored name, so nothing is written.
  t.ui.prompt->input(0)->text = toRunes("  Same  ");
  t.ui.history.entries.clear();  // the listing comes back from the refresh
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_EQ(testsupport::readFile(file), bytes);
  // The unchanged write time shows the file was not rewritten, not merely rewritten with the same
  // bytes.
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
  // The refresh after submit fills the list again.
  ASSERT_EQ(t.ui.history.entries.size(), 1u);

  t.ui.history.renameHistory(t.ui, t.ui.history.entries.at(0));
  t.ui.prompt->input(0)->text = toRunes("Race day");
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_EQ(t.ui.history.entries.at(0).Name, "Race day");
}

TEST(HistoryPage, BrokenSessionsGiveTheirMessages) {
  HistoryTab t;
  const std::string folder = t.ui.history.folder.Folder;
  const std::string good = writeSession(folder, cars(1), 1700000000);
  // A truncated session older than the good one, so it is listed second.
  const std::string broken = benchmark::HistoryID(Time{1600000000, 0});
  t.dir.Write("history/" + broken + ".json", "{\"schema\": 1, \"results\": [");
  t.show();
  ASSERT_EQ(t.ui.history.entries.size(), 2u);

  // An unreadable session: its info says why.
  t.ui.history.historyInfo(t.ui, t.ui.history.entries.at(1));
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Details");
  EXPECT_FALSE(t.ui.prompt->details()->message.empty());
  t.ui.prompt = nullptr;

  // An ID that is not one: every operation refuses it.
  benchmark::HistoryEntry invalid = t.ui.history.entries.at(0);
  // A path-like ID is refused by info and by delete alike.
  invalid.ID = "../project";
  t.ui.history.historyInfo(t.ui, invalid);
  EXPECT_EQ(t.ui.prompt->details()->message, "invalid history ID");
  t.ui.history.deleteHistory(t.ui, invalid);
  // Delete asks first; the refusal shows as the confirm prompt's error once it is submitted.
  t.ui.submit();
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->err, "invalid history ID");
  t.ui.prompt = nullptr;

  // A folder gone since it was listed: opening fails with the reason and
  // changes nothing.
  std::filesystem::remove_all(folder);
  t.ui.history.openHistory(t.ui, t.ui.history.entries.at(0));
  t.settle();
  // The folder is gone, so opening fails, names the session in the status and leaves the tab and
  // the results as they were.
  EXPECT_TRUE(t.ui.failed);
  EXPECT_NE(t.ui.status.find(good), std::string::npos) << t.ui.status;
  EXPECT_EQ(t.ui.tab, tabHistory);
  EXPECT_TRUE(t.ui.results.empty());

  // Listing a missing folder is no error: no rows.
  t.ui.gotoTab(tabHistory);
  EXPECT_TRUE(t.ui.history.entries.empty());
}

TEST(HistoryPage, DeletingRemovesTheFileAndTheRow) {
  HistoryTab t;
  const std::string id = writeSession(t.ui.history.folder.Folder, cars(1), 1700000000);
  t.show();
  t.ui.history.deleteHistory(t.ui, t.ui.history.entries.at(0));
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Delete history session");
  // The confirmation names the session and its date, so the user knows which one goes.
  EXPECT_EQ(t.ui.prompt->detail, "Snapshot · " + historyDate(t.ui.history.entries.at(0)));
  EXPECT_EQ(t.ui.prompt->action, "Delete");
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_FALSE(std::filesystem::exists(t.ui.history.folder.path(id)));
  EXPECT_TRUE(t.ui.history.entries.empty());
}

TEST(HistoryPage, RerunSavesTheRecordsAsANewSession) {
  HistoryTab t;
  t.show();
  // Nothing open, or an operation running: nothing happens.
  t.ui.status = "before";
  // No results are open yet, so no re-run starts.
  t.ui.history.rerunHistory(t.ui);
  EXPECT_FALSE(t.ui.history.queue);
  t.ui.results = cars(2);
  for (benchmark::Record& r : t.ui.results) r.Job.Input.Issue = "no car data here";
  // A running operation also keeps the re-run from starting, and the status stays as it was.
  t.ui.work.emplace();
  t.ui.history.rerunHistory(t.ui);
  EXPECT_FALSE(t.ui.history.queue);
  t.ui.work.reset();
  EXPECT_EQ(t.ui.status, "before");

  // Now the re-run starts, queues its work and switches to the comparison tab.
  t.ui.history.rerunHistory(t.ui);
  ASSERT_TRUE(t.ui.history.queue);
  EXPECT_EQ(t.ui.tab, tabComparison);
  const auto running = t.ui.history.queue;
  t.ui.history.rerunHistory(t.ui);  // one re-run at a time
  EXPECT_EQ(t.ui.history.queue, running);
  t.settle();
  ASSERT_EQ(t.ui.results.size(), 2u);
  // The records' Issue makes each run end with the status "error".
  EXPECT_EQ(t.ui.results[0].Run.Status, "error");
  std::vector<std::string> ids = *t.ui.history.folder.List();
  // The re-run saved one new session, and the status names its ID.
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(t.ui.status, "2 tests completed · " + ids[0]);
  EXPECT_FALSE(t.ui.failed);
}

TEST(HistoryPage, ASavedSessionKeepsItsIDWhenTheListingCannotBeReadAgain) {
  HistoryTab t;
  const std::string folder = t.ui.history.folder.Folder;
  writeSession(folder, cars(1), 1700000000);
  t.show();
  ASSERT_EQ(t.ui.history.entries.size(), 1u);
  // A folder that takes new files but cannot be listed.
  namespace fs = std::filesystem;
  // The temp dir keeps its owner's rights and gives others only search. The history folder gets
  // write and search but no read, so new files can be made in it but it cannot be listed.
  fs::permissions(t.dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
  benchmark::Saved saved;
  {
    // The save runs inside the FilesAsOrdinaryUser scope, which ends before the folder's rights
    // are restored.
    testsupport::FilesAsOrdinaryUser user;
    saved = t.ui.history.saveHistory(t.ui, cars(2));
  }
  // The rights come back so the file can be checked below.
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_FALSE(saved.status);
  // The save reports failure because the listing fails, yet the ID is valid and the file exists.
  EXPECT_NE(saved.status.error().message().find(folder), std::string::npos) << saved.status.error().message();
  ASSERT_TRUE(benchmark::ValidHistoryID(saved.id)) << saved.id;
  EXPECT_TRUE(fs::exists(t.ui.history.folder.path(saved.id)));
  EXPECT_EQ(t.ui.history.entries.size(), 1u);  // the last good listing stays
}

// Both ways a session is saved say that it was, with its ID, when the list
// cannot be brought up to date after it, and then why; the comparison's
// "Save runs" and a finished re-run.
TEST(HistoryPage, ASessionSavedBeforeTheListFailsIsSaidSaved) {
  namespace fs = std::filesystem;
  for (const bool fromComparison : {true, false}) {
    SCOPED_TRACE(fromComparison ? "Save runs" : "a re-run");
    HistoryTab t;
    const std::string folder = t.ui.history.folder.Folder;
    const std::string first = writeSession(folder, cars(1), 1700000000);
    // A limit makes the save read the list again to prune it, and the unlistable folder makes that
    // read fail.
    t.ui.project.HistoryLimit = 5;  // the list is read again to prune it
    t.ui.results = cars(2);
    for (benchmark::Record& r : t.ui.results) r.Job.Input.Issue = "no car data here";
    // Both save paths start from the same two records.
    t.ui.comparison.results = t.ui.results;
    t.show();
    // A folder that takes new files but cannot be listed.
    fs::permissions(t.dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    {
      testsupport::FilesAsOrdinaryUser user;
      if (fromComparison) {
        t.ui.gotoTab(tabComparison);
        t.steps(1);
        const hit* save = nullptr;
        for (const hit& a : t.ui.hits)
          if (a.r.x1 - a.r.x0 == 102 && a.r.x1 == kX + kW) save = &a;  // "Save runs", at the right end
        ASSERT_NE(save, nullptr);
        save->action();
      } else {
        t.ui.history.rerunHistory(t.ui);
        t.settle();
      }
    }
    fs::permissions(folder, fs::perms::owner_all);
    std::vector<std::string> ids = *t.ui.history.folder.List();
    ASSERT_EQ(ids.size(), 2u);
    // The new session is whichever ID is not the one written first.
    const std::string id = ids[0] == first ? ids[1] : ids[0];
    const std::string done = fromComparison ? "Saved runs · " + id : "2 tests completed · " + id;
    EXPECT_TRUE(t.ui.failed);
    // The status first says the save happened, with its ID, then why the list was not refreshed,
    // naming the folder.
    EXPECT_EQ(t.ui.status.rfind(done + "; the history list could not be refreshed: ", 0), 0u) << t.ui.status;
    EXPECT_NE(t.ui.status.find(folder), std::string::npos) << t.ui.status;
  }
}

TEST(HistoryPage, BaselineIsACopyOfTheOpenRecords) {
  HistoryTab t;
  t.ui.results = cars(2);
  // A comparison line set beforehand must be cleared by taking a baseline.
  t.ui.comparison.lines[1] = true;
  t.ui.history.useResultsAsBaseline(t.ui);
  ASSERT_EQ(t.ui.baseline.size(), 2u);
  // The baseline copies get " (baseline)" added to their car names, while the open records keep
  // theirs.
  EXPECT_EQ(t.ui.baseline[0].Job.Input.Row.Car, "Car 1 (baseline)");
  EXPECT_EQ(t.ui.results[0].Job.Input.Row.Car, "Car 1");
  EXPECT_EQ(t.ui.status, "Baseline: 2 tests");
  EXPECT_TRUE(t.ui.comparison.lines.empty());
  t.ui.history.clearBaseline(t.ui);
  EXPECT_TRUE(t.ui.baseline.empty());
  EXPECT_EQ(t.ui.status, "Baseline cleared");
}

}  // namespace
}  // namespace kelmor::ui
