/*
 * Builds the car runtime for a straight-line stand test. standRuntime sets up the driver, picks
 * the legacy builder for CARP-only cars, tilts all three orientation matrices to the grade, and
 * sets surface, weather and speed grip for the wheels. newLegacyStandRuntime reproduces the stock
 * drag calibration when its torque sample lies past the table: it builds with a calibration speed
 * whose sample is in range, restores the real speed, then computes the drag coefficient itself
 * from the stray parameter word.
 */
#include "simulation/stand_runtime.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "vehicle/drag_sample.h"

#include <cmath>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;
using sim::GearTable;

// The first byte past the 21 samples of record 10.
constexpr int torqueTableEnd = 364;

sim::Vector halfSizeOf(const Conditions& c) {
  const auto& h = c.HalfSize;
  // Only an all-zero half size counts as missing; a partly zero one is kept as given.
  if (h[0] == 0 && h[1] == 0 && h[2] == 0) return {DefaultHalfSize[0], DefaultHalfSize[1], DefaultHalfSize[2]};
  return {h[0], h[1], h[2]};
}

}  // namespace

sim::DriverConfig standDriver(bool automatic, const Conditions& conditions) {
  sim::DriverConfig d;
  d.SinglePlayer = true;
  d.TractionAdjustment = 1;
  d.SuspensionAdjustment = 1;
  d.Automatic = automatic;
  d.ModelSerial = conditions.ModelSerial;
  d.PreserveTopSpeedCap = conditions.PreserveTopSpeedCap;
  return d;
}

void setStandGrade(sim::Runtime& rt, double s, double c) {
  sim::Matrix m;
  m.at(0, 0) = 1;
  // Rotation about x: y' = c·y − s·z and z' = s·y + c·z.
  m.at(1, 1) = static_cast<float>(c);
  m.at(1, 2) = static_cast<float>(-s);
  m.at(2, 1) = static_cast<float>(s);
  m.at(2, 2) = static_cast<float>(c);
  rt.sm(state::AiOrientation, m);
  rt.sm(state::StopOrientation, m);
  rt.sm(state::Orientation, m);
}

Result<Stand> standRuntime(bool automatic, bool carpOnly, const sim::PhysicsParameters& params,
                           const Conditions& conditions) {
  const sim::RuntimeSetup setup{params, halfSizeOf(conditions), standDriver(automatic, conditions)};
  // The Stand is built inside the result and filled in place, so the runtime is never copied out
  // of it.
  Result<Stand> made{tl::in_place};
  Stand& stand = *made;
  stand.runtime = carpOnly ? TRY(newLegacyStandRuntime(setup)) : TRY(sim::NewRuntime(setup));
  // Grade percent is rise over run: 10 % gives atan(0.1) ≈ 5.71°, sin ≈ 0.0995, cos ≈ 0.995.
  const double angle = std::atan(conditions.GradePercent / 100);
  stand.sin = std::sin(angle);
  stand.cos = std::cos(angle);
  sim::Runtime& rt = stand.runtime;
  setStandGrade(rt, stand.sin, stand.cos);
  rt.si(state::SurfaceIndex, conditions.Material);
  rt.si(state::SurfaceIndexPrevious, conditions.Material);
  rt.si(state::Weather, conditions.Weather);
  // Each of the four wheels gets a speed grip of 1.
  for (int w = 0; w < 4; ++w) rt.sf(state::SpeedGrip[w], 1);
  return made;
}

Result<sim::Runtime> newLegacyStandRuntime(const sim::RuntimeSetup& setup) {
  const sim::PhysicsParameters& p = setup.Parameters;
  const bool automatic = setup.Driver.Automatic;
  // top is the last gear slot, one less than the gear count; counts 3 to 8 pass the check below.
  const int top = p.Int(automatic ? param::AutomaticGearCount : param::ManualGearCount) - 1;
  if (top < 2 || top > 7) return fail("invalid CARP transmission");
  const double speed = p.Float(param::DragCalibrationSpeed);
  const double rpmPerMPS = p.Float(automatic ? param::AutomaticRPMPerMPS[top] : param::ManualRPMPerMPS[top]);
  const int offset = TRY(vehicle::LegacyDragSampleOffset(speed, rpmPerMPS));
  // A sample inside the table needs no special handling: the ordinary constructor does the
  // calibration.
  if (offset < torqueTableEnd) return sim::NewRuntime(setup);

  double word = p.Float(offset);
  // When the stray word is the top speed field and the cap is not preserved, the calibration speed
  // replaces it, matching the top speed written to the runtime below.
  if (offset == param::TopSpeed.offset && !setup.Driver.PreserveTopSpeedCap) word = speed;
  if (!std::isfinite(word)) return fail("stock drag calibration word is not finite");

  // Built with a calibration speed whose sample lies inside the table, so
  // that construction succeeds; the drag is then derived from the word.
  sim::RuntimeSetup inside = setup;
  // 10000 / rpmPerMPS is the speed at which the top gear turns 10000 RPM.
  inside.Parameters.SetFloat(param::DragCalibrationSpeed, static_cast<float>(10000 / rpmPerMPS));
  sim::Runtime rt = TRY(sim::NewRuntime(inside));
  // The runtime gets back the real calibration speed after construction.
  rt.Parameters.SetFloat(param::DragCalibrationSpeed, speed);
  if (!setup.Driver.PreserveTopSpeedCap) rt.Parameters.SetFloat(param::TopSpeed, speed);

  using sim::fdiv;
  using sim::fmul;
  using sim::fp;
  // The drag is the word times drive per Nm, divided by efficiency, by a constant and by a
  // constant times speed cubed, then scaled; each step is a separate call, in this order.
  const double drivePerNm = rt.gearValue(GearTable::DriveAccelPerNm, top);
  const double efficiency = rt.Parameters.Float(param::ManualEfficiency[top]);
  double x = fmul(word, drivePerNm);
  x = fdiv(x, efficiency);
  x = fdiv(x, fp(0.6666667f));
  double k = fmul(fp(0.3675716f), speed);
  k = fmul(k, speed);
  k = fmul(k, speed);
  x = fdiv(x, k);
  x = fmul(x, fp(0.98f));
  rt.sf(state::DragCoefficient, x);
  return rt;
}

}  // namespace kelmor::simulation
