/*
 * Runs Measure on hand-made point series and checks the status, value, trimmed series and shifts.
 * pt, gated, distance and top fill the Point and Scenario fields by position. A gate crossing's
 * time, distance and speed come from linear interpolation between the two samples around it, and
 * the expected numbers below are traced that way.
 */
#include "telemetry/measure.h"

#include <gtest/gtest.h>

namespace kelmor::telemetry {
namespace {

using simulation::Point;
using simulation::Scenario;

Point pt(double time, double meters, double kmh, int gear = 1, std::int32_t rpm = 3000) {
  // Fields in order: time, metres, km/h, a fourth value left at 0, RPM and gear.
  return {time, meters, kmh, 0, rpm, gear};
}

// Positional fields: the two speed gates, a distance of 0 and the start speed; distance and top
// set only the distance or the top-speed flag.
Scenario gated(double from, double to, double start = 0) { return {"gate", from, to, 0, start, false, false}; }
Scenario distance(double meters) { return {"dist", 0, 0, meters, 0, false, false}; }
Scenario top() { return {"top-speed", 0, 0, 0, 0, true, false}; }

// Empty when the status holds no error, so cases can compare messages as strings.
std::string errorOf(const Measurement& m) { return m.status ? "" : m.status.error().message(); }

TEST(TelemetryMeasure, StandingStartToleratesOneKmh) {
  const std::vector<Point> rising = {pt(0, 0, 0.8), pt(1, 5, 40), pt(2, 20, 80), pt(3, 45, 120)};
  Measurement m = Measure(rising, gated(0, 100));
  ASSERT_EQ(errorOf(m), "");
  EXPECT_EQ(m.run.Status, "ok");
  EXPECT_EQ(m.run.Unit, "s");
  ASSERT_TRUE(m.run.Value);
  EXPECT_DOUBLE_EQ(*m.run.Value, 2.5);  // 80 → 120 km/h over 2 s to 3 s, 100 km/h half way
  EXPECT_EQ(m.run.Diagnostics, (std::vector<std::string>{std::string(MeasuredDiagnostic)}));
  // The three samples before the crossing plus the interpolated finish point.
  ASSERT_EQ(m.run.Series.size(), 4u);
  EXPECT_DOUBLE_EQ(m.run.Series.back().KMH, 100);
  // 20 m at 2 s plus half of the 25 m to the 3 s sample.
  EXPECT_DOUBLE_EQ(m.run.Series.back().Meters, 32.5);
  EXPECT_DOUBLE_EQ(m.run.FinishKMH, 100);
  EXPECT_DOUBLE_EQ(m.run.PeakKMH, 100);

  std::vector<Point> late = rising;
  late[0].KMH = 2;
  m = Measure(late, gated(0, 100));
  // 2 km/h is more than 1 km/h over the expected 0, so no time is taken and the series stays
  // empty.
  EXPECT_EQ(errorOf(m), "recording starts at 2.00 km/h, expected 0.00 km/h; select a matching segment");
  EXPECT_EQ(m.run.Status, "unreached");
  EXPECT_TRUE(m.run.Series.empty());

  // A rolling start is held to its own start speed.
  const std::vector<Point> rolling = {pt(0, 0, 60.9), pt(1, 20, 90), pt(2, 45, 110)};
  EXPECT_EQ(errorOf(Measure(rolling, gated(0, 100, 60))), "");
  // 60.9 is within 1 km/h of 60 but 1.4 over 59.5.
  EXPECT_EQ(errorOf(Measure(rolling, gated(0, 100, 59.5))),
            "recording starts at 60.90 km/h, expected 59.50 km/h; select a matching segment");
}

TEST(TelemetryMeasure, SpeedClockStartsAtTheInterpolatedLowerGate) {
  const std::vector<Point> points = {pt(0, 0, 90, 3), pt(1, 30, 110, 3), pt(2, 62, 150, 4, 5000),
                                     pt(3, 100, 190, 4), pt(4, 150, 230, 5)};
  Measurement m = Measure(points, gated(100, 200));
  ASSERT_EQ(errorOf(m), "");
  ASSERT_TRUE(m.run.Value);
  // 100 km/h at 0.5 s, 200 km/h at 3.25 s.
  EXPECT_DOUBLE_EQ(*m.run.Value, 2.75);
  ASSERT_EQ(m.run.Series.size(), 5u);
  const Point& last = m.run.Series.back();
  EXPECT_DOUBLE_EQ(last.Time, 3.25);
  // 200 lies a quarter of the way from 190 to 230, so 100 m plus a quarter of the 50 m to the 4 s
  // sample.
  EXPECT_DOUBLE_EQ(last.Meters, 112.5);
  EXPECT_DOUBLE_EQ(last.KMH, 200);
  EXPECT_EQ(last.Gear, 5);  // the current sample's gear and RPM are kept
  // Each shift is time, from, to and RPM at the sample where the gear changed; the one at 4 s is
  // kept though the finish came at 3.25 s.
  EXPECT_EQ(m.run.Shifts, (std::vector<simulation::Shift>{{2, 3, 4, 5000}, {4, 4, 5, 3000}}));

  // Within 1 km/h above the gate the clock runs from the first sample.
  const std::vector<Point> atGate = {pt(0, 0, 100.9), pt(1, 30, 150), pt(2, 70, 210)};
  m = Measure(atGate, gated(100, 200));
  ASSERT_EQ(errorOf(m), "");
  // 200 km/h is 50 of the 60 km/h from the 1 s sample to the 2 s one.
  EXPECT_DOUBLE_EQ(*m.run.Value, 1 + 50.0 / 60);

  const std::vector<Point> above = {pt(0, 0, 101.5), pt(1, 30, 150), pt(2, 70, 210)};
  // 101.5 km/h is more than 1 km/h above the 100 km/h gate.
  EXPECT_EQ(errorOf(Measure(above, gated(100, 200))), "recording starts above the lower timing gate");
}

TEST(TelemetryMeasure, SpeedGatesOnlyCountRisingSteps) {
  // The speed dips below the lower gate and comes back: the clock keeps
  // the first crossing, and a falling step never crosses.
  const std::vector<Point> points = {pt(0, 0, 0), pt(1, 10, 70), pt(2, 30, 50), pt(3, 45, 70),
                                     pt(4, 70, 110)};
  Measurement m = Measure(points, gated(60, 100));
  ASSERT_EQ(errorOf(m), "");
  ASSERT_TRUE(m.run.Value);
  // 60 km/h is crossed at 60/70 s on the first step; 100 km/h at 3.75 s, 30 of the 40 km/h from 3
  // s to 4 s.
  EXPECT_DOUBLE_EQ(*m.run.Value, 3.75 - 60.0 / 70);
}

TEST(TelemetryMeasure, DistanceGate) {
  const std::vector<Point> points = {pt(0, 0, 0), pt(5, 100, 90), pt(10, 300, 150), pt(15, 500, 180)};
  Measurement m = Measure(points, distance(402.336));
  ASSERT_EQ(errorOf(m), "");
  ASSERT_TRUE(m.run.Value);
  // 402.336 m lies 102.336 of the 200 m from the 10 s sample to the 15 s one.
  const double fraction = (402.336 - 300) / 200;
  EXPECT_DOUBLE_EQ(*m.run.Value, 10 + 5 * fraction);
  EXPECT_DOUBLE_EQ(m.run.Series.back().Meters, 402.336);
  EXPECT_DOUBLE_EQ(m.run.Series.back().KMH, 150 + 30 * fraction);
  EXPECT_DOUBLE_EQ(m.run.PeakKMH, 150 + 30 * fraction);

  // Never reached: the whole series, no value.
  m = Measure(points, distance(804.672));
  ASSERT_EQ(errorOf(m), "");
  EXPECT_EQ(m.run.Status, "unreached");
  EXPECT_FALSE(m.run.Value);
  // An unreached distance is no error: the series comes back whole, and peak and finish speed are
  // the last sample's 180 km/h.
  EXPECT_EQ(m.run.Series, points);
  EXPECT_DOUBLE_EQ(m.run.PeakKMH, 180);
  EXPECT_DOUBLE_EQ(m.run.FinishKMH, 180);
}

TEST(TelemetryMeasure, SpeedGateWinsOverDistanceInOneStep) {
  Scenario both{"both", 0, 100, 50, 0, false, false};
  const std::vector<Point> points = {pt(0, 0, 0), pt(1, 10, 60), pt(2, 60, 140)};
  Measurement m = Measure(points, both);
  ASSERT_EQ(errorOf(m), "");
  EXPECT_DOUBLE_EQ(*m.run.Value, 1.5);  // the speed crossing, not the distance one at 1.8 s
}

TEST(TelemetryMeasure, TopSpeedTakesThePeakOfAllSamples) {
  // A top-speed run is not held to a start speed.
  const std::vector<Point> points = {pt(0, 0, 120), pt(10, 400, 250), pt(20, 1100, 262.5), pt(30, 1800, 255)};
  Measurement m = Measure(points, top());
  ASSERT_EQ(errorOf(m), "");
  EXPECT_EQ(m.run.Status, "ok");
  EXPECT_EQ(m.run.Unit, "km/h");
  // The value is the highest speed, at 20 s, while the finish speed is the last sample's.
  EXPECT_EQ(m.run.Value, 262.5);
  EXPECT_EQ(m.run.FinishKMH, 255);
  EXPECT_EQ(m.run.Series, points);
}

TEST(TelemetryMeasure, RefusedInputs) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    Scenario test;
    std::string error;
    std::size_t series;  // points measured before the error
  };
  const std::vector<Point> two = {pt(0, 0, 0), pt(1, 1, 10)};
  // For bad timesteps the series keeps the points before the offending one, here two; the other
  // refusals keep none.
  const Case cases[] = {
      {"no samples", {}, gated(0, 100), "insufficient samples", 0},
      {"one sample", {pt(0, 0, 0)}, top(), "insufficient samples", 0},
      {"no gate", two, gated(0, 0), "invalid telemetry speed gates", 0},
      {"gates reversed", two, gated(100, 60), "invalid telemetry speed gates", 0},
      {"equal gates", two, gated(100, 100), "invalid telemetry speed gates", 0},
      {"time standing still", {pt(0, 0, 0), pt(1, 1, 10), pt(1, 2, 20)}, gated(0, 100), "invalid telemetry timestep", 2},
      {"time going back", {pt(0, 0, 0), pt(1, 1, 10), pt(0.5, 2, 20)}, top(), "invalid telemetry timestep", 2},
  };
  for (const Case& c : cases) {
    Measurement m = Measure(c.points, c.test);
    EXPECT_EQ(errorOf(m), c.error) << c.name;
    EXPECT_EQ(m.run.Series.size(), c.series) << c.name;
    EXPECT_EQ(m.run.Status, "unreached") << c.name;
  }
}

}  // namespace
}  // namespace kelmor::telemetry
