/*
 * Cuts the timed window out of a run's samples and turns it into chart data. TimedRun starts the
 * window at the run's recorded timing start time; without one, TimedWindow starts it where the
 * speed first reaches a given value. Both find the two samples around the start, interpolate the
 * start point, and pass it to windowAt, which rebases the later samples to time and distance zero.
 * GearSteps reads that window and draws the gear as a step line.
 */
#include "reports/timing.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelmor::reports {

using simulation::Point;

namespace {

// Rounds the linear blend and clamps it to the int32 range. A non-finite blend, such as one from a
// NaN fraction, returns a.
std::int32_t interpolateRPM(std::int32_t a, std::int32_t b, double f) {
  // The difference is taken wide: two extreme RPM values must not wrap.
  const double v = std::round(double(a) + double(std::int64_t(b) - std::int64_t(a)) * f);
  if (!std::isfinite(v)) return a;
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(v);
}

}  // namespace

std::vector<Point> windowAt(const std::vector<Point>& series, std::size_t i, double t0, double m0, double s0,
                            double f) {
  const Point& a = series[i - 1];
  const Point& b = series[i];
  std::vector<Point> out;
  out.reserve(1 + series.size() - i);
  Point first;
  first.Time = 0;
  first.Meters = 0;
  first.KMH = s0;
  // Acceleration and RPM are interpolated, but gear is not: it takes b's gear only when the start
  // is at or after b's time.
  first.Acceleration = a.Acceleration + (b.Acceleration - a.Acceleration) * f;
  first.RPM = interpolateRPM(a.RPM, b.RPM, f);
  first.Gear = t0 >= b.Time ? b.Gear : a.Gear;
  out.push_back(first);
  for (std::size_t k = i; k < series.size(); ++k) {
    // Drops samples at or before t0. When the start falls exactly on sample i, keeping it would
    // repeat the first point at time 0.
    if (!(series[k].Time > t0)) continue;
    Point p = series[k];
    p.Time -= t0;
    // TimedRun passes the run's recorded start distance as m0 instead of an interpolated one.
    p.Meters -= m0;
    out.push_back(p);
  }
  return out;
}

std::vector<Point> TimedWindow(const std::vector<Point>& series, double fromKMH) {
  // A from-speed that is not positive, NaN included, returns the series unchanged.
  if (!(fromKMH > 0) || series.empty() || fromKMH <= series.front().KMH) return series;
  for (std::size_t i = 1; i < series.size(); ++i) {
    if (!(series[i].KMH >= fromKMH)) continue;
    const Point& a = series[i - 1];
    const Point& b = series[i];
    // Sample i is the first at or above fromKMH and a is below it, so the divisor is positive. For
    // example, a at 50 km/h, b at 70 and a from-speed of 60 give f = 0.5.
    const double f = (fromKMH - a.KMH) / (b.KMH - a.KMH);
    const double t0 = a.Time + (b.Time - a.Time) * f;
    const double m0 = a.Meters + (b.Meters - a.Meters) * f;
    return windowAt(series, i, t0, m0, fromKMH, f);
  }
  return {};
}

std::vector<Point> TimedRun(const simulation::Run& run, double fromKMH) {
  const double s = run.TimingStartSeconds;
  if (!(s > 0)) return TimedWindow(run.Series, fromKMH);
  const auto& series = run.Series;
  for (std::size_t i = 1; i < series.size(); ++i) {
    if (!(series[i].Time >= s)) continue;
    const Point& a = series[i - 1];
    const Point& b = series[i];
    // For example, samples at 1.0 s and 1.5 s with a start at 1.2 s give f = 0.4, so the start
    // speed is 40 % of the way from a to b.
    const double f = (s - a.Time) / (b.Time - a.Time);
    const double speed = a.KMH + (b.KMH - a.KMH) * f;
    return windowAt(series, i, s, run.TimingStartMeters, speed, f);
  }
  return {};
}

std::vector<charts::XY> GearSteps(const simulation::Run& run, double fromKMH) {
  const std::vector<Point> w = TimedRun(run, fromKMH);
  // Returns no line rather than a single point.
  if (w.size() < 2) return {};
  int g = w.front().Gear;
  std::vector<charts::XY> out{{w.front().Time, double(g)}};
  for (std::size_t k = 1; k < w.size(); ++k) {
    const Point& p = w[k];
    // A gear change adds two points at the same time, old gear then new, which draws a vertical
    // step. For example, gears 1, 1, 2 at 0, 0.5 and 1.0 s give (0,1), (1.0,1), (1.0,2).
    if (p.Gear != g) {
      out.push_back({p.Time, double(g)});
      out.push_back({p.Time, double(p.Gear)});
    }
    g = p.Gear;
  }
  // Extends the final gear to the window's end, unless a change already put a point there.
  if (out.back().X != w.back().Time) out.push_back({w.back().Time, double(g)});
  return out;
}

}  // namespace kelmor::reports
