#include "vehicle/engine.h"

#include <numbers>

namespace kelmor::vehicle {
namespace {

constexpr int kSpecsDynoPoints = 501;  // the curve the headline figures are read from

double powerKW(double rpm, double torqueNm) { return rpm * torqueNm * std::numbers::pi / 30000; }

}  // namespace

std::vector<DynoPoint> Engine::Dyno(int points) const {
  if (points < 2 || Redline <= 0) return {};
  std::vector<DynoPoint> out;
  out.reserve(static_cast<std::size_t>(points));
  const double last = points - 1;
  for (int i = 0; i < points; ++i) {
    const double rpm = static_cast<double>(Redline) * i / last;
    const double torque = TorqueAt(rpm);
    out.push_back({rpm, torque, powerKW(rpm, torque)});
  }
  return out;
}

vehicle::Specs Engine::Specs() const {
  vehicle::Specs s;
  s.MassKg = MassKg;
  s.Forward = static_cast<int>(Manual.size()) - 2;
  s.AutoForward = static_cast<int>(Automatic.size()) - 2;
  s.Redline = Redline;

  // The samples themselves up to the redline, so a peak that falls on a
  // sample is found exactly; ties keep the lower RPM.
  const std::vector<float>& torque = samples();
  for (std::size_t i = 0; i < torque.size(); ++i) {
    const double rpm = static_cast<double>(i) * Step;
    if (rpm > Redline) break;
    const double t = torque[i];
    if (t > s.PeakNm) {
      s.PeakNm = t;
      s.PeakTorqueRPM = rpm;
    }
    if (const double p = powerKW(rpm, t); p > s.PeakKW) {
      s.PeakKW = p;
      s.PeakPowerRPM = rpm;
    }
  }

  // Then a fine curve, which finds power peaks between the samples.
  const std::vector<DynoPoint> curve = Dyno(kSpecsDynoPoints);
  for (const DynoPoint& p : curve) {
    if (p.PowerKW > s.PeakKW) {
      s.PeakKW = p.PowerKW;
      s.PeakPowerRPM = p.RPM;
    }
    if (p.TorqueNm > s.PeakNm) {
      s.PeakNm = p.TorqueNm;
      s.PeakTorqueRPM = p.RPM;
    }
  }

  // The band runs from the first to the last qualifying point; dips in
  // between do not split it.
  if (s.PeakKW > 0) {
    const double floor = 0.9 * s.PeakKW;
    for (const DynoPoint& p : curve) {
      if (p.RPM < Idle || p.PowerKW < floor) continue;
      s.BandEndRPM = p.RPM;
      if (s.BandStartRPM == 0) s.BandStartRPM = p.RPM;
    }
  }

  s.KWPerTonne = MassKg > 0 ? 1000 * s.PeakKW / MassKg : 0;
  return s;
}

}  // namespace kelmor::vehicle
