/*
 * Checks how the run table turns benchmark records into rows. record builds a minimal run, and
 * rows passes records to testTableRows with "base" as the baseline ID and a mode label of "mode:"
 * plus the strategy mode. The cases cover value and difference formatting in the chosen speed
 * unit, the colours that mark better or worse, a hidden difference column, the deltaKey rules that
 * decide which runs are compared, and the row click callback.
 */
#include "ui/run_table.h"

#include "ui/gear_table.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// The source is /cars/<car>/CAR.VIV with the file carp.txt, which the first cell shows as its
// detail. The status is "ok" unless given.
benchmark::Record record(std::string id, std::string car, std::string unit, std::optional<double> value,
                         std::string status = "ok") {
  benchmark::Record r;
  r.Job.Input.Row.ID = std::move(id);
  r.Job.Input.Row.Car = std::move(car);
  r.Job.Input.Row.Source = {"/cars/" + r.Job.Input.Row.Car + "/CAR.VIV", "carp.txt"};
  r.Job.Strategy.Mode = "auto";
  r.Run.Unit = std::move(unit);
  r.Run.Value = value;
  r.Run.Status = std::move(status);
  return r;
}

// The input only points at records, so the vector must outlive the testTableRows call, as it does
// here.
std::vector<tableRow> rows(const std::vector<benchmark::Record>& records, const speedSettings& speed,
                           bool hide = false) {
  testTableInput in;
  in.records = &records;
  in.baselineID = "base";
  in.hideDelta = hide;
  in.speed = speed;
  in.mode = [](const simulation::Strategy& s) { return "mode:" + s.Mode; };
  return testTableRows(in);
}

// The baseline shows "—" as its own difference. Brio's 4.75 against 5.0 gives -0.250 in green,
// since a shorter time is better. Cord's 5.0004 rounds to +0.000 in muted colour. Dart has a value
// but not "ok", so it gets no difference. Eon has no value and shows its status in cell 4.
TEST(TestTable, DifferencesToTheBaselineRunColouredForBetter) {
  const std::vector<benchmark::Record> times{record("base", "Aster", "s", 5.0), record("b", "Brio", "s", 4.75),
                                             record("c", "Cord", "s", 5.0004), record("d", "Dart", "s", 6, "unreached"),
                                             record("e", "Eon", "s", std::nullopt, "error")};
  const std::vector<tableRow> t = rows(times, speedSettings{speedUnit::kilometresPerHour, uiLanguage::english});
  ASSERT_EQ(t.size(), 5u);
  EXPECT_TRUE(t[0].base);
  EXPECT_EQ(t[0].cells[0].text, "Aster · Current");
  EXPECT_EQ(t[0].cells[0].delta, "carp.txt");
  EXPECT_EQ(t[0].cells[1].text, "mode:auto");
  EXPECT_EQ(t[0].cells[2].text, "5.000 s");
  EXPECT_EQ(t[0].cells[3].text, "—");
  EXPECT_EQ(t[1].cells[3].text, "-0.250");
  EXPECT_EQ(t[1].cells[3].fg, deltaGreen);  // shorter time
  EXPECT_EQ(t[2].cells[3].text, "+0.000");
  EXPECT_EQ(t[2].cells[3].fg, themeMuted);
  EXPECT_EQ(t[3].cells[2].text, "6.000 s");  // a value without "ok": result but no difference
  EXPECT_EQ(t[3].cells[3].text, "—");
  EXPECT_EQ(t[4].cells[2].text, "—");
  EXPECT_EQ(t[4].cells[4].text, "error");

  // Values and differences are shown in the display unit. 248 km/h ÷ 3.6 = 68.889 m/s, and −2 km/h
  // ÷ 3.6 = −0.556 m/s, in red because a lower speed is worse.
  const std::vector<benchmark::Record> speeds{record("base", "Aster", "km/h", 250), record("b", "Brio", "km/h", 248)};
  const std::vector<tableRow> k = rows(speeds, speedSettings{speedUnit::metresPerSecond, uiLanguage::english});
  EXPECT_EQ(k[1].cells[2].text, "68.889 m/s");
  EXPECT_EQ(k[1].cells[3].text, "-0.556");
  EXPECT_EQ(k[1].cells[3].fg, themeError);

  // Hiding the difference drops a cell, so cell 3 becomes the status. The first column takes 60
  // pixels more width, and there is still one header per width.
  const std::vector<tableRow> hidden = rows(speeds, speedSettings{speedUnit::kilometresPerHour, uiLanguage::english}, true);
  EXPECT_EQ(hidden[1].cells.size(), 4u);
  EXPECT_EQ(hidden[1].cells[3].text, "ok");
  EXPECT_EQ(testTableWidths(600, true)[0], testTableWidths(600, false)[0] + 60);
  EXPECT_EQ(testTableHeaders(true).size(), testTableWidths(600, true).size());
}

// Launch RPM counts only from standstill. Once the keys match, the rolling-start runs get the
// +0.500 difference. For the ai mode, the launch counts only with AILaunchOverride. aiSPD is 255
// without a track file and 0 with one.
TEST(TestTable, DeltaKeyCountsLaunchAndPaceOnlyWhereTheyTakeEffect) {
  benchmark::Record a = record("base", "Aster", "s", 5), b = record("b", "Brio", "s", 5.5);
  a.Job.Input.Conditions.LaunchRPM = 4000;
  b.Job.Input.Conditions.LaunchRPM = 6000;
  EXPECT_FALSE(deltaKey(a) == deltaKey(b));  // from standstill the launch counts
  a.Job.Test.StartKMH = b.Job.Test.StartKMH = 100;
  EXPECT_TRUE(deltaKey(a) == deltaKey(b));   // a rolling start ignores it
  EXPECT_EQ(rows({a, b}, speedSettings{speedUnit::kilometresPerHour, uiLanguage::english})[1].cells[3].text, "+0.500");

  a.Job.Test.StartKMH = b.Job.Test.StartKMH = 0;
  a.Job.Strategy.Mode = b.Job.Strategy.Mode = "ai";
  EXPECT_TRUE(deltaKey(a) == deltaKey(b));  // computer drivers ignore it without the override
  b.Job.Input.Conditions.AILaunchOverride = true;
  EXPECT_EQ(deltaKey(b).launchRPM, 6000);
  EXPECT_EQ(deltaKey(a).aiSPD, 255);  // an open straight
  a.Job.Input.Conditions.TrackFRD = "/tracks/t1/TR0.FRD";
  EXPECT_EQ(deltaKey(a).aiSPD, 0);    // paced by the track's file

  // A run whose mode differs from the baseline's has no matching baseline, so it shows "—".
  benchmark::Record other = record("b", "Brio", "s", 5.5);
  other.Job.Strategy.Mode = "force";  // a driver the baseline car was not run with
  EXPECT_EQ(rows({record("base", "Aster", "s", 5), other}, speedSettings{speedUnit::kilometresPerHour, uiLanguage::english})[1].cells[3].text, "—");
}

// With no baseline ID, no row is the baseline. The click hands the row's record to the details
// callback.
TEST(TestTable, ClickShowsACopyOfTheRecord) {
  const std::vector<benchmark::Record> recs{record("base", "Aster", "s", 5)};
  std::string shown;
  testTableInput in;
  in.records = &recs;
  in.details = [&](const benchmark::Record& r) { shown = r.Job.Input.Row.Car; };
  std::vector<tableRow> t = testTableRows(in);
  ASSERT_TRUE(t[0].click);
  t[0].click();
  EXPECT_EQ(shown, "Aster");
  EXPECT_FALSE(t[0].base);  // no baseline ID: no baseline runs
}

}  // namespace
}  // namespace kelmor::ui
