// A small fit report built field by field: three tests with short traces,
// a table with a few observed bins, every optional figure present.
#pragma once

#include "reports/acc_fit.h"
#include "support/byte_sink.h"

#include <string>

namespace kelmor::reports::testing {

inline simulation::Run run(const std::string& status, std::optional<double> value, double peak, int samples) {
  simulation::Run r;
  r.Status = status;
  r.Value = value;
  r.Unit = "s";
  r.PeakKMH = peak;
  for (int i = 0; i < samples; ++i) {
    simulation::Point p;
    p.Time = i / 32.0;
    p.KMH = i * 1.5;
    p.Acceleration = 4 - i * 0.01;
    r.Series.push_back(p);
  }
  r.ShiftRPM = simulation::ShiftSchedule("6500 6800");
  return r;
}

inline simulation::ACCFitTest fitTest(const std::string& id) {
  simulation::ACCFitTest t;
  t.Scenario.ID = id;
  t.Scenario.ToKMH = 100;
  t.TargetSetup.Seconds = 30;
  t.TargetSetup.GradePercent = 2.5;
  t.TargetSetup.Material = 3;
  t.TargetSetup.Weather = 1;
  t.ReferenceSetup.LaunchRPM = 4000;
  // The figures agree with each other: before is 7.5 − 6.25 = 1.25 s, 20 % of the reference, and
  // after is 6.375 − 6.25 = 0.125 s, 2 %.
  t.Reference = run("ok", 6.25, 150, 20);
  t.Before = run("ok", 7.5, 140, 20);
  t.After = run("ok", 6.375, 149, 20);
  t.BeforeError.ResultDelta = 1.25;
  t.BeforeError.ResultPercent = 20;
  t.AfterError.ResultDelta = 0.125;
  t.AfterError.ResultPercent = 2;
  t.BeforeError.Speed = {-1.5, 1.5, 2, 3.25};
  t.AfterError.Acceleration = {0.1, 0.2, 0.3, 0.4};
  return t;
}

inline ACCFitReport report(int tests = 3) {
  ACCFitReport r;
  r.Generated = Time{1765843200, 500000000};  // 2025-12-16T00:00:00.5Z
  r.Target = {{"/cars/sedan/CAR.VIV", "carp.txt"}, std::string(64, 'a')};
  r.Reference = {{"/cars/sport/carp.zrk", ""}, std::string(64, 'b')};
  simulation::ACCFitResult& f = r.Result;
  f.Model = std::string(simulation::ACCFitModel);
  f.Driver.Mode = "ai";
  f.Driver.Difficulty = 2;
  f.Driver.AIProfile = 5;
  f.Player.Mode = "manual-optimized";
  f.SpeedCapKMH = 200;
  // Bin i holds 5 − 0.03i before and 0.5 more after. The first 28 bins are observed by two tests
  // and the rest by none. So bin 13 gives 4.61 and 5.11, and bin 111 gives 1.67 and 2.17.
  for (int i = 0; i < simulation::ACCBins; ++i) {
    f.Before[i] = 5 - i * 0.03;
    f.After[i] = 5.5 - i * 0.03;
    f.Observations[i] = i < 28 ? 2 : 0;
  }
  f.LossBefore = 0.123456789;
  f.LossAfter = 0.0123456789;
  f.Trials = 57;
  f.Smooth = true;
  f.StepBefore = 0.1;
  f.StepAfter = 0.05;
  f.StepRaw = 0.2;
  f.LossRaw = 0.01234567;
  // The first test is named "0-100" and the rest "test-1", "test-2" and so on.
  for (int i = 0; i < tests; ++i) f.Tests.push_back(fitTest(i == 0 ? "0-100" : "test-" + std::to_string(i)));
  return r;
}

}  // namespace kelmor::reports::testing
