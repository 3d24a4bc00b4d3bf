// The Comparison tab's screen as plain values: where its columns and cards
// go for a page and window size, the key that names its chart, the
// conditions a test runs under, and the difference text of a result guide.
#pragma once

#include "benchmark/record.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "ui/speed.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmor::ui {

// The columns of test results mode for a page at (x, y), w wide, in a window
// H high. Divisions truncate toward zero, as narrow pages need.
struct comparisonLayout {
  int J = 0;          // card column basis: the column is J − 7 wide from x + 150
  int C = 0;          // content area's left edge
  int N = 0;          // content area's width
  int u = 1;          // tests per page of the test column
  int O = 0;          // cards in view; 0 draws none
  int metricW = 0;    // width of a metric button
  int viewW = 0;      // width of a view button
};
comparisonLayout comparisonLayoutOf(int x, int y, int w, int H, std::int64_t view);

// "comparison/%+v/%d" of the test and the metric, the test written as its
// seven fields by name; "comparison/empty/%d" without a test.
std::string comparisonChartKeyOf(const simulation::Scenario* test, std::int64_t metric);

// " · Δ %+.3f %s" of a result against its target: a speed difference in m/s
// when the speed unit says so; `unit` is "km/h" or "s", `shownUnit` the
// translated unit the difference is written in.
struct resultDelta {
  double value = 0;
  std::string unit;  // "km/h", "m/s" or "s", untranslated
};
resultDelta resultDeltaOf(double value, double target, std::string_view unit, speedUnit shown);
std::string signedThree(double value);  // "%+.3f"

}  // namespace kelmor::ui
