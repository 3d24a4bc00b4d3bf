// The detached chart windows on the GUI thread: the charts pinned out of the
// main window, each with its window, its own view state and the payload it
// shows; the live feeds that keep comparison charts current by background
// runs of their own; and the host that owns the native windows.
//
// Index:
//   pinnedChart            one open window as the GUI keeps it
//   pinFeedKey / pinnedFeed   a live feed shared by windows of one kind and test
//   detachedCharts         the windows, the feeds, the host and the timers, and how
//                          the GUI thread opens, feeds, refreshes and stores them
//   thinCurve / curveMonitorChart / curveMonitorKey   the curve monitor's chart
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "benchmark/simulate.h"
#include "ui/chart/payload.h"
#include "ui/chart/view.h"
#include "ui/comparison/plan.h"
#include "ui/comparison/runs.h"
#include "ui/detached/plot_host.h"
#include "ui/detached/plot_render.h"
#include "ui/detached/plot_window.h"
#include "ui/page.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui {

struct editorState;  // the editor's undo part, a preview's copy of it (editor/page.h)

// Charts are rebuilt at most this often; positions saved at most this often.
inline constexpr std::chrono::milliseconds detachedRefresh{200}, detachedSaveGap{500};
// A click on empty plot waits this long for a second click before it adds a
// point, so a double click (which resets the view) leaves no point behind.
inline constexpr std::chrono::milliseconds detachedDoubleClick{500};
inline constexpr std::size_t detachedLimit = 8;  // windows open at once
inline constexpr std::size_t curveMonitorLimit = 1600;  // points a monitor chart holds at most

// One detached window as the GUI thread keeps it.
struct pinnedChart {
  chartPin pin;
  std::shared_ptr<plotWindow> window;
  chartPayload data;                          // shown now; guides without edit actions
  chartInteraction view;                      // its own zoom, pan, box and legend; bitmap pixels
  legendDock dock;
  Point cursor{-1, -1};                       // bitmap pixels; (−1, −1) outside
  std::string status;                         // footer in English: "", "Calculating…", "No enabled curves", an error
  std::string locale;                         // language "/" unit of the last frame
  std::vector<workspace::ChartPoint> points;  // the project's points of pin.key last seen
  bool dirty = true;                          // a new frame must be built
  // A click on empty plot not yet turned into a point: where it landed
  // (data units) and when it was released.
  std::optional<std::pair<charts::XY, std::chrono::steady_clock::time_point>> click;

  // Takes a payload (edit actions dropped); dirty only when it differs.
  void setData(chartPayload payload);
};

// Deep equality of payloads, floats bitwise (a NaN point equals itself).
bool samePayload(const chartPayload& a, const chartPayload& b);

struct pinFeedKey {
  std::int64_t kind = 0;
  simulation::Scenario test;
  friend bool operator<(const pinFeedKey& a, const pinFeedKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return scenarioLess(a.test, b.test);
  }
  static bool scenarioLess(const simulation::Scenario& a, const simulation::Scenario& b);
};

// A background run of its own that keeps pinned charts of one kind and test
// current; reruns only when the plan's stamp changes.
struct pinnedFeed {
  std::string stamp;                                 // of the result's plan, or of the run under way
  std::optional<Channel<comparisonResult>> pending;  // set while a run is under way
  Context ctx;                                       // the running run's context; cancel() stops it
  bool running = false;
  comparisonResult result;                           // last finished run, or the seeded runs
  int starts = 0;                                    // runs started (for the tests' eyes)

  // Starts a run (at most 2 workers) when the plan's stamp changed, the run
  // under way cancelled; takes a finished result without waiting.
  void update(const Context& root, chartRunPlan plan, comparisonTasks& tasks, const benchmark::Simulator& simulate);
  void cancel();
};

struct detachedCharts : page {
  std::unique_ptr<plotWindowHost> host;         // none while no window is open
  std::vector<std::shared_ptr<pinnedChart>> windows;  // in opening order, at most 8
  std::map<pinFeedKey, pinnedFeed> feeds;
  std::chrono::steady_clock::time_point refresh{};   // next rebuild; zero: at once
  std::chrono::steady_clock::time_point lastSave{};  // last position store; zero: never
  std::function<void(std::uint64_t)> raised;    // tells tests which window was raised; may be empty
  // The curve editor's working values for a monitor, while one is open.
  std::function<std::optional<std::vector<double>>(UI&, const curveMonitor&)> editorCurve;
  // Last: stopped and joined first.
  comparisonTasks tasks;

  void poll(UI& ui) override;  // input and content of the windows
  void close();                // feeds cancelled, windows destroyed, host dropped

  // --- the windows on the GUI thread (detached/pane.cpp) ------------------------------
  // The chart pane's "↗" and the curve editor's: opens the pin's window, or raises it.
  void detachChart(UI& ui, const chartPin& pin, const chartPayload& first);
  void updateDetachedCharts(UI& ui);            // input and content of detached chart windows
  void refreshDetachedCharts(UI& ui);           // every window's chart rebuilt (every 200 ms)
  void syncDetachedWindows(UI& ui);             // closed ones dropped, frames submitted, places stored
  void submitDetachedFrame(UI& ui, pinnedChart& c);  // a new render state for its task
  std::vector<benchmark::Record> visiblePinnedRuns(const UI& ui, const std::vector<benchmark::Record>& runs) const;
  void storeDetachedPositions(UI& ui, bool force);  // their placement into the project; also the shell's exit step
  // --- the live feeds (detached/feeds.cpp) ----------------------------------------------
  void seedPinnedFeed(UI& ui, const chartPin& pin);  // the feed of a pin from results that exist
  std::vector<comparisonLine> pinnedComparisonLines(const UI& ui) const;  // the shown comparison lines
  chartRunPlan pinnedComparisonPlan(const UI& ui, const simulation::Scenario& test,
                                    const editorState* shown = nullptr) const;
  // The AI drivers over the first rows, top speed.
  chartRunPlan pinnedAIPlan(const UI& ui, const editorState* shown = nullptr) const;
  // --- a window's input (detached/input.cpp) --------------------------------------------
  void applyInput(UI& ui, pinnedChart& c);      // the window's queued events
  void commitDetachedClick(UI& ui, pinnedChart& c, bool force);  // a click's point, once no double click came
  bool editAxisHit(UI& ui, pinnedChart& c, Point p, const plotLayout& layout);  // a tag or read-out took the press
  void editFromDetached(UI& ui, const std::function<void()>& action);  // its dialog chained, main window raised
  void addDetachedTarget(UI& ui, pinnedChart& c);  // "Set target…"
  // --- the curve monitor (detached/monitor.cpp) -----------------------------------------
  // The monitor's chart; false: not found.
  std::pair<chartPayload, bool> curveMonitorPayload(UI& ui, const curveMonitor& m);
};

// The curve monitor's chart key: "curve/" owner, "/txt:", "/zrk:" or "/", key.
std::string curveMonitorKey(const curveMonitor& m);
// The monitor's chart of a list of values, thinned to at most 1,600 points.
chartPayload curveMonitorChart(const curveMonitor& m, std::span<const double> values);
// The indexes kept by thinning n values: all up to 1,600; else the first,
// each bucket's extremes in order (bucket ⌈n/799⌉), and the last.
std::vector<std::size_t> thinCurve(std::span<const double> values);

}  // namespace kelmor::ui
