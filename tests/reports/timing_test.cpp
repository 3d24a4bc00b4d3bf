/*
 * Tests the timing helpers, which cut a simulated series of Points down to the part a timed test
 * measures, and GearSteps, which draws the gear as a stepped line over time. TimedWindow
 * interpolates the sample where the speed first reaches the from-speed. It makes that sample the
 * new origin for time and distance and drops what came before; a from-speed of 0 or below returns
 * the series as it is. TimedRun does the same from the run's recorded timing start instead of a
 * speed.
 */
#include "reports/timing.h"

#include <gtest/gtest.h>

namespace kelmor::reports {
namespace {

using simulation::Point;


// Builds one sample. RPM and acceleration have defaults because most tests only look at time,
// distance, speed and gear.
Point pt(double t, double m, double kmh, int gear, std::int32_t rpm = 3000, double acc = 2) {
  Point p;
  p.Time = t;
  p.Meters = m;
  p.KMH = kmh;
  p.Gear = gear;
  p.RPM = rpm;
  p.Acceleration = acc;
  return p;
}

TEST(TimedWindow, ReturnsTheSeriesUnchangedWithoutARollingStart) {
  const std::vector<Point> late = {pt(0.5, 1, 0, 1), pt(1, 3, 10, 1)};
  // No rolling start means no cut and no rebasing, so the first sample keeps its time of 0.5.
  EXPECT_EQ(TimedWindow(late, 0), late);  // also when it does not start at 0
  EXPECT_EQ(TimedWindow(late, -5), late);
  EXPECT_EQ(TimedWindow({}, 50), std::vector<Point>{});
  const std::vector<Point> rolling = {pt(0, 0, 80, 3), pt(1, 22, 90, 3)};
  // A series that already starts at the from-speed also comes back unchanged.
  EXPECT_EQ(TimedWindow(rolling, 80), rolling);
  // A from-speed the series never reaches (it peaks at 10 km/h) gives an empty window, and
  // GearSteps gives nothing with that from-speed either.
  EXPECT_TRUE(TimedWindow(late, 11).empty());
  simulation::Run never;
  never.Series = late;
  EXPECT_TRUE(GearSteps(never, 11).empty());
}

TEST(TimedWindow, InterpolatesTheStartAndRebasesLaterSamples) {
  const std::vector<Point> s = {pt(1, 10, 60, 2, 3000, 1), pt(2, 30, 100, 3, 4001, 3), pt(3, 60, 140, 3, 5000, 2)};
  // 80 km/h lies halfway between 60 and 100, so f = 0.5. The start is at time 1.5 and 20 m, with
  // RPM (3000 + 4001) / 2 = 3500.5 and acceleration (1 + 3) / 2 = 2.
  auto w = TimedWindow(s, 80);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].Time, 0);
  EXPECT_EQ(w[0].Meters, 0);
  EXPECT_EQ(w[0].KMH, 80);
  EXPECT_EQ(w[0].Gear, 2);          // t0 = 1.5 lies before the second sample
  EXPECT_EQ(w[0].RPM, 3501);        // 3500.5 rounds away from zero
  EXPECT_DOUBLE_EQ(w[0].Acceleration, 2);
  // Later samples are shifted by the start: 2 − 1.5 = 0.5 s and 30 − 20 = 10 m, then 3 − 1.5 = 1.5
  // s and 60 − 20 = 40 m.
  EXPECT_DOUBLE_EQ(w[1].Time, 0.5); EXPECT_DOUBLE_EQ(w[1].Meters, 10); EXPECT_EQ(w[1].KMH, 100);
  EXPECT_DOUBLE_EQ(w[2].Time, 1.5); EXPECT_DOUBLE_EQ(w[2].Meters, 40); EXPECT_EQ(w[2].RPM, 5000);

  // Exactly the from-speed: f = 1, the first point takes that sample's gear
  // and the sample itself is dropped.
  auto exact = TimedWindow(s, 100);
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0].Gear, 3);
  EXPECT_EQ(exact[0].RPM, 4001);
  EXPECT_DOUBLE_EQ(exact[1].Time, 1);
  EXPECT_DOUBLE_EQ(exact[1].Meters, 30);
}

// The recorded start of 2.0 s lies between the samples at 1 and 2.5 s, so f = 1 / 1.5 and the
// speed is 40 + 40 · f. The from-speed is ignored, which the loop over 0, 60 and 500 shows.
TEST(TimedRun, UsesTheRecordedTimingStart) {
  simulation::Run run;
  run.TimingStartSeconds = 2.0;
  run.TimingStartMeters = 30;
  run.Series = {pt(0, 0, 0, 1), pt(1, 5, 40, 1), pt(2.5, 35, 80, 2), pt(3, 50, 90, 2)};
  for (double from : {0.0, 60.0, 500.0}) {
    auto w = TimedRun(run, from);
    ASSERT_EQ(w.size(), 3u) << from;
    EXPECT_NEAR(w[0].KMH, 40 + 40 * (1.0 / 1.5), 1e-12);
    EXPECT_EQ(w[0].Gear, 1);
    EXPECT_DOUBLE_EQ(w[1].Time, 0.5);
    // The 2.5 s sample becomes 0.5 s, and 35 m minus the recorded 30 m gives 5 m rather than a
    // value interpolated from the samples.
    EXPECT_DOUBLE_EQ(w[1].Meters, 5);  // rebased by the recorded 30 m
    EXPECT_DOUBLE_EQ(w[2].Time, 1.0);
  }
  run.TimingStartSeconds = 9;
  // A timing start after the last sample (3 s) leaves nothing to return.
  EXPECT_TRUE(TimedRun(run, 0).empty());
}

TEST(GearSteps, DrawsTheGearAsSteps) {
  simulation::Run run;
  run.Series = {pt(0, 0, 0, 1), pt(1, 5, 40, 1), pt(2, 20, 70, 1)};
  // Points are (time, gear). Without a change only the first and last samples appear.
  EXPECT_EQ(GearSteps(run, 0), (std::vector<charts::XY>{{0, 1}, {2, 1}}));
  run.Series = {pt(0, 0, 0, 1), pt(1.25, 5, 40, 2), pt(2, 20, 70, 2)};
  // A change adds two points at the same time, the old gear first, so the line rises vertically.
  EXPECT_EQ(GearSteps(run, 0), (std::vector<charts::XY>{{0, 1}, {1.25, 1}, {1.25, 2}, {2, 2}}));
  // A change at the very last sample ends the list there.
  run.Series = {pt(0, 0, 0, 1), pt(1, 5, 40, 1), pt(2, 20, 70, 2)};
  EXPECT_EQ(GearSteps(run, 0), (std::vector<charts::XY>{{0, 1}, {2, 1}, {2, 2}}));
  run.Series = {pt(0, 0, 0, 1)};
  // A single sample cannot span any time and yields no steps.
  EXPECT_TRUE(GearSteps(run, 0).empty());
}

}  // namespace
}  // namespace kelmor::reports
