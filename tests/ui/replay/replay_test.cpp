/*
 * Tests the replay helpers through what a user would see. makeReplayLane snaps a record's samples
 * onto a 1/64 s grid and finds its goal time. advanceReplay, stepReplay, togglePlay and replayTick
 * move a replayClock, and replayRowAt turns lanes at a given time into table cells and deltas
 * against a baseline. Small builders (pt, run, inGroup, laneEnding) make records and lanes whose
 * numbers can be traced by hand, and ticks prints a time as a count of 1/64 s so grid positions
 * compare exactly. The grouping tests check which records groupReplayRuns puts together and, with
 * a comparison, which lines it keeps and in what order.
 */
#include "ui/replay/replay.h"

#include "base/number.h"
#include "ui/gear_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelmor::ui {
namespace {

using simulation::Point;

// RPM and gear default to 1000 and first gear, so cases only set them where they matter.
Point pt(double t, double m, double kmh, std::int32_t rpm = 1000, int gear = 1) {
  Point p;
  p.Time = t;
  p.Meters = m;
  p.KMH = kmh;
  p.RPM = rpm;
  p.Gear = gear;
  return p;
}

simulation::Scenario quarter() {
  simulation::Scenario s;
  s.ID = "1/4mile";
  s.Meters = 402.336;
  return s;
}

simulation::Scenario topSpeed() {
  simulation::Scenario s;
  s.ID = "top-speed";
  s.Top = true;
  return s;
}

// The run's value is the last sample's time, or 0 for an empty series, and its unit follows the
// test kind: km/h for top speed, s otherwise.
benchmark::Record run(std::vector<Point> series, simulation::Scenario test = quarter(), std::string id = "car",
                      std::string mode = "auto") {
  benchmark::Record r;
  r.Job.Input.Row.ID = std::move(id);
  r.Job.Input.Row.Car = r.Job.Input.Row.ID;
  r.Job.Test = std::move(test);
  r.Job.Strategy.Mode = std::move(mode);
  r.Run.Status = "ok";
  r.Run.Unit = r.Job.Test.Top ? "km/h" : "s";
  r.Run.Value = series.empty() ? 0 : series.back().Time;
  r.Run.Series = std::move(series);
  return r;
}

// A lane made by hand: a straight run at constant speed to `end` seconds.
replayLane laneEnding(double end, double goal, double metresPerSecond = 30) {
  // Two samples, standstill at 0 s and 100 km/h at end, so speed rises linearly and the distance
  // at end is end · metresPerSecond. The goal is set directly rather than found by makeReplayLane.
  replayLane l;
  l.record = run({pt(0, 0, 0), pt(end, end * metresPerSecond, 100)});
  l.trace = l.record.Run.Series;
  l.event = goal;
  return l;
}

std::string times(const std::vector<Point>& trace) {
  std::string s;
  for (const Point& p : trace) s += (s.empty() ? "" : " ") + formatNumber(p.Time);
  return s;
}

// Counts kReplayTicks per second, so 0.5 s prints as 32/64.
std::string ticks(double seconds) { return formatNumber(seconds * kReplayTicks) + "/64"; }

// Maps the three delta colours to words so failures read plainly; any other colour prints as
// "other".
std::string colorName(Color c) {
  if (c == deltaGreen) return "gain";
  if (c == themeError) return "loss";
  if (c == themeMuted) return "muted";
  return "other";
}

// The replay's edge cases, each as what a user would see of it.
TEST(Replay, EdgeCases) {
  struct Case {
    const char* name;
    std::function<std::string()> observe;
    std::string want;
  };
  const Case cases[] = {
      {"a series every 1/32 s keeps its times",
       [] {
         std::vector<Point> s;
         // Six samples lying exactly on the 1/32 s grid must come through unchanged.
         for (int i = 0; i < 6; ++i) s.push_back(pt(i / 32.0, i, i));
         return times(makeReplayLane(run(s)).trace);
       },
       "0 0.03125 0.0625 0.09375 0.125 0.15625"},
      {"a timing start at 0.010 s lands on tick 1 and becomes time 0",
       [] {
         benchmark::Record r = run({pt(0, 0, 0), pt(0.03125, 0.1, 10), pt(0.0625, 0.4, 20), pt(0.09375, 0.9, 30)});
         // 0.010 s is 0.64 of a 1/64 s tick and lands on tick 1. Every later time is shifted back
         // by 1/64 s, so 0.03125 becomes 0.015625, and the first sample, before the start, shows
         // as 0.
         r.Run.TimingStartSeconds = 0.010;
         r.Run.TimingStartMeters = 0.03;
         return times(makeReplayLane(r).trace);
       },
       "0 0.015625 0.046875 0.078125"},
      {"a sample a rounding error above a grid line stays on it",
       [] { return times(makeReplayLane(run({pt(0, 0, 0), pt(1 / 32.0 + 1e-12, 1, 1), pt(2 / 32.0, 2, 2)})).trace); },
       "0 0.03125 0.0625"},
      {"a 1/64 s slot keeps the later sample",
       [] {
         // Samples at 0.005 s and 0.010 s both fall in the slot at 1/64 s; the 20 km/h one is kept
         // and the 10 km/h one disappears.
         const replayLane l = makeReplayLane(run({pt(0, 0, 0), pt(0.005, 0, 10), pt(0.010, 0, 20), pt(0.03125, 1, 30)}));
         std::string s;
         for (const Point& p : l.trace) s += formatNumber(p.Time) + "@" + formatNumber(p.KMH) + " ";
         return s;
       },
       "0@0 0.015625@20 0.03125@30 "},
      {"a top-speed goal is the first time the peak is reached",
       [] {
         // The peak of 250 km/h is reached at 20 s and again at 30 s; the goal is the first of
         // these, not the last.
         benchmark::Record r =
             run({pt(0, 0, 0), pt(20, 900, 250), pt(25, 1200, 240), pt(30, 1500, 250), pt(31, 1560, 249)}, topSpeed());
         r.Run.Value = 250;
         return formatNumber(makeReplayLane(r).event);
       },
       "20"},
      {"an unreached run has no goal, no result and no pause",
       [] {
         benchmark::Record r = run({pt(0, 0, 0), pt(10, 300, 120)});
         r.Run.Status = "unreached";
         r.Run.Value.reset();
         const std::vector<replayLane> lanes{makeReplayLane(r), laneEnding(20, 0)};
         // The clock's fields are play, playTime, rate and carry, in that order.
         replayClock c{true, 9, 4, 0};
         // 20 updates of 4/30 s move 80/30 s from 9 s, to about 11.667 s or 746.67 ticks. The
         // clock stays on the grid at 746/64 and carries the rest. With pause at goals on, neither
         // goal of 0 stops it.
         for (int i = 0; i < 20; ++i) advanceReplay(c, lanes, c.rate / 30, true);
         const replayRow row = replayRowAt(lanes, 0, replayPositions(lanes, c.playTime), c.playTime, "", {});
         // cells[5] is the result column, which shows a dash when the run has no result.
         return formatNumber(lanes[0].event) + " " + row.cells[5] + " " + ticks(c.playTime);
       },
       "0 — 746/64"},
      {"15 updates at rate 1 advance 32 ticks and carry nothing",
       [] {
         const std::vector<replayLane> lanes{laneEnding(10, 0)};
         replayClock c{true, 0, 1, 0};
         // Each update of 1/30 s is 64/30 ≈ 2.133 ticks. The fraction is carried, so after 15
         // updates the sum is exactly 32 ticks with nothing left over.
         for (int i = 0; i < 15; ++i) advanceReplay(c, lanes, c.rate / 30, false);
         return ticks(c.playTime) + " carry " + (c.carry < 1e-9 ? "0" : formatNumber(c.carry));
       },
       "32/64 carry 0"},
      {"30 updates at rate 0.5 advance 32 ticks",
       [] {
         const std::vector<replayLane> lanes{laneEnding(10, 0)};
         replayClock c{true, 0, 0.5, 0};
         // At half rate each update is 1/60 s, so 30 updates make 0.5 s, the same 32 ticks.
         for (int i = 0; i < 30; ++i) advanceReplay(c, lanes, c.rate / 30, false);
         return ticks(c.playTime);
       },
       "32/64"},
      {"pause at goals stops at the earliest goal, then at the next",
       [] {
         // The goals are at 289 and 288 ticks. One update at rate 4 would move about 8.5 ticks
         // from 287, but the clock stops on the earlier goal, 288, and pauses. togglePlay resumes,
         // and the next update stops on 289.
         const std::vector<replayLane> lanes{laneEnding(10, 289.0 / 64), laneEnding(10, 288.0 / 64)};
         replayClock c{true, 287.0 / 64, 4, 0};
         advanceReplay(c, lanes, c.rate / 30, true);
         std::string s = ticks(c.playTime) + (c.play ? " playing" : " paused");
         togglePlay(c, lanes);
         advanceReplay(c, lanes, c.rate / 30, true);
         return s + ", " + ticks(c.playTime) + (c.play ? " playing" : " paused");
       },
       "288/64 paused, 289/64 paused"},
      {"play at the end starts again from 0",
       [] {
         const std::vector<replayLane> lanes{laneEnding(3, 3)};
         // Paused at the lane's end (3 s), togglePlay starts over from 0 instead of staying at the
         // end.
         replayClock c{false, 3, 1, 0.5};
         togglePlay(c, lanes);
         return ticks(c.playTime) + (c.play ? " playing" : " paused");
       },
       "0/64 playing"},
      {"a held Right arrow steps at 1, 14, 16, 18 and 20 ticks; both arrows step nothing",
       [] {
         std::string s;
         for (int held = 1; held <= 20; ++held) {
           // A held arrow steps on the first update, then waits until the 14th and repeats every
           // second update after that; holding both arrows steps neither way.
           if (replayArrowStep(0, held) == 1) s += std::to_string(held) + " ";
           if (replayArrowStep(held, held) != 0) s += "both ";
         }
         return s;
       },
       "1 14 16 18 20 "},
      {"a delta of -0.05 rounds away from zero, 0.04 to a plain zero",
       [] {
         // -0.05 rounds away from zero to -0.1 in the loss colour; 0.04 rounds to 0.0, unsigned
         // and muted.
         const replayDeltaText a = replayDelta(1, false, -0.05), b = replayDelta(1, false, 0.04);
         return a.text + " " + colorName(a.color) + ", " + b.text + " " + colorName(b.color);
       },
       "-0.1 loss, 0.0 muted"},
      {"coming back to the replay shows the remembered test",
       [] {
         std::vector<replayGroup> groups(2);
         groups[0].key.test = quarter();
         groups[1].key.test = topSpeed();
         const simulation::Scenario current = quarter();
         // A current key, when set, wins over the remembered test ID. With no key, the remembered
         // "top-speed" picks group 1; with neither, the current test, the quarter mile, picks
         // group 0.
         return std::to_string(chooseReplayGroup(groups, replayKey{}, "top-speed", &current)) +
                std::to_string(chooseReplayGroup(groups, groups[0].key, "top-speed", &current)) +
                std::to_string(chooseReplayGroup(groups, replayKey{}, "", &current));
       },
       "100"},
  };
  // Each case's name goes into the failure message, so a miss names the behaviour that broke.
  for (const Case& c : cases) EXPECT_EQ(c.observe(), c.want) << c.name;
}

TEST(Replay, SamplesInterpolateBetweenGridPoints) {
  // Between samples, metres and km/h are linear and RPM is linear then truncated toward zero. Gear
  // stays the earlier sample's until the next sample's time is reached.
  const std::vector<Point> trace{pt(0, 0, 0, 3000, 1), pt(0.5, 10, 40, 2001, 2), pt(1, 30, 60, 4000, 2)};
  struct Case {
    double t;
    double meters, kmh;
    std::int32_t rpm;
    int gear;
  };
  const Case cases[] = {
      {-1, 0, 0, 3000, 1},      // before the first point: the first unchanged
      {0.25, 5, 20, 2501, 1},   // RPM 3000 + trunc(-999 * 0.5) = 2501
      {0.5, 10, 40, 2001, 2},   // on a point: its gear
      {0.75, 20, 50, 3000, 2},  // 2001 + trunc(1999 * 0.5)
      {5, 30, 60, 4000, 2},     // beyond the end: the last unchanged
  };
  for (const Case& c : cases) {
    const Point p = at(trace, c.t);
    EXPECT_DOUBLE_EQ(p.Meters, c.meters) << c.t;
    EXPECT_DOUBLE_EQ(p.KMH, c.kmh) << c.t;
    EXPECT_EQ(p.RPM, c.rpm) << c.t;
    EXPECT_EQ(p.Gear, c.gear) << c.t;
  }
  EXPECT_DOUBLE_EQ(at(trace, 5).Time, 1);  // the last point as it is, time included

  // replayTimeAtDistance inverts the same interpolation. 5 m is halfway to 10 m, so 0.25 s; 20 m
  // is halfway from 10 to 30 m, so 0.75 s. Distances outside the trace clamp to 0 s and 1 s.
  const std::pair<double, double> distances[] = {{-1, 0}, {0, 0}, {5, 0.25}, {20, 0.75}, {99, 1}};
  for (const auto& [m, t] : distances) EXPECT_DOUBLE_EQ(replayTimeAtDistance(trace, m), t) << m;
}

TEST(Replay, PositionsBreakFinishTiesByGoalTime) {
  // Both lanes cover 402.336 m at constant speed, one in 11 s and one in 10 s.
  replayLane slow = laneEnding(11, 11, 402.336 / 11), fast = laneEnding(10, 10, 402.336 / 10);
  const std::vector<replayLane> lanes{slow, fast};
  struct Case {
    double t;
    std::vector<std::int64_t> want;
  };
  // At 0 s both are level and share position 1, and from 5 s the 10 s lane leads. Once both have
  // finished at the same distance, it still ranks first because it got there earlier.
  const Case cases[] = {{0, {1, 1}}, {5, {2, 1}}, {10.5, {2, 1}}, {11, {2, 1}}, {20, {2, 1}}};
  for (const Case& c : cases) EXPECT_EQ(replayPositions(lanes, c.t), c.want) << c.t;

  // Without a distance to finish, level lanes stay level.
  std::vector<replayLane> top = lanes;
  for (replayLane& l : top) {
    l.record.Job.Test = topSpeed();
    // Both traces end at the same 500 m, so at 20 s, past both ends, they are level.
    l.trace.back().Meters = 500;
  }
  EXPECT_EQ(replayPositions(top, 20), (std::vector<std::int64_t>{1, 1}));
}

TEST(Replay, ClockLength) {
  // With no lanes the race lasts 0 s; otherwise raceEnd is the latest lane end, 6 s here.
  EXPECT_EQ(raceEnd({}), 0);
  std::vector<replayLane> lanes{laneEnding(4, 4, 50), laneEnding(6, 6, 60)};
  EXPECT_EQ(raceEnd(lanes), 6);
  EXPECT_DOUBLE_EQ(replayLength(lanes), 402.336);  // the test's distance
  // For top speed the length is the largest final distance: 6 · 60 = 360 m against 4 · 50 = 200 m.
  for (replayLane& l : lanes) l.record.Job.Test = topSpeed();
  EXPECT_DOUBLE_EQ(replayLength(lanes), 360);  // the farthest lane

  replayClock c{true, 1, 1, 0.7};
  // A step below 0 clamps to 0, stops playback and clears the carry; a large step clamps to
  // raceEnd, 6 s.
  stepReplay(c, lanes, -100);
  EXPECT_EQ(c.playTime, 0);
  EXPECT_FALSE(c.play);
  EXPECT_EQ(c.carry, 0);
  stepReplay(c, lanes, 1000);
  EXPECT_EQ(c.playTime, 6);
  std::string rates;
  // Each call moves the rate along 1, 2, 4, 0.5 and back to 1.
  for (int i = 0; i < 5; ++i) {
    cycleReplayRate(c);
    rates += formatNumber(c.rate) + " ";
  }
  EXPECT_EQ(rates, "2 4 0.5 1 2 ");
  c.play = true;
  // restartReplay goes back to 0 and leaves playback on.
  restartReplay(c);
  EXPECT_EQ(c.playTime, 0);
  EXPECT_TRUE(c.play);
}

benchmark::Record inGroup(std::string id, simulation::Scenario test, std::string mode = "auto") {
  // Two samples, enough to replay; the ID also serves as the car name.
  return run({pt(0, 0, 0), pt(1, 10, 30)}, std::move(test), std::move(id), std::move(mode));
}

std::string describe(const std::vector<replayGroup>& groups) {
  std::string s;
  for (const replayGroup& g : groups) {
    s += g.key.test.ID + ":";
    for (const benchmark::Record& r : g.runs) s += " " + r.Job.Input.Row.ID;
    s += ";";
  }
  return s;
}

TEST(Replay, GroupsByTestCourseAndModel) {
  std::vector<benchmark::Record> records{inGroup("a", quarter()), inGroup("b", topSpeed()), inGroup("c", quarter())};
  records.push_back(inGroup("short", quarter()));
  records.back().Run.Series.resize(1);  // too short to replay
  records.push_back(inGroup("big", quarter()));
  records.back().Job.Input.Conditions.HalfSize = {1, 1, 2};  // the car's body, not the course
  records.back().Job.Input.Conditions.ModelSerial = 7;
  records.push_back(inGroup("wet", quarter()));
  records.back().Job.Input.Conditions.Weather = 2;  // another course
  // Groups come in order of first appearance and runs keep record order. The single-sample run is
  // dropped. Body size and model serial do not split a group, but weather does, so the wet run
  // forms a second quarter-mile group.
  EXPECT_EQ(describe(groupReplayRuns(records, nullptr)), "1/4mile: a c big;top-speed: b;1/4mile: wet;");

  // Without a comparison a group has no limit.
  std::vector<benchmark::Record> many(20, inGroup("x", quarter()));
  EXPECT_EQ(groupReplayRuns(many, nullptr).front().runs.size(), 20u);
}

TEST(Replay, GroupsOfAComparisonFollowItsLines) {
  std::vector<benchmark::Record> records{inGroup("late", quarter()), inGroup("hidden", quarter()),
                                         inGroup("gone", quarter()), inGroup("early", quarter()),
                                         inGroup("early", quarter())};
  // The lambda gives each record's line order in the comparison and whether that line is shown;
  // order 0 means the record is on no current line.
  const auto line = [](const benchmark::Record& r) -> replayLineState {
    const std::string& id = r.Job.Input.Row.ID;
    if (id == "late") return {3, true};
    if (id == "hidden") return {2, false};
    if (id == "early") return {1, true};
    return {0, true};  // not a current line
  };
  // "hidden" and "gone" drop out, and the two "early" records give one run. Runs follow line
  // order, early (1) before late (3), not record order.
  EXPECT_EQ(describe(groupReplayRuns(records, line)), "1/4mile: early late;");

  std::vector<benchmark::Record> many;
  for (int i = 0; i < 20; ++i) many.push_back(inGroup(std::to_string(i), quarter()));
  // IDs 0 to 19 get line orders 1 to 20.
  const auto each = [](const benchmark::Record& r) { return replayLineState{std::stoll(r.Job.Input.Row.ID) + 1, true}; };
  const std::vector<replayGroup> g = groupReplayRuns(many, each);
  // Only kReplayComparisonRuns runs are kept, those with the lowest line orders; the last one kept
  // is ID 15.
  ASSERT_EQ(g.front().runs.size(), kReplayComparisonRuns);
  EXPECT_EQ(g.front().runs.back().Job.Input.Row.ID, "15");
}

TEST(Replay, DragsSeekOnTheGridAndEndOnRelease) {
  std::vector<replayLane> lanes{laneEnding(8, 8, 402.336 / 8), laneEnding(4, 4, 402.336 / 4)};
  // Grip -1 is the timeline, 1 is a lane's track and 5 is a lane with no entry in lanes. Each
  // grip's scale starts at x 10 and spans 100 pixels.
  const std::vector<replayGrip> grips{{Rect{0, 0, 200, 20}, 10, 100, -1}, {Rect{0, 30, 200, 50}, 10, 100, 1},
                                      {Rect{0, 60, 200, 80}, 10, 100, 5}};
  replayClock c{true, 1, 1, 0.3};
  std::optional<replayGrip> drag;
  // The input's leading fields are the live flag, the left-button state and the cursor's x and y.
  replayInput in{true, 1, 43, 10, 0, 0, false};
  // Press on the timeline at 33 % of its scale: 8 s · 0.33 = 2.64 s, on the grid 169/64.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  ASSERT_TRUE(drag);
  EXPECT_EQ(ticks(c.playTime), "169/64");
  EXPECT_FALSE(c.play);
  EXPECT_EQ(c.carry, 0);
  // Held and moved past the end of the scale.
  in.leftButton = 2;
  in.cursorX = 500;
  // The time clamps to raceEnd, 8 s, the end of the longer lane.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(c.playTime, 8);
  // Released: that tick still seeks, then the drag ends.
  in.leftButton = 0;
  in.cursorX = 60;
  // x 60 is half the scale, so 8 · 0.5 = 4 s.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(c.playTime, 4);
  EXPECT_FALSE(drag);

  // A lane's track seeks to when that lane covered the distance.
  in = {true, 1, 35, 35, 0, 0, false};  // a quarter of the track: lane 1 is there at 1 s
  // The track length is the test's 402.336 m, so a quarter is 100.584 m, which the 4 s lane covers
  // at 1 s.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(c.playTime, 1);

  // A grip of a lane that is gone leaves the time, on the grid.
  drag.reset();
  c.playTime = 1.3;
  in = {true, 1, 50, 65, 0, 0, false};
  // 1.3 s is 83.2 ticks and snaps to 83/64 without seeking to any lane.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(ticks(c.playTime), "83/64");

  // Not live: the drag goes and the clock stands still, still playing.
  c = {true, 2, 1, 0};
  in.live = false;
  in.leftButton = 3;
  EXPECT_FALSE(replayTick(c, drag, grips, lanes, in));
  EXPECT_FALSE(drag);
  EXPECT_EQ(c.playTime, 2);
  EXPECT_TRUE(c.play);

  // Live without a drag: an arrow takes the tick, else playback moves on.
  in = {true, 0, 0, 0, 1, 0, false};
  // From 2 s, which is 128 ticks, the arrow steps back one tick to 127/64 and pauses. A true
  // return means input, not playback, set the time.
  EXPECT_TRUE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(ticks(c.playTime), "127/64");
  EXPECT_FALSE(c.play);
  c.play = true;
  in.leftKey = 2;
  // With the arrow held for a second update no step is due, so playback moves on and the call
  // returns false.
  EXPECT_FALSE(replayTick(c, drag, grips, lanes, in));
  EXPECT_EQ(ticks(c.playTime), "129/64");
}

TEST(Replay, RowsShowReadoutsAndBaselineDeltas) {
  // Each lane reaches 402.336 m at its end time, and RPM and gear are set on its last sample only.
  // Mid-race, RPM is therefore interpolated up from 1000 and the gear is still 1.
  const auto lane = [](std::string id, std::string mode, double end, std::int32_t rpm, int gear) {
    replayLane l = laneEnding(end, end, 402.336 / end);
    l.record.Job.Input.Row.ID = std::move(id);
    l.record.Job.Strategy.Mode = std::move(mode);
    l.record.Run.Value = end;
    l.trace.back().RPM = rpm;
    l.trace.back().Gear = gear;
    return l;
  };
  const std::vector<replayLane> lanes{lane("base", "auto", 10, 6000, 4), lane("base", "redline", 9, 7000, 4),
                                      lane("other", "auto", 10.5, 5000, 3), lane("other", "force", 9, 7000, 4),
                                      lane("quick", "auto", 9.5, 7000, 5)};
  const speedSettings kmh{speedUnit::kilometresPerHour, uiLanguage::english};
  const auto rowAt = [&](std::size_t i, double t, const speedSettings& s) {
    // Rows compare against lanes with ID "base", matched by drive mode; "force" has no base lane
    // to compare with.
    return replayRowAt(lanes, i, replayPositions(lanes, t), t, "base", s);
  };

  const replayRow base = rowAt(0, 5, kmh);
  EXPECT_TRUE(base.baseline);
  EXPECT_EQ(base.cells[0], "4");  // behind both 9 s lanes and the 9.5 s one
  // At 5 s the baseline lane is halfway: 201.168 m shows as 201.2, with 50.0 km/h, gear 1, RPM
  // 1000 + (6000 − 1000) / 2 = 3500 and no result yet.
  EXPECT_EQ(base.cells[1], "201.2");
  EXPECT_EQ(base.cells[2], "50.0");
  EXPECT_EQ(base.cells[3], "1");
  EXPECT_EQ(base.cells[4], "3500");
  EXPECT_EQ(base.cells[5], "—");
  for (const auto& d : base.deltas) EXPECT_FALSE(d);

  // A driver the baseline configuration has no lane of: no deltas.
  for (const auto& d : rowAt(3, 5, kmh).deltas) EXPECT_FALSE(d);

  // Half a second slower: "+0.500" in the loss colour once both finished.
  const replayRow slow = rowAt(2, 10, kmh);
  EXPECT_FALSE(slow.baseline);
  // At 10 s this lane has covered 402.336 · 10 / 10.5 ≈ 383.18 m, 19.16 m short of the finished
  // baseline, shown as -19.2.
  EXPECT_EQ(slow.deltas[0]->text, "-19.2");
  EXPECT_EQ(colorName(slow.deltas[0]->color), "loss");
  EXPECT_FALSE(slow.deltas[4]);  // its own goal not reached yet
  const replayRow done = rowAt(2, 10.5, kmh);
  EXPECT_EQ(done.cells[5], "10.500 s");
  // Gear 3 against 4 and 5000 against 6000 RPM give -1 and -1000.
  EXPECT_EQ(done.deltas[2]->text, "-1");
  EXPECT_EQ(done.deltas[3]->text, "-1000");
  ASSERT_TRUE(done.deltas[4]);
  EXPECT_EQ(done.deltas[4]->text, "+0.500");
  EXPECT_EQ(colorName(done.deltas[4]->color), "loss");

  const replayRow quick = rowAt(4, 10, speedSettings{speedUnit::metresPerSecond, uiLanguage::english});
  EXPECT_EQ(quick.cells[2], "27.8");  // 100 km/h in m/s
  // Both lanes are at 100 km/h at 10 s, so the speed delta is 0.0. Finishing 0.5 s sooner is a
  // gain, and so is the higher gear, 5 against 4.
  EXPECT_EQ(quick.deltas[1]->text, "0.0");
  EXPECT_EQ(quick.deltas[4]->text, "-0.500");
  EXPECT_EQ(colorName(quick.deltas[4]->color), "gain");
  EXPECT_EQ(quick.deltas[2]->text, "+1");
  EXPECT_EQ(colorName(quick.deltas[2]->color), "gain");
}

}  // namespace
}  // namespace kelmor::ui
