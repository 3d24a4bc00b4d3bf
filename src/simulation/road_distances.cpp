/*
 * Turns the virtual road's reference points into running distances along it, one per block, with
 * the first block at 0.
 */
#include "simulation/track_course_internal.h"

#include <cmath>

namespace kelmor::simulation {

Result<std::vector<double>> roadDistances(const std::vector<frd::VRoadBlock>& road) {
  std::vector<double> distances;
  distances.reserve(road.size());
  if (!road.empty()) distances.push_back(0);
  for (std::size_t i = 1; i < road.size(); ++i) {
    const auto& a = road[i - 1].RefPt;
    const auto& b = road[i].RefPt;
    const double dx = double(b[0]) - double(a[0]);
    const double dy = double(b[1]) - double(a[1]);  // height
    const double dz = double(b[2]) - double(a[2]);
    const double d = std::hypot(dy, std::hypot(dx, dz));
    if (!std::isfinite(d)) return fail("invalid virtual-road point {}", i);
    distances.push_back(distances.back() + d);
  }
  // Fails on an empty road and on a road whose total is not positive, such as a single block or
  // coinciding points.
  if (distances.empty() || !(distances.back() > 0)) return fail("virtual road has no length");
  return distances;
}

}  // namespace kelmor::simulation
