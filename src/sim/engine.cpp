#include "sim/engine.h"

#include "sim/control_filter.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <cmath>

namespace kelmor::sim {
namespace {

// Engine image header offsets in the parameter address space.
constexpr int kEngineDriveCap = param::ImageSize + 28;
constexpr int kEngineRow0 = param::ImageSize + EngineImageHeaderSize;

// RPM the engine loses per tick of wheelspin, by gear slot (7 and up share
// the last entry).
constexpr std::int32_t kWheelspinDrop[8] = {50, 50, 10, 15, 20, 22, 50, 50};

// The highest forward drive acceleration, and the reverse floor.
double capDrive(const Runtime& rt, int gear, double drive) {
  double cap;
  if (rt.Driver.ModelSerial == 2) {
    cap = gear == 2 ? 14 : 10;
  } else {
    cap = gear == 2 ? 10 : 8;
  }
  if (rt.hasEngineImage()) {
    double engineCap = rt.Parameters.Float(kEngineDriveCap);
    if (engineCap > 0) cap = engineCap;
  }
  if (gear >= 2) return min(cap, drive);
  if (gear == 0) return max(-6.0, drive);
  return drive;
}

// The RPM blip of a running downshift into slot s.
std::int32_t downshiftBlip(const Runtime& rt, const TickInput& in) {
  const int slot = rt.b(state::GearRequest);
  const bool braking = rt.b(state::Brake) > 64;
  const PhysicsParameters& p = rt.Parameters;
  if (!rt.hasEngineImage()) {
    return braking ? p.Int(param::BrakeRPMBlip[slot]) : p.Int(param::ShiftRPMBlip[slot]);
  }
  if (slot >= p.Int(param::ManualGearCount)) return 0;
  int row = slot;
  if (rt.Driver.Automatic && (in.AssistFlags & 0x04) == 0) row += static_cast<int>(p.engineImage()->autoRow);
  const int at = kEngineRow0 + EngineGearRowSize * row;
  return braking ? p.Int(at + 12) : p.Int(at + 8);
}

}  // namespace

double cubicEngineDrag(const Runtime& rt, double v) {
  const double k = fadd(1, fmul(rt.f(state::BodyDamage), 0.5));
  double d = store(fmul(k, rt.f(state::DragCoefficient)));
  d = fmul(fmul(fmul(d, v), v), v);
  return store(fmul(d, fp(0.24504773318767548f)));
}

double TorqueAtRPM(const Runtime& rt, std::int32_t rpm, const TickInput& in) {
  const int step = rt.torqueStep();
  double x;
  if (step == 500) {
    x = store(fmul(rpm, rt.hasEngineImage() ? 0.002 : fp(0.002f)));
  } else {
    x = store(fdiv(rpm, step));
  }
  const int samples = rt.torqueSamples();
  x = max(0.0, min(static_cast<double>(samples - 1), x));
  const int e = static_cast<int>(std::floor(x));  // x lies in [0, samples − 1]
  const double t0 = rt.Parameters.Float(rt.torqueOffset(e));
  double result = t0;
  if (x != e) {
    const double t1 = rt.Parameters.Float(rt.torqueOffset(e + 1));
    const double slope = store(fsub(t1, t0));
    const double b0 = fsub(t0, fmul(e, slope));
    result = store(fadd(fmul(slope, x), store(b0)));
  }
  if (damageApplies(in)) result = store(fmul(fsub(1, fmul(rt.f(state::EngineDamageLevel), 0.25)), result));
  return result;
}

void damageEngine(Runtime& rt, double amount, const TickInput& in) {
  const std::uint8_t flags = rt.b(state::CarFlags);
  const std::int32_t race = rt.i(state::RaceState);
  if (!damageApplies(in) || amount == 0 || (flags & 0x20) != 0 || in.Tick <= in.StartTick || rt.Gear() == 1 ||
      ((flags & 0x01) != 0 && (race == 3 || race == 4)))
    return;
  const std::int32_t limit = wrapMul(rt.Parameters.Int(param::RedlineRPM), 95) / 100;
  const std::int32_t rpm = rt.RPM();
  if (rpm <= limit) return;
  const double f = Round24(static_cast<double>(rpm) / limit);
  rt.sf(state::EngineDamageLevel, fadd(fmul(fmul(amount, store(f)), 0.03125), rt.f(state::EngineDamageLevel)));
}

std::int32_t zrkPlayerRPMStore(const Runtime& rt, std::int32_t rpm) {
  const int gear = rt.Gear();
  if (!rt.hasEngineImage() || gear < 2 || gear >= rt.Parameters.Int(param::ManualGearCount)) return rpm;
  const double w = std::fabs(rt.vec(state::LocalVelocity).z) * rt.gearValue(GearTable::ManualRPMPerMPS, gear);
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  if (redline >= w || redline > rpm) return rpm;
  return chop(max(w, static_cast<double>(rpm)));
}

double EngineAcceleration(Runtime& rt, const TickInput& in) { return computeEngineAcceleration(rt, true, in); }

double computeEngineAcceleration(Runtime& rt, bool allowShift, const TickInput& in) {
  const PhysicsParameters& p = rt.Parameters;
  const bool engine = rt.hasEngineImage();
  const double v = rt.vec(state::LocalVelocity).z;
  const std::int32_t cutoff = p.EngineCutoffRPM();
  const std::int32_t idle = p.Int(param::IdleRPM);
  const std::int32_t redline = p.Int(param::RedlineRPM);
  const std::int32_t gears = p.Int(param::ManualGearCount);
  const bool airborne = rt.word(state::Airborne) != 0;

  // 1. A ZRK upshift holds the limiter while the new gear's road RPM stays
  // at or below redline.
  bool held = false;
  if (rt.zrkStockUpshift) {
    const int g = rt.Gear();
    held = engine && g >= 2 && g < gears &&
           redline >= fist(fmul(std::fabs(v), rt.gearValue(GearTable::ManualRPMPerMPS, g)));
    if (rt.word(state::ShiftTimer) <= 0 || !held) rt.zrkStockUpshift = false;
  }

  // 2, 3. The rev limiter.
  const bool limiter = rt.RPM() > redline && (!engine || held);
  if (limiter) {
    if (!engine && rt.RPM() > wrapAdd(redline, redline / 3)) rt.sb(state::Handbrake, 1);
    rt.si(state::EngineRPM, redline);
  }

  // 4. Drag, with the game's extra loss above the calibration speed.
  double drag = cubicEngineDrag(rt, v);
  if (!engine) {
    const double calibration = p.Float(param::DragCalibrationSpeed);
    if (std::fabs(v) > calibration) {
      const double e = store(fsub(std::fabs(v), calibration));
      drag = store(fadd(store(fmul(store(fmul(e, e)), fp(0.01f))), drag));
    }
  }

  // 5. The RPM the throttle asks for.
  const double throttle = rt.f(state::ThrottleFraction);
  std::int32_t target;
  if (!engine) {
    target = chop(min(static_cast<double>(redline), max(static_cast<double>(idle), fmul(redline, throttle))));
  } else {
    std::int32_t top = cutoff;
    if (top == 0) {
      const double curveEnd = static_cast<double>(rt.torqueSamples() - 1) * rt.torqueStep();
      top = chop(min(2147483647.0, curveEnd));
    }
    if (top < redline) top = redline;
    target = chop(max(static_cast<double>(idle), fmul(top, throttle)));
  }

  // 6. Engine off: it winds down to idle.
  if (rt.b(state::EngineOff) != 0) {
    rt.si(state::EngineRPM, max(idle, wrapSub(rt.RPM(), 150)));
    rt.si(state::Wheelspin, 0);
    return 0;
  }

  // 7. A ZRK engine in a gear past the last falls back to neutral.
  if (engine && rt.Gear() >= gears) rt.sb(state::Gear, 1);

  double drive = 0;
  if (rt.Gear() == 1 || rt.word(state::ShiftTimer) > 0 || airborne) {
    // 8. The free-running engine: neutral, a gear change or in the air.
    if (airborne) target = wrapAdd(target, p.Int(param::ShiftRPMBlip[2]));
    const std::int16_t timer = rt.word(state::ShiftTimer);
    std::int32_t rpm = rt.RPM();
    if (rpm < target && timer == 0) {
      rpm = max(idle, min(target, wrapAdd(rpm, 250)));
    } else if (timer > 0) {
      if (rt.b(state::DownshiftBlip) != 0) {
        if (throttle > 0) rpm = wrapAdd(rpm, downshiftBlip(rt, in));
        rpm = max(idle, min(redline, rpm));
      } else {
        std::int32_t step = p.Int(param::SpoilerMode) == 8 ? 25 : (p.Int(param::GearChangeDelay) > 4 ? 50 : 75);
        if (limiter) step *= 2;
        rpm = max(idle, wrapAdd(rpm, step));
      }
    } else if (rpm >= target) {
      rpm = max(idle, max(target, wrapSub(rpm, 150)));
    }
    rt.si(state::EngineRPM, rpm);
    rt.si(state::Wheelspin, 0);
  } else {
    // 9. Driving.
    if (allowShift) {
      if (rt.Driver.Automatic) {
        AutomaticShift(rt);
      } else if (fmul(redline, rt.gearValue(GearTable::SpeedPerRPM, 2)) > v && rt.Gear() > 4) {
        // Too slow for a high gear: drop to the third forward gear.
        rt.sb(state::PreviousGear, 3);
        rt.sb(state::Gear, 4);
      }
    }
    const int g = rt.Gear();
    const std::int32_t road = wrapAbs(fist(fmul(v, rt.gearValue(GearTable::ManualRPMPerMPS, g))));
    const bool coupled = engine && g >= 2 && v > 0;
    const bool over = coupled && redline < road;

    const std::int32_t torqueRPM = limiter ? redline : (over ? max(idle, road) : rt.RPM());
    drive = store(fmul(TorqueAtRPM(rt, torqueRPM, in), rt.gearValue(GearTable::DriveAccelPerNm, g)));
    drive = capDrive(rt, g, drive);

    std::int32_t error;
    if (!coupled) {
      error = wrapSub(target, road);
    } else if (cutoff > 0 && cutoff <= road) {
      error = -500;  // fuel cut-off
    } else if (rt.b(state::ThrottleRequest) == 255 && throttle > 0) {
      error = 500;
    } else {
      error = wrapSub(target, road);
    }
    if (wrapAbs(error) < 500 && target < wrapSub(redline, 300)) error = 0;

    rt.si(state::Wheelspin, 0);
    const std::int32_t d = wrapSub(rt.RPM(), road);
    const double signedSpeed = rt.f(state::SignedSpeed);
    const bool pedal = rt.b(state::Throttle) > 8;
    const bool back = signedSpeed < -fp(0.3f) && pedal;
    const bool fwd = signedSpeed > fp(0.3f) && pedal;
    const bool spin = (d > redline / 6 && rt.word(state::ShiftTimer) == 0 && g <= 4) || (g >= 2 && back) ||
                      (g == 0 && fwd);

    if (spin) {
      rt.si(state::Wheelspin, 1);
      if ((g >= 2 && back) || (g == 0 && fwd)) damageEngine(rt, fp(0.03f), in);
      const std::int32_t drop = target < 2000 ? 125 : kWheelspinDrop[min(g, 7)];
      rt.si(state::EngineRPM, wrapSub(rt.RPM(), min(drop, d)));
    } else if (error < 0) {
      // Overrun: engine braking, the RPM falls toward the road RPM.
      const double b =
          engine && rt.b(state::ThrottleRequest) == 255 ? 0 : store(fmul(-drive, p.Float(param::DownforceScale)));
      drive = b;
      if (g >= 2 && v < 0) drive = std::fabs(b);
      if (g == 0 && v > 0) drive = -std::fabs(b);
      const double speedPerRPM = rt.gearValue(GearTable::SpeedPerRPM, g);
      const std::int32_t fall = chop(fmul(fmul(speedPerRPM, 8), 10240));
      rt.si(state::EngineRPM, wrapAdd(rt.RPM(), min(fall, wrapSub(road, rt.RPM()))));
      if (limiter) {
        rt.si(state::EngineRPM, redline);
      } else {
        rt.si(state::EngineRPM, zrkPlayerRPMStore(rt, max(idle, max(target, rt.RPM()))));
      }
      if (!engine && std::fabs(v) > store(fmul(fmul(redline, speedPerRPM), fp(1.15f))) && g >= 2) {
        // Over-speed lock after a too-low gear: the drive wheels lock.
        damageEngine(rt, fp(0.01f), in);
        rt.si(state::Wheelspin, 1);
        drive = store(fmul(fdiv(store(fmul(redline, speedPerRPM)), std::fabs(v)), drive));
        rt.sb(state::Handbrake, 1);
        const std::int32_t weather = rt.i(state::Weather);
        const std::int32_t step = weather == 2 ? 4 : (weather == 1 ? 3 : 1);
        rt.si(state::LockCounter, min(384, wrapAdd(rt.i(state::LockCounter), step)));
      } else if (rt.b(state::Handbrake) == 0) {
        rt.si(state::LockCounter, 0);
      }
    } else if (error > 0) {
      // Pulling: the RPM creeps toward the road RPM.
      std::int32_t rpm = rt.RPM();
      if (d >= 201) {
        rpm = wrapSub(rpm, 40);
      } else if (d < -300) {
        rpm = wrapAdd(rpm, 40);
      } else {
        rpm = max(idle, road);
      }
      rt.si(state::EngineRPM, max(idle, min(target, rpm)));
      const double slip = std::fabs(rt.f(state::SlipRatio));
      drive = store(fmul(store(fmul(drive, throttle)), min(store(fadd(1, fmul(slip, fp(0.6f)))), 1.5)));
    } else {
      // Balanced.
      rt.si(state::EngineRPM, max(idle, road));
      drive = drag;
    }

    // Stall guard.
    if (rt.RPM() < idle) {
      rt.si(state::Wheelspin, 0);
      rt.si(state::EngineRPM, idle);
      drive = capDrive(rt, g, store(fmul(TorqueAtRPM(rt, idle, in), rt.gearValue(GearTable::DriveAccelPerNm, g))));
    }

    // The engine follows a road speed beyond redline.
    if (over && rt.word(state::ShiftTimer) == 0 && !spin) {
      rt.si(state::EngineRPM, max(idle, road));
      if (road > 1.15 * redline) {
        damageEngine(rt, fp(0.01f), in);
        rt.si(state::Wheelspin, 1);
      }
    }
  }

  // 10. The net acceleration: drive less drag rolling forward, drive plus
  // twice the drag rolling back; in the air drag alone (half of it forward).
  if (airborne) return v >= 0 ? store(fmul(-drag, 0.5)) : drag;
  return v >= 0 ? store(fsub(drive, drag)) : store(fadd(drive, fmul(drag, 2)));
}

}  // namespace kelmor::sim
