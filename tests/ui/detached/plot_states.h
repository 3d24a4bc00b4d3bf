// Render states of detached charts built in code: curves shaped like speed
// over time, guides, user points, gear steps.
#pragma once

#include "charts/chart.h"
#include "ui/detached/plot_render.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kelmor::ui::testing {

// Speed over 60 s rising towards a top speed, one curve per index.
inline charts::Series speedCurve(int index, int points) {
  charts::Series s;
  s.Name = "Car " + std::to_string(index + 1) + " · 0–200 km/h";
  const double top = 220 + 12 * index, tau = 7 + 1.5 * index;
  for (int k = 0; k < points; ++k) {
    const double t = 60.0 * k / std::max(1, points - 1);
    s.Points.push_back({t, top * (1 - std::exp(-t / tau)) + 2 * std::sin(t * (1 + index))});
  }
  return s;
}

inline chartGuide guideAt(double value, bool horizontal, Color color, std::string name, bool dashed = false,
                          bool dotted = false) {
  chartGuide g;
  g.value = value, g.horizontal = horizontal, g.color = color, g.name = std::move(name);
  g.dashed = dashed, g.dotted = dotted;
  return g;
}

// A comparison-like chart: `series` curves of `points` points, the first
// `dashed` of them dashed, `guides` guides and `userPoints` user points,
// the view the data's extent.
inline plotRenderState speedChart(int series, int points, int dashed, int guides, int userPoints) {
  plotRenderState st;
  st.data.plot.Title = "0–200 km/h · Speed over time";
  st.data.plot.X = "s";
  st.data.plot.Y = "km/h";
  for (int i = 0; i < series; ++i) {
    st.data.plot.Series.push_back(speedCurve(i, points));
    st.data.plot.Series.back().Dashed = i < dashed;
  }
  const Color red{199, 33, 48, 255}, gray{77, 85, 103, 255};
  for (int g = 0; g < guides; ++g) {
    if (g % 2 == 0) st.data.guides.push_back(guideAt(100 + 40 * g, true, red, "Target " + std::to_string(g + 1), true));
    else st.data.guides.push_back(guideAt(10 + 12 * g, false, gray, "Shift " + std::to_string(g), false, true));
  }
  const char* markers[] = {"", "square", "cross", "plus"};
  const char* lines[] = {"", "solid", "dotted"};
  for (int j = 0; j < userPoints; ++j) {
    workspace::ChartPoint p;
    p.X = 4 + 5.3 * j, p.Y = 40 + 17 * j;
    p.Label = "P" + std::to_string(j + 1);
    p.Marker = markers[j % 4];
    p.Line = lines[j % 3];
    p.Color = j % 2 ? "orange" : "";
    st.points.push_back(p);
  }
  std::vector<charts::XY> pts;
  for (const auto& p : st.points) pts.push_back({p.X, p.Y});
  st.view.view = charts::chartExtentWithPoints(
      charts::chartExtent(std::span<const chartGuide>(st.data.guides), st.data.plot), pts);
  st.view.home = st.view.view;
  st.xUnit = "s";
  st.yUnit = "km/h";
  st.footer = "Wheel: zoom · Right drag: pan · Home: reset";
  st.target = "Set target…";
  return st;
}

}  // namespace kelmor::ui::testing
