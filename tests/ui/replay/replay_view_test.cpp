// The test replay of the Comparison tab on the headless runner: what it
// shows in each state, where its grips are, and what the controls, the
// drags and the test picker do.
#include "engine/golden.h"
#include "support/temp_dir.h"
#include "ui/library/avatar_cache.h"
#include "ui/replay/lap_run.h"
#include "ui/plot_colors.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;
using testing::lapRun;
using testsupport::TempDir;

constexpr int kX = kPageX, kW = kWindowW - 224, kR = kX + kW;
constexpr int kY = kPageY + 79;  // the view's top, below the comparison's tool bar
constexpr Color kTopView{40, 190, 120, 255}, kSideView{190, 40, 160, 255};

struct ReplayView : Harness {
  TempDir dir{"ui-replay"};

  explicit ReplayView(std::vector<benchmark::Record> records = {lapRun("Aster", 12), lapRun("Brio", 13)}) {
    ui.projectFile = dir.path("project.json");
    ui.results = std::move(records);
    ui.gotoTab(tabComparison);
    ui.comparison.mode = 3;
    ui.replay.startRace(ui);
  }
  // A picture cache whose loader paints every top view in one colour and
  // every side view in another; a car of `missing` has no picture at all.
  void givePictures(std::string missing = "") {
    ui.library.avatars = newAvatarCache(ui.avatarCtx, [missing](const avatar::Key& key) -> Result<kelmor::Image> {
      if (!missing.empty() && key.Path.find(missing) != std::string::npos) return fail("no neighboring CAR.VIV");
      kelmor::Image img(avatar::PictureWidth, avatar::PictureHeight, Alpha::Premultiplied);
      img.Fill(key.Top ? kTopView : kSideView);
      return img;
    });
  }
  // Frames until every lane's picture has been rendered or has failed.
  void settlePictures() {
    const std::map<avatar::Key, avatarEntry>& e = ui.library.avatars->entries;
    steps(1);
    ASSERT_EQ(e.size(), ui.replay.race.size()) << "a frame asks for every shown lane's picture";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto settled = [&] {
      return std::none_of(e.begin(), e.end(), [](const auto& entry) { return entry.second.pending; });
    };
    while (!settled() && std::chrono::steady_clock::now() < until) {
      steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(settled()) << "the pictures were never rendered";
    steps(1);  // the frame that draws them
  }
  // The colour at the centre of a lane's car.
  Color carCentre(std::size_t lane, int rowHeight) const {
    const replayGrip& grip = ui.replay.grips.at(lane + 1);
    const double f = at(ui.replay.race[lane].trace, ui.replay.playTime).Meters / replayLength(ui.replay.race);
    const int bottom = kY + 112 + int(lane + 1) * rowHeight;
    return pixel(int(grip.x) + int(std::floor(double(grip.width) * f)), bottom - 18);
  }
  std::string laneCars() const {
    std::string cars;
    for (const replayLane& l : ui.replay.race) cars += (cars.empty() ? "" : " ") + l.record.Job.Input.Row.Car;
    return cars;
  }
  bool hasHitAt(int x, int y) const { return clickable(x, y); }
  void press(int x, int y) {
    runner.moveLogical({x, y});
    runner.events().buttonDown(MouseButton::Left);
  }
  void release() { runner.events().buttonUp(MouseButton::Left); }
};

TEST(ReplayView, PendingShowsOnlyThePickerAndCalculating) {
  ReplayView t;
  t.ui.comparison.setupComparison(t.ui);  // the page sets its model up first, which drops any run of an older one
  t.ui.comparison.pending.emplace();  // a run that has not delivered
  t.steps(1);
  EXPECT_TRUE(t.hasHitAt(kX + 10, kY + 10));        // "Choose test…"
  EXPECT_FALSE(t.hasHitAt(kX + 126 + 10, kY + 10));  // no "Play"
  EXPECT_TRUE(t.ui.replay.grips.empty());
  // "Calculating…" in the accent colour where the rows would be.
  bool accent = false;
  for (int x = kX; x < kX + 80 && !accent; ++x)
    for (int y = kY + 43; y < kY + 60 && !accent; ++y) accent = t.pixel(x, y) == themeAccent;
  EXPECT_TRUE(accent);
  // Its input waits too: the clock stands still while playing.
  t.ui.replay.play = true;
  t.steps(3);
  EXPECT_EQ(t.ui.replay.playTime, 0);
  EXPECT_TRUE(t.ui.replay.play);
}

TEST(ReplayView, WithoutTracesThePickerSaysSo) {
  ReplayView t(std::vector<benchmark::Record>{});
  t.steps(1);
  EXPECT_TRUE(t.ui.replay.race.empty());
  EXPECT_TRUE(t.ui.replay.grips.empty());
  EXPECT_FALSE(t.hasHitAt(kX + 126 + 10, kY + 10));
  t.ui.replay.chooseReplayTest(t.ui);
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Details");
  EXPECT_EQ(t.ui.prompt->details()->message, "No recorded test traces. Run a comparison or load test results.");
}

TEST(ReplayView, GripsAndCarsSitWhereTheLayoutSays) {
  struct Case {
    const char* name;
    bool hideModels, hideDeltas;
    int rowHeight, trackStart;
  };
  const Case cases[] = {{"pictures and deltas", false, false, 65, 25}, {"blocks without deltas", true, true, 49, 7}};
  for (const Case& c : cases) {
    ReplayView t;
    t.givePictures();
    t.ui.replay.playTime = 6;
    ASSERT_NO_FATAL_FAILURE(t.settlePictures());  // shown, so that hidden pictures are hidden although they are ready
    t.ui.project.Replay.HideModels = c.hideModels;
    t.ui.comparison.hideTestDelta = c.hideDeltas;
    t.steps(1);
    const std::vector<replayGrip>& g = t.ui.replay.grips;
    ASSERT_EQ(g.size(), 3u) << c.name;
    EXPECT_EQ(g[0].box, (Rect{kX, kY + 61, kR, kY + 84})) << c.name;
    EXPECT_EQ(g[0].x, kX + 8);
    EXPECT_EQ(g[0].width, kW - 16);
    EXPECT_EQ(g[0].lane, -1);
    for (int lane = 0; lane < 2; ++lane) {
      const int bottom = kY + 112 + (lane + 1) * c.rowHeight;
      const replayGrip& grip = g[std::size_t(lane) + 1];
      EXPECT_EQ(grip.box, (Rect{kX, bottom - 30, kR, bottom - 4})) << c.name;
      EXPECT_EQ(grip.x, kX + c.trackStart) << c.name;
      EXPECT_EQ(grip.width, kW - 2 * c.trackStart) << c.name;
      EXPECT_EQ(grip.lane, lane);
      // The car, at the distance it covered: its top view, or its block in
      // its line colour.
      const replayLane& l = t.ui.replay.race[std::size_t(lane)];
      const double f = at(l.trace, 6).Meters / 402.336;
      const int X = grip.x + int(std::floor(grip.width * f));
      EXPECT_EQ(t.pixel(X, bottom - 18), c.hideModels ? autoPlotColor(std::uint32_t(lane)) : kTopView)
          << c.name << " lane " << lane;
      if (!c.hideModels) {
        // The picture fills its 50 by 28 box and no more.
        EXPECT_EQ(t.pixel(X - 23, bottom - 30), kTopView) << c.name;
        EXPECT_EQ(t.pixel(X + 23, bottom - 6), kTopView) << c.name;
        EXPECT_EQ(t.pixel(X - 27, bottom - 20), themePanel) << c.name;
        EXPECT_EQ(t.pixel(X + 27, bottom - 20), themePanel) << c.name;
      }
      // The finish line of a test with a distance.
      EXPECT_EQ(t.pixel(grip.x + grip.width, bottom - 10), themeMuted) << c.name;
    }
  }
}

TEST(ReplayView, ControlsPlayStepAndSeek) {
  ReplayView t;
  t.steps(1);
  // Play: the clock moves on by whole ticks.
  t.runner.moveLogical({kX + 126 + 20, kY + 10});
  t.runner.events().buttonDown(MouseButton::Left);
  t.steps(1);
  t.runner.events().buttonUp(MouseButton::Left);
  EXPECT_TRUE(t.ui.replay.play);
  t.steps(15);
  EXPECT_GT(t.ui.replay.playTime, 0);
  EXPECT_EQ(std::fmod(t.ui.replay.playTime * 64, 1), 0);

  // An arrow steps one tick and stops.
  const double before = t.ui.replay.playTime;
  t.runner.events().keyDown(Key::Left);
  t.steps(1);
  t.runner.events().keyUp(Key::Left);
  EXPECT_FALSE(t.ui.replay.play);
  EXPECT_DOUBLE_EQ(t.ui.replay.playTime, before - 1 / 64.0);

  // A drag on the second lane's track seeks to when it covered that much.
  t.steps(1);
  const replayGrip lane = t.ui.replay.grips.at(2);
  t.press(int(lane.x + lane.width / 4), int(lane.box.y0 + 5));
  t.steps(1);
  t.release();
  t.steps(1);
  const double quarter = replayTimeAtDistance(t.ui.replay.race[1].trace, 402.336 * double(lane.width / 4) / double(lane.width));
  EXPECT_DOUBLE_EQ(t.ui.replay.playTime, std::round(quarter * 64) / 64);
  EXPECT_FALSE(t.ui.replay.drag);

  // A grip of a lane that is gone leaves the time.
  const double now = t.ui.replay.playTime;
  t.ui.replay.grips.push_back({Rect{kX, 700, kR, 720}, kX, kW, 7});
  t.press(kX + 5, 710);
  t.steps(1);
  t.release();
  EXPECT_DOUBLE_EQ(t.ui.replay.playTime, now);
}

TEST(ReplayView, ThePickerRemembersTheTestAndLoadsIt) {
  ReplayView t({lapRun("Aster", 12), lapRun("Brio", 13), lapRun("Aster", 6, "400m", 400)});
  EXPECT_EQ(t.ui.replay.selection.test.ID, "1/4mile");
  t.ui.replay.chooseReplayTest(t.ui);
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Choose test…");
  ASSERT_EQ(t.ui.prompt->pick()->items.size(), 2u);
  EXPECT_EQ(t.ui.prompt->pick()->currentItem, 1);
  EXPECT_NE(t.ui.prompt->pick()->items[0].detail.find(" · Runs · 2"), std::string::npos) << t.ui.prompt->pick()->items[0].detail;
  const std::shared_ptr<prompt> list = t.ui.prompt;
  t.ui.rowClick(list, 1);
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_EQ(t.ui.project.Replay.Test, "400m");
  EXPECT_EQ(t.ui.replay.selection.test.ID, "400m");
  ASSERT_EQ(t.ui.replay.race.size(), 1u);

  // Back to the results and into the replay again: the remembered test.
  t.ui.replay.selection = {};
  t.ui.replay.startRace(t.ui);
  EXPECT_EQ(t.ui.replay.selection.test.ID, "400m");
}

// The picture lookup never waits: a car is its block on the frame that
// asks for its picture, and stays its block when there is none to render.
TEST(ReplayView, ACarIsItsBlockUntilItsTopViewIsReady) {
  ReplayView t;
  t.givePictures("Brio");
  t.ui.replay.playTime = 6;
  t.steps(1);
  EXPECT_EQ(t.carCentre(0, 65), autoPlotColor(0));
  EXPECT_EQ(t.carCentre(1, 65), autoPlotColor(1));
  ASSERT_NO_FATAL_FAILURE(t.settlePictures());
  EXPECT_EQ(t.carCentre(0, 65), kTopView);
  EXPECT_EQ(t.carCentre(1, 65), autoPlotColor(1));
  // Each car asked for the top view of its own archive.
  std::set<avatar::Key> asked;
  for (const auto& [key, entry] : t.ui.library.avatars->entries) asked.insert(key);
  const std::set<avatar::Key> want = {{"/cars/Aster/CAR.VIV", 0, false, 0, true}, {"/cars/Brio/CAR.VIV", 0, false, 0, true}};
  EXPECT_EQ(asked, want);

  if (const char* out = std::getenv("KELMOR_REPLAY_PNG")) {
    std::ofstream(out, std::ios::binary) << *t.runner.frame().EncodePNG();
  }
}

// Moving a line or a vehicle, and undoing or redoing the move, starts the
// shown replay again on the new order: it never goes empty.
TEST(ReplayView, ReorderingRebuildsTheShownReplay) {
  struct Case {
    const char* name;
    const char* step;
    std::function<void(UI&)> move;  // Cord one place up, before Brio
  };
  const Case cases[] = {
      {"a line", "Reorder lines", [](UI& ui) { ui.comparison.moveComparisonLine(ui, -1, ui.comparison.comparisonLines(ui).at(2).key()); }},
      {"a vehicle", "Reorder vehicles", [](UI& ui) { ui.comparison.moveComparisonCar(ui, "id-Brio", +1); }},
  };
  for (const Case& c : cases) {
    ReplayView t({lapRun("Aster", 12), lapRun("Brio", 13), lapRun("Cord", 12.4)});
    t.steps(1);  // the page takes the runs in as its comparison
    ASSERT_TRUE(t.ui.comparison.active) << c.name;
    t.ui.replay.startRace(t.ui);
    ASSERT_EQ(t.laneCars(), "Aster Brio Cord") << c.name;
    const auto expect = [&](const char* when, const std::string& cars) {
      EXPECT_EQ(t.laneCars(), cars) << c.name << ", " << when;
      EXPECT_FALSE(t.ui.replay.play) << c.name << ", " << when;
      EXPECT_EQ(t.ui.replay.playTime, 0) << c.name << ", " << when;
      t.ui.replay.play = true;  // playing on from here, for the next step to stop
      t.ui.replay.playTime = 3;
    };
    t.ui.replay.play = true;
    t.ui.replay.playTime = 3;
    c.move(t.ui);
    ASSERT_FALSE(t.ui.actions.empty()) << c.name;
    EXPECT_EQ(t.ui.actions.back().title, c.step) << c.name;
    expect("moved", "Aster Cord Brio");
    t.ui.historyAction(true);
    expect("undone", "Aster Brio Cord");
    t.ui.historyAction(false);
    expect("redone", "Aster Cord Brio");
    t.ui.replay.play = false;
    t.steps(1);
    EXPECT_EQ(t.ui.replay.grips.size(), 4u) << c.name;  // the timeline and three lanes are shown
  }
}

TEST(ReplayView, AFrameAsDrawn) {
  ReplayView t({lapRun("Aster", 12), lapRun("Brio", 13), lapRun("Cord", 12.4)});
  t.ui.editor.row.ID = "id-Aster";
  t.ui.project.Replay.HideModels = true;
  t.ui.replay.playTime = 12.5;
  t.steps(1);
  testsupport::ExpectGolden(t.runner.frame(), "ui/replay_view");
}

}  // namespace
}  // namespace kelmor::ui
