/*
 * Builds report charts from dyno details and benchmark runs. DynoPlots gives power and torque
 * against RPM. ComparePlots, ComparePlot and GroupedTestPlots all go through comparePlotsOf, which
 * cuts each run to its timed window and adds one series per run to four time charts. Speed,
 * distance and acceleration are thinned with decimate and RPM with rpmEnvelope, so a chart line
 * holds at most about 500 points. `lines` caps how many runs or details contribute, and having no
 * usable data gives an empty result.
 */
#include "reports/report.h"
#include "reports/timing.h"

#include <algorithm>
#include <array>

namespace kelmor::reports {

namespace {

charts::Plot plot(std::string title, std::string x, std::string y) {
  charts::Plot p;
  p.Title = std::move(title);
  p.X = std::move(x);
  p.Y = std::move(y);
  return p;
}

charts::Series line(std::string name, std::vector<charts::XY> points) {
  charts::Series s;
  s.Name = std::move(name);
  s.Points = std::move(points);
  return s;
}

// Each group's records: ranked ones best first, then those without a result.
std::vector<benchmark::Record> groupRecords(const std::vector<benchmark::Record>& records, const benchmark::Rank& rank) {
  std::vector<benchmark::Record> out;
  out.reserve(rank.Ordered.size() + rank.Unavailable.size());
  // Rank indices are positions in `records`; ranked records come first, in rank order.
  for (int i : rank.Ordered) out.push_back(records[std::size_t(i)]);
  for (int i : rank.Unavailable) out.push_back(records[std::size_t(i)]);
  return out;
}

}  // namespace

// `lines` caps how many details contribute. Details without dyno data are skipped without
// counting, and power and torque always receive the same series in the same order.
std::vector<charts::Plot> DynoPlots(const std::vector<Detail>& details, int lines) {
  charts::Plot power = plot("Power vs RPM", "RPM", "kW");
  charts::Plot torque = plot("Torque vs RPM", "RPM", "N·m");
  for (const Detail& d : details) {
    if (int(power.Series.size()) >= lines) break;
    if (d.Dyno.empty()) continue;
    std::vector<charts::XY> kw, nm;
    kw.reserve(d.Dyno.size());
    nm.reserve(d.Dyno.size());
    for (const auto& p : d.Dyno) {
      kw.push_back({p.RPM, p.PowerKW});
      nm.push_back({p.RPM, p.TorqueNm});
    }
    const std::string name = display(d.Row);
    power.Series.push_back(line(name, std::move(kw)));
    torque.Series.push_back(line(name, std::move(nm)));
  }
  // No dyno data gives an empty vector rather than two charts without lines.
  if (power.Series.empty()) return {};
  return {std::move(power), std::move(torque)};
}

// The step grows by one per 500 samples: size 1200 gives step 3, indices 0, 3, …, 1197, then 1199,
// because 1199 % 3 = 2.
std::vector<std::size_t> decimate(std::size_t size) {
  std::vector<std::size_t> out;
  if (size == 0) return out;
  const std::size_t step = size / 500 + 1;
  out.reserve(size / step + 2);
  for (std::size_t i = 0; i < size; i += step) out.push_back(i);
  // The last sample is always kept, so each line reaches the run's end.
  if ((size - 1) % step != 0) out.push_back(size - 1);
  return out;
}

// Keeps the lowest and highest RPM sample of each of about 250 buckets, in time order, so short
// dips at shifts survive where plain thinning could step over them.
std::vector<charts::XY> rpmEnvelope(const std::vector<simulation::Point>& samples) {
  std::vector<charts::XY> out;
  const std::size_t n = samples.size();
  if (n == 0) return out;
  // 502 is 250 buckets times two extremes, plus the first and last samples.
  out.reserve(std::min<std::size_t>(n, 502));
  auto add = [&](std::size_t i) { out.push_back({samples[i].Time, double(samples[i].RPM)}); };
  add(0);
  std::size_t last = 0;
  // Bucket size rounds up: n = 1000 gives 4 (250 buckets), and n = 100 gives 1, so every sample is
  // its own bucket.
  const std::size_t size = (n + 249) / 250;
  for (std::size_t b = 0; b < n; b += size) {
    const std::size_t end = std::min(n, b + size);
    std::size_t lo = b, hi = b;
    for (std::size_t i = b; i < end; ++i) {
      if (samples[i].RPM < samples[lo].RPM) lo = i;
      if (samples[i].RPM > samples[hi].RPM) hi = i;
    }
    const std::size_t first = std::min(lo, hi), second = std::max(lo, hi);
    // `last` keeps indices strictly increasing, so no point repeats or goes back in time,
    // including an extreme at index 0, which was already added.
    if (first > last) add(first), last = first;
    if (second > last) add(second), last = second;
  }
  if (last < n - 1) add(n - 1);
  return out;
}

namespace {

// The compare charts wanted by `want` (speed, distance, acceleration, RPM);
// the others stay without series. Each chart costs a pass over every run's
// window, and the comparison's screen shows one of them each frame.
std::vector<charts::Plot> comparePlotsOf(std::span<const benchmark::Record* const> records, int lines,
                                         const std::array<bool, 4>& want) {
  if (lines <= 0) return {};
  charts::Plot speed = plot("Speed vs time", "Seconds", "km/h");
  charts::Plot distance = plot("Distance vs time", "Seconds", "m");
  charts::Plot acceleration = plot("Acceleration vs time", "Seconds", "m/s²");
  charts::Plot rpm = plot("RPM vs time", "Seconds", "RPM");
  int count = 0;
  for (const benchmark::Record* at : records) {
    const benchmark::Record& r = *at;
    // Runs with under two samples, or whose timed window has under two points, are skipped without
    // counting against `lines`.
    if (r.Run.Series.size() < 2) continue;
    if (count >= lines) break;
    const auto window = TimedRun(r.Run, r.Job.Test.FromKMH);
    if (window.size() < 2) continue;
    ++count;
    const std::string name = display(r.Job.Input.Row) + " · " + r.Job.Test.ID + "/" + r.Job.Strategy.Mode;
    // One set of kept indices serves the speed, distance and acceleration series; RPM uses its own
    // envelope.
    const auto keep = decimate(window.size());
    const auto column = [&](charts::Plot& into, auto value) {
      std::vector<charts::XY> points;
      points.reserve(keep.size());
      for (std::size_t i : keep) points.push_back({window[i].Time, value(window[i])});
      into.Series.push_back(line(name, std::move(points)));
    };
    if (want[0]) column(speed, [](const simulation::Point& p) { return p.KMH; });
    if (want[1]) column(distance, [](const simulation::Point& p) { return p.Meters; });
    if (want[2]) column(acceleration, [](const simulation::Point& p) { return p.Acceleration; });
    if (want[3]) rpm.Series.push_back(line(name, rpmEnvelope(window)));
  }
  // Otherwise all four charts are returned, with unwanted ones having no series.
  if (count == 0) return {};
  return {std::move(speed), std::move(distance), std::move(acceleration), std::move(rpm)};
}

}  // namespace

std::vector<charts::Plot> ComparePlots(const std::vector<benchmark::Record>& records, int lines) {
  std::vector<const benchmark::Record*> at;
  at.reserve(records.size());
  for (const benchmark::Record& r : records) at.push_back(&r);
  return comparePlotsOf(at, lines, {true, true, true, true});
}

charts::Plot ComparePlot(std::span<const benchmark::Record* const> records, int lines, std::int64_t metric) {
  // Folds any metric into 0–3, negatives included: -1 gives (-1 + 4) % 4 = 3, the RPM chart. The
  // order is speed, distance, acceleration, RPM.
  const std::size_t k = std::size_t(((metric % 4) + 4) % 4);
  std::array<bool, 4> want{};
  want[k] = true;
  std::vector<charts::Plot> plots = comparePlotsOf(records, lines, want);
  // No usable run gives a default-constructed plot.
  if (plots.empty()) return {};
  return std::move(plots[k]);
}

std::vector<charts::Plot> GroupedTestPlots(const std::vector<benchmark::Record>& records, int lines) {
  std::vector<charts::Plot> out;
  // Each ranking group gets its own four charts, with the group name appended to each title, e.g.
  // "Speed vs time / name".
  for (const auto& rank : benchmark::Rankings(records)) {
    for (auto& p : ComparePlots(groupRecords(records, rank), lines)) {
      p.Title += " / " + rank.Name;
      out.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace kelmor::reports
