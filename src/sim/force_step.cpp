#include "sim/force_step.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <cmath>

namespace kelmor::sim {
namespace {

constexpr float f32(double v) { return static_cast<float>(v); }

// Byte offset of the middle element of a matrix (row 1, column 1).
constexpr int kMiddle = 16;

// (1 − damage/4) · x, the derating of a damaged wheel.
double derate(const Runtime& rt, int wheel, double x) {
  return fmul(fsub(1, fmul(rt.f(state::WheelDamage[wheel]), 0.25)), x);
}

// ω scaled by the yaw limiter: toward the rate the car's own speed allows
// when the body turns faster than it, else a flat factor.
double limitYaw(double omega, double r, double x, double z, double vz, double flat) {
  if (r > z && r > x) return fmul(omega, min(fp(0.9800000190734863f), std::fabs(fdiv(vz, r))));
  return fmul(omega, flat);
}

}  // namespace

std::array<WheelRecord, 4> prepareHumanWheels(Runtime& rt) {
  rt.sv(state::LocalAcceleration, Vector{});
  const double bias = YawVelocityBias(rt);
  const Vector v = rt.vec(state::LocalVelocity);
  const bool airborne = rt.word(state::Airborne) != 0;

  std::array<WheelRecord, 4> wheels{};
  for (int i = 0; i < 4; ++i) {
    WheelRecord& w = wheels[i];
    w.Front = i < 2 ? 1 : 0;
    if (airborne) continue;
    // The acceleration that cancels the velocity within one tick, shared
    // by the two wheels of an axle.
    const double d = -fmul(fmul(v.x, 32), 0.5);
    w.DemandX = f32(w.Front != 0 ? fadd(d, bias) : fsub(d, bias));
    w.DemandY = f32(-fmul(fmul(v.y, 32), 0.5));
    w.DemandZ = f32(-fmul(fmul(v.z, 32), 0.5));
  }

  if (rt.Parameters.Int(param::SpoilerMode) == 1) {
    rt.sf(state::SpoilerPosition, 0);
    const double threshold = fp(11.175749778747559f);
    if (v.z > threshold) {
      rt.sf(state::SpoilerPosition,
            fadd(fp(0.02777777798473835f), fdiv(fp(0.0694444477558136f), fsub(v.z, threshold))));
    }
  }
  return wheels;
}

void correctDriveAcceleration(Runtime& rt, const TickInput& in) {
  Vector a = rt.vec(state::LocalAcceleration);
  a.z = f32(fdiv(a.z, rt.Parameters.Float(param::LateralGripMultiplier)));
  const std::int32_t weather = rt.i(state::Weather);
  if (weather != 1 && weather != 2 && in.HandlingLevel <= 1 && in.HandlingMode != 1 && in.HandlingMode != 2) {
    const double t = rt.Driver.TractionAdjustment;
    const double tenth = fp(0.10000000149011612f);
    if (t > 1 && rt.Gear() <= 3) {
      a.z = f32(fmul(fadd(fmul(t, tenth), 1), a.z));
    } else if (t < 1) {
      a.z = f32(fmul(fadd(fmul(fsub(t, 1), tenth), 1), a.z));
    }
  }
  a.y = 0;
  rt.sv(state::LocalAcceleration, a);
}

bool burnoutStopped(const Runtime& rt) {
  return rt.f(state::ThrottleFraction) >= 0.5 && rt.f(state::BrakeFraction) >= 0.75 &&
         wrapAbs(rt.i(state::Steer)) > 64 && std::fabs(rt.vec(state::LocalVelocity).z) <= 5;
}

void correctBurnoutVelocity(Runtime& rt) {
  if (burnoutStopped(rt)) rt.sv(state::Velocity, Vector{});
}

void correctLocalYawVelocity(Runtime& rt) {
  Vector w = rt.vec(state::LocalAngularVelocity);
  const Vector v = rt.vec(state::LocalVelocity);
  double omega = w.y;
  const std::int32_t steer = wrapAbs(rt.i(state::Steer));
  if (burnoutStopped(rt)) {
    omega = 0;
  } else if (steer < 4 && rt.Gear() == 0) {
    omega = fmul(omega, fp(0.949999988079071f));
  }

  const double x = std::fabs(v.x);
  const double z = std::fabs(v.z);
  const double r = fmul(fmul(fmul(std::fabs(omega), fp(6.2831854820251465f)),
                             rt.Parameters.Float(param::TurningCircleRadius)),
                        0.5);
  const bool slipping = !(std::fabs(rt.f(state::SlipRatio)) < fp(0.20000000298023224f));
  if (z > x) {
    omega = limitYaw(omega, r, x, z, v.z, slipping ? fp(0.9900000095367432f) : fp(0.949999988079071f));
  } else if (x > z && vectorLength(v) < 2) {
    // Sliding sideways at a crawl: the spin and the drift die away.
    omega = limitYaw(omega, r, x, z, v.z, slipping ? fp(0.949999988079071f) : fp(0.8999999761581421f));
    scaleVector(rt, state::Velocity, z < 5 ? fp(0.699999988079071f) : fp(0.800000011920929f));
  }
  w.y = f32(omega);
  rt.sv(state::LocalAngularVelocity, w);
}

void correctNeutralVelocity(Runtime& rt, const Vector& gravity) {
  if (rt.Gear() != 1 || !(std::fabs(gravity.z) < 0.5)) return;
  const double vz = std::fabs(rt.vec(state::LocalVelocity).z);
  const double f = vz < 20 || wrapAbs(rt.i(state::Steer)) > 32 ? fp(0.9900000095367432f) : fp(0.9980000257492065f);
  scaleVector(rt, state::Velocity, f);
  scaleVector(rt, state::AngularVelocity, f);
}

namespace {

// Splits the drive between the axles.
void splitDrive(const Runtime& rt, std::array<WheelRecord, 4>& wheels, double drive) {
  const double front = store(fmul(drive, rt.Parameters.Float(param::FrontDriveShare)));
  const double rear = fsub(drive, front);
  for (int j = 0; j < 4; ++j) wheels[j].Drive = f32(j < 2 ? front : rear);
}

// In the air, switched off or tilted by more than 60°: the tyres put down
// nothing.
bool forcesOff(const Runtime& rt) {
  return rt.word(state::Airborne) != 0 || rt.i(state::ForcesDisabled) != 0 ||
         rt.f(state::StopOrientation.offset + kMiddle) < 0.5;
}

// No skid, no turning and no horizontal acceleration (gravity stays).
void clearForces(Runtime& rt) {
  rt.sf(state::RearSkid, 0);
  rt.sf(state::FrontSkid, 0);
  rt.sv(state::AngularAcceleration, Vector{});
  Vector a = rt.vec(state::Acceleration);
  a.x = 0;
  a.z = 0;
  rt.sv(state::Acceleration, a);
}

// The brake deceleration along the car, against the direction of travel and
// never more than stops the car within the tick.
double brakeAcceleration(const Runtime& rt, const TickInput& in) {
  const PhysicsParameters& p = rt.Parameters;
  const double vz = rt.vec(state::LocalVelocity).z;
  const double brakeFraction = rt.f(state::BrakeFraction);
  double b = store(fmul(brakeFraction, p.Float(param::MaxBrakeDeceleration)));
  if (in.BrakeBoost) b = store(fmul(b, 1.2));
  if (brakeFraction > fp(0.15000000596046448f) && p.Int(param::SpoilerMode) == 1) {
    b = fadd(b, fmul(std::fabs(vz), p.Float(param::UndersteerGradient)));
  }
  b = min(b, store(std::fabs(fmul(vz, 32))));
  return vz > 0 ? -b : b;
}

// Adds the brake to each wheel's drive by the axles' shares (the handbrake
// moves a little more to the front) and derates damaged wheels.
void addBrakes(const Runtime& rt, std::array<WheelRecord, 4>& wheels, double brake, const TickInput& in) {
  const double frontShare = rt.Parameters.Float(param::FrontBrakeShare);
  double fb = store(fmul(brake, frontShare));
  if (rt.b(state::Handbrake) != 0) fb = store(fmul(fadd(fp(0.05000000074505806f), frontShare), brake));
  for (int j = 0; j < 4; ++j) {
    WheelRecord& w = wheels[j];
    w.Drive = f32(j < 2 ? fadd(w.Drive, fb) : fadd(fsub(brake, fb), w.Drive));
    if (damageApplies(in)) w.Drive = f32(derate(rt, j, w.Drive));
  }
}

// Each wheel's grip budget from the weight on it and its grip. False when
// no wheel has any.
bool gripBudgets(const Runtime& rt, const TickInput& in, const Vector& g, double (&budget)[4]) {
  const double lateralGrip = rt.Parameters.Float(param::LateralGripMultiplier);
  bool noGrip = true;
  for (int j = 0; j < 4; ++j) {
    double l = store(fmul(-static_cast<double>(g.y), lateralGrip));
    l = store(fmul(rt.f(state::WheelGrip[j]), l));
    if (damageApplies(in)) l = store(derate(rt, j, l));
    budget[j] = l;
    noGrip = noGrip && l <= 0;
  }
  return !noGrip;
}

// The wheels' loads with the last tick's weight transfer and the speed
// grip; the front wheels take the steering angle.
void setWheelLoads(Runtime& rt, std::array<WheelRecord, 4>& wheels, const double (&budget)[4], double steer) {
  CorrectWeightTransfer(rt);
  const double transfer = rt.f(state::WeightTransfer);
  const double frontGrip = rt.Parameters.Float(param::FrontGripShare);
  for (int j = 0; j < 4; ++j) {
    WheelRecord& w = wheels[j];
    const double m = rt.f(state::SpeedGrip[j]);
    if (j < 2) {
      w.Load = f32(fmul(fsub(store(fmul(budget[j], frontGrip)), transfer), m));
      w.SteerAngle = f32(steer);
    } else {
      w.Load = f32(fmul(fadd(fsub(budget[j], store(fmul(fsub(1, frontGrip), budget[j]))), transfer), m));
    }
    w.SpeedGrip = f32(m);
  }
}

// A tilted body puts down less and skids more.
void tiltForces(Runtime& rt, std::array<WheelRecord, 4>& wheels) {
  const double up = rt.f(state::Orientation.offset + kMiddle);
  for (WheelRecord& w : wheels) {
    w.ForceX = f32(fmul(up, w.ForceX));
    w.ForceZ = f32(fmul(up, w.ForceZ));
  }
  const double k = fsub(2, up);
  rt.sf(state::FrontSkid, fmul(k, rt.f(state::FrontSkid)));
  rt.sf(state::RearSkid, fmul(k, rt.f(state::RearSkid)));
}

// The axles' mean lateral forces, which turn the body.
struct AxleForces {
  double front;
  double rear;
};

// The axles' mean forces become the body's local acceleration.
AxleForces sumAxleForces(Runtime& rt, const std::array<WheelRecord, 4>& wheels) {
  const double fx = fmul(fadd(wheels[0].ForceX, wheels[1].ForceX), 0.5);
  const double rx = fmul(fadd(wheels[2].ForceX, wheels[3].ForceX), 0.5);
  const double fz = fmul(fadd(wheels[0].ForceZ, wheels[1].ForceZ), 0.5);
  const double rz = fmul(fadd(wheels[2].ForceZ, wheels[3].ForceZ), 0.5);
  Vector local = rt.vec(state::LocalAcceleration);
  local.z = f32(fadd(rz, fz));
  local.x = f32(fadd(rx, fx));
  rt.sv(state::LocalAcceleration, local);
  return {fx, rx};
}

// Corrects the drive acceleration and sets the weight transfer the next
// tick's loads start from.
void nextWeightTransfer(Runtime& rt, const TickInput& in, const Vector& g) {
  correctDriveAcceleration(rt, in);
  rt.sf(state::WeightTransfer, fadd(fmul(rt.vec(state::LocalAcceleration).z, rt.Parameters.Float(param::LiftOffFactor)),
                                    store(fmul(-static_cast<double>(g.z), fp(0.10000000149011612f)))));
}

// The world acceleration, integrated over the tick into the velocity.
void integrateVelocity(Runtime& rt, const Matrix& toWorld) {
  const Vector acceleration = Transform(toWorld, rt.vec(state::LocalAcceleration));
  rt.sv(state::Acceleration, acceleration);
  Vector velocity = rt.vec(state::Velocity);
  for (int a = 0; a < 3; ++a) velocity[a] = f32(fadd(fmul(acceleration[a], 0.03125), velocity[a]));
  rt.sv(state::Velocity, velocity);
}

// The burnout stop and the body-axes corrections of the new velocity.
void correctVelocity(Runtime& rt, const Matrix& toWorld, const Matrix& toBody) {
  correctBurnoutVelocity(rt);
  rt.sv(state::LocalVelocity, Transform(toBody, rt.vec(state::Velocity)));
  CorrectLocalVelocity(rt);
  rt.sv(state::Velocity, Transform(toWorld, rt.vec(state::LocalVelocity)));
}

// Yaw from the difference of the axles' lateral forces, integrated over the
// tick into the spin.
void integrateYaw(Runtime& rt, const Matrix& toWorld, const AxleForces& axles) {
  const double yaw = fmul(fmul(fmul(fmul(rt.f(state::Mass), rt.vec(state::InverseInertia).y), 4), 0.03125),
                          fsub(axles.front, axles.rear));
  const Vector angularAcceleration = Transform(toWorld, Vector{0, f32(yaw), 0});
  rt.sv(state::AngularAcceleration, angularAcceleration);
  Vector spin = rt.vec(state::AngularVelocity);
  for (int a = 0; a < 3; ++a) spin[a] = f32(fadd(fmul(angularAcceleration[a], 0.03125), spin[a]));
  rt.sv(state::AngularVelocity, spin);
}

// The yaw damping in body axes and the coast-down in neutral.
void correctAngularVelocity(Runtime& rt, const Matrix& toWorld, const Matrix& toBody, const Vector& g) {
  rt.sv(state::LocalAngularVelocity, Transform(toBody, rt.vec(state::AngularVelocity)));
  correctLocalYawVelocity(rt);
  rt.sv(state::AngularVelocity, Transform(toWorld, rt.vec(state::LocalAngularVelocity)));
  correctNeutralVelocity(rt, g);
}

}  // namespace

void accumulateHumanForces(Runtime& rt, double drive, double steer, ForceStepRecord& rec) {
  const TickInput& in = rec.Input;
  const Vector& g = rec.Gravity;
  auto& wheels = rec.Wheels;

  splitDrive(rt, wheels, drive);
  if (forcesOff(rt)) {
    clearForces(rt);
    return;
  }
  // The throttle cut is cleared each tick.
  rt.si(state::ThrottleCut, 0);
  addBrakes(rt, wheels, brakeAcceleration(rt, in), in);

  UpdateGrip(rt, in);
  double budget[4];
  // No grip anywhere (or gravity pointing up): nothing more this tick.
  if (!gripBudgets(rt, in, g, budget)) return;
  setWheelLoads(rt, wheels, budget, steer);

  // Each wheel's forces, counting locked wheels afresh.
  rt.si(state::LockedWheelCount, 0);
  for (int j = 0; j < 4; ++j) WheelForces(rt, wheels[j], in);
  tiltForces(rt, wheels);
  const AxleForces axles = sumAxleForces(rt, wheels);
  nextWeightTransfer(rt, in, g);

  const Matrix toWorld = rt.matrix(state::Orientation);
  const Matrix toBody = Transpose(toWorld);
  integrateVelocity(rt, toWorld);
  correctVelocity(rt, toWorld, toBody);
  integrateYaw(rt, toWorld, axles);
  correctAngularVelocity(rt, toWorld, toBody, g);
}

}  // namespace kelmor::sim
