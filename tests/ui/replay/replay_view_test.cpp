// The test replay of the Comparison tab on the headless runner: what it
// shows in each state, where its grips are, and what the controls, the
// drags and the test picker do.
#include "engine/golden.h"
#include "support/temp_dir.h"
#include "ui/replay/lap_run.h"
#include "ui/plot_colors.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;
using testing::lapRun;
using testsupport::TempDir;

constexpr int kX = kPageX, kW = kWindowW - 224, kR = kX + kW;
constexpr int kY = kPageY + 79;  // the view's top, below the comparison's tool bar

struct ReplayView : Harness {
  TempDir dir{"ui-replay"};

  explicit ReplayView(std::vector<benchmark::Record> records = {lapRun("Aster", 12), lapRun("Brio", 13)}) {
    ui.projectFile = dir.path("project.json");
    ui.results = std::move(records);
    ui.gotoTab(tabComparison);
    ui.comparison.mode = 3;
    ui.startRace();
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
  t.ui.setupComparison();  // the page sets its model up first, which drops any run of an older one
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
  t.ui.chooseReplayTest();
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
    t.ui.project.Replay.HideModels = c.hideModels;
    t.ui.comparison.hideTestDelta = c.hideDeltas;
    t.ui.replay.playTime = 6;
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
      // The car: its block in its line colour, at the distance it covered.
      const replayLane& l = t.ui.replay.race[std::size_t(lane)];
      const double f = at(l.trace, 6).Meters / 402.336;
      const int X = grip.x + int(std::floor(grip.width * f));
      EXPECT_EQ(t.pixel(X, bottom - 18), autoPlotColor(std::uint32_t(lane))) << c.name << " lane " << lane;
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
  t.ui.chooseReplayTest();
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
  t.ui.startRace();
  EXPECT_EQ(t.ui.replay.selection.test.ID, "400m");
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
