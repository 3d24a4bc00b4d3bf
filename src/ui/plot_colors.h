// Automatic chart-line colours that stay with their line: lines coming,
// going or moving leave the others' colours alone, unless a colour the user
// chose for a line takes one of them.
#pragma once

#include "ui/theme.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelmor::ui {

// Entry i of the automatic sequence: the chart palette, eight extra colours,
// then colours spread by the golden-ratio constant.
Color autoPlotColor(std::uint32_t i);

// The automatic colours handed out so far, by line key. Keys need only
// equality; a chart has few lines, so they are searched in order.
template <class K>
struct autoPlotColors {
  std::vector<std::pair<K, Color>> colors;  // state between drawings; chosen colours never enter it

  // The colour of every key of this drawing, in the keys' order. `chosen`
  // gives a line's own colour, or alpha 0 for none. Keys not in `keys` are
  // forgotten.
  std::vector<Color> assign(const std::vector<K>& keys, const std::function<Color(const K&)>& chosen);
};

template <class K>
std::vector<Color> autoPlotColors<K>::assign(const std::vector<K>& keys, const std::function<Color(const K&)>& chosen) {
  std::vector<Color> taken;
  std::vector<std::pair<K, Color>> next;
  std::vector<std::optional<Color>> result(keys.size());
  const auto isTaken = [&](const Color& c) { return std::find(taken.begin(), taken.end(), c) != taken.end(); };
  // A key listed twice is coloured once: later places copy the first.
  const auto firstOf = [&](std::size_t i) {
    for (std::size_t j = 0; j < i; ++j)
      if (keys[j] == keys[i]) return j;
    return i;
  };

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Color c = chosen ? chosen(keys[i]) : Color{0, 0, 0, 0};
    if (c.a == 0) continue;
    taken.push_back(c);
    result[i] = c;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (result[i] || firstOf(i) != i) continue;
    auto p = std::find_if(colors.begin(), colors.end(), [&](const auto& e) { return e.first == keys[i]; });
    if (p == colors.end() || p->second.a == 0 || isTaken(p->second)) continue;
    taken.push_back(p->second);
    result[i] = p->second;
    next.emplace_back(keys[i], p->second);
  }
  std::uint32_t at = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (result[i] || firstOf(i) != i) continue;
    Color c = autoPlotColor(at++);
    while (isTaken(c)) c = autoPlotColor(at++);
    taken.push_back(c);
    result[i] = c;
    next.emplace_back(keys[i], c);
  }
  colors = std::move(next);

  std::vector<Color> out(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) out[i] = result[i] ? *result[i] : *result[firstOf(i)];
  return out;
}

}  // namespace kelmor::ui
