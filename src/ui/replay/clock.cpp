/*
 * Drives the replay's play time. replayTick runs once per frame and hands control to a dragged
 * grip, to the arrow keys or to playback, and the other functions change the clock's play flag,
 * time, carry and rate. Time moves on a grid of 1/kReplayTicks seconds. The carry keeps the
 * fraction of a tick that a frame left unused, so frames shorter than a tick still add up.
 */
#include "ui/edit.h"
#include "ui/replay/replay.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

void advanceReplay(replayClock& c, const std::vector<replayLane>& lanes, double seconds, bool autoPause) {
  const double end = raceEnd(lanes);
  const double ticks = double(kReplayTicks) * seconds + c.carry;
  // The slack counts a total a rounding error below a whole tick as that tick. For example, a
  // carry of 0.4 plus 0.7 new ticks gives 1.1: one tick is taken and 0.1 carried.
  const double whole = std::floor(ticks + kReplayGridSlack);
  c.carry = std::max(0.0, ticks - whole);
  double to = std::min(c.playTime + whole / kReplayTicks, end);
  if (autoPause) {
    for (const replayLane& l : lanes) {
      // Each match lowers to, so the loop ends on the earliest event within the frame and no
      // lane's event is passed over.
      if (l.event > c.playTime && l.event <= to) {
        c.play = false;
        to = l.event;
      }
    }
  }
  c.playTime = to;
  if (to >= end) c.play = false;
  if (!c.play) c.carry = 0;
}

void stepReplay(replayClock& c, const std::vector<replayLane>& lanes, std::int64_t ticks) {
  c.play = false;
  c.carry = 0;
  c.playTime = std::clamp(c.playTime + double(ticks) / kReplayTicks, 0.0, raceEnd(lanes));
}

void togglePlay(replayClock& c, const std::vector<replayLane>& lanes) {
  if (c.playTime >= raceEnd(lanes)) {
    c.playTime = 0;
    c.carry = 0;
  }
  c.play = !c.play;
}

void restartReplay(replayClock& c) {
  c.playTime = 0;
  c.carry = 0;
}

void cycleReplayRate(replayClock& c) {
  c.rate *= 2;
  // The rate doubles through 0.5, 1, 2 and 4, then wraps back to 0.5.
  if (c.rate > 4) c.rate = 0.5;
}

std::int64_t replayArrowStep(std::int64_t leftTicks, std::int64_t rightTicks) {
  // The arrows repeat as an edit box's keys do.
  const bool left = keyRepeatAt(leftTicks), right = keyRepeatAt(rightTicks);
  if (left == right) return 0;
  return left ? -1 : 1;
}

double replaySeekTime(const replayGrip& grip, double cursorX, const std::vector<replayLane>& lanes, double current) {
  const double f = grip.width > 0 ? std::clamp((cursorX - double(grip.x)) / double(grip.width), 0.0, 1.0) : 0.0;
  double t = current;
  // A grip without a lane seeks in time. A lane's grip seeks by distance along the course and
  // takes that lane's time there. Either result is snapped to the nearest tick.
  if (grip.lane < 0) t = raceEnd(lanes) * f;
  else if (std::size_t(grip.lane) < lanes.size())
    t = replayTimeAtDistance(lanes[std::size_t(grip.lane)].trace, replayLength(lanes) * f);
  return std::round(t * kReplayTicks) / kReplayTicks;
}

bool replayTick(replayClock& c, std::optional<replayGrip>& drag, const std::vector<replayGrip>& grips,
                const std::vector<replayLane>& lanes, const replayInput& in) {
  if (!in.live || lanes.empty()) {
    drag.reset();
    return false;
  }
  if (in.leftButton == 1) {
    for (const replayGrip& g : grips)
      if (g.box.contains(in.cursorX, in.cursorY)) {
        drag = g;
        break;
      }
  }
  if (!drag) {
    if (const std::int64_t step = replayArrowStep(in.leftKey, in.rightKey); step != 0) {
      stepReplay(c, lanes, step);
      return true;
    }
    if (c.play) advanceReplay(c, lanes, c.rate / 30, in.autoPause);
    return false;
  }
  c.play = false;
  c.carry = 0;
  c.playTime = replaySeekTime(*drag, double(in.cursorX), lanes, c.playTime);
  // A drag seeks on every frame and ends on the frame when leftButton reads 0.
  if (in.leftButton == 0) drag.reset();
  return true;
}

}  // namespace kelmor::ui
