#include "sim/player_tick.h"

#include "sim/control_filter.h"
#include "sim/engine.h"
#include "sim/force_step.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/wheels.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace kelmor::sim {
namespace {

constexpr float f32(double v) { return static_cast<float>(v); }

// Speed marks in m/s: about 60 mph, 100 km/h, 100 mph and 160 km/h.
constexpr float kSpeedMarks[4] = {26.790000915527344f, 27.738000869750977f, 44.63999938964844f,
                                  44.380001068115234f};
// Distance marks in m: a quarter mile, 400 m, a mile and 1000 m. The mile
// is compared at binary64 precision, as the game does.
constexpr double kDistanceMarks[4] = {402.29998779296875, 400, 1609.3, 1000};

}  // namespace

void updateSlipAndSignedSpeed(Runtime& rt) {
  const Vector v = rt.vec(state::LocalVelocity);
  rt.sf(state::SlipRatio, std::fabs(v.z) > 5 ? fdiv(v.x, v.z) : 0.0);
  // The root is taken in binary64 and only stored, not rounded first.
  const double speed = store(std::sqrt(fadd(fmul(v.z, v.z), fmul(v.x, v.x))));
  rt.sf(state::SignedSpeed, v.z < 0 ? -speed : speed);
}

void dampStoppedBody(Runtime& rt) {
  const Matrix s = rt.matrix(state::StopOrientation);
  if (rt.f(state::DampingGate) > fp(0.20000000298023224f) || s.at(1, 1) < 0.5 || rt.word(state::Airborne) != 0) return;
  double a = store(fmul(rt.f(state::StopDamping), 0.95));
  double b = rt.f(state::StopDamping);
  if (rt.b(state::Halted) != 0) {
    a = store(fmul(a, 0.5));
    b = store(fmul(b, 0.5));
  }
  const Matrix toStop = Transpose(s);
  const Vector l = Transform(toStop, rt.vec(state::Velocity));
  rt.sv(state::Velocity, Transform(s, Vector{f32(fmul(l.x, a)), l.y, f32(fmul(l.z, a))}));
  const Vector w = Transform(toStop, rt.vec(state::AngularVelocity));
  rt.sv(state::AngularVelocity, Transform(s, Vector{w.x, f32(fmul(w.y, b)), w.z}));
}

void updateHumanAccelerationStats(Runtime& rt, const TickInput& in) {
  if (rt.i(state::RaceState) != 0) return;
  const Vector v = rt.vec(state::LocalVelocity);
  const std::int32_t tick = static_cast<std::int32_t>(in.Tick);
  if (std::fabs(v.z) < 0.5) {
    rt.si(state::RunStartTick, tick);
    return;
  }
  const std::int32_t e = wrapSub(tick, rt.i(state::RunStartTick));

  for (int i = 0; i < 4; ++i) {
    if (v.z >= kSpeedMarks[i] && rt.i(state::SpeedMarkTicks[i]) == 0) rt.si(state::SpeedMarkTicks[i], e);
  }

  const Vector step{f32(fmul(v.x, 0.03125)), f32(fmul(v.y, 0.03125)), f32(fmul(v.z, 0.03125))};
  rt.sf(state::Distance, fadd(vectorLength(step), rt.f(state::Distance)));
  const double distance = rt.f(state::Distance);
  for (int j = 0; j < 4; ++j) {
    if (distance >= kDistanceMarks[j] && rt.i(state::DistanceMarkTicks[j]) == 0) rt.si(state::DistanceMarkTicks[j], e);
  }
}

void HumanForces(Runtime& rt, const TickInput& in, const Vector& gravity) {
  ForceStepRecord rec{in, gravity, prepareHumanWheels(rt)};
  FilterControls(rt, in);
  const double steer = SteeringResponse(rt);
  CoastDamping(rt);
  double drive = EngineAcceleration(rt, in);

  // With an open drivetrain the engine's drag goes straight to the body
  // instead of through the tyres: the engine step already took it off the
  // drive, so it is added back here and applied after the force step.
  double drag = 0;
  const double vz = rt.vec(state::LocalVelocity).z;
  if (rt.Driver.ZRKOpenDrivetrain && rt.hasEngineImage() && rt.b(state::EngineOff) == 0 && vz > 0 &&
      rt.word(state::Airborne) == 0) {
    drag = cubicEngineDrag(rt, vz);
    drive = fadd(drive, drag);
  }

  accumulateHumanForces(rt, drive, steer, rec);

  if (drag != 0) {
    const Vector a = Transform(rt.matrix(state::Orientation), Vector{0, 0, f32(-drag)});
    Vector acceleration = rt.vec(state::Acceleration);
    Vector velocity = rt.vec(state::Velocity);
    for (int k = 0; k < 3; ++k) {
      acceleration[k] = f32(fadd(acceleration[k], a[k]));
      velocity[k] = f32(fadd(velocity[k], fmul(a[k], 0.03125)));
    }
    rt.sv(state::Acceleration, acceleration);
    rt.sv(state::Velocity, velocity);
  }
}

Status UpdateHumanPhysics32Hz(Runtime& rt, TickInput in) {
  if ((rt.b(state::CarFlags) & 0x02) != 0) {
    return fail(ErrPortIncomplete().rephrase(ErrPortIncomplete().message() + ": AI dynamics selected for human callback"));
  }

  if (rt.b(state::Halted) != 0 || rt.f(state::Uprightness) < fp(0.8999999761581421f)) {
    // Stopped: the engine winds down to idle and the body is damped.
    rt.si(state::Wheelspin, 0);
    rt.sf(state::SlipRatio, 0);
    rt.sf(state::FrontSkid, 0);
    rt.sf(state::RearSkid, 0);
    const std::int32_t idle = rt.Parameters.Int(param::IdleRPM);
    rt.si(state::EngineRPM, rt.RPM() > wrapAdd(idle, 500) ? wrapSub(rt.RPM(), 500) : idle);
    dampStoppedBody(rt);
  } else {
    // Before the start the wheels see a car at rest, so revving against the
    // brake demands no correction of the car's own motion.
    const Matrix toBody = Transpose(rt.matrix(state::Orientation));
    rt.sv(state::LocalVelocity, in.Tick >= in.StartTick ? Transform(toBody, rt.vec(state::Velocity)) : Vector{});
    if (rt.word(state::Airborne) == 0) rt.sv(state::LocalAngularVelocity, Transform(toBody, rt.vec(state::AngularVelocity)));
    const Vector gravity = Transform(toBody, Vector{0, -9.8100004196167f, 0});
    rt.sf(state::SurfaceGrip, PlayerSurfaceGrip(rt.i(state::SurfaceIndex)));
    updateSlipAndSignedSpeed(rt);
    HumanForces(rt, in, gravity);
  }

  updateHumanAccelerationStats(rt, in);
  return {};
}

}  // namespace kelmor::sim
