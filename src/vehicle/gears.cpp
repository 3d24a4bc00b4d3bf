#include "vehicle/engine.h"

#include <algorithm>
#include <cmath>

namespace kelmor::vehicle {

std::vector<GearAnalysis> Engine::Gears(bool automatic) const {
  const std::vector<zrk::Gear>& rows = automatic ? Automatic : Manual;
  const std::vector<double>& ratios = automatic ? AutomaticLegacyRatios : LegacyRatios;
  const double finalDrive = automatic ? AutomaticFinalDrive : FinalDrive;
  if (rows.size() < 3) return {};

  const double redline = Redline;
  std::vector<GearAnalysis> out;
  out.reserve(rows.size() - 2);
  for (std::size_t i = 2; i < rows.size(); ++i) {
    const double f = rows[i].VelocityRPM;
    const double e = rows[i].Efficiency;
    GearAnalysis g;
    g.Gear = static_cast<int>(i) - 1;
    g.RPMPerMPS = f;
    g.Efficiency = e;
    g.Ratio = i < ratios.size() ? ratios[i] : 0;
    g.RedlineKMH = redline * 3.6 / f;

    if (i + 1 < rows.size()) {
      // Walk up from the middle of the range until the next gear, at the
      // same road speed, pulls at least as hard as this one. The step
      // grows with the redline, so the walk takes at most 1,600 steps.
      const double r = rows[i + 1].VelocityRPM;
      const double e2 = rows[i + 1].Efficiency;
      const double step = std::max(10.0, redline / 1600);
      double o = std::max(static_cast<double>(Idle), 0.55 * redline);
      bool found = false;
      while (o < redline) {
        if (TorqueAt(o * r / f) * r * e2 >= TorqueAt(o) * f * e) {
          found = true;
          break;
        }
        o += step;
      }
      if (!found) o = redline;
      g.ShiftRPM = o;
      g.NextRPM = o * r / f;
    } else {
      g.ShiftRPM = redline;
      g.NextRPM = 0;
    }

    const double torque = TorqueAt(g.ShiftRPM);
    g.TractiveN = torque * f * e * 0.1;
    g.WheelTorqueNm = finalDrive > 0 ? finalDrive * (std::fabs(g.Ratio) * torque) * e : 0;
    out.push_back(g);
  }
  return out;
}

}  // namespace kelmor::vehicle
