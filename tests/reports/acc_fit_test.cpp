/*
 * Tests the ACC fit report helpers against the shared fixture report. They cover the per-bin curve
 * points, the smoothing sentences, the curve chart and the per-test speed and acceleration charts,
 * and the JSON writer. The JSON tests check key order, escaping, the null end of the last open
 * bin, optional keys, and that a failed build or a refused write leaves nothing written.
 * `expectInOrder` checks that fragments appear in sequence without needing the exact text between
 * them.
 */
#include "reports/acc_fit.h"

#include "acc_fit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelmor::reports {
namespace {

using testing::report;
using Sink = testsupport::ByteSink;

// Positions of the given texts in order; fails when one is missing or out of order.
void expectInOrder(const std::string& text, std::initializer_list<std::string_view> parts) {
  // Each search starts just past the previous match, so the parts must appear in the given order
  // and must not overlap. The `ASSERT` returns from this helper only, so the calling test goes on
  // after a miss.
  std::size_t at = 0;
  for (std::string_view p : parts) {
    const std::size_t found = text.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p;
    at = found + p.size();
  }
}

TEST(ReportsACCFit, CurvePointsCoverTheTableBinByBin) {
  const std::vector<accCurvePoint> points = accCurvePoints(report().Result);
  // Bins are 3.6 km/h wide, with 14 per table. Point 13 is ACC0[13], running from 13 × 3.6 = 46.8
  // to 50.4 km/h. Point 14 starts ACC1 at 50.4, so the tables join into one continuous speed axis.
  // Point 111 starts at 111 × 3.6 = 399.6 and has no upper end.
  ASSERT_EQ(points.size(), 112u);
  EXPECT_EQ(points[0].Entry, "ACC0[0]");
  EXPECT_EQ(points[0].SpeedBin(), "0.0–3.6");
  EXPECT_EQ(points[13].Entry, "ACC0[13]");
  EXPECT_EQ(points[13].FromKMH, 46.8);
  EXPECT_EQ(points[13].ToKMH, 50.4);
  EXPECT_EQ(points[13].SpeedBin(), "46.8–50.4");
  EXPECT_EQ(points[14].Entry, "ACC1[0]");
  EXPECT_EQ(points[14].FromKMH, 50.4);
  EXPECT_EQ(points[111].Entry, "ACC7[13]");
  EXPECT_EQ(points[111].FromKMH, 399.6);
  EXPECT_FALSE(points[111].ToKMH.has_value());
  EXPECT_EQ(points[111].SpeedBin(), "399.6+");
  // The observing-test counts come straight from the fixture, so bin 27 was seen by two tests and
  // bin 28 by none.
  EXPECT_EQ(points[27].Observed, 2);
  EXPECT_EQ(points[28].Observed, 0);
  EXPECT_EQ(points[1].Before, 4.97);
  EXPECT_EQ(points[1].After, 5.47);
}

TEST(ReportsACCFit, SentencesFollowTheSmoothingFigures) {
  simulation::ACCFitResult r = report().Result;
  // The description depends only on the `Smooth` flag. The smoothness text gives the largest step
  // between adjacent observed bins, before and after the fit, to three decimals. It adds the
  // direct-fit sentence only while `LossRaw` is set.
  EXPECT_EQ(accFitDescription(r), "Smoothed in observed speed bins; retuned using the simulated test results.");
  EXPECT_EQ(accFitSmoothness(r),
            "Largest adjacent change within observed bins: 0.100 → 0.050 m/s². "
            "Direct fit before smoothing: 0.200 m/s²; loss 0.0123457.");
  // Without the unsmoothed loss, the second sentence is dropped as a whole.
  r.LossRaw.reset();
  EXPECT_EQ(accFitSmoothness(r), "Largest adjacent change within observed bins: 0.100 → 0.050 m/s².");
  r.Smooth = false;
  EXPECT_EQ(accFitDescription(r), "Direct fit; smoothing off.");
}

TEST(ReportsACCFit, ChartsShowTheCurveAndEachRunFromItsStart) {
  const simulation::ACCFitResult r = report().Result;
  // The curve chart draws the starting table dashed and the fitted table solid. Each point sits at
  // its bin's lower speed, so the last fitted point is at 399.6 km/h.
  const charts::Plot curve = accCurvePlot(r);
  EXPECT_EQ(curve.Title, "Full ACC0–ACC7 curve");
  EXPECT_EQ(curve.X, "km/h");
  EXPECT_EQ(curve.Y, "m/s²");
  ASSERT_EQ(curve.Series.size(), 2u);
  EXPECT_EQ(curve.Series[0].Name, "Before");
  EXPECT_TRUE(curve.Series[0].Dashed);
  EXPECT_EQ(curve.Series[0].Color, (charts::RGBA{77, 85, 103, 255}));
  EXPECT_EQ(curve.Series[1].Name, "Fitted");
  EXPECT_FALSE(curve.Series[1].Dashed);
  EXPECT_EQ(curve.Series[1].Color, (charts::RGBA{193, 79, 22, 255}));
  ASSERT_EQ(curve.Series[1].Points.size(), 112u);
  EXPECT_EQ(curve.Series[1].Points[111], (charts::XY{399.6, r.After[111]}));

  simulation::ACCFitTest t = r.Tests[0];
  // The before-run is swapped for a run with a single sample, so it still gets a speed point but
  // no acceleration point.
  t.Before = testing::run("unreached", std::nullopt, 0, 1);  // one sample only
  const auto [speed, accel] = accTestPlots(t);
  EXPECT_EQ(speed.Title, "0-100 · Speed from start");
  EXPECT_EQ(speed.Y, "km/h");
  EXPECT_EQ(accel.Title, "0-100 · Acceleration from start");
  EXPECT_EQ(accel.X, "s");
  EXPECT_EQ(accel.Y, "m/s²");
  ASSERT_EQ(speed.Series.size(), 3u);
  const char* names[] = {"Player (manual)", "AI before", "AI fitted"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(speed.Series[i].Name, names[i]);
    EXPECT_EQ(accel.Series[i].Name, names[i]);
    EXPECT_EQ(speed.Series[i].Dashed, i == 1);
  }
  EXPECT_EQ(speed.Series[0].Color, (charts::RGBA{24, 103, 173, 255}));
  EXPECT_EQ(speed.Series[0].Points.size(), 20u);
  // Each acceleration point is placed at the later sample of a consecutive pair. So 20 speed
  // samples give 19 points, and the first of them is at 1/32 s.
  EXPECT_EQ(accel.Series[0].Points.size(), 19u);  // all samples but the first
  EXPECT_EQ(accel.Series[0].Points[0], (charts::XY{1 / 32.0, 3.99}));
  EXPECT_EQ(speed.Series[1].Points.size(), 1u);
  EXPECT_TRUE(accel.Series[1].Points.empty());
}

TEST(ReportsACCFit, JsonKeepsTheKeyOrderAndEscapesMarkup) {
  ACCFitReport r = report(1);
  r.Target.Source.Path = "/cars/<a&b>/CAR.VIV";
  Sink sink;
  ASSERT_TRUE(WriteACCFitJSON(sink.writer(), r));
  const std::string& j = sink.text();
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j.back(), '\n');
  // The first 28 characters fix the two-space indentation and put `schema_version` first.
  EXPECT_EQ(j.substr(0, 28), "{\n  \"schema_version\": 1,\n  \"");
  expectInOrder(j, {"\"schema_version\"", "\"generated\": \"2025-12-16T00:00:00.5Z\"", "\"target\"",
                    "\"path\": \"/cars/\\u003ca\\u0026b\\u003e/CAR.VIV\"", "\"entry\": \"carp.txt\"", "\"sha256\"",
                    "\"reference\"", "\"fit\"", "\"model\"", "\"ai_driver\"", "\"player_strategy\"",
                    "\"target_ai_cap_kmh\"", "\"acc_before_mps2\"", "\"acc_after_mps2\"",
                    "\"reference_tests_per_bin\"", "\"loss_before\"", "\"loss_after\"", "\"trials\"", "\"smoothed\"",
                    "\"max_observed_step_before_mps2\"", "\"max_observed_step_after_mps2\"",
                    "\"max_observed_step_unsmoothed_mps2\"", "\"loss_unsmoothed\"", "\"tests\"", "\"acc_curve\""});
  // With no chassis set, the `reference_chassis` key is left out entirely rather than written
  // empty.
  EXPECT_EQ(j.find("reference_chassis"), std::string::npos);
  // Curve entries are written with six-space indentation, and whole numbers are written without a
  // decimal part (0 and 5).
  expectInOrder(j, {"\"acc_curve\": [", "{\n      \"entry\": \"ACC0[0]\",\n      \"speed_from_kmh\": 0,\n"
                                        "      \"speed_to_kmh\": 3.6,\n      \"before_mps2\": 5,\n"
                                        "      \"after_mps2\": 5.5,\n      \"observing_tests\": 2\n    }"});
  expectInOrder(j, {"\"entry\": \"ACC7[13]\"", "\"speed_from_kmh\": 399.6,", "\"speed_to_kmh\": null,"});

  // The reference's entry is empty and left out; a chassis comes right after the reference.
  r.Chassis = ACCFitSource{{"/cars/sport/carp.txt", ""}, std::string(64, 'c')};
  // The second write uses a fresh sink, so its text holds only this report.
  Sink withChassis;
  ASSERT_TRUE(WriteACCFitJSON(withChassis.writer(), r));
  expectInOrder(withChassis.text(), {"\"reference\": {\n    \"source\": {\n      \"path\": \"/cars/sport/carp.zrk\"\n    },",
                                   "\"reference_chassis\"", "\"fit\""});
}

TEST(ReportsACCFit, JsonFailuresWriteNothing) {
  ACCFitReport r = report(1);
  // A NaN anywhere in the fitted table makes the JSON build fail. Zero writes shows the whole text
  // is built before any byte reaches the writer.
  r.Result.After[40] = std::numeric_limits<double>::quiet_NaN();
  Sink sink;
  EXPECT_FALSE(WriteACCFitJSON(sink.writer(), r));
  EXPECT_EQ(sink.writes, 0);

  // When the writer itself fails, its error is passed back to the caller unchanged.
  const Status refused = WriteACCFitJSON([](std::span<const std::uint8_t>) -> Status { return fail("disk full"); },
                                         report(1));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "disk full");
}

}  // namespace
}  // namespace kelmor::reports
