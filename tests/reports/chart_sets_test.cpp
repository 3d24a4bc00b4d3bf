/*
 * Tests the chart-building helpers behind the benchmark reports. These are index decimation, RPM
 * envelopes, the four comparison charts and the single chart picked by metric, per-ranking-group
 * charts, and dyno curves. Records, rows and samples come from the report fixture. Every builder
 * takes a series limit, and runs that cannot be drawn are left out rather than drawn empty.
 */
#include "reports/report.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace kelmor::reports {
namespace {

using namespace testing;

TEST(Decimate, KeepsAboutFiveHundredPointsAndTheLast) {
  // For 500 points, every second index is kept: 0, 2 … 498 is 250 indices, and adding the last
  // index 499 gives 251. For 1000 points the step is 3, giving 0, 3 … 999, which is 334 indices.
  // Up to 499 points are kept whole.
  auto k = decimate(500);
  ASSERT_EQ(k.size(), 251u);
  EXPECT_EQ(k[0], 0u);
  EXPECT_EQ(k[1], 2u);
  EXPECT_EQ(k[249], 498u);
  EXPECT_EQ(k[250], 499u);
  EXPECT_EQ(decimate(499).size(), 499u);
  k = decimate(1000);
  ASSERT_EQ(k.size(), 334u);
  EXPECT_EQ(k[1], 3u);
  EXPECT_EQ(k.back(), 999u);  // 999 is a multiple of 3: not added twice
  EXPECT_TRUE(decimate(0).empty());
  EXPECT_EQ(decimate(1), std::vector<std::size_t>{0});
}

TEST(RpmEnvelope, KeepsShortTracesWholeAndBucketsLongOnes) {
  // 250 samples are below the bucketing size, so every sample is kept, including the RPM spike at
  // sample 7.
  auto trace = ramp(250);
  trace[7].RPM = 9000;
  auto env = rpmEnvelope(trace);
  ASSERT_EQ(env.size(), 250u);
  EXPECT_EQ(env[7].Y, 9000);
  EXPECT_EQ(env[249].X, trace[249].Time);

  // Constant RPM, 1000 samples, buckets of 4: the first sample, each
  // bucket's first (both extremes there) after it, then the last.
  std::vector<simulation::Point> flat(1000, sample(0, 0, 4000));
  for (int i = 0; i < 1000; ++i) flat[std::size_t(i)].Time = i;
  env = rpmEnvelope(flat);
  // The kept times are 0, then each bucket start from 4 to 996, then 999.
  ASSERT_EQ(env.size(), 251u);
  EXPECT_EQ(env[0].X, 0);
  EXPECT_EQ(env[1].X, 4);
  EXPECT_EQ(env[249].X, 996);
  EXPECT_EQ(env[250].X, 999);

  // A saw tooth of 3,000 samples keeps both extremes of each bucket, in time order.
  std::vector<simulation::Point> saw;
  for (int i = 0; i < 3000; ++i) saw.push_back(sample(i, 0, (i % 7) * 1000));
  env = rpmEnvelope(saw);
  // Only an upper bound on the size is checked here. Time must rise strictly, so a bucket whose
  // minimum comes before its maximum keeps them in that order.
  EXPECT_LE(env.size(), 502u);
  for (std::size_t i = 1; i < env.size(); ++i) EXPECT_LT(env[i - 1].X, env[i].X);
  EXPECT_TRUE(rpmEnvelope({}).empty());
}

TEST(ComparePlots, TakesTheFirstRunsWithATimedWindow) {
  std::vector<benchmark::Record> records;
  records.push_back(record(row("single", "h"), "0-100", "auto", {sample(0, 0)}));
  for (int i = 0; i < 10; ++i) records.push_back(record(row("car" + std::to_string(i), "h", "Car " + std::to_string(i))));
  // The one-sample record draws no series, so the limit of 8 is filled by the first eight cars.
  auto plots = ComparePlots(records, 8);
  ASSERT_EQ(plots.size(), 4u);
  const char* titles[] = {"Speed vs time", "Distance vs time", "Acceleration vs time", "RPM vs time"};
  const char* ys[] = {"km/h", "m", "m/s²", "RPM"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plots[std::size_t(i)].Title, titles[i]);
    EXPECT_EQ(plots[std::size_t(i)].X, "Seconds");
    EXPECT_EQ(plots[std::size_t(i)].Y, ys[i]);
    ASSERT_EQ(plots[std::size_t(i)].Series.size(), 8u);
  }
  EXPECT_EQ(plots[0].Series[0].Name, "Car 0 · carp.txt · 0-100/auto");
  EXPECT_EQ(plots[0].Series[7].Name, "Car 7 · carp.txt · 0-100/auto");
  EXPECT_EQ(plots[0].Series[0].Points.size(), 200u);
  // No colour is set on the series.
  EXPECT_FALSE(plots[0].Series[0].Color);
  EXPECT_TRUE(ComparePlots(records, 0).empty());

  // A rolling test starts at time 0 at its from-speed; one that never gets there draws nothing.
  auto rolling = record(row("r", "h"), "60-120");
  rolling.Job.Test.FromKMH = 60;
  plots = ComparePlots({rolling}, 8);
  ASSERT_EQ(plots.size(), 4u);
  EXPECT_EQ(plots[0].Series[0].Points[0].X, 0);
  EXPECT_EQ(plots[0].Series[0].Points[0].Y, 60);
  EXPECT_EQ(plots[1].Series[0].Points[0].Y, 0);
  rolling.Job.Test.FromKMH = 500;
  // If no run reaches its from-speed, there are no charts at all, not four empty ones.
  EXPECT_TRUE(ComparePlots({rolling}, 8).empty());
}

// The comparison's screen builds only the chart it shows; it must be the
// very chart of the four that the metric picks, counted round.
TEST(ComparePlot, IsTheChartOfComparePlotsThatTheMetricPicks) {
  std::vector<benchmark::Record> records;
  records.push_back(record(row("single", "h"), "0-100", "auto", {sample(0, 0)}));
  for (int i = 0; i < 10; ++i) records.push_back(record(row("car" + std::to_string(i), "h", "Car " + std::to_string(i))));
  std::vector<const benchmark::Record*> at;
  for (const benchmark::Record& r : records) at.push_back(&r);
  const std::vector<charts::Plot> all = ComparePlots(records, 8);
  ASSERT_EQ(all.size(), 4u);
  const struct {
    std::int64_t metric;
    std::size_t chart;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 3}, {-1, 3}, {-6, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metric);
    const charts::Plot one = ComparePlot(at, 8, c.metric);
    const charts::Plot& want = all[c.chart];
    EXPECT_EQ(one.Title, want.Title);
    EXPECT_EQ(one.Y, want.Y);
    ASSERT_EQ(one.Series.size(), want.Series.size());
    for (std::size_t i = 0; i < one.Series.size(); ++i) {
      EXPECT_EQ(one.Series[i].Name, want.Series[i].Name);
      ASSERT_EQ(one.Series[i].Points.size(), want.Series[i].Points.size());
      for (std::size_t j = 0; j < one.Series[i].Points.size(); ++j) {
        EXPECT_EQ(one.Series[i].Points[j].X, want.Series[i].Points[j].X);
        EXPECT_EQ(one.Series[i].Points[j].Y, want.Series[i].Points[j].Y);
      }
    }
  }
  // A limit of 0, or a list holding only the undrawable one-sample record, gives a chart with no
  // series.
  EXPECT_TRUE(ComparePlot(at, 0, 0).Series.empty());
  const std::vector<const benchmark::Record*> none{&records[0]};
  EXPECT_TRUE(ComparePlot(none, 8, 1).Series.empty());
}

TEST(GroupedTestPlots, FourChartsPerRankingGroup) {
  std::vector<benchmark::Record> records;
  // Four records of the same test form one ranking group, so four charts result.
  for (int i = 0; i < 4; ++i) records.push_back(record(row("c" + std::to_string(i), "h")));
  auto plots = GroupedTestPlots(records, 8);
  ASSERT_EQ(plots.size(), 4u);
  const auto ranks = benchmark::Rankings(records);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(plots[0].Title, "Speed vs time / " + ranks[0].Name);
  EXPECT_EQ(plots[3].Title, "RPM vs time / " + ranks[0].Name);
  // Best first: the fastest record leads.
  records[2].Run.Value = 1;
  plots = GroupedTestPlots(records, 8);
  EXPECT_EQ(plots[0].Series[0].Name.substr(0, 3), "Car");
  // A record of another test starts a second group and adds four more charts.
  records.push_back(record(row("q", "h"), "1/4mile"));
  EXPECT_EQ(GroupedTestPlots(records, 8).size(), 8u);
}

TEST(DynoPlots, OneLinePerDetailWithACurve) {
  Detail none;
  none.Row = row("a", "h");
  // Details without a dyno curve add nothing, so two of them give no charts.
  EXPECT_TRUE(DynoPlots({none, none}, 8).empty());
  Detail d = none;
  d.Dyno = {{0, 100, 0}, {6000, 200, 125.66}};
  // The detail without a curve is skipped. The first chart plots each point's third value and the
  // second plots torque, the second value.
  auto plots = DynoPlots({none, d, d}, 8);
  ASSERT_EQ(plots.size(), 2u);
  ASSERT_EQ(plots[0].Series.size(), 2u);
  EXPECT_EQ(plots[0].Series[0].Points[1].Y, 125.66);
  EXPECT_EQ(plots[1].Series[0].Points[1].Y, 200);
  EXPECT_EQ(plots[1].Title, "Torque vs RPM");
  // With three curve details, a limit of 2 caps each chart at two series.
  EXPECT_EQ(DynoPlots({d, d, d}, 2)[0].Series.size(), 2u);
}

}  // namespace
}  // namespace kelmor::reports
