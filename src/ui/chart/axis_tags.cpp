/*
 * Turns a chart's guide values into value tags on its axes and lays them out. guideAxisTags scales
 * each finite guide by its axis factor and formats it. It skips guides out of view and guides
 * whose text, colour and orientation repeat one already placed. Each axis's tags then go to
 * placeAxisTags, which keeps those that fit in the given order and spreads them in anchor order
 * without overlap.
 */
#include "ui/chart/axis_tags.h"

#include "base/number.h"
#include "ui/chart/view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kelmor::ui {

std::string guideAxisLabel(double v) {
  const double a = std::fabs(v);
  if (a >= 1e6 || (v != 0 && a < 0.001)) return formatGeneral(v, 4);
  // 12.5 gives "12.500", then "12.5". 100 gives "100.000", then "100.", then "100".
  std::string s = formatFixed(v, 3);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

axisTags guideAxisTags(std::span<const chartGuide> guides, const Rect& area, const MeasureFn& measure,
                       const charts::Mapping& m, double xFactor, double yFactor) {
  axisTags out;
  std::vector<std::tuple<std::string, Color, bool>> seen;
  for (const chartGuide& g : guides) {
    if (!std::isfinite(g.value)) continue;
    const double shown = g.value * (g.horizontal ? yFactor : xFactor);
    std::string text = guideAxisLabel(shown);
    // A left tag's text that is too wide is reformatted to four significant digits.
    if (g.horizontal && measure(text) > kYTagTextLimit) text = formatGeneral(shown, 4);
    std::tuple<std::string, Color, bool> identity{text, g.color, g.horizontal};
    // Only tags that were placed enter `seen`, so a duplicate of an out-of-view guide is still
    // kept.
    if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
    axisTag t{.label = text, .color = g.color, .name = g.name, .edit = g.edit, .reference = g.reference};
    if (g.horizontal) {
      if (g.value < m.view.y0 || g.value > m.view.y1) continue;
      t.anchor = pixelOf(m.y(g.value));
      t.size = kYTagSize;
      out.left.push_back(std::move(t));
    } else {
      if (g.value < m.view.x0 || g.value > m.view.x1) continue;
      t.anchor = pixelOf(m.x(g.value));
      // The width is capped so that the int conversion and the +8 cannot overflow.
      t.size = int(std::min<std::int64_t>(measure(text), 1 << 20)) + 8;
      out.under.push_back(std::move(t));
    }
    seen.push_back(std::move(identity));
  }
  out.under = placeAxisTags(std::move(out.under), int(area.x0), int(area.x1));
  out.left = placeAxisTags(std::move(out.left), int(area.y0), int(area.y1));
  return out;
}

std::vector<axisTag> placeAxisTags(std::vector<axisTag> tags, int lo, int hi) {
  std::vector<axisTag> kept;
  // One extra gap is counted because n tags need only n − 1 gaps. With lo 0 and hi 100 the room is
  // 102; tags of size 14 take 16 each, so 6 fit and a 7th does not.
  std::int64_t room = std::int64_t(hi) - lo + kTagGap;
  for (axisTag& t : tags) {
    if (room < std::int64_t(t.size) + kTagGap) continue;
    room -= std::int64_t(t.size) + kTagGap;
    kept.push_back(std::move(t));
  }
  std::stable_sort(kept.begin(), kept.end(), [](const axisTag& a, const axisTag& b) { return a.anchor < b.anchor; });
  std::int64_t pos = lo;
  for (axisTag& t : kept) {
    // The forward pass centres each tag on its anchor but never before the previous tag's end plus
    // the gap.
    t.start = int(std::max<std::int64_t>(pos, std::int64_t(t.anchor) - t.size / 2));
    pos = std::int64_t(t.start) + t.size + kTagGap;
  }
  std::int64_t limit = hi;
  // The backward pass pulls tags that run past `hi` back left, pushing their neighbours left in
  // turn.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    limit -= it->size;
    it->start = int(std::min<std::int64_t>(it->start, limit));
    limit = std::int64_t(it->start) - kTagGap;
  }
  return kept;
}

}  // namespace kelmor::ui
