#include "vehicle/drag_sample.h"
#include "vehicle/engine.h"
#include "vehicle/rounding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelmor::vehicle {
namespace {

constexpr int kRoadPoints = 201;
constexpr double kSweepCapMPS = 250;

// The share of the car's grip the driven wheels can use: all of it when
// drive and grip are split alike, less when the drive leans on the axle
// with less grip.
double usableGripShare(double frontDrive, double frontGrip) {
  double g = 1;
  if (frontDrive > 0) g = std::min(1.0, frontGrip / frontDrive);
  if (frontDrive < 1) g = std::min(g, (1 - frontGrip) / (1 - frontDrive));
  return std::max(0.0, g);
}

// The torque the drag is calibrated with: for a TXT view the sample the
// game's own lookup reads (past the 21 torque samples it reads whatever
// record follows), for a ZRK view the sample at or below the top gear's
// engine speed at the calibration speed.
std::optional<double> calibrationTorque(const Engine& e, double a, double b) {
  if (const sim::PhysicsParameters* image = e.LegacyParameters()) {
    Result<int> offset = LegacyDragSampleOffset(a, b);
    if (!offset) return std::nullopt;
    const int index = (*offset - 280) / 4;
    if (index < static_cast<int>(e.StockTorque().size())) return e.StockTorque()[static_cast<std::size_t>(index)];
    const double v = image->Float(*offset);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  }
  if (e.Step == 0) return e.TorqueAt(0);
  const double grid = std::floor(roundHalfEven(a * b) / e.Step);
  return e.TorqueAt(e.Step * grid);
}

}  // namespace

std::vector<RoadPoint> Engine::RoadLoad(bool automatic, double frontDriveShare, double frontGripShare) const {
  const std::vector<zrk::Gear>& rows = automatic ? Automatic : Manual;
  if (rows.size() < 3) return {};
  const double a = Calibration;
  const double b = rows.back().VelocityRPM;
  if (!(a > 0) || !(b > 0)) return {};

  const double redline = Redline;
  const double vmax = std::min(kSweepCapMPS, std::max(1.1 * a, redline / b));
  const std::optional<double> torque = calibrationTorque(*this, a, b);
  if (!torque) return {};
  const double g = usableGripShare(frontDriveShare, frontGripShare);

  std::vector<RoadPoint> out;
  out.reserve(kRoadPoints);
  for (int i = 0; i < kRoadPoints; ++i) {
    const double v = i * vmax / (kRoadPoints - 1);
    std::optional<double> drive;
    for (std::size_t j = 2; j < rows.size(); ++j) {
      const double r = rows[j].VelocityRPM;
      const double e = rows[j].Efficiency;
      const double rpm = std::max(static_cast<double>(Idle), v * r);
      if (rpm > redline) continue;
      double force = TorqueAt(rpm) * r * e * 0.1;
      if (MassKg > 0) {
        // The physics caps the drive acceleration; without a cap of its
        // own the first gear may pull harder than the others.
        const double cap = DriveCap != 0 ? static_cast<double>(DriveCap) : (j == 2 ? 10.0 : 8.0);
        force = std::min(force, cap * MassKg);
      }
      if (!drive || force > *drive) drive = force;
    }
    const double q = v / a;
    const double over = std::max(0.0, v - a);
    RoadPoint p;
    p.KMH = v * 3.6;
    p.DriveN = drive.value_or(0);
    p.DragN = *torque * b * 0.098 * (q * (q * q)) + over * over * (MassKg * 0.01);
    p.TractionEstimateN = 12.2625 * MassKg * g;
    out.push_back(p);
  }
  return out;
}

}  // namespace kelmor::vehicle
