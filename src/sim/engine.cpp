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
[[gnu::always_inline]] inline double capDrive(const Runtime& rt, int gear, double drive) {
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

namespace {

// What one engine step works with. The first block is read once at the
// start; the stages fill in the rest in the order they run.
struct EngineStep {
  bool engine;           // the car has a ZRK engine image
  double v;              // forward speed, m/s
  std::int32_t cutoff;   // fuel cut-off RPM, 0 for none
  std::int32_t idle;
  std::int32_t redline;
  std::int32_t gears;    // gear slots, reverse and neutral included
  bool airborne;
  bool limiter = false;  // the rev limiter caught the engine this tick
  double drag = 0;       // the engine drag acceleration, m/s²
  double throttle = 0;   // throttle fraction, 0 to 1
  std::int32_t target = 0;  // the RPM the throttle asks for
};

// A ZRK upshift holds the limiter while the new gear's road RPM stays at or
// below redline; the hold ends with the shift or as soon as the road RPM
// passes redline. True while it holds.
bool holdStockUpshift(Runtime& rt, const EngineStep& s) {
  bool held = false;
  if (rt.zrkStockUpshift) {
    const int g = rt.Gear();
    held = s.engine && g >= 2 && g < s.gears &&
           s.redline >= fist(fmul(std::fabs(s.v), rt.gearValue(GearTable::ManualRPMPerMPS, g)));
    if (rt.word(state::ShiftTimer) <= 0 || !held) rt.zrkStockUpshift = false;
  }
  return held;
}

// The rev limiter puts an engine over redline back at redline (a CARP car
// far over it also locks the drive wheels). True when it caught the engine.
bool applyRevLimiter(Runtime& rt, const EngineStep& s, bool held) {
  const bool limiter = rt.RPM() > s.redline && (!s.engine || held);
  if (limiter) {
    if (!s.engine && rt.RPM() > wrapAdd(s.redline, s.redline / 3)) rt.sb(state::Handbrake, 1);
    rt.si(state::EngineRPM, s.redline);
  }
  return limiter;
}

// The engine drag, with the game's extra loss above a CARP car's
// calibration speed.
double engineDrag(const Runtime& rt, const EngineStep& s) {
  double drag = cubicEngineDrag(rt, s.v);
  if (!s.engine) {
    const double calibration = rt.Parameters.Float(param::DragCalibrationSpeed);
    if (std::fabs(s.v) > calibration) {
      const double e = store(fsub(std::fabs(s.v), calibration));
      drag = store(fadd(store(fmul(store(fmul(e, e)), fp(0.01f))), drag));
    }
  }
  return drag;
}

// The RPM the throttle asks for: between idle and redline for a CARP car;
// a ZRK engine may ask for up to its cut-off (or the end of its torque
// curve), never less than redline.
std::int32_t throttleTargetRPM(const Runtime& rt, const EngineStep& s) {
  if (!s.engine) {
    return chop(min(static_cast<double>(s.redline), max(static_cast<double>(s.idle), fmul(s.redline, s.throttle))));
  }
  std::int32_t top = s.cutoff;
  if (top == 0) {
    const double curveEnd = static_cast<double>(rt.torqueSamples() - 1) * rt.torqueStep();
    top = chop(min(2147483647.0, curveEnd));
  }
  if (top < s.redline) top = s.redline;
  return chop(max(static_cast<double>(s.idle), fmul(top, s.throttle)));
}

// The opening of the step: the engine figures, the ZRK upshift hold, the
// rev limiter, the drag and the RPM the throttle asks for.
EngineStep beginEngineStep(Runtime& rt) {
  const PhysicsParameters& p = rt.Parameters;
  EngineStep s;
  s.engine = rt.hasEngineImage();
  s.v = rt.vec(state::LocalVelocity).z;
  s.cutoff = p.EngineCutoffRPM();
  s.idle = p.Int(param::IdleRPM);
  s.redline = p.Int(param::RedlineRPM);
  s.gears = p.Int(param::ManualGearCount);
  s.airborne = rt.word(state::Airborne) != 0;
  const bool held = holdStockUpshift(rt, s);
  s.limiter = applyRevLimiter(rt, s, held);
  s.drag = engineDrag(rt, s);
  s.throttle = rt.f(state::ThrottleFraction);
  s.target = throttleTargetRPM(rt, s);
  return s;
}

// A switched-off engine winds down to idle.
void windDown(Runtime& rt, const EngineStep& s) {
  rt.si(state::EngineRPM, max(s.idle, wrapSub(rt.RPM(), 150)));
  rt.si(state::Wheelspin, 0);
}

// The engine with nothing to drive (neutral, a gear change or in the air):
// it revs toward the target, blips on a running downshift and falls back
// when the throttle closes.
void runFree(Runtime& rt, const EngineStep& s, const TickInput& in) {
  const PhysicsParameters& p = rt.Parameters;
  std::int32_t target = s.target;
  if (s.airborne) target = wrapAdd(target, p.Int(param::ShiftRPMBlip[2]));
  const std::int16_t timer = rt.word(state::ShiftTimer);
  std::int32_t rpm = rt.RPM();
  if (rpm < target && timer == 0) {
    rpm = max(s.idle, min(target, wrapAdd(rpm, 250)));
  } else if (timer > 0) {
    if (rt.b(state::DownshiftBlip) != 0) {
      if (s.throttle > 0) rpm = wrapAdd(rpm, downshiftBlip(rt, in));
      rpm = max(s.idle, min(s.redline, rpm));
    } else {
      std::int32_t step = p.Int(param::SpoilerMode) == 8 ? 25 : (p.Int(param::GearChangeDelay) > 4 ? 50 : 75);
      if (s.limiter) step *= 2;
      rpm = max(s.idle, wrapAdd(rpm, step));
    }
  } else if (rpm >= target) {
    rpm = max(s.idle, max(target, wrapSub(rpm, 150)));
  }
  rt.si(state::EngineRPM, rpm);
  rt.si(state::Wheelspin, 0);
}

// The player's own gear choice while driving: the automatic box shifts,
// and a manual car too slow for a high gear drops to the third forward gear.
void shiftWhileDriving(Runtime& rt, const EngineStep& s) {
  if (rt.Driver.Automatic) {
    AutomaticShift(rt);
  } else if (fmul(s.redline, rt.gearValue(GearTable::SpeedPerRPM, 2)) > s.v && rt.Gear() > 4) {
    rt.sb(state::PreviousGear, 3);
    rt.sb(state::Gear, 4);
  }
}

// The drive line in gear this tick.
struct DriveLine {
  int g;              // gear slot
  std::int32_t road;  // the RPM the road speed turns the engine at
  bool coupled;       // a ZRK engine driving forward: it follows the road
  bool over;          // coupled, and the road turns it past redline
};

DriveLine driveLine(const Runtime& rt, const EngineStep& s) {
  DriveLine l;
  l.g = rt.Gear();
  l.road = wrapAbs(fist(fmul(s.v, rt.gearValue(GearTable::ManualRPMPerMPS, l.g))));
  l.coupled = s.engine && l.g >= 2 && s.v > 0;
  l.over = l.coupled && s.redline < l.road;
  return l;
}

// The engine torque at the given RPM as a capped drive acceleration in
// gear g. It and capDrive are forced inline: the in-gear step runs every
// tick, and as calls they cost more than their bodies.
[[gnu::always_inline]] inline double driveAt(const Runtime& rt, int g, std::int32_t rpm, const TickInput& in) {
  return capDrive(rt, g, store(fmul(TorqueAtRPM(rt, rpm, in), rt.gearValue(GearTable::DriveAccelPerNm, g))));
}

// How far the engine is from the RPM it should turn at: its sign picks
// engine braking or pulling, and small gaps below the top of the range
// count as none.
std::int32_t rpmError(const Runtime& rt, const EngineStep& s, const DriveLine& l) {
  std::int32_t error;
  if (!l.coupled) {
    error = wrapSub(s.target, l.road);
  } else if (s.cutoff > 0 && s.cutoff <= l.road) {
    error = -500;  // fuel cut-off
  } else if (rt.b(state::ThrottleRequest) == 255 && s.throttle > 0) {
    error = 500;
  } else {
    error = wrapSub(s.target, l.road);
  }
  if (wrapAbs(error) < 500 && s.target < wrapSub(s.redline, 300)) error = 0;
  return error;
}

// Wheelspin: the engine turns faster than the road allows it, or the car
// rolls against the gear with the pedal down (which hurts the engine). The
// RPM drops toward the road RPM at the gear's rate.
void spinWheels(Runtime& rt, const EngineStep& s, const DriveLine& l, std::int32_t ahead, bool against,
                const TickInput& in) {
  rt.si(state::Wheelspin, 1);
  if (against) damageEngine(rt, fp(0.03f), in);
  const std::int32_t drop = s.target < 2000 ? 125 : kWheelspinDrop[min(l.g, 7)];
  rt.si(state::EngineRPM, wrapSub(rt.RPM(), min(drop, ahead)));
}

// Overrun: engine braking, the RPM falls toward the road RPM. A CARP car
// far too fast for its gear locks the drive wheels. Returns the drive.
double overrun(Runtime& rt, const EngineStep& s, const DriveLine& l, double drive, const TickInput& in) {
  const PhysicsParameters& p = rt.Parameters;
  const int g = l.g;
  const double b =
      s.engine && rt.b(state::ThrottleRequest) == 255 ? 0 : store(fmul(-drive, p.Float(param::DownforceScale)));
  drive = b;
  if (g >= 2 && s.v < 0) drive = std::fabs(b);
  if (g == 0 && s.v > 0) drive = -std::fabs(b);
  const double speedPerRPM = rt.gearValue(GearTable::SpeedPerRPM, g);
  const std::int32_t fall = chop(fmul(fmul(speedPerRPM, 8), 10240));
  rt.si(state::EngineRPM, wrapAdd(rt.RPM(), min(fall, wrapSub(l.road, rt.RPM()))));
  if (s.limiter) {
    rt.si(state::EngineRPM, s.redline);
  } else {
    rt.si(state::EngineRPM, zrkPlayerRPMStore(rt, max(s.idle, max(s.target, rt.RPM()))));
  }
  if (!s.engine && std::fabs(s.v) > store(fmul(fmul(s.redline, speedPerRPM), fp(1.15f))) && g >= 2) {
    // Over-speed lock after a too-low gear.
    damageEngine(rt, fp(0.01f), in);
    rt.si(state::Wheelspin, 1);
    drive = store(fmul(fdiv(store(fmul(s.redline, speedPerRPM)), std::fabs(s.v)), drive));
    rt.sb(state::Handbrake, 1);
    const std::int32_t weather = rt.i(state::Weather);
    const std::int32_t step = weather == 2 ? 4 : (weather == 1 ? 3 : 1);
    rt.si(state::LockCounter, min(384, wrapAdd(rt.i(state::LockCounter), step)));
  } else if (rt.b(state::Handbrake) == 0) {
    rt.si(state::LockCounter, 0);
  }
  return drive;
}

// Pulling: the RPM creeps toward the road RPM and the drive follows the
// throttle, with a little more while the tyres slip. Returns the drive.
double pull(Runtime& rt, const EngineStep& s, const DriveLine& l, std::int32_t ahead, double drive) {
  std::int32_t rpm = rt.RPM();
  if (ahead >= 201) {
    rpm = wrapSub(rpm, 40);
  } else if (ahead < -300) {
    rpm = wrapAdd(rpm, 40);
  } else {
    rpm = max(s.idle, l.road);
  }
  rt.si(state::EngineRPM, max(s.idle, min(s.target, rpm)));
  const double slip = std::fabs(rt.f(state::SlipRatio));
  return store(fmul(store(fmul(drive, s.throttle)), min(store(fadd(1, fmul(slip, fp(0.6f)))), 1.5)));
}

// The engine in gear: its RPM against the road's, wheelspin, engine
// braking or pulling, the stall guard and a ZRK engine dragged past
// redline. Returns the drive acceleration.
double runInGear(Runtime& rt, const EngineStep& s, bool allowShift, const TickInput& in) {
  if (allowShift) shiftWhileDriving(rt, s);
  const DriveLine l = driveLine(rt, s);
  const int g = l.g;

  const std::int32_t torqueRPM = s.limiter ? s.redline : (l.over ? max(s.idle, l.road) : rt.RPM());
  double drive = driveAt(rt, g, torqueRPM, in);
  const std::int32_t error = rpmError(rt, s, l);

  rt.si(state::Wheelspin, 0);
  const std::int32_t ahead = wrapSub(rt.RPM(), l.road);
  const double signedSpeed = rt.f(state::SignedSpeed);
  const bool pedal = rt.b(state::Throttle) > 8;
  const bool back = signedSpeed < -fp(0.3f) && pedal;
  const bool fwd = signedSpeed > fp(0.3f) && pedal;
  const bool against = (g >= 2 && back) || (g == 0 && fwd);
  const bool spin = (ahead > s.redline / 6 && rt.word(state::ShiftTimer) == 0 && g <= 4) || against;

  if (spin) {
    spinWheels(rt, s, l, ahead, against, in);
  } else if (error < 0) {
    drive = overrun(rt, s, l, drive, in);
  } else if (error > 0) {
    drive = pull(rt, s, l, ahead, drive);
  } else {
    // Balanced.
    rt.si(state::EngineRPM, max(s.idle, l.road));
    drive = s.drag;
  }

  // Stall guard.
  if (rt.RPM() < s.idle) {
    rt.si(state::Wheelspin, 0);
    rt.si(state::EngineRPM, s.idle);
    drive = driveAt(rt, g, s.idle, in);
  }

  // The engine follows a road speed beyond redline.
  if (l.over && rt.word(state::ShiftTimer) == 0 && !spin) {
    rt.si(state::EngineRPM, max(s.idle, l.road));
    if (l.road > 1.15 * s.redline) {
      damageEngine(rt, fp(0.01f), in);
      rt.si(state::Wheelspin, 1);
    }
  }
  return drive;
}

// The net acceleration: drive less drag rolling forward, drive plus twice
// the drag rolling back; in the air drag alone (half of it forward).
double netAcceleration(const EngineStep& s, double drive) {
  if (s.airborne) return s.v >= 0 ? store(fmul(-s.drag, 0.5)) : s.drag;
  return s.v >= 0 ? store(fsub(drive, s.drag)) : store(fadd(drive, fmul(s.drag, 2)));
}

}  // namespace

double EngineAcceleration(Runtime& rt, const TickInput& in) { return computeEngineAcceleration(rt, true, in); }

double computeEngineAcceleration(Runtime& rt, bool allowShift, const TickInput& in) {
  const EngineStep s = beginEngineStep(rt);

  if (rt.b(state::EngineOff) != 0) {
    windDown(rt, s);
    return 0;
  }

  // A ZRK engine in a gear past the last falls back to neutral.
  if (s.engine && rt.Gear() >= s.gears) rt.sb(state::Gear, 1);

  double drive = 0;
  if (rt.Gear() == 1 || rt.word(state::ShiftTimer) > 0 || s.airborne) {
    runFree(rt, s, in);
  } else {
    drive = runInGear(rt, s, allowShift, in);
  }
  return netAcceleration(s, drive);
}

}  // namespace kelmor::sim
