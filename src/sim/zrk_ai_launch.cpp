/*
 * Seeded human mistakes and manual shift points for the ZRK computer driver. zrkAIMix hashes the
 * run's seed, the car number and a running count; the difficulty row of errorTable then decides
 * whether an upshift comes early or late, whether a gear change takes longer and whether the grid
 * launch RPM is misjudged. zrkAIManualGear keeps its working values in rt.zrkAI: the upshift RPM
 * cached per gear, the late-shift countdown, and the upshift count and last upshift used to judge
 * downshifts. ZRKManualUpshiftRPM and ZRKAIOptimalLaunchRPM find their RPMs by walking candidate
 * RPMs through the capped pull of zrkShiftPull or the torque curve. UpdateZRKAIGridLaunch holds
 * neutral before the start and moves the engine RPM towards a wobbling launch target.
 */
#include "sim/zrk_ai_launch.h"

#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/wheels.h"
#include "sim/zrk_ai.h"

#include <array>
#include <cstdint>

namespace kelmor::sim {
namespace {

// The driver's mistakes by difficulty 0 to 3; chances per mille, spreads
// and the launch band in RPM.
struct ErrorRow {
  // Each chance is compared against h % 1000; each spread is a modulus, so a spread of 251 gives 0
  // to 250 before the fixed base is added; launchBand is in RPM.
  std::int32_t upshiftChance, upshiftSpread, shiftTickChance, launchChance, launchSpread, launchBand;
};
constexpr std::array<ErrorRow, 4> errorTable{{
    {380, 1001, 260, 680, 1401, 260},  // 0
    {210, 701, 125, 460, 1001, 200},   // 1
    {95, 451, 85, 210, 701, 145},      // 2
    {5, 251, 5, 6, 301, 80},           // 3
}};

// Out-of-range difficulties clamp, so -2 uses row 0 and 7 uses row 3.
const ErrorRow& errorsFor(std::int32_t difficulty) {
  return errorTable[static_cast<std::size_t>(difficulty < 0 ? 0 : (difficulty > 3 ? 3 : difficulty))];
}

// The torque lookups of these rules want the plain torque, without the
// damage derating.
TickInput plainTorque() {
  TickInput in;
  in.DamageMode = 1;
  return in;
}

double rpmPerMPS(const Runtime& rt, int gear) { return rt.gearValue(GearTable::ManualRPMPerMPS, gear); }
double accelPerNm(const Runtime& rt, int gear) { return rt.gearValue(GearTable::DriveAccelPerNm, gear); }

// 64-bit integer arithmetic keeps hostile RPM values from overflowing; the
// results of sane ones are the same as in 32 bits.
std::int32_t narrow(std::int64_t v) {
  // Saturates instead of wrapping, so an overflowing sum stays at the nearest 32-bit bound.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::uint32_t zrkAIMix(std::uint32_t seed, std::uint32_t a, std::uint32_t b, std::uint32_t salt) {
  // Every multiply wraps modulo 2^32; the shift-and-multiply rounds spread each input bit over the
  // whole result.
  std::uint32_t x = seed ^ (a * 0x9E3779B9u) ^ (b * 0x85EBCA6Bu) ^ salt;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return x ^ (x >> 16);
}

std::int32_t ZRKAIUpshiftRPMOffset(std::uint32_t seed, std::int32_t car, std::uint32_t n, std::int32_t difficulty) {
  const ErrorRow& row = errorsFor(difficulty);
  const std::uint32_t h = zrkAIMix(seed, static_cast<std::uint32_t>(car), n, 0xA1B2C3D4u);
  // At difficulty 3 only the 5 values 0 to 4 of h % 1000 make an error; the other 995 return 0.
  if (h % 1000 >= static_cast<std::uint32_t>(row.upshiftChance)) return 0;
  // The size comes from the bits above bit 11, for example 100 to 350 RPM when the spread is 251;
  // the top bit chooses early or late.
  const std::int32_t e = static_cast<std::int32_t>((h >> 12) % static_cast<std::uint32_t>(row.upshiftSpread)) + 100;
  return (h & 0x80000000u) != 0 ? -e : e;
}

// Rounds offset / 80 up and adds 2: an offset of 300 gives 379 / 80 = 4, plus 2 = 6 ticks.
std::int32_t ZRKAILateShiftTicks(std::int32_t offset) { return narrow((std::int64_t{offset} + 79) / 80 + 2); }

bool ZRKAIUpshiftReady(std::int32_t target, std::int32_t offset, std::int32_t idle, std::int32_t redline, int ticks,
                       std::int32_t& lateWait, double rpm) {
  if (offset > 0) {
    // A late shift waits a few ticks once the unshifted target is reached.
    if (lateWait > 0) {
      // The countdown never goes below 1; when it reaches 1 the shift becomes due, and later calls
      // keep it at 1.
      lateWait = narrow(max(std::int64_t{1}, std::int64_t{lateWait} - ticks));
    } else if (rpm >= target) {
      lateWait = ZRKAILateShiftTicks(offset);
    }
  }
  std::int64_t t = target;
  if (offset != 0) {
    // The shifted target stays between 135 % of idle and 110 % of redline; the idle floor is
    // applied last, so it wins if the two cross. For example, target 6000 plus 500 with redline
    // 6200 gives min(6500, 6820) = 6500.
    t = min(t + offset, std::int64_t{redline} * 110 / 100);
    t = max(t, std::int64_t{idle} * 135 / 100);
  }
  return rpm >= static_cast<double>(t) || lateWait == 1;
}

double zrkShiftPull(const Runtime& rt, int gear, std::int32_t rpm) {
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  // At or above a positive cut-off the pull is 0, so no gear counts as pulling there.
  if (cutoff > 0 && rpm >= cutoff) return 0;
  const std::int32_t idle = rt.Parameters.Int(param::IdleRPM);
  // Torque is looked up at no less than idle, scaled by the gear's acceleration per Nm, stored as
  // binary32 and capped by the gear's drive cap.
  const double torque = TorqueAtRPM(rt, max(idle, rpm), plainTorque());
  return min(zrkDriveCap(rt, gear), store(torque * accelPerNm(rt, gear)));
}

std::int32_t ZRKManualUpshiftRPM(const Runtime& rt, int gear) {
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  const std::int32_t limit = cutoff > 0 && cutoff < redline ? cutoff : redline;
  // Falls back to the limit without an engine image, below first gear (slot 2), or when no higher
  // gear exists.
  if (!rt.hasEngineImage() || gear < 2 || gear + 1 >= rt.Parameters.Int(param::ManualGearCount)) return limit;
  const double q = store(rpmPerMPS(rt, gear + 1) / rpmPerMPS(rt, gear));
  // The next gear must turn slower than this one; a zero, negative or NaN ratio also falls back.
  if (!(q > 0 && q < 1)) return limit;

  const std::int32_t idle = rt.Parameters.Int(param::IdleRPM);
  // Whether the next gear, at the RPM it lands on, pulls harder than this
  // gear at rpm.
  auto pulls = [&](std::int64_t rpm) {
    const std::int32_t next = max(idle, chop(store(static_cast<double>(rpm) * q)));
    return zrkShiftPull(rt, gear + 1, next) > zrkShiftPull(rt, gear, narrow(rpm));
  };
  // The search runs from 55 % of the limit (at least idle) to one below it; a limit of 7000 gives
  // 3850 to 6999.
  const std::int64_t floor = max(std::int64_t{idle}, std::int64_t{limit} * 55 / 100);
  const std::int64_t top = std::int64_t{limit} - 1;
  if (floor > top || !pulls(top)) return limit;

  // Coarse walk down in steps of 25 while the next gear still pulls harder,
  // then one RPM at a time from the last RPM that pulled.
  std::int64_t pulled = top;
  std::int64_t bound = floor;
  // Stops at the first 25-RPM step that no longer pulls; if every step pulls, the fine walk may go
  // down to the floor.
  for (std::int64_t rpm = top - 25; rpm >= floor; rpm -= 25) {
    if (!pulls(rpm)) {
      bound = rpm + 1;
      break;
    }
    pulled = rpm;
  }
  std::int64_t value = pulled;
  while (value > bound && pulls(value - 1)) --value;
  return narrow(value);
}

std::int32_t zrkAIFirstShiftRPM(const Runtime& rt, std::int32_t target, const TickInput& in) {
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  // 85 % of redline rounded up: 7000 gives (595000 + 99) / 100 = 5950.
  const std::int32_t r = narrow((std::int64_t{redline} * 85 + 99) / 100);
  // The early shift is considered only below the normal target, without grip boost, assist bit 0
  // or an airborne car.
  if (r >= target || in.GripBoost || (in.AssistFlags & 0x01) != 0 || rt.word(state::Airborne) != 0) return target;

  double k = PlayerSurfaceGrip(rt.i(state::SurfaceIndex));
  // The (1, 1) element of the stop orientation, capped at 1.
  const double c = min(1.0, static_cast<double>(rt.matrix(state::StopOrientation).at(1, 1)));
  const std::int32_t weather = rt.i(state::Weather);
  const double first = rpmPerMPS(rt, 2);
  const double second = rpmPerMPS(rt, 3);
  // A negative weather would index outside the weather tables: it counts as
  // an unknown weather like 3 and up.
  if (k < fp(0.95f) || c < 0.75 || weather < 0 || weather >= 3 || !(first > second && second > 0)) return target;

  // Averaging moves the grip halfway towards 1, so 0.96 becomes 0.98.
  if (rt.u(state::GripAveraging) != 0) k = (k + 1) * 0.5;
  // The rear share of the drive, kept within 0 to 1.
  const double s = max(0.0, min(1.0, 1 - rt.Parameters.Float(param::FrontDriveShare)));
  const double f = rt.Parameters.Float(param::FrontGripShare);
  constexpr double weatherGrip[3] = {1.0, 0.9, 0.8};
  const double m = weatherGrip[weather];
  const double u = max(0.0, rt.Parameters.Float(param::UndersteerGradient) * (1 - rt.f(state::BodyDamage) * 0.5));
  const double l = max(0.0, min(1.0, rt.f(state::RollingLoss[weather])));
  const double pull = zrkShiftPull(rt, 2, r);

  // The traction the rear wheels can put down in first gear.
  const double traction =
      (1 - l) * ((1 - f) * (c * (9.81 * c) * k * (k * 0.25 * m + 1)) * (u * (r / first) * 1.5 + 1));
  // Shifts at r when the rear wheels cannot carry first gear's pull and second gear, at the RPM it
  // lands on, beats the front share of that pull plus half the traction.
  if (traction > 0 && traction < pull * s &&
      zrkShiftPull(rt, 3, chop(store(r / first * second))) > pull * (1 - s) + 0.5 * traction)
    return r;
  return target;
}

int zrkAIManualGear(Runtime& rt, int gear, int ticks, double speed, double demand, const TickInput& in) {
  zrkAIState& z = rt.zrkAI;
  const std::int32_t idle = rt.Parameters.Int(param::IdleRPM);
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  const std::int32_t car = rt.i(state::CarNumber);
  const DriverConfig& dc = rt.Driver;
  // The RPM of gear g at the current road speed, stored as binary32.
  auto rpm = [&](int g) { return store(rpmPerMPS(rt, g) * speed); };

  if (gear + 1 < rt.Parameters.Int(param::ManualGearCount)) {
    // The upshift RPM is computed once per gear and cached until the gear changes.
    if (gear != z.targetGear) {
      z.targetRPM = ZRKManualUpshiftRPM(rt, gear);
      z.targetGear = gear;
    }
    // Draws the error of the coming upshift, so every tick of it sees the same draw.
    const std::int32_t offset = ZRKAIUpshiftRPMOffset(dc.ZRKAISeed, car, z.upshifts + 1, dc.ZRKAIDifficulty);
    std::int32_t target = z.targetRPM;
    if (gear == 2 && demand >= 0.85) target = zrkAIFirstShiftRPM(rt, target, in);
    // A light pedal (at most 0.15) also upshifts while the next gear keeps at least 2.2 times
    // idle.
    if (ZRKAIUpshiftReady(target, offset, idle, redline, ticks, z.lateWait, rpm(gear)) ||
        (demand <= 0.15 && rpm(gear + 1) >= 2.2 * idle))
      return gear + 1;
  }

  // First gear, neutral and reverse are never shifted down from.
  if (gear <= 2) return gear;
  // The RPM the lower gear would reach 2.5 m/s above the current speed; a downshift is allowed
  // only while redline exceeds it.
  const double lowerAtSpeed = rpmPerMPS(rt, gear - 1) * (2.5 + speed);
  if (redline > lowerAtSpeed) {
    // Down when the engine is below 135 % of idle, or when a pedal above 0.45 finds the lower gear
    // pulling more than 10 % harder.
    const bool wanted =
        1.35 * idle > rpm(gear) ||
        (demand > 0.45 && zrkShiftPull(rt, gear - 1, chop(rpm(gear - 1))) > 1.1 * zrkShiftPull(rt, gear, chop(rpm(gear))));
    if (wanted) {
      // Down only while the lower gear would stay below the RPM at which the
      // driver left it.
      std::int64_t t = ZRKManualUpshiftRPM(rt, gear - 1);
      if (z.upshifts > 0) {
        const std::int32_t early = ZRKAIUpshiftRPMOffset(dc.ZRKAISeed, car, z.upshifts, dc.ZRKAIDifficulty);
        // An early error on the last upshift lowers this bar by the same amount; a late error
        // leaves it unchanged.
        if (early < 0) t += early;
      }
      if (z.lastUpshiftGear == gear - 1) t = min(t, std::int64_t{z.lastUpshiftRPM});
      if (static_cast<double>(t) > lowerAtSpeed) return gear - 1;
    }
  }
  return gear;
}

int zrkAIShiftTicks(Runtime& rt, std::int32_t skill, std::int32_t controlStyle, std::int32_t aggression,
                    std::int32_t baseTicks, bool automatic) {
  const DriverConfig& dc = rt.Driver;
  // With the switch set, the base length is returned unchanged and no draw is counted.
  if (dc.ZRKAIManualErrors) return baseTicks;
  zrkAIState& z = rt.zrkAI;
  // Each change advances the count, so successive changes get different draws.
  z.ordinal += 1;
  const std::uint32_t h = zrkAIMix(dc.ZRKAISeed, static_cast<std::uint32_t>(rt.i(state::CarNumber)), z.ordinal, 0);
  const std::int64_t s = skill, c = controlStyle, g = aggression;
  // Rounded to the nearest tick: base 10, skill 2, style 1, aggression 3 gives 100 - 8 - 2 - 3 =
  // 87 and (870 + 50) / 100 = 9.
  const std::int64_t ticks = (std::int64_t{baseTicks} * (100 - 4 * s - 2 * c - g) + 50) / 100;
  // At difficulty 0 with skill 2 and style 1: 7 * 260 / 12 = 151 per mille.
  const std::int64_t chance = (12 - 2 * s - c) * errorsFor(dc.ZRKAIDifficulty).shiftTickChance / 12;
  if (static_cast<std::int64_t>(h % 1000) < chance) {
    // A drawn lengthening adds 2 to 5 ticks for an automatic and 4 to 11 for a manual.
    const std::int64_t extra = automatic ? ((h >> 16) & 3) + 2 : ((h >> 16) & 7) + 4;
    return narrow(ticks + extra);
  }
  return narrow(ticks);
}

std::int32_t ZRKAIOptimalLaunchRPM(const Runtime& rt) {
  const std::int32_t lo = rt.Parameters.Int(param::IdleRPM);
  std::int32_t hi = rt.Parameters.Int(param::RedlineRPM);
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  // Stays one below a positive cut-off, and at least idle.
  if (cutoff > 0 && cutoff - 1 < hi) hi = cutoff - 1;
  hi = max(lo, hi);
  const double cap = zrkDriveCap(rt, 2);
  const double perNm = accelPerNm(rt, 2);
  auto pull = [&](std::int32_t rpm) { return store(min(cap, TorqueAtRPM(rt, rpm, plainTorque()) * perNm)); };
  // The walk lo, lo + 50, … and hi itself as the last step.
  auto next = [&](std::int32_t rpm) { return std::int64_t{rpm} + 50 >= hi ? hi : rpm + 50; };

  double best = pull(lo);
  for (std::int32_t rpm = lo; rpm != hi;) {
    rpm = static_cast<std::int32_t>(next(rpm));
    best = max(best, pull(rpm));
  }
  // Any RPM whose pull reaches 98 % of the best counts, so a nearly flat peak resolves to its
  // lowest RPM.
  const double good = store(0.98 * best);
  for (std::int32_t rpm = lo;; rpm = static_cast<std::int32_t>(next(rpm))) {
    if (pull(rpm) >= good) return rpm;
    if (rpm == hi) return hi;
  }
}

bool UpdateZRKAIGridLaunch(Runtime& rt, const TickInput& in) {
  // Acts only when the switch is on, the car has an engine image, controls are not yet live and
  // the start is still ahead.
  if (!rt.Driver.ZRKAIGridLaunch || !rt.hasEngineImage() || in.ControlsLive || !(in.Tick < in.StartTick))
    return false;
  zrkAIState& z = rt.zrkAI;
  const std::int64_t idle = rt.Parameters.Int(param::IdleRPM);
  const std::int64_t redline = rt.Parameters.Int(param::RedlineRPM);
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  std::int64_t ceiling = redline;
  if (cutoff > 0) ceiling = min(std::int64_t{cutoff} - 1, redline);
  ceiling = max(ceiling, idle);

  // Neutral (slot 1) is held throughout.
  rt.sb(state::PreviousGear, 1);
  rt.sb(state::Gear, 1);
  rt.sb(state::GearRequest, 1);
  const ErrorRow& row = errorsFor(rt.Driver.ZRKAIDifficulty);

  // The engine idles until the last stretch before the start.
  const std::uint32_t remaining = in.StartTick - in.Tick;
  // The engine stays at idle until remaining ticks reach 2 * (ceiling - idle) / 250 + 64; ceiling
  // 6999 and idle 999 give 48 + 64 = 112.
  if (remaining > (2 * (ceiling - idle)) / 250 + 64) {
    // Clearing the state zeroes launchTarget, so the target is computed afresh when the last
    // stretch begins.
    z.launchReset();
    rt.zrkStockUpshift = false;
    rt.si(state::EngineRPM, narrow(idle));
    return true;
  }
  if (z.launchTarget == 0) {
    const std::int32_t m = ZRKAIOptimalLaunchRPM(rt);
    z.launchReset();
    z.launchTarget = m;
    rt.zrkStockUpshift = false;
  }

  std::int64_t m = z.launchTarget;
  const std::int64_t band = row.launchBand;
  // The hash does not depend on the tick, so one misjudgement holds for the whole launch.
  const std::uint32_t h =
      zrkAIMix(rt.Driver.ZRKAISeed, static_cast<std::uint32_t>(rt.i(state::CarNumber)), 0, 0x24BE37A1u);
  if (h % 1000 < static_cast<std::uint32_t>(row.launchChance)) {
    // A badly judged launch RPM.
    const std::int64_t e = (h >> 12) % static_cast<std::uint32_t>(row.launchSpread) + 240;
    m = (h & 0x80000000u) != 0 ? m - e : m + e;
  }
  // The band clamp applies only when twice the band fits between idle and ceiling.
  if (ceiling - idle >= 2 * band) {
    m = max(idle + band, m);
    m = min(m, ceiling - band);
  }
  // The held RPM wobbles in a triangle of 32 ticks around the target.
  const std::int64_t p = (((h >> 22) & 31) + (remaining & 255)) % 32;
  const std::int64_t q = p > 16 ? 32 - p : p;
  // q runs 0 to 16, so the swing is from -band to +band; band 80 gives -80 at q = 0 and +80 at q =
  // 16.
  m = m + band * (q - 8) / 8;
  m = min(max(idle, m), ceiling);

  const std::int64_t current = min(max(idle, std::int64_t{rt.i(state::EngineRPM)}), ceiling);
  // Each call moves the RPM at most 250 up or 150 down.
  const std::int64_t step = max(std::int64_t{-150}, min(std::int64_t{250}, m - current));
  const std::int64_t rpm = current + step;
  rt.si(state::EngineRPM, narrow(rpm));
  // Throttle is rpm / redline scaled to 255 and rounded up: 3500 of 7000 gives 128.
  z.throttle = static_cast<std::uint8_t>(max(std::int64_t{0}, min(std::int64_t{255}, (rpm * 255 + redline - 1) / redline)));
  return true;
}

}  // namespace kelmor::sim
