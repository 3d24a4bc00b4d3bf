// The replay's model: recorded runs of one test played back side by side.
// A run becomes a lane whose samples sit on a common grid of 64 ticks a
// second, so every lane can be read at the same replay time and the clock
// moves in whole ticks; positions, readouts and baseline deltas are read off
// the lanes at that time. Everything here is plain data and arithmetic on
// the GUI thread; the view only paints what these functions give.
//
// Index:
//   lanes and groups   makeReplayLane, replayKeyOf, groupReplayRuns, chooseReplayGroup
//   sampling           raceEnd, replayLength, at, replayTimeAtDistance
//   clock              replayClock, advanceReplay, stepReplay, togglePlay, restartReplay, cycleReplayRate
//   input              replayArrowStep, replaySeekTime, replayTick
//   readouts           replayPositions, replayDelta, replayRowAt
#pragma once

#include "benchmark/record.h"
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "ui/rect.h"
#include "ui/speed.h"
#include "ui/theme.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr int kReplayTicks = 64;             // grid lines per second of replay time
inline constexpr double kReplayGridSlack = 1e-8;    // in ticks: a sample this close above a grid line stays on it
inline constexpr double kReplayTieMetres = 1e-6;    // distances closer than this are level
inline constexpr std::size_t kReplayComparisonRuns = 16;  // runs per group while a comparison is active

// One lane: a recorded run and its samples on the replay grid.
struct replayLane {
  benchmark::Record record;              // the run: job (row, test, driver, card), model, step rate, result
  std::vector<simulation::Point> trace;  // from the timing start, on the 1/64 s grid; never empty
  double event = 0;                      // goal time on the trace's time axis, seconds; 0 for none

  // The value a result delta compares: the goal time of a timed run, else
  // the run's value (0 without one).
  double result() const;
};

// What makes runs one replayable test; compared field by field.
struct replayKey {
  simulation::Scenario test;       // the test
  simulation::Conditions course;   // the record's conditions without the car's own body size and model serial
  std::string model;               // the record's model identifier
  int hz = 0;                      // the record's step rate

  friend bool operator==(const replayKey&, const replayKey&) = default;
};

// The runs of one replayable test, in the order they were taken.
struct replayGroup {
  replayKey key;
  std::vector<benchmark::Record> runs;
};

// A drag area registered by the last drawn frame.
struct replayGrip {
  Rect box;                 // where a press starts the drag
  std::int64_t x = 0;       // screen x where the scale starts
  std::int64_t width = 0;   // scale length in pixels
  std::int64_t lane = -1;   // lane index, or -1 for the timeline
};

// Where a record stands among the comparison's lines, for grouping while a
// comparison is active.
struct replayLineState {
  std::int64_t position = 0;  // place of the record's line among the current lines, from 1; 0 when not current
  bool shown = false;         // the line is neither hidden nor filtered out
};

replayLane makeReplayLane(benchmark::Record record);
replayKey replayKeyOf(const benchmark::Record& record);
// Groups records already in display order. With `line` (a comparison is
// active) the records are first re-sorted by line position, runs whose line
// is not current, hidden or already taken in that group are passed over,
// and a group keeps at most 16 runs. Runs with fewer than two samples never
// join a group.
std::vector<replayGroup> groupReplayRuns(std::vector<benchmark::Record> records,
                                         const std::function<replayLineState(const benchmark::Record&)>& line);
// The group to show (groups must not be empty): the one whose key is
// `selection`; else the first whose test has the remembered ID; else the
// first whose test equals `current` (the comparison's selected test, when
// there is one); else the first.
std::size_t chooseReplayGroup(const std::vector<replayGroup>& groups, const replayKey& selection,
                              std::string_view remembered, const simulation::Scenario* current);

// The latest end of all lanes, seconds; 0 without lanes.
double raceEnd(const std::vector<replayLane>& lanes);
// The track length, metres: the test's distance, else the farthest lane's
// end, at least 1.
double replayLength(const std::vector<replayLane>& lanes);
// The sample at a time: interpolated between the points around it, the
// first or last point unchanged outside them. The trace must not be empty.
simulation::Point at(const std::vector<simulation::Point>& trace, double time);
// The time a trace reaches a distance, interpolated the same way.
double replayTimeAtDistance(const std::vector<simulation::Point>& trace, double metres);

// The replay clock.
struct replayClock {
  bool play = false;        // playing
  double playTime = 0;      // replay time, seconds; always a multiple of 1/64
  double rate = 1;          // 0.5, 1, 2 or 4
  double carry = 0;   // part of a tick carried from one update to the next
};

// Moves the clock on by `seconds` of replay time in whole ticks, carrying
// the rest; with `autoPause` it stops at the first goal reached on the way.
void advanceReplay(replayClock& c, const std::vector<replayLane>& lanes, double seconds, bool autoPause);
// Stops and moves by whole ticks, kept within the race.
void stepReplay(replayClock& c, const std::vector<replayLane>& lanes, std::int64_t ticks);
// Play or pause; play at the end starts again from 0.
void togglePlay(replayClock& c, const std::vector<replayLane>& lanes);
// Back to 0, playing or not.
void restartReplay(replayClock& c);
// 0.5, 1, 2, 4, 0.5, …
void cycleReplayRate(replayClock& c);

// One tick's step from the arrow keys held for the given numbers of ticks
// (0: up): -1, +1, or 0 when neither or both fire.
std::int64_t replayArrowStep(std::int64_t leftTicks, std::int64_t rightTicks);
// The time a drag at `cursorX` seeks to, on the grid; `current` when the
// grip's lane no longer exists.
double replaySeekTime(const replayGrip& grip, double cursorX, const std::vector<replayLane>& lanes, double current);

// What the replay reads of one tick.
struct replayInput {
  bool live = false;                 // the view is shown, no prompt is open and no comparison run is pending
  std::int64_t leftButton = 0;       // ticks the left mouse button has been held; 0: up
  std::int64_t cursorX = 0, cursorY = 0;  // logical pixels
  std::int64_t leftKey = 0, rightKey = 0;  // ticks the arrow keys have been held
  bool autoPause = false;            // pause at goals
};

// One tick of replay input: drags on the grips, arrow steps, then playback.
// True when it took the tick's input.
bool replayTick(replayClock& c, std::optional<replayGrip>& drag, const std::vector<replayGrip>& grips,
                const std::vector<replayLane>& lanes, const replayInput& in);

// Each lane's place in the race at a time, from 1; level lanes share one.
std::vector<std::int64_t> replayPositions(const std::vector<replayLane>& lanes, double time);

// A difference as shown: rounded to `decimals`, signed unless it rounds to
// 0, coloured by whether it favours the lane.
struct replayDeltaText {
  std::string text;
  Color color;
};
replayDeltaText replayDelta(int decimals, bool lowerIsBetter, double value);

// One lane's row of the table at a time.
struct replayRow {
  simulation::Point sample;                 // the lane at the time
  std::array<std::string, 6> cells;         // position, distance, speed, gear, RPM, result
  bool baseline = false;                    // the lane is of the baseline configuration
  std::array<std::optional<replayDeltaText>, 5> deltas;  // distance, speed, gear, RPM, result; none: "—"
};
// `positions` from replayPositions at the same time; `baselineID` the
// configuration the others are compared with (empty: none).
replayRow replayRowAt(const std::vector<replayLane>& lanes, std::size_t lane, const std::vector<std::int64_t>& positions,
                      double time, std::string_view baselineID, const speedSettings& speed);

}  // namespace kelmor::ui
