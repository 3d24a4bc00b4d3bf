/*
 * Turns one lane at a replay time into table text: six cells for position, distance, speed, gear,
 * RPM and result, plus signed, coloured differences from the baseline lane with the same driver.
 * replayRowAt samples the lane with at(), converts speed when metres per second is shown, finds
 * the matching baseline lane and runs each difference through replayDelta. A result cell and its
 * delta appear only once the goals concerned have been reached.
 */
#include "base/number.h"
#include "ui/gear_table.h"
#include "ui/replay/replay.h"

#include <cmath>

namespace kelmor::ui {

replayDeltaText replayDelta(int decimals, bool lowerIsBetter, double value) {
  const double scale = std::pow(10.0, decimals);
  // With decimals 1, a value of -0.04 becomes round(-0.4)/10 = -0.0, which compares equal to 0, so
  // it is written as plain 0 and never as a signed zero.
  const double v = std::round(value * scale) / scale;  // halves away from zero
  replayDeltaText out;
  if (v != 0) {
    out.text = formatFixed(v, decimals);
    if (v > 0) out.text.insert(out.text.begin(), '+');
  } else {
    out.text = formatFixed(0, decimals);
  }
  // Flipping the sign lets lower-is-better values share one colour rule: a time delta of -0.120 s
  // gives s = 0.12 and shows green.
  const double s = lowerIsBetter ? -v : v;
  out.color = s > 0 ? deltaGreen : s < 0 ? themeError : themeMuted;
  return out;
}

namespace {

std::string gearText(int gear) {
  if (gear == -1) return "R";
  if (gear == 0) return "N";
  return std::to_string(gear);
}

// A result counts from the moment its goal is reached.
bool resultShown(const replayLane& l, double time) { return l.event > 0 && l.event <= time && l.record.Run.Value; }

}  // namespace

replayRow replayRowAt(const std::vector<replayLane>& lanes, std::size_t lane, const std::vector<std::int64_t>& positions,
                      double time, std::string_view baselineID, const speedSettings& speed) {
  const replayLane& l = lanes[lane];
  // Samples hold km/h, so 72 km/h is shown as 20.0 when metres per second is the chosen unit.
  const double speedDivisor = speed.metresPerSecond() ? 3.6 : 1;
  replayRow row;
  row.sample = at(l.trace, time);
  // When positions is shorter than the lanes, the position cell is left empty.
  row.cells[0] = lane < positions.size() ? std::to_string(positions[lane]) : "";
  row.cells[1] = formatFixed(row.sample.Meters, 1);
  row.cells[2] = formatFixed(row.sample.KMH / speedDivisor, 1);
  row.cells[3] = gearText(row.sample.Gear);
  row.cells[4] = std::to_string(row.sample.RPM);
  row.cells[5] = resultShown(l, time) ? resultText(speed, l.record.Run.Unit, 3, l.result()) : "—";

  const std::string& id = l.record.Job.Input.Row.ID;
  // An empty baselineID means there is nothing to compare with; the baseline lane itself gets no
  // deltas.
  row.baseline = !baselineID.empty() && id == baselineID;
  if (baselineID.empty() || row.baseline) return row;

  // The baseline lane of the same driver; a later one replaces an earlier.
  const replayLane* base = nullptr;
  // The loop runs on after a match, so the last matching baseline lane wins.
  for (const replayLane& b : lanes)
    if (b.record.Job.Input.Row.ID == baselineID && b.record.Job.Strategy == l.record.Job.Strategy) base = &b;
  if (!base) return row;

  const simulation::Point other = at(base->trace, time);
  row.deltas[0] = replayDelta(1, false, row.sample.Meters - other.Meters);
  row.deltas[1] = replayDelta(1, false, (row.sample.KMH - other.KMH) / speedDivisor);
  row.deltas[2] = replayDelta(0, false, double(row.sample.Gear - other.Gear));
  row.deltas[3] = replayDelta(0, false, double(row.sample.RPM) - double(other.RPM));
  // A result delta needs both goals passed and both values present; only a seconds result is
  // lower-is-better.
  if (l.event > 0 && base->event > 0 && time >= std::max(l.event, base->event) && l.record.Run.Value &&
      base->record.Run.Value) {
    double d = l.result() - base->result();
    if (l.record.Run.Unit == simulation::UnitKMH && speed.metresPerSecond()) d /= 3.6;
    row.deltas[4] = replayDelta(3, l.record.Run.Unit == simulation::UnitSeconds, d);
  }
  return row;
}

}  // namespace kelmor::ui
