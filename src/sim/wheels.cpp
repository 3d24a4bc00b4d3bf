#include "sim/wheels.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <cmath>
#include <cstdint>

namespace kelmor::sim {
namespace {

// The player grip factors of the 32 road materials, in material order.
constexpr float kSurfaceGrip[32] = {
    1.0f, 1.0f, 0.75f, 0.8f, 0.98f, 0.8f, 0.75f, 0.95f, 0.75f, 0.75f, 0.98f, 0.95f, 0.95f, 0.8f, 1.0f,  0.75f,
    0.98f, 0.98f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 0.87f, 0.75f, 1.0f, 0.87f, 0.75f, 0.75f, 0.6525f,
};

constexpr float f32(double v) { return static_cast<float>(v); }

// Byte offset of the middle element of a matrix (row 1, column 1).
constexpr int kMiddle = 16;

double absVz(const Runtime& rt) { return std::fabs(rt.vec(state::LocalVelocity).z); }

// RollingLoss[Weather]. The program only sets weathers 0 to 2; like the game,
// another weather reads on past the table, and one that points outside the
// state image reads 0 instead of stopping the run.
double rollingLoss(const Runtime& rt) {
  const std::int64_t off = std::int64_t{state::RollingLoss.offset} + 4 * std::int64_t{rt.i(state::Weather)};
  if (off < 0 || off > state::ImageSize - 4) return 0;
  return rt.f(static_cast<int>(off));
}

bool wetOrSnow(const Runtime& rt) {
  const std::int32_t w = rt.i(state::Weather);
  return w == 1 || w == 2;
}

// The share of a wheel's excess that turns into skid: fixed 0.7 in the
// simplified handling, else from the driver's traction setting.
double slideFactor(const Runtime& rt, const TickInput& in) {
  double kappa;
  if (in.HandlingLevel > 1 || in.HandlingMode == 1 || in.HandlingMode == 2) {
    kappa = fp(0.7f);
  } else {
    kappa = store(fsub(fp(0.95f), fmul(rt.Driver.TractionAdjustment, 0.25)));
  }
  return max(0.5, kappa);
}

// The axle skid field of a wheel.
Field<float> axleSkid(const WheelRecord& w) { return w.Front != 0 ? state::FrontSkid : state::RearSkid; }

}  // namespace

double PlayerSurfaceGrip(std::int32_t material) { return kSurfaceGrip[material & 31]; }

void scaleVector(Runtime& rt, Field<Vector> field, double factor) {
  Vector v = rt.vec(field);
  for (int k = 0; k < 3; ++k) v[k] = f32(fmul(v[k], factor));
  rt.sv(field, v);
}

void UpdateGrip(Runtime& rt, const TickInput& in) {
  // Ground contact: 1 on a level road, the cosine of the grade on a slope.
  const double c = max(0.75, min(1.0, rt.f(state::StopOrientation.offset + kMiddle)));
  const std::int32_t weather = rt.i(state::Weather);
  const bool boost = in.GripBoost || (in.AssistFlags & 0x01) != 0;
  for (int i = 0; i < 4; ++i) {
    double d = PlayerSurfaceGrip(in.WheelSurfaces[i]);
    if (rt.u(state::GripAveraging) != 0) d = store(fmul(fadd(d, 1), 0.5));
    double p = fmul(store(fmul(d, c)), 0.25);
    if (weather == 2) {
      p = fmul(p, 0.8);
    } else if (weather == 1) {
      p = fmul(p, 0.9);
    }
    double grip = store(fadd(p, c));
    grip = store(fmul(grip, d));
    if (boost) grip = store(fmul(grip, fp(1.409999966621399f)));
    rt.sf(state::WheelGrip[i], grip);
  }

  // Speed grip: the gain falls with body damage; above 10 m/s the rear axle
  // gains 1.5 times as fast (1.75 with the air brake out).
  const double vz = rt.vec(state::LocalVelocity).z;
  double m = store(fmul(fsub(1, fmul(rt.f(state::BodyDamage), 0.5)), rt.Parameters.Float(param::UndersteerGradient)));
  if (std::fabs(vz) <= 10) {
    if (in.GripBoost) m = fmul(m, fp(1.409999966621399f));
    const double g = store(fadd(m, 1));
    for (int i = 0; i < 4; ++i) rt.sf(state::SpeedGrip[i], g);
    return;
  }
  if (in.GripBoost) m = store(fmul(m, fp(1.409999966621399f)));
  const double front = store(fadd(fmul(vz, m), 1));
  rt.sf(state::SpeedGrip[0], front);
  rt.sf(state::SpeedGrip[1], front);
  double g = 1.5;
  if (rt.f(state::BrakeFraction) > fp(0.15000000596046448f) && rt.Parameters.Int(param::SpoilerMode) == 1) {
    g = 1.75;
    rt.sf(state::SpoilerPosition, 0.25);
  }
  const double rear = store(fadd(fmul(fmul(vz, m), g), 1));
  rt.sf(state::SpeedGrip[2], rear);
  rt.sf(state::SpeedGrip[3], rear);
}

double SteeringResponse(const Runtime& rt) {
  if (rt.word(state::Airborne) != 0) return 0;
  double a = rt.i(state::Steer);
  const double vz = rt.vec(state::LocalVelocity).z;

  // 1. Steering damage.
  if (a != 0) {
    const double b = a > 0 ? fadd(rt.f(state::SteeringDamage[3]), rt.f(state::SteeringDamage[1]))
                           : fadd(rt.f(state::SteeringDamage[2]), rt.f(state::SteeringDamage[0]));
    a = store(fmul(fsub(1, fmul(fmul(b, 0.5), 0.25)), a));
  }

  // 2. Less lock while the car already slides the way it steers; with the
  // handbrake, less counter-steer the faster the car goes.
  const double d = rt.f(state::SlipRatio);
  if (rt.b(state::Handbrake) == 0 || std::fabs(vz) == 0) {
    bool relief = false;
    if (vz > fp(26.700000762939453f)) {
      relief = (d > fp(0.05f) && a > 0) || (d < -fp(0.05f) && a < 0);
    } else if (vz > fp(13.399999618530273f)) {
      relief = (d > fp(0.15f) && a > 0) || (d < -0.15 && a < 0);
    }
    if (relief) {
      const double f = store(fmul(std::fabs(d), 2));
      if (f < 1) a = store(fmul(a, f));
    }
  } else if ((d < 0 && a > 0) || (d > 0 && a < 0)) {
    const double k = store(fsub(fp(0.8500000238418579f), fmul(std::fabs(vz), fp(0.00559999980032444f))));
    a = store(fmul(max(fp(0.550000011920929f), k), a));
  }

  // 3. Less lock at high speed.
  if (std::fabs(vz) > 40) a = store(fdiv(a, min(1.5, max(1.0, store(fmul(std::fabs(vz), 0.015))))));

  // 4. The angle in turns.
  const double scale = fmul(fmul(rt.Parameters.Float(param::MinSteeringAcceleration), 1.5),
                            fp(0.0027777778450399637f));
  return store(max(-1.0, min(1.0, store(fmul(scale, store(fmul(a, 0.0078125)))))));
}

double YawVelocityBias(const Runtime& rt) {
  if (rt.word(state::Airborne) != 0) return 0;
  const double q = fmul(fmul(std::fabs(rt.vec(state::AngularVelocity).y), 32),
                        store(fmul(rt.f(state::Mass), rt.vec(state::InverseInertia).y)));
  const double s = min(1.0, store(max(fp(0.10000000149011612f),
                                      fsub(fmul(std::fabs(rt.f(state::SignedSpeed)), fp(0.012500000186264515f)), 0.25))));
  double r = store(fmul(s, store(-q)));
  if (rt.Gear() == 0) r = store(fmul(r, 0.5));
  return -r;
}

WheelPlane rotateWheelPlane(float x, float z, float t) {
  const double theta = fmul(t, 6.2831853);
  const double s = store(std::sin(theta));
  const double co = store(std::cos(theta));
  return WheelPlane{f32(fsub(fmul(co, x), fmul(s, z))), f32(fadd(fmul(s, x), fmul(co, z)))};
}

double lockedWheelResponse(const Runtime& rt) {
  const std::int32_t counter = rt.i(state::LockCounter);
  if (counter < 1) return 1;
  // 0.75·(1 − 0.8/(1 + e^(−12.56636·(c/384 − 0.5)))), with the power of e
  // formed through 2^x as the game does.
  const double u = fsub(store(fdiv(counter, 384)), 0.5);
  const double e = fmul(fmul(u, -12.56636), 1.4426950408889634);
  const double n = std::trunc(e);
  const double p = Round24(std::exp2(fsub(e, n)));
  const double q = fadd(std::ldexp(p, static_cast<int>(n)), 1);
  return store(fmul(fsub(1, fdiv(0.8, q)), 0.75));
}

void LockedWheelForces(Runtime& rt, WheelRecord& w, const TickInput& in) {
  rt.si(state::LockedWheelCount, wrapAdd(rt.i(state::LockedWheelCount), w.Front != 0 ? 1 : 2));
  const double s0 = rt.f(axleSkid(w));

  const double g = store(fmul(w.Load, w.SpeedGrip));
  const double h = store(fsqrt(fadd(fmul(w.DemandZ, w.DemandZ), fmul(w.DemandX, w.DemandX))));
  double sl = 0;
  if (!(g >= h)) {
    const double mu = slideFactor(rt, in);
    sl = store(fadd(fmul(fsub(h, g), mu), fmul(s0, mu)));
  }
  const double skid = min(sl, rt.f(state::SkidCap));

  const double g2 = store(fsub(g, fmul(g, rollingLoss(rt))));
  const double t = std::fabs(h) > std::fabs(g2) ? store(std::fabs(fdiv(g2, h))) : 0.75;
  double lat = store(fmul(lockedWheelResponse(rt), store(fmul(w.DemandX, t))));
  double lon = store(fmul(w.Drive, t));
  if (rt.Gear() == 1) {
    lat = store(fmul(lat, fp(0.05000000074505806f)));
    lon = store(fmul(lon, fp(0.05000000074505806f)));
  }
  w.ForceX = f32(lat);
  w.ForceY = 0;
  w.ForceZ = f32(lon);
  w.Skid = f32(skid);
  rt.sf(axleSkid(w), skid);
}

void LimitWheelTraction(Runtime& rt, WheelRecord& w, const TickInput& in) {
  const double o = store(fsqrt(fadd(fmul(w.ForceX, w.ForceX), fmul(w.ForceZ, w.ForceZ))));
  const double loss = rollingLoss(rt);
  const double r = store(fsub(w.Load, fmul(w.Load, loss)));
  const bool rear = w.Front == 0;
  const std::int32_t weather = rt.i(state::Weather);
  w.Skid = 0;

  if (o > r) {
    if (!rear || !in.GripBoost) {
      const double ex = fsub(o, r);
      if (absVz(rt) > 5 || rt.i(state::Wheelspin) != 0) w.Skid = f32(ex);
      double fm = min(fmul(store(ex), loss), fmul(r, loss));
      if (weather == 1) {
        fm = fmul(fm, 1.5);
      } else if (weather == 2) {
        fm = fmul(fm, 2);
      }
      const double r2 = store(fsub(r, store(fm)));
      const double j = std::fabs(o) > r2 && o != 0 ? store(fdiv(r2, std::fabs(o))) : 1;
      const double mu = slideFactor(rt, in);
      w.Skid = f32(fadd(fmul(ex, mu), fmul(w.Skid, mu)));

      // A full-throttle launch in first gear near redline on a grippy road
      // puts down only part of the excess.
      const double redline = rt.Parameters.Int(param::RedlineRPM);
      if (rear && rt.Gear() == 2 && rt.f(state::SurfaceGrip) >= fp(0.949999988079071f) &&
          rt.f(state::ThrottleFraction) >= fp(0.8500000238418579f) &&
          rt.RPM() >= fmul(redline, fp(0.8500000238418579f))) {
        w.ForceX = f32(fmul(w.ForceX, j));
        w.ForceZ = in.GripBoost ? f32(fmul(w.ForceZ, j)) : f32(fmul(fmul(j, 0.5), w.ForceZ));
      }
    } else if (std::fabs(rt.f(state::SlipRatio)) > fp(0.15000000596046448f)) {
      const double t = o != 0 ? store(fdiv(r, o)) : 1;
      if ((in.Tick & 3) != 0) w.Skid = f32(fmul(r, 2));
      if (rt.Gear() > 2) w.ForceX = f32(fmul(w.ForceX, t));
      w.ForceZ = f32(fmul(w.ForceZ, t));
    }
  }

  if (rear && rt.i(state::Wheelspin) == 1) w.Skid = f32(o);
  w.Skid = f32(min(static_cast<double>(w.Skid), rt.f(state::SkidCap)));
}

void WheelForces(Runtime& rt, WheelRecord& w, const TickInput& in) {
  const PhysicsParameters& p = rt.Parameters;
  const bool front = w.Front != 0;
  const bool handbrake = rt.b(state::Handbrake) != 0;
  const int gear = rt.Gear();
  const double throttle = rt.f(state::ThrottleFraction);
  const double vz = absVz(rt);

  // 1. No skid yet, and the grip the load leaves after rolling loss.
  w.Skid = 0;
  const double budget = fsub(w.Load, fmul(w.Load, rollingLoss(rt)));

  // 2. Demand into the wheel's own plane.
  if (w.SteerAngle != 0) {
    const WheelPlane d = rotateWheelPlane(w.DemandX, w.DemandZ, w.SteerAngle);
    w.DemandX = d.x;
    w.DemandZ = d.z;
  }

  // 3. Braking never asks for more than stops the wheel within the tick,
  // unless the driver is powering the other way.
  bool clamped = false;
  if (w.Drive < 0 && w.DemandZ < 0 && !(throttle > 0.25 && gear == 0)) {
    w.Drive = f32(max(static_cast<double>(w.Drive), static_cast<double>(w.DemandZ)));
    clamped = true;
  }
  if (w.Drive > 0 && w.DemandZ > 0 && !(throttle > 0.25 && gear >= 2)) {
    w.Drive = f32(min(static_cast<double>(w.Drive), static_cast<double>(w.DemandZ)));
    clamped = true;
  }

  // 4. Drive force scaled by the lateral grip multiplier.
  w.Drive = f32(fmul(p.Float(param::LateralGripMultiplier), w.Drive));

  // 5. The lock counter, once per wheel.
  if (handbrake) {
    const std::int32_t weather = rt.i(state::Weather);
    const std::int32_t step = weather == 2 ? 4 : (weather == 1 ? 3 : 1);
    rt.si(state::LockCounter, min(384, wrapAdd(rt.i(state::LockCounter), step)));
  } else {
    rt.si(state::LockCounter, 0);
  }

  // 6. Locked wheels.
  if (handbrake && (!front || (clamped && std::fabs(w.Drive) > w.Load))) {
    LockedWheelForces(rt, w, in);
    if (rt.f(state::LockedWheelGate) > fp(2.235150098800659f)) return;
  }

  // 7. Anti-lock: the skid flickers every fourth game tick.
  if (clamped && std::fabs(w.Drive) > w.Load && !handbrake && p.Byte(param::ABSEnabled) != 0) {
    w.Drive = f32(max(static_cast<double>(-w.Load), min(static_cast<double>(w.Load), static_cast<double>(w.Drive))));
    w.Skid = 0;
    if ((in.Tick & 3) == 0) w.Skid = 3;
  }

  // 8. Lateral capacity from the slip angle. A wheel without sideways
  // demand (every wheel of a car running straight) skips the two library
  // calls: atan2(±0, z) is ±0 for any z ≥ +0 and sin(±0) is ±0.
  const double demandX = w.DemandX;
  const double demandZ = std::fabs(static_cast<double>(w.DemandZ));
  const double slip = demandX == 0 && !std::isnan(demandZ) ? demandX : std::atan2(demandX, demandZ);
  const double alpha = fmul(store(fmul(slip, 0.159154958)), 0.5);
  const double turn = store(alpha) * 6.283184714;
  const double k = gear == 0 ? 2 : 4;
  const double cap = store(std::fabs(fmul(fmul(turn == 0 ? turn : std::sin(turn), store(budget)), k)));
  double f = store(min(cap, fmul(p.Float(param::MinSteeringAcceleration), 2)));

  // 9. A crawling car with the pedals up lets go sideways.
  const double throttleAbs = std::fabs(throttle);
  if (vz < fp(13.399999618530273f) &&
      ((throttleAbs < fp(0.019999999552965164f) && wrapAbs(rt.i(state::Steer)) >= 127) ||
       throttleAbs < fp(0.014999999664723873f))) {
    f = store(fmul(f, 0.25));
  }

  // 10, 11.
  double lat = w.DemandX < 0 ? store(max(static_cast<double>(w.DemandX), -f))
                             : store(min(static_cast<double>(w.DemandX), f));
  if (front) {
    if (handbrake && vz < 0.5) lat = 0;
    w.ForceX = f32(fmul(fmul(lat, fp(0.800000011920929f)), p.Float(param::GTransferFactor)));
  } else {
    w.ForceX = f32(fdiv(fmul(lat, fp(1.399999976158142f)), p.Float(param::GTransferFactor)));
  }

  // 12, 13.
  w.ForceY = 0;
  w.ForceZ = w.Drive;
  LimitWheelTraction(rt, w, in);

  // 14. Back into the body's plane.
  if (w.SteerAngle != 0) {
    const WheelPlane r = rotateWheelPlane(w.ForceX, w.ForceZ, w.SteerAngle);
    w.ForceX = r.x;
    w.ForceZ = r.z;
  }

  // 15. The second wheel of an axle decides its skid.
  if (front) {
    rt.sf(state::FrontSkid, w.Skid);
  } else if (!handbrake || store(fsqrt(fadd(fmul(w.ForceX, w.ForceX), fmul(w.ForceZ, w.ForceZ)))) > 10) {
    rt.sf(state::RearSkid, w.Skid);
  }
}

void CorrectWeightTransfer(Runtime& rt) {
  double w = rt.f(state::WeightTransfer);
  if (w < 0) {
    w = store(fmul(w, 0.75));
    if (wetOrSnow(rt)) w = store(fmul(w, fp(1.100000023841858f)));
  } else if (w > 0) {
    if (rt.i(state::Wheelspin) == 1) w = store(fmul(w, 0.5));
    if (wetOrSnow(rt)) w = store(fmul(w, fp(0.8999999761581421f)));
  }
  rt.sf(state::WeightTransfer, w);
}

void CorrectLocalVelocity(Runtime& rt) {
  Vector v = rt.vec(state::LocalVelocity);
  const double a = std::fabs(v.x);
  double b;
  if (a <= 1) {
    b = fp(0.8999999761581421f);
  } else if (a <= 2) {
    b = max(static_cast<double>(fp(0.8999999761581421f)),
            min(fp(0.9900000095367432f),
                store(fadd(store(fmul(fsub(a, 1), fp(0.09000000357627869f))), fp(0.8999999761581421f)))));
  } else {
    b = fp(0.9900000095367432f);
  }
  v.x = f32(fmul(v.x, b));

  if (rt.b(state::Handbrake) != 0) {
    const double z = std::fabs(v.z);
    if (z > 1) {
      v.z = f32(fmul(v.z, wetOrSnow(rt) ? fp(0.9984999895095825f) : fp(0.9994999766349792f)));
    } else if (z < 1 && rt.Gear() == 1) {
      v.z = f32(fmul(v.z, 0.5));
    }
  }
  rt.sv(state::LocalVelocity, v);
}

void CoastDamping(Runtime& rt) {
  if (rt.word(state::Airborne) != 0 || rt.b(state::Throttle) >= 32 || rt.b(state::Brake) >= 32) return;
  const double vz = absVz(rt);
  const int gear = rt.Gear();
  if ((gear == 0 && vz > 0 && vz < 4) || (gear >= 2 && vz < 5)) {
    scaleVector(rt, state::Velocity, fp(0.800000011920929f));
    scaleVector(rt, state::AngularVelocity, fp(0.800000011920929f));
  }
}

}  // namespace kelmor::sim
