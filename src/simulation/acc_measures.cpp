// How far a computer-driver run is from the player run it imitates, and the
// shape measures of an acceleration table.
#include "simulation/acc_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kelmor::simulation {
namespace {

constexpr int defaultSamples = 128;     // comparison points when no rate is asked for
constexpr double maxSamples = 1 << 22;  // far beyond any run's 32 Hz series; keeps the count an int
constexpr double minSpeedScale = 20;    // km/h: the speed scale of a test with little speed range
constexpr double minResultScale = 1;    // s or km/h: the result scale of a late finish
constexpr double minLatePenalty = 0.2;  // the result term of a run that never reached the gate

// Running sums of one difference.
struct Sums {
  double sum = 0;
  double absSum = 0;
  double squareSum = 0;
  double maxAbs = 0;

  void add(double d) {
    sum += d;
    absSum += std::fabs(d);
    squareSum += d * d;
    maxAbs = std::max(maxAbs, std::fabs(d));
  }

  ACCStats stats(int n) const {
    return ACCStats{sum / n, absSum / n, std::sqrt(squareSum / n), maxAbs};
  }
};

// One series read at increasing times: the speed interpolated in time, the
// acceleration of the first sample at or after the time as it stands.
class Trace {
 public:
  explicit Trace(const std::vector<Point>& series) : s_(series) {}

  // t must not decrease from call to call.
  void at(double t, double& kmh, double& acceleration) {
    while (next_ < s_.size() && s_[next_].Time < t) ++next_;
    if (next_ == 0) {
      kmh = s_[0].KMH;
      acceleration = s_[0].Acceleration;
      return;
    }
    // Past the end the last two samples are extended.
    const std::size_t j = std::min(next_, s_.size() - 1);
    const Point& a = s_[j - 1];
    const Point& b = s_[j];
    const double span = b.Time - a.Time;
    kmh = span > 0 ? a.KMH + (b.KMH - a.KMH) * (t - a.Time) / span : b.KMH;
    acceleration = b.Acceleration;
  }

 private:
  const std::vector<Point>& s_;
  std::size_t next_ = 0;  // the first sample at or after the last time asked
};

double lastTime(const Run& r) { return r.Series.empty() ? 0 : r.Series.back().Time; }
double lastMeters(const Run& r) { return r.Series.empty() ? 0 : r.Series.back().Meters; }

}  // namespace

double clampACC(double v) { return v > ACCMaxValue ? ACCMaxValue : v > 0 ? v : 0; }

ACCError accErrors(const Run& p, const Run& r, double rate) {
  ACCError e;
  e.PeakDeltaKMH = r.PeakKMH - p.PeakKMH;
  if (p.Value && r.Value) {
    e.ResultDelta = *r.Value - *p.Value;
    if (*p.Value != 0) e.ResultPercent = 100 * *e.ResultDelta / *p.Value;
  }
  if (p.Series.size() < 2 || r.Series.size() < 2) return e;

  const double shared = std::min(p.Series.back().Time, r.Series.back().Time);
  e.SharedSeconds = shared;
  int n = defaultSamples;
  if (rate > 0) {
    const double wanted = std::ceil(shared * rate);
    n = wanted >= 1 ? static_cast<int>(std::min(wanted, maxSamples)) : 1;
  }
  Trace player(p.Series);
  Trace ai(r.Series);
  Sums speed;
  Sums acceleration;
  for (int k = 0; k < n; ++k) {
    const double t = (k + 0.5) * shared / n;
    double pv = 0, pa = 0, rv = 0, ra = 0;
    player.at(t, pv, pa);
    ai.at(t, rv, ra);
    speed.add(rv - pv);
    acceleration.add(ra - pa);
  }
  e.Speed = speed.stats(n);
  e.Acceleration = acceleration.stats(n);
  return e;
}

double accLoss(const Scenario& test, const Run& p, const Run& r) {
  const ACCError e = accErrors(p, r, 0);
  const double scale = std::max(minSpeedScale, p.PeakKMH - test.StartKMH);
  double q = 0;
  if (e.ResultPercent) {
    q = *e.ResultPercent / 100;
  } else if (p.Value) {
    // The computer driver missed the gate: how far short it stayed, and how
    // much longer than the player it drove.
    const double reach =
        test.Meters > 0 ? lastMeters(r) / test.Meters : r.PeakKMH / std::max(minResultScale, test.ToKMH);
    q = std::max(0.0, 1 - reach) * 0.5 +
        std::max(minLatePenalty, (lastTime(r) - lastTime(p)) / std::max(minResultScale, *p.Value));
  } else {
    q = 0.5 * e.PeakDeltaKMH / scale;
  }
  const double speed = e.Speed.RMSE / scale;
  return speed * speed + 2 * q * q;
}

ACCTable smoothACC(int passes, const ACCTable& table, const ACCCounts& observed) {
  ACCTable out = table;
  for (int pass = 0; pass < passes; ++pass) {
    const ACCTable prev = out;
    for (int b = 0; b < ACCBins; ++b) {
      if (observed[b] <= 0) continue;
      const double x = prev[b];
      const double l = b > 0 && observed[b - 1] > 0 ? prev[b - 1] : x;
      const double r = b + 1 < ACCBins && observed[b + 1] > 0 ? prev[b + 1] : x;
      out[b] = clampACC((l + 2 * x + r) * 0.25);
    }
  }
  return out;
}

double maxACCStep(const ACCTable& table, const ACCCounts& observed) {
  double step = 0;
  for (int i = 1; i < ACCBins; ++i) {
    if (observed[i] > 0 && observed[i - 1] > 0) step = std::max(step, std::fabs(table[i] - table[i - 1]));
  }
  return step;
}

}  // namespace kelmor::simulation
