// The detached chart windows as the GUI thread runs them: opening a window
// for a pin, the refresh of every window's chart, frames handed to the
// render tasks, closed windows dropped, and the windows' places kept in the
// project.
#include "ui/detached/pane.h"

#include "ui/conditions/tests_ui.h"
#include "ui/editor/value_dialogs.h"
#include "ui/ui.h"

#include <algorithm>
#include <bit>
#include <set>
#include <cstring>
#include <tuple>

namespace kelmor::ui {

namespace {

// Compares doubles bit for bit: NaN equals NaN, while 0.0 and −0.0 differ. Either way, unchanged
// data never reports a change.
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool sameSeries(const charts::Series& a, const charts::Series& b) {
  // Width is compared bit for bit as a 32-bit value.
  if (a.Name != b.Name || a.Color != b.Color || a.Dashed != b.Dashed || a.Dotted != b.Dotted ||
      std::bit_cast<std::uint32_t>(a.Width) != std::bit_cast<std::uint32_t>(b.Width) || a.Points.size() != b.Points.size())
    return false;
  // Points are plain pairs of doubles: one byte comparison covers them,
  // NaN included.
  return a.Points.empty() ||
         std::memcmp(a.Points.data(), b.Points.data(), a.Points.size() * sizeof(a.Points.front())) == 0;
}

bool sameSeriesList(const std::vector<charts::Series>& a, const std::vector<charts::Series>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameSeries(a[i], b[i])) return false;
  return true;
}

bool sameGuide(const chartGuide& a, const chartGuide& b) {
  // Two references match when they share a pointer or agree on row, index and metric. The edit
  // action is not compared, because setData clears it first.
  const bool sameRef = a.reference == b.reference ||
                       (a.reference && b.reference && a.reference->row == b.reference->row &&
                        a.reference->index == b.reference->index && a.reference->metric == b.reference->metric);
  return sameBits(a.value, b.value) && a.horizontal == b.horizontal && a.name == b.name && a.color == b.color &&
         a.dashed == b.dashed && a.dotted == b.dotted && a.target == b.target && sameRef;
}

// Records as a chart reads them: what ran, on what, and its result.
bool sameRecord(const benchmark::Record& a, const benchmark::Record& b) {
  // Only the fields a chart reads are compared: test, strategy, card, input, cache key, cached
  // flag and run.
  const benchmark::Job &j = a.Job, &k = b.Job;
  return j.Test == k.Test && j.Strategy == k.Strategy && j.Card == k.Card && j.Input.Row == k.Input.Row &&
         j.Input.Raw == k.Input.Raw && j.Input.ChassisHash == k.Input.ChassisHash &&
         j.Input.Conditions == k.Input.Conditions && a.CacheKey == b.CacheKey && a.Cached == b.Cached && a.Run == b.Run;
}

bool samePlacement(const workspace::DetachedChartWindow& a, const workspace::DetachedChartWindow& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom && a.Maximized == b.Maximized;
}

bool samePoints(const std::vector<workspace::ChartPoint>& a, const std::vector<workspace::ChartPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
    return sameBits(p.X, q.X) && sameBits(p.Y, q.Y) && p.Label == q.Label && p.Line == q.Line &&
           p.Marker == q.Marker && p.Color == q.Color;
  });
}

}  // namespace

// Cheap scalar and size checks come first, then the series, gears and guides, and finally the
// runs, whose counts must also match.
bool samePayload(const chartPayload& a, const chartPayload& b) {
  const charts::Plot &p = a.plot, &q = b.plot;
  if (p.Title != q.Title || p.X != q.X || p.Y != q.Y || p.HideLegend != q.HideLegend || !sameSeriesList(p.Series, q.Series))
    return false;
  if (a.guides.size() != b.guides.size() || !sameSeriesList(a.gears, b.gears) || a.gearToggle != b.gearToggle)
    return false;
  for (std::size_t i = 0; i < a.guides.size(); ++i)
    if (!sameGuide(a.guides[i], b.guides[i])) return false;
  return std::equal(a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end(), sameRecord);
}

void pinnedChart::setData(chartPayload payload) {
  // Clearing edit before the comparison means a payload equal to the stored one leaves the chart
  // clean.
  for (chartGuide& g : payload.guides) g.edit = nullptr;  // edit actions belong to the main window
  if (samePayload(payload, data)) return;
  data = std::move(payload);
  dirty = true;
}

// Lexicographic order over the listed fields, so scenarios that differ only in other fields map to
// the same feed.
bool pinFeedKey::scenarioLess(const simulation::Scenario& a, const simulation::Scenario& b) {
  return std::tie(a.ID, a.FromKMH, a.ToKMH, a.Meters, a.StartKMH, a.Top, a.Hill) <
         std::tie(b.ID, b.FromKMH, b.ToKMH, b.Meters, b.StartKMH, b.Top, b.Hill);
}

void detachedCharts::poll(UI& ui) { updateDetachedCharts(ui); }

// Feeds are cancelled before the windows go. Render stops only after the host has finished, and
// finished tasks are reaped last.
void detachedCharts::close() {
  for (auto& [key, feed] : feeds) feed.cancel();
  feeds.clear();
  if (host) {
    host->finish();  // destroys the windows on this thread, the display's
    host.reset();
  }
  for (const auto& c : windows) c->window->stopRender();
  windows.clear();
  tasks.reap();
}

void detachedCharts::detachChart(UI& ui, const chartPin& pin, const chartPayload& first) {
  for (const auto& c : windows) {
    // A pin that already has an open window is not duplicated: its native window is raised, when
    // its handle is known.
    if (c->pin.key != pin.key || c->window->closed.load()) continue;
    if (const std::uint64_t h = c->window->hwnd.load(); h != 0) {
      if (engine::NativeWindows* port = ui.host ? ui.host->nativeWindows() : nullptr) port->raise(h);
      if (raised) raised(h);
    }
    return;
  }
  if (windows.size() >= detachedLimit) {
    ui.message(ui.tr("Close a detached chart before opening another."));
    return;
  }
  engine::NativeWindows* port = ui.host ? ui.host->nativeWindows() : nullptr;
  if (!port) {
    ui.message(ui.tr("Could not open the detached chart window."));
    return;
  }
  // The host is created with the first window and released again in close().
  if (!host) host = std::make_unique<plotWindowHost>(*port);

  std::string title = ui.tr(first.plot.Title);
  if (pin.kind == pinComparison) title = testLabel(ui, pin.test) + " · " + title;
  std::optional<workspace::DetachedChartWindow> saved;
  if (auto it = ui.project.DetachedCharts.find(pin.key); it != ui.project.DetachedCharts.end()) saved = it->second;
  auto window = std::make_shared<plotWindow>(title + " — kelmor", saved,
                                             [port](std::uint64_t h) { port->postFrameReady(h); });

  auto c = std::make_shared<pinnedChart>();
  c->pin = pin;
  c->window = window;
  // A zoom made on this chart in the main window carries over; the curve
  // monitor starts afresh.
  if (pin.kind != pinCurveMonitor) c->view = static_cast<const chartInteraction&>(ui.chart);
  c->view.drag = dragNone;
  c->view.pointHits.clear();
  if (auto it = ui.chart.legendOffsets.find(pin.key); it != ui.chart.legendOffsets.end()) c->dock = it->second;
  c->setData(first);
  c->dirty = true;
  seedPinnedFeed(ui, pin);
  windows.push_back(c);
  // Resetting refresh makes the next update refresh at once.
  refresh = {};
  window->startRender();
  // The first frame is published before the host receives the window.
  submitDetachedFrame(ui, *c);
  host->open.trySend(window);
}

void detachedCharts::updateDetachedCharts(UI& ui) {
  if (windows.empty()) return;
  // Each tick runs in order: host step, replayed input, due clicks, a refresh at most once per
  // detachedRefresh, then syncing frames and windows.
  host->step();
  const Clock::time_point t = ui.now();
  for (const auto& c : windows) applyInput(ui, *c);
  for (const auto& c : windows) commitDetachedClick(ui, *c, false);
  if (t >= refresh) {
    refresh = t + detachedRefresh;
    refreshDetachedCharts(ui);
  }
  syncDetachedWindows(ui);
}

void detachedCharts::refreshDetachedCharts(UI& ui) {
  // Records which feed keys were updated this pass. This keeps windows sharing a key to one update
  // each, and marks feeds no window uses for removal.
  std::set<pinFeedKey> used;
  // What every chart but the curve monitor draws from: an open curve
  // editor's candidate car on a copy, taken once per refresh; the interface
  // itself when nothing is previewed.
  std::optional<chartPreview> preview;
  for (const auto& c : windows) {
    if (c->window->closed.load()) continue;
    if (std::vector<workspace::ChartPoint> pts = ui.chart.chartPoints(ui, c->pin.key); !samePoints(pts, c->points)) {
      c->points = std::move(pts);
      c->dirty = true;
    }
    // Starting from a copy of the current data lets any failed branch keep what the chart already
    // shows.
    chartPayload payload = c->data;
    std::string status;
    if (c->pin.kind == pinCurveMonitor) {
      if (auto [p, found] = curveMonitorPayload(ui, c->pin.curve); found) payload = std::move(p);
    } else {
      if (!preview) preview = previewForCharts(ui);
      const chartSources* shown = preview->sources ? &*preview->sources : nullptr;
      if (!preview->status) {
        // A candidate the model refuses: the chart keeps what it shows.
        status = preview->status.error().message();
      } else if (c->pin.kind == pinDyno || c->pin.kind == pinRoad) {
        // The analyzer's cars as the pane would draw them.
        const std::vector<reports::Detail> details = ui.analyzer.analyzerDetails(ui, shown);
        auto [plot, guides] =
            c->pin.kind == pinRoad ? ui.analyzer.analyzerRoadPlot(ui, details, shown) : ui.analyzer.analyzerDynoPlot(ui, details, c->pin.metric);
        payload = chartPayload{};
        payload.plot = std::move(plot);
        payload.guides = std::move(guides);
      } else if (c->pin.kind == pinComparison || c->pin.kind == pinAITopSpeed) {
        const pinFeedKey key{c->pin.kind, c->pin.test};
        pinnedFeed& feed = feeds[key];
        // insert(...).second is true only for the first window with this key in this pass.
        if (used.insert(key).second) {
          const editorState* editing = shown != nullptr ? &shown->editor : nullptr;
          chartRunPlan plan =
              c->pin.kind == pinAITopSpeed ? pinnedAIPlan(ui, editing) : pinnedComparisonPlan(ui, c->pin.test, editing);
          feed.update(ui.ctx, std::move(plan), tasks, ui.comparison.simulate);
        }
        if (feed.running) {
          status = "Calculating…";
        } else if (feed.result.err) {
          status = feed.result.err->message();
        }
        // Results are still drawn while recalculating or after an error, as long as runs exist.
        if (c->pin.kind == pinComparison && (status.empty() || !feed.result.runs.empty())) {
          const std::vector<benchmark::Record> records = visiblePinnedRuns(ui, feed.result.runs);
          if (records.empty()) {
            if (status.empty()) status = "No enabled curves";
          } else {
            const std::map<comparisonLineKey, Color> colors = ui.comparison.comparisonLineColors(ui.comparison.comparisonLines(ui));
            std::vector<const benchmark::Record*> at;
            for (const benchmark::Record& r : records) at.push_back(&r);
            charts::Plot plot = ui.comparison.comparisonPlot(ui, at, colors, c->pin.metric);
            payload = ui.chart.runChartPayload(ui, ui.comparison.comparisonGuides(ui, at, c->pin.metric, colors), at,
                                               std::move(plot));
            payload.runs = records;
          }
        } else if (c->pin.kind == pinAITopSpeed && (status.empty() || !feed.result.runs.empty())) {
          payload = chartPayload{};
          payload.plot = ui.analyzer.analyzerAIPlot(ui, feed.result.runs);
        }
      }
    }
    // A chart with no series gets a status unless another status already explains why.
    if (payload.plot.Series.empty() && status.empty()) status = "No enabled curves";
    // An untitled payload inherits the previous title and axis names.
    if (payload.plot.Title.empty()) {
      payload.plot.Title = c->data.plot.Title;
      payload.plot.X = c->data.plot.X;
      payload.plot.Y = c->data.plot.Y;
    }
    c->setData(std::move(payload));
    if (status != c->status) {
      c->status = std::move(status);
      c->dirty = true;
    }
  }
  // A refused candidate updated no feed: none of them counts as unused.
  if (!preview || preview->status)
    for (auto it = feeds.begin(); it != feeds.end();) {
      if (used.contains(it->first)) {
        ++it;
        continue;
      }
      it->second.cancel();
      it = feeds.erase(it);
    }
  tasks.reap();
}

// Keeps only the runs that the comparison lines, line styles and visibility would draw, in the
// order comparisonChartRunIndexes gives.
std::vector<benchmark::Record> detachedCharts::visiblePinnedRuns(const UI& ui,
                                                                 const std::vector<benchmark::Record>& runs) const {
  const std::vector<comparisonLine> lines = ui.comparison.comparisonLines(ui);
  std::vector<benchmark::Record> out;
  for (std::size_t i : comparisonChartRunIndexes(lines, runs, comparisonRecordIndexes(runs), ui.comparison.lineStyles,
                                                 ui.comparison.visible()))
    out.push_back(runs[i]);
  return out;
}

void detachedCharts::syncDetachedWindows(UI& ui) {
  auto& list = windows;
  const bool had = !list.empty();
  // Positions are saved with force before closed windows are erased, so a closing window's last
  // placement is kept.
  for (const auto& c : list)
    if (c->window->closed.load()) {
      storeDetachedPositions(ui, true);
      break;
    }
  std::string unit(ui.speed().shownUnit());
  // Changing either the language or the speed unit changes the locale, which redraws every window.
  const std::string locale = std::string(uiLanguageCode(ui.language())) + "/" + unit;
  std::erase_if(list, [&](const std::shared_ptr<pinnedChart>& c) {
    if (!c->window->closed.load()) return false;
    if (c->window->failed.load()) ui.message(ui.tr("Could not open the detached chart window."));
    c->window->stopRender();
    return true;
  });
  for (const auto& c : list) {
    if (!c->dirty && c->locale == locale) continue;
    submitDetachedFrame(ui, *c);
    c->locale = locale;
    c->dirty = false;
  }
  // Once the last window has closed, close() tears down the host and the feeds.
  if (had && list.empty()) {
    close();
    return;
  }
  storeDetachedPositions(ui, false);
}

void detachedCharts::submitDetachedFrame(UI& ui, pinnedChart& c) {
  auto state = std::make_shared<plotRenderState>();
  state->data = c.data;
  state->data.plot.Title = ui.tr(c.data.plot.Title);  // the test label is the window title's, not the frame's
  state->points = ui.chart.chartPoints(ui, c.pin.key);
  // The view takes in the full extent, including the user's points, before the frame is built.
  c.view.adopt(c.pin.key, chartExtentWithPoints(state->data.guides, state->points, state->data.plot));
  c.view.series = state->data.plot.Series;
  const displayedAxis x = ui.displayAxis(c.data.plot.X), y = ui.displayAxis(c.data.plot.Y);
  // Translated as the main window's chart shows them.
  state->xUnit = ui.tr(x.unit);
  state->yUnit = ui.tr(y.unit);
  state->xScale = x.factor;
  state->yScale = y.factor;
  if (c.pin.kind == pinComparison || c.pin.kind == pinDyno || c.pin.kind == pinRoad)
    state->target = ui.tr("Set target…");
  // Any status replaces the help text in the footer.
  state->footer = ui.tr(c.status.empty() ? "Wheel: zoom · Right drag: pan · Home: reset" : c.status);
  state->view = c.view;
  state->dock = c.dock;
  state->cursor = c.cursor;
  c.window->publish(std::move(state));
}

void detachedCharts::storeDetachedPositions(UI& ui, bool force) {
  const Clock::time_point t = ui.now();
  // Saves are throttled to one per detachedSaveGap. A forced save, or the first save ever
  // (lastSave still zero), is never throttled.
  if (!force && lastSave != Clock::time_point{} && t - lastSave < detachedSaveGap) return;
  std::optional<std::map<std::string, workspace::DetachedChartWindow>> next;
  for (const auto& c : windows) {
    const auto place = c->window->placement.load();
    if (!place || c->window->failed.load()) continue;
    // Windows with no placement, windows that failed, and windows smaller than the restore minimum
    // are not stored.
    if (place->Right - place->Left < plotRestoreMinWidth || place->Bottom - place->Top < plotRestoreMinHeight) continue;
    const auto it = ui.project.DetachedCharts.find(c->pin.key);
    const workspace::DetachedChartWindow old =
        it == ui.project.DetachedCharts.end() ? workspace::DetachedChartWindow{} : it->second;
    if (samePlacement(old, *place)) continue;
    // The project map is copied only once, at the first changed placement, and then written in a
    // single project change.
    if (!next) next = ui.project.DetachedCharts;
    (*next)[c->pin.key] = *place;
  }
  if (!next) return;
  lastSave = t;
  if (Status s = ui.changeProject([&next](workspace::Project& p) { p.DetachedCharts = std::move(*next); }); !s)
    ui.err(s.error());
}

}  // namespace kelmor::ui
