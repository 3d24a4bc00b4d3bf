// A simulated run written out as a telemetry recording and measured back
// gives the run's own result: exactly from the full 32 Hz series, and
// within one sample interval from a recording taken at a lower rate.
#include "simulation/execute.h"
#include "support/carp_car.h"
#include "support/telemetry_builder.h"
#include "telemetry/measure.h"
#include "telemetry/studio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kelmor::telemetry {
namespace {

using simulation::Scenario;

Scenario standard(const std::string& id) {
  for (const Scenario& s : simulation::Standard())
    if (s.ID == id) return s;
  ADD_FAILURE() << "no standard test " << id;
  return {};
}

vehicle::Document car() {
  auto doc = vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return doc ? *doc : vehicle::Document{};
}

simulation::Run simulate(const Scenario& test, double seconds = 0) {
  simulation::Conditions c;
  c.Seconds = seconds;
  simulation::Strategy s;
  s.Mode = "redline";
  simulation::RunResult r = simulation::Execute(Context(), car(), nullptr, test, c, s);
  EXPECT_TRUE(r.ok()) << test.ID << ": " << (r.ok() ? "" : r.status.error().message());
  return r.run;
}

// The series as travenk Studio would record it (gear slots, slot 3, a
// clock that does not start at 0), every `every`-th point, read back.
std::vector<simulation::Point> recorded(const std::vector<simulation::Point>& series, std::size_t every = 1) {
  std::vector<testsupport::StudioSample> rows;
  for (std::size_t i = 0; i < series.size(); i += every) {
    const simulation::Point& p = series[i];
    rows.push_back({3, 1000 + p.Time, 50 + p.Meters, p.KMH, p.RPM, p.Gear + 1});
    rows.push_back({4, 1000 + p.Time, 0, 0, 0, 1});  // another car on the same clock
  }
  std::istringstream in(testsupport::StudioCsv(rows));
  auto rec = ReadStudio(Context(), in, 3, 1000, 1000 + series.back().Time);
  EXPECT_TRUE(rec) << (rec ? "" : rec.error().message());
  return rec ? rec->Points : std::vector<simulation::Point>{};
}

TEST(TelemetryRoundTrip, FullSeriesGivesTheRunsOwnResult) {
  for (const char* id : {"0-100", "100-200", "60-120", "1/4mile", "400m", "top-speed"}) {
    const Scenario test = standard(id);
    const simulation::Run run = simulate(test, test.Top ? 30 : 0);
    ASSERT_EQ(run.Status, "ok") << id;
    const std::vector<simulation::Point> points = recorded(run.Series);
    ASSERT_EQ(points.size(), run.Series.size()) << id;

    Measurement m = Measure(points, test);
    ASSERT_TRUE(m.status) << id << ": " << m.status.error().message();
    EXPECT_EQ(m.run.Status, "ok") << id;
    EXPECT_EQ(m.run.Unit, run.Unit) << id;
    ASSERT_TRUE(m.run.Value) << id;
    // The crossing lands on the run's own interpolated last point; only the
    // rounding of the time and distance offsets is left.
    EXPECT_NEAR(*m.run.Value, *run.Value, 1e-9) << id;
    EXPECT_NEAR(m.run.PeakKMH, run.PeakKMH, 1e-9) << id;
    EXPECT_NEAR(m.run.FinishKMH, run.FinishKMH, 1e-9) << id;
    EXPECT_EQ(m.run.Series.size(), run.Series.size()) << id;
    ASSERT_EQ(m.run.Shifts.size(), run.Shifts.size()) << id;
    for (std::size_t i = 0; i < run.Shifts.size(); ++i) {
      EXPECT_NEAR(m.run.Shifts[i].Time, run.Shifts[i].Time, 1e-9) << id;
      EXPECT_EQ(m.run.Shifts[i].From, run.Shifts[i].From) << id;
      EXPECT_EQ(m.run.Shifts[i].To, run.Shifts[i].To) << id;
      EXPECT_EQ(m.run.Shifts[i].RPM, run.Shifts[i].RPM) << id;
    }
  }
}

TEST(TelemetryRoundTrip, SparseRecordingIsWithinOneSampleInterval) {
  // One long drive recorded at 8 Hz; each test measured on it against the
  // simulated run of that test. Both crossings lie between the same two
  // samples, so they differ by less than the samples' distance in time.
  const simulation::Run drive = simulate(standard("top-speed"), 60);
  const std::size_t every = 4;
  const std::vector<simulation::Point> points = recorded(drive.Series, every);
  ASSERT_GT(points.size(), 400u);
  const double interval = every / 32.0;
  for (const char* id : {"0-100", "0-160", "100-200", "80-120", "1/8mile", "1/4mile", "1000m"}) {
    const Scenario test = standard(id);
    const simulation::Run run = simulate(test);
    ASSERT_EQ(run.Status, "ok") << id;
    Measurement m = Measure(points, test);
    ASSERT_TRUE(m.status) << id << ": " << m.status.error().message();
    ASSERT_TRUE(m.run.Value) << id;
    EXPECT_LT(std::abs(*m.run.Value - *run.Value), interval) << id << ": " << *m.run.Value << " vs " << *run.Value;
  }
}

}  // namespace
}  // namespace kelmor::telemetry
