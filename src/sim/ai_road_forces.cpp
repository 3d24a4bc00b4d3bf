/*
 * Turns the computer driver's target speed and road position into accelerations each tick without
 * running the player physics. UpdateAiGearAndRPMForDriver picks a gear and moves EngineRPM toward
 * a target RPM. The road and low-speed generators then compare AiTargetSpeed with the car's speed
 * and call AiDriveAcceleration or AiBrakeAcceleration. Each of those starts from a base figure and
 * scales it by grip, damage, difficulty and the car's flag bits. GenerateAiRoadForces returns its
 * lateral and longitudinal results, while GenerateAiLowSpeedForces writes them into the state.
 * Both drive and brake helpers write the Brake byte, so the last one called in a tick decides it.
 */
#include "sim/ai_road_forces.h"

#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/vector.h"
#include "sim/zrk_ai.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kelmor::sim {
namespace {

// Grip of the computer driver by road material (rows 0 to 23) and weather
// (columns 0 to 2).
constexpr std::array<std::array<float, 3>, 24> aiGripTable{{
    {1.0f, 0.87f, 0.75f},       // 0
    {1.0f, 0.87f, 0.75f},       // 1
    {0.75f, 0.6525f, 0.5625f},  // 2
    {0.8f, 0.696f, 0.6f},       // 3
    {0.98f, 0.8526f, 0.735f},   // 4
    {0.8f, 0.696f, 0.6f},       // 5
    {0.75f, 0.6525f, 0.5625f},  // 6
    {0.95f, 0.8265f, 0.7125f},  // 7
    {0.75f, 0.6525f, 0.5625f},  // 8
    {0.75f, 0.6525f, 0.5625f},  // 9
    {0.98f, 0.8526f, 0.735f},   // 10
    {0.95f, 0.8265f, 0.7125f},  // 11
    {0.95f, 0.8265f, 0.7125f},  // 12
    {0.8f, 0.696f, 0.6f},       // 13
    {1.0f, 0.87f, 0.75f},       // 14
    {0.75f, 0.6525f, 0.5625f},  // 15
    {0.98f, 0.8526f, 0.735f},   // 16
    {0.98f, 0.8526f, 0.735f},   // 17
    {0.8f, 0.696f, 0.6f},       // 18
    {0.8f, 0.696f, 0.6f},       // 19
    {0.8f, 0.696f, 0.6f},       // 20
    {0.8f, 0.696f, 0.6f},       // 21
    {0.8f, 0.696f, 0.6f},       // 22
    {0.8f, 0.696f, 0.6f},       // 23
}};

constexpr std::uint8_t kDirectionBit = 0x02;  // AiDirectionFlags: against the track direction
constexpr int kAccTable = 676;                // records 67 to 74: 112 AI accelerations, one per m/s
// Each entry is a 4-byte float, so bin b is read at byte offset 676 + 4·b; clamping the bin to
// 0..111 keeps the read inside these records.
constexpr int kAccEntries = 112;

// The special drive mode of the game's scripted cars.
bool specialMode(const Runtime& rt) { return (rt.b(state::CarFlags2) & 0x02) != 0 && rt.i(state::AiModeState) == 1; }

// Damage modes 0 and 2 let body, wheel, steering and engine damage lower the speed limit and the
// drive; every other mode skips those penalties.
bool damageable(std::int32_t damageMode) { return damageMode == 0 || damageMode == 2; }

// 1 when the car drives in the direction that the flag reverse asks for.
bool withDirection(const Runtime& rt, std::uint8_t reverse) {
  // Both sides are 0 or 1, so reverse 1 with the bit set, or reverse 0 with it clear, counts as
  // driving with the direction; the mixed cases return false.
  const std::uint8_t against = (rt.b(state::AiDirectionFlags) & kDirectionBit) != 0 ? 1 : 0;
  return reverse == against;
}

}  // namespace

// Callers pass a non-negative bound; for example clampAi(-2, 0.8) gives -0.8.
double clampAi(double x, double b) { return max(-b, min(b, x)); }

// When stepZRKAI returns true the ZRK transmission has handled the tick and nothing below runs.
// Otherwise a target RPM h is chosen: during a shift countdown h is the floor, else the slot
// nearest the band. A change of slot arms a new countdown, and EngineRPM then moves toward h.
void UpdateAiGearAndRPMForDriver(Runtime& rt, int ticks, const AiDriverTraits& traits, float referenceSpeed,
                                 const TickInput& in) {
  if (stepZRKAI(rt, ticks, traits, in)) return;
  const PhysicsParameters& p = rt.Parameters;
  const std::int32_t redline = p.Int(param::RedlineRPM);
  const double target = std::fabs(rt.f(state::AiTargetSpeed));
  const double roadSpeed = rt.f(state::AiRoadSpeed);

  // A target well above the reference speed revs the engine higher.
  double floor, band;
  // Example with redline 8000 and reference speed 20: a target above 30 gives floor 3200, and band
  // 6400 while the target is at most road speed + 20, else 7800; otherwise floor 1600 and band
  // 4000.
  if (Round24(10 + static_cast<double>(referenceSpeed)) < target) {
    floor = store(fmul(redline, 0.4));
    band = Round24(20 + roadSpeed) >= target ? store(fmul(redline, 0.8)) : static_cast<double>(wrapSub(redline, 200));
  } else {
    floor = store(fmul(redline, 0.2));
    band = store(fmul(redline, fp(0.5f)));
  }

  std::int32_t h;
  const std::int32_t countdown = rt.i(state::AiShiftCountdown);
  // While counting down, the countdown drops by the elapsed ticks and may go below 0, and the gear
  // is left alone; the idle floor is not applied to h here.
  if (countdown > 0) {
    rt.si(state::AiShiftCountdown, wrapSub(countdown, ticks));
    h = chop(floor);
  } else {
    int choice = 0;
    if (rt.i(state::AiReversing) == 1) {
      // Choice stays 0, so reversing puts the car in slot 0 and reads that slot's RPM per m/s.
      h = chop(store(fmul(-rt.gearValue(GearTable::ManualRPMPerMPS, 0), roadSpeed)));
    } else {
      // The forward gear whose RPM at this speed lies closest to the band;
      // the lower gear wins a tie.
      h = 0;
      // Without an engine image a slot at 100000 or more from the band is never taken; if none
      // qualifies, h stays 0 and the idle floor below lifts it.
      double best = rt.hasEngineImage() ? std::numeric_limits<double>::infinity() : 100000.0;
      const int gears = p.Int(param::ManualGearCount);
      // Slots 0 and 1 are not searched as forward gears; the strict comparison keeps the lower
      // slot when two distances are equal.
      for (int slot = 2; slot < gears; ++slot) {
        const double r = store(fmul(rt.gearValue(GearTable::ManualRPMPerMPS, slot), roadSpeed));
        const double d = store(std::fabs(Round24(r - band)));
        if (best > d) {
          choice = slot;
          h = chop(r);
          best = d;
        }
      }
    }
    h = max(h, p.Int(param::IdleRPM));
    // Gear and GearRequest are written together, and the countdown holds the new slot until it
    // runs out.
    if (choice != rt.Gear()) {
      rt.si(state::AiShiftCountdown, p.Int(param::GearChangeDelay));
      rt.sb(state::Gear, static_cast<std::uint8_t>(choice));
      rt.sb(state::GearRequest, static_cast<std::uint8_t>(choice));
    }
  }

  // The RPM closes an eighth of its gap to the target each tick.
  const std::int32_t rpm = rt.RPM();
  // Example: rpm 1000 toward h 3000 adds 2000 >> 3 = 250. A gap below 8 shifts to 0, so RPM can
  // stop up to 7 short of h.
  if (rpm < h) {
    rt.si(state::EngineRPM, wrapAdd(rpm, wrapSub(h, rpm) >> 3));
  } else if (rpm > h) {
    rt.si(state::EngineRPM, wrapSub(rpm, wrapSub(rpm, h) >> 3));
  }
}

// Out-of-range surface or weather is an error, not a clamp. With GripAveraging set the value moves
// halfway to 1, so 0.75 becomes 0.875.
Result<double> AiGripCoefficient(const Runtime& rt) {
  const std::int32_t surface = rt.i(state::SurfaceIndex);
  const std::int32_t weather = rt.i(state::Weather);
  if (static_cast<std::uint32_t>(surface) >= 24 || static_cast<std::uint32_t>(weather) >= 3)
    return fail("invalid AI material/weather {}/{}", surface, weather);
  double x = aiGripTable[static_cast<std::size_t>(surface)][static_cast<std::size_t>(weather)];
  if (rt.u(state::GripAveraging) != 0) x = store(fmul(Round24(x + 1), 0.5));
  return x;
}

// Returns a positive deceleration that callers negate. A car already at Brake 255 with a zero
// target and an error within ±0.5 gets 0, and Brake stays 255.
double AiBrakeAcceleration(Runtime& rt, float speedError) {
  const double e = speedError;
  if (rt.b(state::Brake) == 255 && rt.f(state::AiTargetSpeed) == 0 && std::fabs(e) < 0.5) return 0;  // stands braked
  rt.sb(state::Brake, 255);
  double a = rt.Parameters.Float(param::MaxBrakeDeceleration);
  // CarFlags bit 0x20 and negative local z each double the value, so both together give four times
  // MaxBrakeDeceleration.
  if ((rt.b(state::CarFlags) & 0x20) != 0) a = store(fmul(a, 2));
  if (rt.vec(state::LocalVelocity).z < 0) a = store(fmul(a, 2));
  // Returns before the brake-light check, so Brake stays 255 and the result is the doubled value
  // tripled.
  if ((rt.b(state::CarFlags2) & 0x02) != 0) return store(fmul(a, 3));
  // No brake light while the driver only eases off.
  if (rt.f(state::AiRoadSpeed) != 0 && e > -5) rt.sb(state::Brake, 0);
  return a;
}

// For each slot from 2 up, the speed becomes an RPM. Slots at or past a positive cutoff are
// skipped, and the RPM is raised to idle. Torque is read with a TickInput whose DamageMode is 1.
// The largest drive, capped by zrkDriveCap, is kept; the result is 0 when every slot is skipped.
double profileAiDrive(const Runtime& rt, double speed) {
  const PhysicsParameters& p = rt.Parameters;
  const std::int32_t cutoff = p.EngineCutoffRPM();
  const double idle = p.Int(param::IdleRPM);
  TickInput plain;
  plain.DamageMode = 1;
  double best = 0;
  const int gears = p.Int(param::ManualGearCount);
  for (int slot = 2; slot < gears; ++slot) {
    const double r = std::fabs(speed) * rt.gearValue(GearTable::ManualRPMPerMPS, slot);
    if (cutoff > 0 && cutoff <= r) continue;
    const double rpm = max(idle, store(r));
    const double torque = TorqueAtRPM(rt, chop(rpm), plain);
    best = max(best, min(zrkDriveCap(rt, slot), fmul(torque, rt.gearValue(GearTable::DriveAccelPerNm, slot))));
  }
  return best;
}

// Clears Brake and derives a speed limit; above it the result is 0 or a small negative value.
// Below it the base drive comes from the ZRK model or profileAiDrive with an engine image, else
// from the speed-bin table. It is then scaled in a fixed order by progress, grip, boost, special
// mode, flags, damage and slope.
Result<double> AiDriveAcceleration(Runtime& rt, const AiStepInput& input) {
  rt.sb(state::Brake, 0);
  const PhysicsParameters& p = rt.Parameters;
  const bool special = specialMode(rt);
  const std::uint8_t flags = rt.b(state::CarFlags);
  const bool flagged2 = (rt.b(state::CarFlags2) & 0x02) != 0;
  const bool limited = (flags & 0x01) != 0;
  const bool damage = damageable(input.DamageMode);
  double v = rt.f(state::AiRoadSpeed);

  // CarFlags bit 0x20 uses the car's own AiSpeedLimit in place of TopSpeed.
  double limit = (flags & 0x20) != 0 ? rt.f(state::AiSpeedLimit) : p.Float(param::TopSpeed);
  if (special) limit = store(fmul(limit, fp(1.05f)));
  if (flagged2) {
    if (limited && limit < v) return 0.0;
  } else {
    const double body = rt.f(state::BodyDamage);
    // Example: body damage 0.5 gives 1 - 0.23 = 0.77 of the limit.
    if (damage && body != 0) limit = store(fmul(limit, store(Round24(1 - fmul(body, fp(0.46f))))));
    // With CarFlags bit 0x01 the drive stops above the limit times AiSpeedScale; the flagged2
    // branch above compares the raw limit instead.
    if (limited && v > fmul(limit, rt.f(state::AiSpeedScale))) return 0.0;
  }
  // Example: 30 m/s above the limit gives -0.3 m/s².
  if (limit < v) return store(fmul(v, -0.01));  // a gentle slowing above the limit

  // The bin comes from the road speed before zrkRoadSpeed may replace v, and is reused by the 0x10
  // cap below; negative speeds use bin 0 and speeds past the table use bin 111.
  const std::int32_t bin = max(0, min(kAccEntries - 1, fist(Round24(v - 0.5))));
  double a;
  if (rt.hasEngineImage()) {
    // Only forward driving swaps in zrkRoadSpeed; when zrkAIDrive gives no value the gear profile
    // supplies the drive.
    if (rt.i(state::AiReversing) == 0) v = zrkRoadSpeed(rt);
    const std::optional<double> zrk = zrkAIDrive(rt, v, input.tickPart());
    a = zrk ? *zrk : profileAiDrive(rt, v);
  } else {
    a = p.Float(kAccTable + 4 * bin);
  }

  // These factors apply only once AiProgress passes 100; difficulty 2 and race modes other than 2
  // leave the drive unchanged.
  if (rt.i(state::AiProgress) > 100) {
    if (input.Difficulty == 0) a = store(fmul(a, fp(0.9f)));
    if (input.Difficulty == 1) a = store(fmul(a, fp(0.95f)));
    if (input.RaceMode == 2) a = store(fmul(a, fp(1.05f)));
  }
  const double grip = TRY(AiGripCoefficient(rt));
  a = store(fmul(grip, a));
  if (rt.f(state::AiDriveBoost) > 0) a = store(fmul(a, fp(1.3f)));
  // The first match wins. Flag 0x80 gives 1.15. Otherwise a car more than 19 segments past the
  // target segment, or more than 7 short of it, gives 1.5, because the unsigned sum then exceeds
  // 26. Otherwise boost above 10 gives 1.4, below 6 gives 1.2, and 6 to 10 gives 1.3.
  if (special) {
    double m;
    const std::uint32_t fromTarget =
        static_cast<std::uint32_t>(wrapAdd(wrapSub(rt.Contact.SegmentIndex, input.TargetSegment), 7));
    const std::int32_t boost = std::abs(static_cast<std::int32_t>(rt.word(state::AiBoostLevel)));
    if ((flags & 0x80) != 0) {
      m = fp(1.15f);
    } else if (fromTarget > 26) {
      m = fp(1.5f);
    } else if (boost > 10) {
      m = fp(1.4f);
    } else if (boost < 6) {
      m = fp(1.2f);
    } else {
      m = fp(1.3f);
    }
    a = store(fmul(a, m));
  }
  // CarFlags bit 0x10 caps the drive at 12 m/s² in bins 0 and 1 only.
  if ((flags & 0x10) != 0 && bin < 2) a = min(a, 12.0);
  if ((flags & 0x08) != 0 && !flagged2) {
    if (input.EffectiveSkill == 0) a = store(fmul(a, 0.98));
    if (input.EffectiveSkill == 1) a = store(fmul(a, 0.99));
  }
  // Wheel slots 2 and 3, engine and body damage each take a share, multiplied together: a wheel
  // sum of 1 costs 12.5%, engine damage 1 costs 25%, body damage 1 costs 10%.
  if (damage && !flagged2) {
    const double w = Round24(static_cast<double>(rt.f(state::WheelDamage[2])) + rt.f(state::WheelDamage[3]));
    const double p1 = Round24(1 - store(fmul(store(fmul(w, 0.5)), 0.25)));
    double x = fmul(p1, a);
    const double p2 = Round24(1 - store(fmul(rt.f(state::EngineDamageLevel), 0.25)));
    x = fmul(p2, store(x));
    const double p3 = Round24(1 - store(fmul(rt.f(state::BodyDamage), fp(0.1f))));
    a = store(fmul(p3, store(x)));
  }
  if (limited) {
    // Climbing costs drive, more for a car whose drive is not balanced.
    const double s = Round24(p.Float(param::FrontDriveShare) - 0.5);
    // Example: drive share 0.5 and t 0.1 give d 0.1 and q 0.1, so the drive is multiplied by 1 -
    // 0.01·LiftOffFactor; q never exceeds 0.1.
    const double slope = rt.matrix(state::AiOrientation).at(2, 1);
    const double t = store(fmul(-slope, 2));
    const double d = store(std::fabs(Round24(t - store(s))));
    const double q = max(0.0, min(fp(0.1f), d));
    a = store(fmul(a, store(Round24(1 - fmul(store(fmul(std::fabs(t), q)), p.Float(param::LiftOffFactor))))));
  }
  return a;
}

// Needs at least 3 segments and a size that fits in int32. Adding n before stepping wraps the
// index: with n 100 and s 99 forward, 101 % 100 = 1, and with s 0 backward it is 98. The result is
// the world velocity dotted with that segment's Right vector.
Result<double> AiLookaheadLateralSpeed(const Runtime& rt, const frd::Track* road, std::uint8_t reverse) {
  if (road == nullptr || road->VRoad.size() <= 2 ||
      road->VRoad.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return fail("AI virtual road unavailable");
  const std::int32_t n = static_cast<std::int32_t>(road->VRoad.size());
  const std::int32_t s = rt.Contact.SegmentIndex;
  const std::int32_t ahead = withDirection(rt, reverse) ? wrapAdd(wrapAdd(s, n), 2) : wrapSub(wrapAdd(s, n), 2);
  const std::int32_t k = ahead % n;
  if (k < 0 || k >= n) return fail("invalid AI segment");
  const auto& right = road->VRoad[static_cast<std::size_t>(k)].Right;
  return store(dot(rt.Velocity(), Vector{right[0], right[1], right[2]}));
}

// Works in a frame signed by y, which is +1 with the track direction and -1 against it. Heading
// and lateral errors become a lateral push and a yaw acceleration, and the speed error becomes
// drive or brake. Only yaw is written to AngularAcceleration, LocalAcceleration is zeroed, and
// both skid values are set.
Result<AiForces> GenerateAiRoadForces(Runtime& rt, const frd::Track* road, float headingOffset,
                                      const AiStepInput& input) {
  const double l = TRY(AiLookaheadLateralSpeed(rt, road, input.Reverse ? 1 : 0));
  const double y = withDirection(rt, input.Reverse ? 1 : 0) ? 1 : -1;
  const bool special = specialMode(rt);
  const double x = headingOffset;
  const double roadSpeed = rt.f(state::AiRoadSpeed);
  const Vector local = rt.vec(state::LocalVelocity);

  // r is the wanted yaw rate: -2.5 per turn of heading offset, within ±0.8. o is the wanted
  // lateral speed from the position error at -5 per unit, within ±32 and then within half of
  // LockedWheelGate.
  double r = clampAi(store(fmul(-x, 2.5)), fp(0.8f));
  const double lateralError = store(Round24(rt.f(state::AiLateralPosition) - rt.f(state::AiLateralTarget)));
  double o = clampAi(store(fmul(-lateralError, 5)), 32);
  o = clampAi(o, store(fmul(rt.f(state::LockedWheelGate), 0.5)));
  // Example at 10 m/s: o is held within ±1.29 and r within ±0.12.
  if (roadSpeed < fp(22.3515f)) {
    o = clampAi(o, store(fmul(roadSpeed, fp(0.129f))));
    r = clampAi(r, store(fmul(roadSpeed, fp(0.012f))));
  }
  const double yawError = store(Round24(rt.vec(state::LocalAngularVelocity).y - r));
  const double w = clampAi(store(fmul(-yawError, 5)), fp(0.8f));

  // Example: local z 20 gives gain 1.03, bound 39.14 and k 4.12; special mode uses gain 10, bound
  // 380 and k 40.
  const double gain = special ? 10.0 : store(Round24(fmul(local.z, fp(0.0015f)) + 1));
  double bound = store(fmul(38, gain));
  double k = store(fmul(4, gain));
  const double scale = rt.f(state::AiSpeedScale);
  // Scales at or below 1 leave the bound and k unchanged.
  if (scale > 1) {
    bound = store(fmul(bound, scale));
    k = store(fmul(scale, k));
  }
  // c pushes the look-ahead lateral speed l toward o; with y 1, l 2, o 0 and k 4, c is -8.
  const double c = clampAi(store(fmul(fmul(-y, store(Round24(l - o))), k)), bound);

  // Signing by y keeps the error positive when more speed is wanted in either direction; a
  // positive error drives, and zero or below brakes.
  const double e = Round24(fmul(y, rt.f(state::AiTargetSpeed)) - fmul(y, rt.f(state::AiSpeed)));
  double u;
  if (store(e) > 0) {
    u = TRY(AiDriveAcceleration(rt, input));
  } else {
    u = -AiBrakeAcceleration(rt, static_cast<float>(e));
  }

  // h comes from the sine of half the heading offset (turns to radians) times grip. Damage to
  // wheel slots 0 and 1 and to steering enlarges it, and it is added to u only when not positive.
  if (!special && roadSpeed > fp(8.9406f) && u > 0) {
    // Drive lost to cornering.
    const double grip = TRY(AiGripCoefficient(rt));
    const double s = fmul(std::sin(fmul(store(std::fabs(fmul(x, 0.5))), 6.283184714)), grip);
    const PhysicsParameters& p = rt.Parameters;
    double h = store(fmul(fmul(fmul(fmul(s, -p.Float(param::LateralGripMultiplier)), 4), fp(0.8f)),
                          p.Float(param::GTransferFactor)));
    if (damageable(input.DamageMode)) {
      const double d = Round24(Round24(Round24(static_cast<double>(rt.f(state::WheelDamage[0])) +
                                               rt.f(state::WheelDamage[1])) +
                                       rt.f(state::SteeringDamage[0])) +
                               rt.f(state::SteeringDamage[1]));
      h = store(fmul(Round24(1 + store(fmul(store(fmul(d, 0.25)), 0.25))), h));
    }
    if (h <= 0) u = store(Round24(h + u));
  }
  // Backward movement outside special mode flips the sign of the drive or brake.
  if (!special && local.z < 0) u = -u;

  // Example: |l| 9 gives q 2, FrontSkid 0.3, and RearSkid 1.0 when braking or 0 when driving.
  const double q = store(Round24(std::fabs(l) - 7));
  if (q > 0) {
    rt.sf(state::FrontSkid, fmul(q, 0.15));
    rt.sf(state::RearSkid, u <= 0 ? fmul(q, 0.5) : 0.0);
  } else {
    rt.sf(state::FrontSkid, 0);
    rt.sf(state::RearSkid, 0);
  }
  rt.sv(state::LocalAcceleration, Vector{});
  rt.sv(state::AngularAcceleration, Vector{0, static_cast<float>(w), 0});

  AiForces out;
  out.Lateral = static_cast<float>(store(fmul(y, c)));
  out.Longitudinal = static_cast<float>(store(fmul(y, u)));
  out.Heading = {0, headingOffset};
  return out;
}

// Steers by the heading offset and pulls local lateral speed toward p, both limited by
// LockedWheelGate. Drives toward the target speed capped at 16.4109. Results go into
// LocalAcceleration (x lateral, z longitudinal) and AngularAcceleration, and the returned forces
// carry only the heading. With CarFlags bit 0x08 the yaw rate is limited afterwards.
Result<AiForces> GenerateAiLowSpeedForces(Runtime& rt, float headingOffset, const AiStepInput& input) {
  const double x = headingOffset;
  const double gate = rt.f(state::LockedWheelGate);
  const Vector local = rt.vec(state::LocalVelocity);

  double r = clampAi(store(fmul(-x, 2.5)), fp(1.6f));
  // A gate of 0 forces r and p to 0; a gate of 40 limits r to ±0.8 and p to ±0.4.
  r = clampAi(r, store(std::fabs(fmul(gate, fp(0.02f)))));
  const double s = x >= 0 ? std::sin(fmul(x, 6.2831853)) : -std::sin(fmul(Round24(x + 1), 6.2831853));
  double p = clampAi(store(fmul(s, local.z)), 16);
  p = clampAi(p, store(std::fabs(fmul(gate, fp(0.01f)))));
  const double yawError = store(Round24(rt.vec(state::LocalAngularVelocity).y - r));
  const double w = clampAi(store(fmul(-yawError, 10)), fp(0.8f));
  // Drives local lateral speed toward p at gain 3, within ±38.
  const double c = clampAi(store(fmul(-store(Round24(local.x - p)), 3)), 38);
  const double m = min(store(std::fabs(rt.f(state::AiTargetSpeed))), fp(16.4109f));

  double u;
  // While the backward speed is below m the drive is negated. Past it, a brake with zero error is
  // applied, and a positive u slows the backward motion; once Brake is 255 and the target is 0,
  // this returns 0.
  if (rt.i(state::AiReversing) != 0) {
    if (local.z > -m) {
      u = -TRY(AiDriveAcceleration(rt, input));
    } else {
      u = AiBrakeAcceleration(rt, 0);
    }
  } else {
    const double e = Round24(m - local.z);
    // Forward drive needs more than 1 m/s of shortfall; with a smaller shortfall or an overshoot
    // it brakes.
    if (store(e) > 1) {
      u = TRY(AiDriveAcceleration(rt, input));
    } else {
      u = -AiBrakeAcceleration(rt, static_cast<float>(e));
    }
  }
  rt.sv(state::LocalAcceleration, Vector{static_cast<float>(c), 0, static_cast<float>(u)});
  rt.sv(state::AngularAcceleration, Vector{0, static_cast<float>(w), 0});
  // Runs after AngularAcceleration is written and changes AngularVelocity, not the acceleration.
  if ((rt.b(state::CarFlags) & 0x08) != 0) LimitAiLowSpeedYaw(rt);

  AiForces out;
  out.Heading = {0, headingOffset};
  return out;
}

// Returns at once above 8.9406 m/s forward. Otherwise the angular velocity is taken into the
// AiOrientation frame, its y part may be scaled down, and the result is turned back to world axes
// and stored.
void LimitAiLowSpeedYaw(Runtime& rt) {
  const Vector local = rt.vec(state::LocalVelocity);
  if (local.z > fp(8.9406f)) return;
  const Matrix orientation = rt.matrix(state::AiOrientation);
  Vector a = Transform(Transpose(orientation), rt.vec(state::AngularVelocity));
  const double f = std::fabs(local.z);
  const double g = std::fabs(local.x);
  // Applies when forward speed dominates, or when sideways speed dominates and total speed is
  // under 2; equal magnitudes skip the change.
  if (f > g || (f < g && vectorLength(local) < 2)) {
    // The arc speed of the current yaw rate on the turning circle.
    const double t = store(fmul(fmul(fmul(std::fabs(a.y), fp(6.2831855f)), rt.Parameters.Float(param::TurningCircleRadius)),
                                0.5));
    // The factor is |local z / t|, capped at 0.98; for example, t 4 and local z 2 halve the yaw
    // rate.
    if (f < t && g < t) a.y = static_cast<float>(store(fmul(a.y, min(fp(0.98f), store(std::fabs(store(fdiv(local.z, t))))))));
  }
  rt.sv(state::AngularVelocity, Transform(orientation, a));
}

}  // namespace kelmor::sim
