// Value tags of the guide lines on a chart's axes: under the plot for a
// vertical guide, left of it for a horizontal one, spread so that they
// never overlap. Built for every frame; the in-window chart and the
// detached windows place them with the same rules.
#pragma once

#include "base/color.h"
#include "base/rect.h"
#include "charts/core.h"
#include "ui/chart/payload.h"
#include "ui/text_fit.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelmor::ui {

// One tag on an axis.
struct axisTag {
  int anchor = 0;     // the guide's pixel along the axis (x under the plot, y left of it)
  int size = 0;       // the tag's length along the axis: text width + 8 under the plot, 14 left of it
  int start = 0;      // its placed first pixel along the axis
  std::string label{};  // the value text
  Color color{};        // the guide's colour
  std::string name{};   // the guide's name
  std::function<void()> edit{};                   // the guide's edit action, or none
  std::shared_ptr<const chartTarget> reference{};  // the guide's target, or none
};

// The tags of one frame, both placed.
struct axisTags {
  std::vector<axisTag> under;  // under the plot, for vertical guides, left to right
  std::vector<axisTag> left;   // left of the plot, for horizontal guides, top to bottom
};

inline constexpr int kYTagSize = 14;        // a tag left of the plot, along the axis
inline constexpr int kTagGap = 2;           // pixels between placed tags
inline constexpr int kYTagTextLimit = 41;   // a wider value text left of the plot turns to "%.4g"

// A tag's text: "%.4g" from 1,000,000 in magnitude and for non-zero values
// below 0.001, else three decimals without trailing zeros or point
// (12.5, 100, -0.25).
std::string guideAxisLabel(double value);

// The tags of the guides in view, in display units (the factors turn
// stored values into them), one per distinct text, colour and orientation,
// placed along the area's edges. Guides with a non-finite value get none.
// `measure` gives text widths in whole pixels.
axisTags guideAxisTags(std::span<const chartGuide> guides, const Rect& area, const MeasureFn& measure,
                       const charts::Mapping& mapping, double xFactor, double yFactor);

// Keeps, in the given order, the tags that still find room between lo and
// hi (a later, smaller one can still get in), then spreads them in anchor
// order: each centred on its anchor where room allows, 2 pixels apart,
// within lo to hi.
std::vector<axisTag> placeAxisTags(std::vector<axisTag> tags, int lo, int hi);

}  // namespace kelmor::ui
