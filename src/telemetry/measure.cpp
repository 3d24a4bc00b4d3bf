/*
 * Measures a test on recorded samples. After checking the gates and the first sample's speed, it
 * walks consecutive pairs, records gear shifts and linearly interpolates the first step that
 * crosses the distance gate or the upper speed gate. That crossing point replaces the step's
 * sample, ends the series and sets the value. A top-speed test instead walks every pair and
 * reports the peak km/h. On failure, the run built so far is returned with the error.
 */
#include "telemetry/measure.h"

#include "base/number.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelmor::telemetry {

namespace {

constexpr double kStartToleranceKMH = 1;  // how far the first sample may be off the test's start

Measurement failed(simulation::Run run, Error error) { return {std::move(run), fail(std::move(error))}; }

}  // namespace

Measurement Measure(const std::vector<simulation::Point>& points, const simulation::Scenario& test) {
  simulation::Run run;
  run.Status = simulation::StatusUnreached;
  run.Unit = simulation::UnitSeconds;
  run.Diagnostics.emplace_back(MeasuredDiagnostic);

  if (points.size() < 2) return failed(std::move(run), Error("insufficient samples"));
  if (!test.Top && !(test.Meters > 0) && !(test.FromKMH < test.ToKMH))
    return failed(std::move(run), Error("invalid telemetry speed gates"));

  const simulation::Point& first = points.front();
  if (!test.Top) {
    if (test.FromKMH == 0) {
      // A standing test's first sample must be within 1 km/h of StartKMH; the negated <= makes NaN
      // fail too, so StartKMH 0 accepts 0.8 and rejects 1.2.
      if (!(std::abs(first.KMH - test.StartKMH) <= kStartToleranceKMH))
        return failed(std::move(run), errorf("recording starts at {} km/h, expected {} km/h; select a matching segment",
                                             formatFixed(first.KMH, 2), formatFixed(test.StartKMH, 2)));
    } else if (!(first.KMH <= test.FromKMH + kStartToleranceKMH)) {
      return failed(std::move(run), Error("recording starts above the lower timing gate"));
    }
  }

  run.Series.push_back(first);
  run.PeakKMH = first.KMH;
  run.FinishKMH = first.KMH;
  // The speed clock runs from the first sample when the recording is
  // already at the lower gate; otherwise it waits for the gate.
  std::optional<double> timingStart;
  if (test.FromKMH <= first.KMH) timingStart = 0;

  for (std::size_t i = 1; i < points.size(); ++i) {
    const simulation::Point& prev = points[i - 1];
    const simulation::Point& cur = points[i];
    const double dt = cur.Time - prev.Time;
    if (!(dt > 0)) return failed(std::move(run), Error("invalid telemetry timestep"));
    if (cur.Gear != prev.Gear) run.Shifts.push_back({cur.Time, prev.Gear, cur.Gear, cur.RPM});

    std::optional<double> fraction;  // of this step at which a gate is crossed
    double clock = 0;                // when the crossed gate's clock started
    if (!test.Top) {
      // Requiring forward motion keeps the divisor positive: prev 90 m, cur 110 m and a 100 m gate
      // give fraction 0.5, timed from the first sample.
      if (test.Meters > 0 && cur.Meters >= test.Meters && cur.Meters > prev.Meters) {
        fraction = (test.Meters - prev.Meters) / (cur.Meters - prev.Meters);
        clock = 0;
      }
      if (test.ToKMH > 0 && cur.KMH > prev.KMH) {
        // The lower gate is interpolated once: 50 km/h at 2.0 s to 70 km/h at 3.0 s with FromKMH
        // 60 starts the clock at 2.5 s.
        if (!timingStart && cur.KMH >= test.FromKMH)
          timingStart = prev.Time + (test.FromKMH - prev.KMH) * dt / (cur.KMH - prev.KMH);
        // This runs after the distance check, so when both gates fall in one step the speed
        // crossing's fraction and clock win.
        if (timingStart && cur.KMH >= test.ToKMH) {
          fraction = (test.ToKMH - prev.KMH) / (cur.KMH - prev.KMH);
          clock = *timingStart;
        }
      }
    }

    simulation::Point stored = cur;
    if (fraction) {
      stored.Time = prev.Time + dt * *fraction;
      stored.Meters = prev.Meters + (cur.Meters - prev.Meters) * *fraction;
      stored.KMH = prev.KMH + (cur.KMH - prev.KMH) * *fraction;
      run.Value = stored.Time - clock;
      run.Status = simulation::StatusOK;
    }
    run.PeakKMH = std::max(run.PeakKMH, stored.KMH);
    run.FinishKMH = stored.KMH;
    run.Series.push_back(stored);
    if (fraction) break;
  }

  if (test.Top) {
    run.Unit = simulation::UnitKMH;
    run.Status = simulation::StatusOK;
    run.Value = run.PeakKMH;
  }
  // With no crossing, the status stays unreached while the returned error is still success.
  return {std::move(run), {}};
}

}  // namespace kelmor::telemetry
