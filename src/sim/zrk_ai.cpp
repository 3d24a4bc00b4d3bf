/*
 * Gearbox and drive model of the computer driver, kept in rt.zrkAI. stepZRKAI runs once per call:
 * it seeds or skips the grid launch, fixes the gear range, closes the clutch, and counts down or
 * picks the next gear by a skill rule, zrkAISelect or the manual-error path. It then writes Gear
 * and the RPM. In coupled mode it instead runs the player engine over borrowed state. zrkAIDrive
 * reads the gear, clutch, countdown and drive that stepZRKAI leaves and turns them into an
 * acceleration. Both zrkAISelect and stepZRKAIPlayerEngine overwrite state fields and put them
 * back afterwards.
 */
#include "sim/zrk_ai.h"

#include "sim/control_filter.h"
#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai_launch.h"

#include <cmath>
#include <cstdint>

namespace kelmor::sim {
namespace {

constexpr int kEngineDriveCap = param::ImageSize + 28;  // DriveCapMPS2 of the engine image

// An input under which damageApplies is false, used only for the torque comparisons of the manual
// shift rule.
TickInput plainTorque() {
  TickInput in;
  in.DamageMode = 1;
  return in;
}

double rpmPerMPS(const Runtime& rt, int gear) { return rt.gearValue(GearTable::ManualRPMPerMPS, gear); }
double accelPerNm(const Runtime& rt, int gear) { return rt.gearValue(GearTable::DriveAccelPerNm, gear); }

// The gear-change delay (record 4) as the transmission uses it: 0 to 4,096
// ticks.
std::int32_t changeDelay(const Runtime& rt) {
  const std::int32_t d = rt.Parameters.Int(param::GearChangeDelay);
  if (d < 0) return 0;
  // A delay of 5,000 gives 4,096, not 4,095.
  if (d > 4095) return 4096;
  return d;
}

}  // namespace

// The engine image's own cap wins unless it is 0; otherwise a fixed cap, higher in gear 2 and for
// ModelSerial 2 (14 against 10).
double zrkDriveCap(const Runtime& rt, int gear) {
  if (rt.hasEngineImage()) {
    const double cap = rt.Parameters.Float(kEngineDriveCap);
    if (cap != 0) return cap;
  }
  if (rt.Driver.ModelSerial == 2) return gear == 2 ? 14 : 10;
  return gear == 2 ? 10 : 8;
}

// Full three-axis speed in plain double arithmetic, not the emulated single precision: velocity
// (3, 0, 4) gives 5.
double zrkRoadSpeed(const Runtime& rt) {
  const Vector v = rt.Velocity();
  const double x = v.x, y = v.y, z = v.z;
  return std::sqrt(x * x + y * y + z * z);
}

// The engine speed the gear implies at this road speed, never below idle.
double zrkAIRPM(const Runtime& rt, int gear, double speed) {
  return max(static_cast<double>(rt.Parameters.Int(param::IdleRPM)), speed * rpmPerMPS(rt, gear));
}

int zrkAISelect(Runtime& rt, int gear, bool automatic, double speed, double demand) {
  if (automatic) {
    // The automatic gearbox decides on a scratch basis: only its answer is kept.
    const std::uint8_t previous = rt.b(state::PreviousGear);
    const std::uint8_t blip = rt.b(state::DownshiftBlip);
    const bool stock = rt.zrkStockUpshift;
    const double signedSpeed = rt.f(state::SignedSpeed);
    const double throttle = rt.f(state::ThrottleFraction);
    const std::int16_t timer = rt.word(state::ShiftTimer);
    rt.sb(state::Gear, static_cast<std::uint8_t>(gear));
    rt.sf(state::SignedSpeed, speed);
    rt.sf(state::ThrottleFraction, demand);
    AutomaticShift(rt);
    // Gear is left at the chosen gear; stepZRKAI overwrites it anyway.
    const int chosen = rt.Gear();
    rt.sb(state::PreviousGear, previous);
    rt.sb(state::DownshiftBlip, blip);
    rt.zrkStockUpshift = stock;
    rt.sf(state::SignedSpeed, signedSpeed);
    rt.sf(state::ThrottleFraction, throttle);
    rt.sw(state::ShiftTimer, timer);
    return chosen;
  }

  const double idle = rt.Parameters.Int(param::IdleRPM);
  const double redline = rt.Parameters.Int(param::RedlineRPM);
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  auto rpm = [&](int g) { return rpmPerMPS(rt, g) * speed; };
  auto pull = [&](int g) {
    const double r = rpm(g);
    // A gear at or above a positive cutoff pulls nothing, so any higher gear that still pulls
    // beats it.
    if (cutoff > 0 && r >= cutoff) return 0.0;
    return TorqueAtRPM(rt, chop(max(r, idle)), plainTorque()) * accelPerNm(rt, g);
  };
  // Upshift if a higher gear exists and the redline is reached, or with demand over 0.15 the next
  // gear pulls 2.5 % more, or with light demand the next gear still turns at least 2.2 × idle
  // (1,760 for idle 800).
  if (gear + 1 < rt.Parameters.Int(param::ManualGearCount) &&
      (redline <= rpm(gear) || (demand > 0.15 && pull(gear + 1) > 1.025 * pull(gear)) ||
       (demand <= 0.15 && rpm(gear + 1) >= 2.2 * idle)))
    return gear + 1;
  // Downshift only above gear 2, only if the lower gear stays under the redline with 2.5 m/s to
  // spare, and only when lugging below 1.35 × idle or when heavy demand finds 10 % more pull
  // below.
  if (gear > 2 && redline > (2.5 + speed) * rpmPerMPS(rt, gear - 1) &&
      (1.35 * idle > rpm(gear) || (demand > 0.45 && pull(gear - 1) > 1.1 * pull(gear))))
    return gear - 1;
  return gear;
}

void stepZRKAIPlayerEngine(Runtime& rt, int previousGear, int ticks, double speed, double demand,
                           const TickInput& in) {
  zrkAIState& z = rt.zrkAI;
  // With controls off the engine idles and gives no drive.
  if (!in.ControlsLive) {
    z.drive = 0;
    rt.si(state::EngineRPM, rt.Parameters.Int(param::IdleRPM));
    return;
  }
  const std::uint8_t blip = rt.b(state::DownshiftBlip);
  const std::uint8_t throttleRequest = rt.b(state::ThrottleRequest);
  const std::uint8_t throttle = rt.b(state::Throttle);
  const Vector local = rt.vec(state::LocalVelocity);
  const double signedSpeed = rt.f(state::SignedSpeed);
  const double throttleFraction = rt.f(state::ThrottleFraction);
  const std::int16_t timer = rt.word(state::ShiftTimer);

  // The engine step runs on the computer driver's speed and demand; the fields saved above are put
  // back after the passes.
  Vector drivenLocal = local;
  drivenLocal.z = static_cast<float>(speed);
  rt.sv(state::LocalVelocity, drivenLocal);
  rt.sf(state::SignedSpeed, speed);
  rt.sb(state::ThrottleRequest, static_cast<std::uint8_t>(chop(255 * demand)));

  // On a gear change, the flag is set for an upshift from above gear 1 made while a countdown runs
  // and the RPM is at or below the redline.
  if (previousGear != z.gear) {
    rt.zrkStockUpshift = z.shift > 0 && 1 < previousGear && previousGear < z.gear &&
                         rt.Parameters.Int(param::RedlineRPM) >= rt.RPM();
    z.downshift = z.gear < previousGear;
  }
  // A throttle of 255 gives fraction 1.
  const double perStep = fp(1.0f / 255.0f);
  for (int pass = 0; pass < ticks; ++pass) {
    // A change that starts this call runs its full length from the next pass.
    if (previousGear == z.gear || pass > 0) z.shift = max(0, z.shift - 1);
    rt.sw(state::ShiftTimer, static_cast<std::int16_t>(z.shift));
    rt.sb(state::DownshiftBlip, z.downshift ? 1 : 0);
    z.throttle = static_cast<std::uint8_t>(approachInteger(z.throttle, rt.b(state::ThrottleRequest), 16));
    rt.sb(state::Throttle, z.throttle);
    rt.sf(state::ThrottleFraction, min(1.0, fmul(z.throttle, perStep)));
    // Only the last pass's acceleration survives in z.drive.
    z.drive = computeEngineAcceleration(rt, false, in);
  }

  rt.sb(state::DownshiftBlip, blip);
  rt.sb(state::ThrottleRequest, throttleRequest);
  rt.sb(state::Throttle, throttle);
  // Only z of LocalVelocity is put back; x and y stay as the engine step leaves them, and
  // EngineRPM is not restored.
  Vector restored = rt.vec(state::LocalVelocity);
  restored.z = local.z;
  rt.sv(state::LocalVelocity, restored);
  rt.sf(state::SignedSpeed, signedSpeed);
  rt.sf(state::ThrottleFraction, throttleFraction);
  rt.sw(state::ShiftTimer, timer);
}

std::optional<double> zrkAIDrive(Runtime& rt, double speed, const TickInput& in) {
  const zrkAIState& z = rt.zrkAI;
  const int g = z.gear;
  const DriverConfig& dc = rt.Driver;
  // No drive in gear 0, in gears past the count, while reversing, or in gear 1 without coupling.
  if (g <= 0 || g >= rt.Parameters.Int(param::ManualGearCount) || rt.i(state::AiReversing) != 0 ||
      (g == 1 && !dc.ZRKAICoupling))
    return std::nullopt;
  if (dc.ZRKAICoupling) return z.drive;

  const double cap = zrkDriveCap(rt, g);
  const std::int32_t cutoff = rt.Parameters.EngineCutoffRPM();
  const double road = rpmPerMPS(rt, g) * speed;
  double m = 0;
  // Past a nonzero cutoff the engine gives nothing; otherwise torque at the gear's RPM times the
  // per-Nm factor, capped.
  if (cutoff == 0 || road < cutoff) m = min(cap, accelPerNm(rt, g) * TorqueAtRPM(rt, chop(zrkAIRPM(rt, g, speed)), in));
  // Without the shift policy, a road RPM 15 % over the redline damages the engine on each call.
  if (!dc.ZRKAIShiftPolicy && road > rt.Parameters.Int(param::RedlineRPM) * 1.15) damageEngine(rt, fp(0.01f), in);

  // The clutch slips through a gear change.
  double k = z.clutch;
  // The clutch factor climbs through the change: at shift 10 of 10 it is 0.12, at 5 of 10 it is
  // 0.26, nearing 0.4 at the end.
  if (z.shift > 0) k = k * (0.12 + (1 - static_cast<double>(z.shift) / z.duration) * 0.28);
  // Drag grows with the drag coefficient times the cube of speed, in plain double arithmetic; only
  // the final result is stored.
  const double drag = 0.24504773 * (speed * ((rt.f(state::DragCoefficient) * speed) * speed));
  return store(m * k - drag);
}

bool stepZRKAI(Runtime& rt, int ticks, const AiDriverTraits& traits, const TickInput& in) {
  // False hands the tick back to the caller; true means this model set the gear.
  if (!rt.hasEngineImage()) return false;
  if (UpdateZRKAIGridLaunch(rt, in)) return true;
  zrkAIState& z = rt.zrkAI;
  const DriverConfig& dc = rt.Driver;
  if ((dc.ZRKAIShiftPolicy || dc.ZRKAICoupling) && !in.ControlsLive) {
    z.reset();
    rt.zrkStockUpshift = false;
  }
  // Reversing, or rolling back faster than 0.5 m/s, also hands back control.
  if (rt.i(state::AiReversing) != 0 || rt.vec(state::LocalVelocity).z < -0.5) {
    // Reversing is left to the game's rule; the counts that seed the
    // mistakes carry on.
    const std::uint32_t ordinal = z.ordinal;
    const std::uint32_t upshifts = z.upshifts;
    z.reset();
    z.ordinal = ordinal;
    z.upshifts = upshifts;
    rt.zrkStockUpshift = false;
    return false;
  }

  const int gears = rt.Parameters.Int(param::ManualGearCount);
  const double redline = rt.Parameters.Int(param::RedlineRPM);
  const double idle = rt.Parameters.Int(param::IdleRPM);
  const double v = zrkRoadSpeed(rt);
  int g = z.gear;
  const bool coupledStart = in.ControlsLive && g == 1 && dc.ZRKAICoupling;

  // Gear is recomputed from speed: the climb stops at the first gear at or under 98 % of the
  // redline, or at the top gear; from 3 m/s up the clutch is fully in.
  if (g < 2 || g >= gears) {
    // The lowest gear not above 98 % of the redline.
    g = 2;
    while (g + 1 < gears && rpmPerMPS(rt, g) * v > 0.98 * redline) ++g;
    if (v >= 3) z.clutch = 1;
  }
  // Tick counts outside 1 to 8 count as 1.
  const int a = ticks >= 1 && ticks <= 8 ? ticks : 1;
  const double target = std::fabs(rt.f(state::AiTargetSpeed));
  // The clutch closes by 1/8 per tick: from 0 with a = 2 it reaches 1 after four calls. It opens
  // fully with controls off or when both the car and the target are near stopped.
  if (in.ControlsLive && !(v < 0.5 && target < 0.5)) {
    z.clutch = min(1.0, 0.125 * a + z.clutch);
  } else {
    z.clutch = 0;
  }
  // Shortfall to the target over 3 m/s, clamped to 0..1: 1.5 m/s short gives 0.5.
  const double demand = store(max(0.0, min(1.0, (target - v) / 3)));

  const std::int32_t skill = traits.Skill, style = traits.ControlStyle, aggression = traits.Aggression;
  // AssistFlags bit 2 sends an automatic through the manual logic.
  const bool automatic = dc.Automatic && (in.AssistFlags & 0x04) == 0;
  int previous;
  // A coupled start from gear 1 runs the full delay, and the engine step sees a change from gear
  // 1.
  if (coupledStart) {
    z.shift = changeDelay(rt);
    previous = 1;
  } else {
    previous = g;
    // With coupling the countdown is run down by the engine step, so selection waits until it
    // ends.
    if (!dc.ZRKAICoupling || z.shift <= 0) {
      if (a < z.shift) {
        z.shift -= a;
      } else {
        z.shift = 0;
        int next;
        if (dc.ZRKAIShiftPolicy) {
          if (!in.ControlsLive) {
            next = g;
          } else if (!dc.ZRKAIManualErrors || automatic) {
            next = zrkAISelect(rt, g, automatic, v, demand);
          } else {
            next = zrkAIManualGear(rt, g, a, v, demand, in);
          }
        } else {
          // Skill 1, style 1 and aggression 2 give 0.967; each aggression step adds 0.004.
          // Downshifts come 0.18 × redline lower.
          const double u = 0.967 + 0.003 * (skill - 1) + 0.003 * (style - 1) + 0.004 * (aggression - 2);
          if (g + 1 < gears && rpmPerMPS(rt, g) * v >= u * redline) {
            next = g + 1;
          } else {
            next = g;
            if (g > 2 && (u - 0.18) * redline > rpmPerMPS(rt, g - 1) * v) next = g - 1;
          }
        }
        if (next != g) {
          z.lateWait = 0;
          // Upshifts are counted only with manual errors; the gear and RPM of the last one are
          // kept.
          if (dc.ZRKAIManualErrors && next > g) {
            z.upshifts += 1;
            z.lastUpshiftGear = g;
            z.lastUpshiftRPM = chop(store(rpmPerMPS(rt, g) * v));
          }
          const std::int32_t d = changeDelay(rt);
          if (dc.ZRKAIShiftPolicy) {
            z.shift = zrkAIShiftTicks(rt, skill, style, aggression, d, automatic);
          } else {
            // The delay shrinks with aggression, skill and style: delay 100 with aggression 4 and
            // skill and style 1 gives 89.5 before chopping.
            z.shift = chop(0.5 + d * (1 - 0.055 * (aggression - 2) - 0.028 * (skill - 1) - 0.018 * (style - 1)));
          }
          // The change's length, against which zrkAIDrive measures clutch slip.
          z.duration = z.shift;
          g = next;
        }
      }
    }
  }

  z.gear = g;
  rt.sb(state::Gear, static_cast<std::uint8_t>(g));
  rt.sb(state::GearRequest, static_cast<std::uint8_t>(g));
  if (dc.ZRKAICoupling) {
    stepZRKAIPlayerEngine(rt, previous, a, v, demand, in);
    rt.si(state::AiShiftCountdown, z.shift);
    return true;
  }

  rt.si(state::AiShiftCountdown, z.shift);
  const double p = zrkAIRPM(rt, g, v);
  // During a change the target drops to 78 % of the gear's RPM.
  const double t = max(idle, z.shift <= 0 ? p : 0.78 * p);
  const double rpm = rt.RPM();
  // RPM closes a quarter of the gap per tick, for up to four ticks: 3,000 toward 4,000 over two
  // ticks gives 3,500.
  rt.si(state::EngineRPM, chop(max(idle, 0.25 * (t - rpm) * min(a, 4) + rpm)));

  // Over-rev in a gear held too long pins the RPM to the target and damages the engine.
  if (dc.ZRKAIShiftPolicy && in.ControlsLive && z.shift == 0 && z.clutch == 1 &&
      rpmPerMPS(rt, g) * v > 1.15 * redline) {
    // Over-rev in a gear held too long.
    rt.si(state::EngineRPM, chop(t));
    damageEngine(rt, fp(0.01f), in);
  }
  return true;
}

}  // namespace kelmor::sim
