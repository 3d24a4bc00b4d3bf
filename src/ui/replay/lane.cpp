#include "ui/replay/replay.h"

#include "reports/timing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelmor::ui {

using simulation::Point;

double replayLane::result() const {
  if (record.Run.Unit == simulation::UnitSeconds) return event;
  return record.Run.Value.value_or(0);
}

namespace {

// The grid line a time moves forward to; the slack keeps a time a rounding
// error above a line on that line.
std::int64_t gridTick(double seconds) {
  return std::int64_t(std::ceil(double(kReplayTicks) * seconds - kReplayGridSlack));
}

}  // namespace

replayLane makeReplayLane(benchmark::Record record) {
  replayLane lane;
  std::vector<Point> chosen = reports::TimedRun(record.Run, record.Job.Test.FromKMH);
  if (chosen.size() < 2) chosen = record.Run.Series;

  if (chosen.size() >= 2) {
    // The window was rebased to the timing start; the offset puts its
    // samples back where the run took them, so the grid lines are those of
    // the run's own ticks and the timing start lands on the next one. The
    // window is turned into the trace in place: a point never moves right.
    const double offset = record.Run.Series.back().Time - chosen.back().Time;
    const std::int64_t base = gridTick(offset);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      Point p = chosen[i];
      p.Time = double(gridTick(p.Time + offset) - base) / kReplayTicks;
      if (kept == 0 || chosen[kept - 1].Time != p.Time) ++kept;
      chosen[kept - 1] = p;  // a slot keeps its last sample
    }
    chosen.resize(kept);
  }
  lane.trace = std::move(chosen);

  if (lane.trace.size() >= 2 && record.Run.Status == simulation::StatusOK && record.Run.Value) {
    if (record.Job.Test.Top) {
      const Point* best = &lane.trace.front();
      for (const Point& p : lane.trace)
        if (p.KMH > best->KMH) best = &p;  // the first time the peak is reached
      lane.event = best->Time;
    } else {
      lane.event = lane.trace.back().Time;
    }
  }
  lane.record = std::move(record);
  return lane;
}

replayKey replayKeyOf(const benchmark::Record& record) {
  replayKey k;
  k.test = record.Job.Test;
  k.course = record.Job.Input.Conditions;
  // The body size and model serial belong to the car, not to the course:
  // cars of different sizes still race each other.
  k.course.HalfSize = {};
  k.course.ModelSerial = 0;
  k.model = record.Model;
  k.hz = record.StepHz;
  return k;
}

std::vector<replayGroup> groupReplayRuns(std::vector<benchmark::Record> records,
                                         const std::function<replayLineState(const benchmark::Record&)>& line) {
  std::vector<replayLineState> lines;
  if (line) {
    std::vector<std::pair<replayLineState, std::size_t>> order;
    order.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) order.emplace_back(line(records[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first.position < b.first.position; });
    std::vector<benchmark::Record> sorted;
    sorted.reserve(records.size());
    for (const auto& [state, i] : order) {
      sorted.push_back(std::move(records[i]));
      lines.push_back(state);
    }
    records = std::move(sorted);
  }

  std::vector<replayGroup> groups;
  // Lines taken per group: a line's position names it among the current
  // lines, so a repeated position is a repeated line.
  std::vector<std::vector<std::int64_t>> taken;
  for (std::size_t i = 0; i < records.size(); ++i) {
    benchmark::Record& r = records[i];
    if (r.Run.Series.size() < 2) continue;
    if (line && (lines[i].position == 0 || !lines[i].shown)) continue;
    replayKey key = replayKeyOf(r);
    std::size_t g = 0;
    while (g < groups.size() && !(groups[g].key == key)) ++g;
    if (g == groups.size()) {
      groups.push_back({std::move(key), {}});
      taken.emplace_back();
    }
    if (line) {
      std::vector<std::int64_t>& seen = taken[g];
      if (std::find(seen.begin(), seen.end(), lines[i].position) != seen.end()) continue;
      if (groups[g].runs.size() >= kReplayComparisonRuns) continue;
      seen.push_back(lines[i].position);
    }
    groups[g].runs.push_back(std::move(r));
  }
  return groups;
}

std::size_t chooseReplayGroup(const std::vector<replayGroup>& groups, const replayKey& selection,
                              std::string_view remembered, const simulation::Scenario* current) {
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].key == selection) return i;
  if (!remembered.empty())
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (groups[i].key.test.ID == remembered) return i;
  if (current)
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (groups[i].key.test == *current) return i;
  return 0;
}

double raceEnd(const std::vector<replayLane>& lanes) {
  double end = 0;
  for (const replayLane& l : lanes)
    if (!l.trace.empty()) end = std::max(end, l.trace.back().Time);
  return end;
}

double replayLength(const std::vector<replayLane>& lanes) {
  if (lanes.empty()) return 1;
  const double meters = lanes.front().record.Job.Test.Meters;
  if (meters > 0) return meters;
  double far = 1;
  for (const replayLane& l : lanes)
    if (!l.trace.empty()) far = std::max(far, l.trace.back().Meters);
  return far;
}

Point at(const std::vector<Point>& trace, double time) {
  auto it = std::lower_bound(trace.begin(), trace.end(), time, [](const Point& p, double t) { return p.Time < t; });
  if (it == trace.begin()) return trace.front();
  if (it == trace.end()) return trace.back();
  const Point& p0 = *(it - 1);
  const Point& p1 = *it;
  const double span = p1.Time - p0.Time;
  const double h = span > 0 ? (time - p0.Time) / span : 1;
  Point out = p0;
  out.Time = time;
  out.Meters = p0.Meters + (p1.Meters - p0.Meters) * h;
  out.KMH = p0.KMH + (p1.KMH - p0.KMH) * h;
  // The difference wraps as the recorded 32-bit engine speeds would.
  const std::int32_t diff = std::int32_t(std::uint32_t(p1.RPM) - std::uint32_t(p0.RPM));
  out.RPM = std::int32_t(std::uint32_t(p0.RPM) + std::uint32_t(std::int32_t(std::trunc(double(diff) * h))));
  out.Gear = h >= 1 ? p1.Gear : p0.Gear;
  return out;
}

double replayTimeAtDistance(const std::vector<Point>& trace, double metres) {
  if (trace.empty()) return 0;
  auto it =
      std::lower_bound(trace.begin(), trace.end(), metres, [](const Point& p, double m) { return p.Meters < m; });
  if (it == trace.begin()) return trace.front().Time;
  if (it == trace.end()) return trace.back().Time;
  const Point& p0 = *(it - 1);
  const Point& p1 = *it;
  return p0.Time + ((p1.Time - p0.Time) * (metres - p0.Meters)) / (p1.Meters - p0.Meters);
}

std::vector<std::int64_t> replayPositions(const std::vector<replayLane>& lanes, double time) {
  std::vector<double> metres(lanes.size());
  for (std::size_t i = 0; i < lanes.size(); ++i) metres[i] = at(lanes[i].trace, time).Meters;
  std::vector<std::int64_t> positions(lanes.size(), 1);
  for (std::size_t j = 0; j < lanes.size(); ++j) {
    const replayLane& lj = lanes[j];
    // Level at the line, the one that crossed it first is ahead once the
    // other has crossed it too.
    const bool finishOrder = lj.record.Job.Test.Meters > 0 && lj.event > 0 && time >= lj.event;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      if (k == j) continue;
      const double gap = metres[k] - metres[j];
      if (gap > kReplayTieMetres) ++positions[j];
      else if (std::fabs(gap) <= kReplayTieMetres && finishOrder && lanes[k].event > 0 && lanes[k].event < lj.event)
        ++positions[j];
    }
  }
  return positions;
}

}  // namespace kelmor::ui
