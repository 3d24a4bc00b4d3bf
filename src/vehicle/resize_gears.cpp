/*
 * Rebuilds a gearbox table of reverse, neutral and then forward rows so that it has `forward`
 * forward gears. The first two rows are always copied as they are. A single old forward gear is
 * repeated, with each copy 0.8 times the previous velocity per RPM. Otherwise the new gears are
 * spread evenly over the old ones: velocity per RPM is read on a log scale, and efficiency and
 * blips are read linearly.
 */
#include "vehicle/conversions.h"
#include "vehicle/rounding.h"

#include <cmath>

namespace kelmor::vehicle {

std::vector<zrk::Gear> resizeGears(const std::vector<zrk::Gear>& rows, int forward) {
  const std::size_t n = forward > 0 ? static_cast<std::size_t>(forward) : 0;
  // Fewer than 3 rows means there is no forward gear to work from, and a `forward` of 0 or below
  // gives n 0. In both cases, and when the count already matches, the input comes back unchanged.
  if (rows.size() < 3 || n == 0 || rows.size() == n + 2) return rows;

  std::vector<zrk::Gear> out(rows.begin(), rows.begin() + 2);  // reverse and neutral
  out.reserve(n + 2);
  if (n == 1) {
    out.push_back(rows[2]);
    return out;
  }

  const std::size_t m = rows.size() - 2;  // forward gears of the input
  // With 3 new gears and an old one of 100, the result is 100, 80 and 64.
  if (m == 1) {
    zrk::Gear g = rows[2];
    out.push_back(g);
    for (std::size_t i = 1; i < n; ++i) {
      g.VelocityRPM = g.VelocityRPM * 0.8f;  // single precision, as stored
      out.push_back(g);
    }
    return out;
  }

  for (std::size_t i = 0; i < n; ++i) {
    // With m 4 old forward gears and n 3 new ones, x is 0, 1.5 and 3. The middle gear lies halfway
    // between rows[3] and rows[4], and x 3 reaches m-1, so it takes the last row.
    const double x = static_cast<double>(i) * static_cast<double>(m - 1) / static_cast<double>(n - 1);
    const auto k = static_cast<std::size_t>(x);
    if (k >= m - 1) {  // only the last gear lands here
      out.push_back(rows.back());
      break;
    }
    const double t = x - static_cast<double>(k);
    const zrk::Gear& a = rows[2 + k];
    const zrk::Gear& b = rows[3 + k];
    // The log scale keeps the ratio steps geometric: 100 and 50 at t 0.5 give about 70.7, not 75.
    const double la = std::log(static_cast<double>(a.VelocityRPM));
    const double lb = std::log(static_cast<double>(b.VelocityRPM));
    auto linear = [t](double from, double to) { return from + (to - from) * t; };
    zrk::Gear g;
    g.VelocityRPM = static_cast<float>(std::exp(la + (lb - la) * t));
    g.Efficiency = static_cast<float>(linear(a.Efficiency, b.Efficiency));
    g.ShiftBlip = roundHalfAwayInt32(linear(a.ShiftBlip, b.ShiftBlip));
    g.BrakeBlip = roundHalfAwayInt32(linear(a.BrakeBlip, b.BrakeBlip));
    out.push_back(g);
  }
  return out;
}

}  // namespace kelmor::vehicle
