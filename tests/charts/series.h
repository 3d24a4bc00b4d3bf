// A named line of points, the one kind of series the chart tests build.
#pragma once

#include "charts/chart.h"

#include <string>
#include <vector>

namespace kelmor::charts::testing {

inline Series line(std::string name, std::vector<XY> points) {
  Series s;
  s.Name = std::move(name);
  s.Points = std::move(points);
  return s;
}

}  // namespace kelmor::charts::testing
