#include "sim/construction.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <cmath>

namespace kelmor::sim {
namespace {

// Byte offsets of the engine image header (see engine_profile.h).
constexpr int kEngineRedline = param::ImageSize + 4;
constexpr int kEngineIdle = param::ImageSize + 8;
constexpr int kEngineDragCalibration = param::ImageSize + 12;
constexpr int kEngineSpeedCap = param::ImageSize + 16;
constexpr int kEngineRow0 = param::ImageSize + EngineImageHeaderSize;

bool finite(double x) { return std::isfinite(x); }

// The roster tuning values T0 to T6, with the values that mean "no change"
// when tuning is off.
struct Tuning {
  double t[7] = {1, 0, 1, 1, 1, 1, 1};
  bool on = false;
};

// Reduces the six torque samples around the top of the curve by the torque
// tilt T0, and the drag calibration speed with them.
Status tiltTorque(Runtime& rt, double t0) {
  PhysicsParameters& p = rt.Parameters;
  const std::int32_t step = rt.torqueStep();
  const std::int32_t samples = rt.torqueSamples();
  const std::int32_t idle = p.Int(param::IdleRPM);
  const std::int32_t redline = p.Int(param::RedlineRPM);
  const std::int32_t lo = wrapAdd(idle, redline) / 2 / step;
  const std::int32_t hi = redline / step;
  if (lo == hi) return fail("degenerate torque tuning range");
  const double span = static_cast<double>(hi) - lo;
  for (std::int32_t k = 0; k < samples; ++k) {
    const int at = rt.torqueOffset(k);
    const double sample = p.Float(at);
    const double d = fmul(fmul(fsub(t0, 1), fp(-0.1f)), sample);
    const double w = Round24((static_cast<double>(lo) - k + 3) / span);
    p.SetFloat(at, store(fadd(sample, store(fmul(w, store(d))))));
  }
  p.SetFloat(param::DragCalibrationSpeed,
             store(fmul(fadd(fmul(fsub(t0, 1), fp(0.1f)), 1), p.Float(param::DragCalibrationSpeed))));
  return {};
}

// The roster tuning of the chassis records: steering T2, brake balance T1,
// lift-off T4 and understeer T5.
void tuneChassis(PhysicsParameters& p, const Tuning& tu) {
  const double t1 = tu.t[1], t2 = tu.t[2], t4 = tu.t[4], t5 = tu.t[5];
  if (t2 != 1) {
    p.SetFloat(param::MinSteeringAcceleration, store(fmul(t2, p.Float(param::MinSteeringAcceleration))));
    const double f = store(fadd(fmul(fsub(t2, 1), 0.625), 1));
    p.SetFloat(param::FrontGripShare, store(fmul(p.Float(param::FrontGripShare), f)));
    p.SetFloat(param::FrontGripShare, store(max(fp(0.46f), min(fp(0.56f), p.Float(param::FrontGripShare)))));
    const double radius = p.Float(param::TurningCircleRadius);
    p.SetFloat(param::TurningCircleRadius, store(fadd(store(fmul(store(fmul(fsub(1, t2), 0.5)), radius)), radius)));
  }
  if (t1 != 0) p.SetFloat(param::FrontBrakeShare, store(fsub(p.Float(param::FrontBrakeShare), t1)));
  if (t4 != 1) {
    p.SetFloat(param::LiftOffFactor, store(fmul(t4, p.Float(param::LiftOffFactor))));
    p.SetFloat(param::LiftOffFactor, store(max(fp(0.3f), min(fp(0.7f), p.Float(param::LiftOffFactor)))));
    p.SetFloat(param::PitchRollScale, store(fdiv(p.Float(param::PitchRollScale), fsqrt(t4))));
  }
  if (t5 != 1) {
    p.SetFloat(param::UndersteerGradient,
               store(fmul(p.Float(param::UndersteerGradient), store(fadd(fmul(fsub(t5, 1), 0.25), 1)))));
    p.SetFloat(param::DragCalibrationSpeed,
               store(fdiv(p.Float(param::DragCalibrationSpeed), fadd(fmul(fsub(t5, 1), fp(0.05f)), 1))));
  }
}

// The coefficient of the cubic engine drag: the drag at the calibration
// speed balances the top gear's drive there.
Status deriveDragCoefficient(Runtime& rt, const Tuning& tu) {
  const PhysicsParameters& p = rt.Parameters;
  const int top = p.Int(param::ManualGearCount) - 1;
  const double v = p.Float(param::DragCalibrationSpeed);
  const std::int32_t rpm = fist(fmul(v, rt.gearValue(GearTable::ManualRPMPerMPS, top)));
  std::int32_t index = rpm / rt.torqueStep();
  double sample;
  if (rt.hasEngineImage()) {
    index = max(0, min(index, rt.torqueSamples() - 1));
    sample = p.Float(rt.torqueOffset(index));
  } else {
    // The game reads on past the 21 torque values into the records that
    // follow, up to the end of the image.
    if (index < 0 || index > 210) return fail("CARP drag torque index {} out of range", index);
    sample = p.Float(param::EngineTorque[index]);
  }
  double e = store(fdiv(store(fmul(sample, rt.gearValue(GearTable::DriveAccelPerNm, top))),
                        rt.gearValue(GearTable::ManualEfficiency, top)));
  if (rt.Driver.SinglePlayer) {
    e = fdiv(e, fmul(fadd(tu.t[5], 1), fp(0.33333334f)));
  } else {
    e = fmul(e, 1.5);
  }
  rt.sf(state::DragCoefficient, e);
  const double k = fmul(fmul(fmul(v, fp(0.3675716f)), v), v);
  rt.sf(state::DragCoefficient, fdiv(rt.f(state::DragCoefficient), k));
  rt.sf(state::DragCoefficient, fmul(rt.f(state::DragCoefficient), fp(0.98f)));
  return {};
}

}  // namespace

Result<MassProperties> InitializeMassProperties(std::uint32_t kind, float mass, const Vector& h) {
  if (kind != SolidBox) return fail("unsupported body kind {}", kind);
  if (mass == 0) mass = 1000;
  if (!(mass > 0) || !finite(mass)) return fail("invalid body mass");
  for (int axis = 0; axis < 3; ++axis) {
    if (!(h[axis] > 0) || !finite(h[axis])) return fail("invalid body half size");
  }
  // Products here are Round24 of the binary64 product; with binary32
  // operands that is the same as fmul.
  double s[3];
  for (int axis = 0; axis < 3; ++axis) {
    double half = h[axis];
    s[axis] = Round24(Round24(half * half) * 4);
  }
  const double k = Round24(0.0833333 * mass);  // the game's constant, not 1/12
  const double inertia[3] = {Round24(Round24(s[2] + s[1]) * k), Round24(Round24(s[2] + s[0]) * k),
                             Round24(Round24(s[1] + s[0]) * k)};
  MassProperties m;
  for (int axis = 0; axis < 3; ++axis) {
    if (!(inertia[axis] > 0)) return fail("degenerate body inertia");
    m.Inertia[axis] = static_cast<float>(inertia[axis]);
    m.InverseInertia[axis] = static_cast<float>(Round24(1 / inertia[axis]));
  }
  m.StopDamping = 0.98f;
  m.Mass = mass;
  return m;
}

namespace {

// The roster tuning values of the driver settings, checked. Tuning also
// sets the driver's traction and suspension adjustments.
Result<Tuning> readTuning(DriverConfig& d) {
  Tuning tu;
  if (d.UseTuning) {
    tu.on = true;
    for (int k = 0; k < 7; ++k) tu.t[k] = d.Tuning[k];
    d.TractionAdjustment = d.Tuning[6];
    d.SuspensionAdjustment = d.Tuning[4];
    if (!d.SinglePlayer) return fail("custom roster tuning requires single-player initialization");
  }
  for (int k = 0; k < 7; ++k) {
    if (!finite(tu.t[k]) || (k != 1 && !(tu.t[k] > 0))) return fail("invalid roster tuning");
  }
  return tu;
}

// The automatic gearbox takes the place of the manual one.
void useAutomaticGearbox(PhysicsParameters& p) {
  p.SetInt(param::ManualGearCount, p.Int(param::AutomaticGearCount));
  p.SetFloat(param::ManualFinalDrive, p.Float(param::AutomaticFinalDrive));
  for (int g = 0; g < 8; ++g) {
    p.SetFloat(param::ManualGearRatios[g], p.Float(param::AutomaticGearRatios[g]));
    p.SetFloat(param::ManualEfficiency[g], p.Float(param::AutomaticEfficiency[g]));
    p.SetFloat(param::ManualRPMPerMPS[g], p.Float(param::AutomaticRPMPerMPS[g]));
  }
}

// The engine image, when there is one, overrides the game's engine and
// gearbox records. Returns the most gear slots the gearbox may have: 8 for
// the game's records, 255 with an engine image.
Result<int> applyEngineImage(Runtime& rt) {
  PhysicsParameters& p = rt.Parameters;
  const EngineImage* e = p.engineImage();
  if (!e) return 8;
  TRY(p.validateEngineProfile());
  const int manualRows = e->data[24];
  const int automaticRows = e->data[25];
  const int firstRow = rt.Driver.Automatic ? manualRows : 0;
  p.SetInt(param::ManualGearCount, rt.Driver.Automatic ? automaticRows : manualRows);
  p.SetInt(param::AutomaticGearCount, automaticRows);
  p.SetInt(param::IdleRPM, p.Int(kEngineIdle));
  p.SetInt(param::RedlineRPM, p.Int(kEngineRedline));
  p.SetFloat(param::DragCalibrationSpeed, p.Float(kEngineDragCalibration));
  p.SetFloat(param::TopSpeed, p.Float(kEngineSpeedCap));
  const int gears = p.Int(param::ManualGearCount);
  for (int g = 0; g < gears; ++g) {
    const int row = kEngineRow0 + EngineGearRowSize * (firstRow + g);
    rt.setGearValue(GearTable::ManualRPMPerMPS, g, p.Float(row));
    rt.setGearValue(GearTable::ManualEfficiency, g, p.Float(row + 4));
  }
  return 255;
}

// Mass and inertia of the body: the mass record scaled by the driver's mass
// scale, the inertia by the inertia scale.
Result<MassProperties> bodyMass(const Runtime& rt, const Vector& halfSize) {
  double mass = rt.Parameters.Float(param::Mass);
  if (rt.Driver.MassScale != 0) mass = store(fmul(mass, rt.Driver.MassScale));
  MassProperties body = TRY(InitializeMassProperties(SolidBox, static_cast<float>(mass), halfSize));
  const double inertiaScale = rt.Driver.InertiaScale;
  if (inertiaScale != 0 && inertiaScale != 1) {
    for (int axis = 0; axis < 3; ++axis) {
      if (body.Inertia[axis] <= 0) return fail("degenerate body inertia");
      const double scaled = store(fmul(body.Inertia[axis], inertiaScale));
      if (scaled <= 0) return fail("degenerate scaled body inertia");
      body.Inertia[axis] = static_cast<float>(scaled);
      body.InverseInertia[axis] = static_cast<float>(Round24(1 / scaled));
    }
  }
  return body;
}

// The starting state: at rest, upright, in neutral with the engine at idle;
// every other byte stays 0.
void setRestingState(Runtime& rt, const MassProperties& body) {
  rt.sf(state::Mass, body.Mass);
  rt.sf(state::StopDamping, body.StopDamping);
  rt.sv(state::InverseInertia, body.InverseInertia);
  rt.sm(state::AiOrientation, Matrix::Identity());
  rt.sm(state::StopOrientation, Matrix::Identity());
  rt.sm(state::Orientation, Matrix::Identity());
  rt.sf(state::Uprightness, 1.0);
  rt.si(state::SurfaceIndexPrevious, 1);
  rt.si(state::SurfaceIndex, 1);
  rt.sb(state::GearRequest, 1);
  rt.sb(state::PreviousGear, 1);
  rt.sb(state::Gear, 1);
  rt.si(state::EngineRPM, rt.Parameters.Int(param::IdleRPM));
}

// The derived per-gear tables: road speed per RPM and drive acceleration
// per N·m, after the tuning's gearing factor T3.
void deriveGearTables(Runtime& rt, const Tuning& tu, int gears) {
  const PhysicsParameters& p = rt.Parameters;
  const double t3 = tu.t[3];
  const double massRecord = p.Float(param::Mass);
  const double driveScale = p.HasEngineProfile() ? 0.1 : fp(0.1f);
  for (int g = 0; g < gears; ++g) {
    if (tu.on && t3 != 1) {
      rt.setGearValue(GearTable::ManualRPMPerMPS, g, fmul(t3, rt.gearValue(GearTable::ManualRPMPerMPS, g)));
    }
    const double v = rt.gearValue(GearTable::ManualRPMPerMPS, g);
    rt.setGearValue(GearTable::SpeedPerRPM, g, v == 0 ? fp(0.01f) : Round24(1 / v));
    rt.setGearValue(GearTable::DriveAccelPerNm, g, fmul(fdiv(v, massRecord), driveScale));
    rt.setGearValue(GearTable::DriveAccelPerNm, g,
                    fmul(rt.gearValue(GearTable::ManualEfficiency, g), rt.gearValue(GearTable::DriveAccelPerNm, g)));
  }
}

// The rolling losses and the skid cap, from the tuning's traction T6.
void setTractionConstants(Runtime& rt, double t6) {
  const double a = fadd(t6, fp(-0.8f));
  rt.sf(state::RollingLoss[0], store(Round24(1 / max(16.0, fsub(28, fmul(a, 40))))));
  rt.sf(state::RollingLoss[1], store(fmul(store(Round24(1 / max(6.0, fsub(16, fmul(a, 32))))), 3)));
  rt.sf(state::RollingLoss[2], store(fmul(store(Round24(1 / max(4.0, fsub(12, fmul(a, 24))))), 3)));
  rt.sf(state::SkidCap, store(fsub(12, fmul(t6, 4))));
}

}  // namespace

Result<Runtime> NewRuntime(const RuntimeSetup& setup) {
  // The runtime's own copies. The engine image stays shared until the
  // runtime first writes into it; that write copies it.
  Result<Runtime> made{tl::in_place};
  Runtime& rt = *made;
  rt.Parameters = setup.Parameters;
  rt.Driver = setup.Driver;
  PhysicsParameters& p = rt.Parameters;

  const Tuning tu = TRY(readTuning(rt.Driver));
  if (rt.Driver.Automatic) useAutomaticGearbox(p);
  const int gearLimit = TRY(applyEngineImage(rt));
  const int gears = p.Int(param::ManualGearCount);
  if (gears < 3 || gears > gearLimit || p.Int(param::RedlineRPM) <= 0) return fail("invalid CARP transmission");
  const MassProperties body = TRY(bodyMass(rt, setup.HalfSize));
  setRestingState(rt, body);

  // A CARP car's top-speed cap becomes its drag calibration speed.
  if (!p.HasEngineProfile() && !rt.Driver.PreserveTopSpeedCap) {
    p.SetFloat(param::TopSpeed, p.Float(param::DragCalibrationSpeed));
  }
  if (tu.on) {
    tuneChassis(p, tu);
    if (tu.t[0] != 1) TRY(tiltTorque(rt, tu.t[0]));
  }
  // The front brake share stays within 0.3 to 0.75.
  p.SetFloat(param::FrontBrakeShare, store(max(fp(0.3f), min(0.75, p.Float(param::FrontBrakeShare)))));
  deriveGearTables(rt, tu, gears);
  // Roster tuning scales the drag calibration speed with the gearing.
  if (tu.on && tu.t[3] != 1) {
    p.SetFloat(param::DragCalibrationSpeed, store(fdiv(p.Float(param::DragCalibrationSpeed), tu.t[3])));
  }
  TRY(deriveDragCoefficient(rt, tu));
  setTractionConstants(rt, tu.t[6]);
  return made;
}

}  // namespace kelmor::sim
