/*
 * Turns the driver's requests into the filtered pedal, steering and gear state that the engine
 * step reads, all through fields of the shared Runtime. FilterControls runs once per tick. It
 * calls AutoReverse first, which may rewrite GearRequest or swap the pedal requests. It then
 * either forces the engine-off state or runs the pedal, steering and gear-request filters, and
 * ends by deriving the three fractions. Every gear change goes through shift, which is called from
 * handleGearRequest here and from AutomaticShift. The engine step calls AutomaticShift while
 * driving in gear. shift arms ShiftTimer and the ZRK upshift flag, which the engine step reads on
 * later ticks.
 */
#include "sim/control_filter.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <cmath>
#include <cstdlib>

namespace kelmor::sim {
namespace {

// During this window an automatic car has its request pinned to slot 2, which is first gear, and
// AutoReverse stays inactive.
constexpr std::uint32_t kAutomaticHoldTicks = 60;  // game ticks in first gear after the start

// value moved toward target by step; target itself once it is closer than
// step. Wide integers, so hostile ramps and requests cannot overflow.
std::int64_t moveToward(std::int64_t value, std::int64_t target, std::int64_t step) {
  // Example: value 10, target 12, step 5 gives a distance of 2, which is less than 5, so the
  // result is 12. A distance exactly equal to step moves by step and lands on target.
  std::int64_t distance = target - value;
  if (std::llabs(distance) < step) return target;
  return distance > 0 ? value + step : value - step;
}

void filterPedals(Runtime& rt) {
  // Throttle: 16 per tick toward the request.
  const int request = rt.b(state::ThrottleRequest);
  const int throttle = rt.b(state::Throttle);
  // Example: a request of 255 from 0 climbs 16 per tick to 240, then snaps to 255 once the gap of
  // 15 is below 16.
  if (std::abs(request - throttle) >= 16) {
    rt.sb(state::Throttle, static_cast<std::uint8_t>(throttle + (request > throttle ? 16 : -16)));
  } else {
    rt.sb(state::Throttle, static_cast<std::uint8_t>(request));
  }

  // Brake: a step from the rise or fall curve, chosen by the current brake.
  const int brakeRequest = rt.b(state::BrakeRequest);
  if (rt.Driver.BrakeSmoothing) {
    const int brake = rt.b(state::Brake);
    // The current brake picks one of eight curve entries: brake 100 gives index 3. Rising and
    // falling use separate curves.
    const auto& curve = brakeRequest >= brake ? param::BrakeRiseCurve : param::BrakeFallCurve;
    const std::int64_t step = fist(rt.Parameters.Float(curve[brake / 32]));
    std::int64_t distance = brakeRequest - brake;
    std::int64_t next = std::llabs(distance) >= step ? brake + (distance >= 0 ? step : -step) : brakeRequest;
    rt.sb(state::Brake, static_cast<std::uint8_t>(next));  // a byte, as the game keeps it
  } else {
    rt.sb(state::Brake, static_cast<std::uint8_t>(brakeRequest));
  }
}

void handleGearRequest(Runtime& rt, const TickInput& in) {
  const int gears = rt.Parameters.Int(param::ManualGearCount);
  // With an engine image, a request past the last slot is replaced by the current gear.
  if (rt.hasEngineImage() && rt.b(state::GearRequest) >= gears) rt.sb(state::GearRequest, rt.Gear());
  if (rt.Driver.Automatic && in.Tick < in.StartTick + kAutomaticHoldTicks) rt.sb(state::GearRequest, 2);
  const std::uint8_t request = rt.b(state::GearRequest);
  const std::uint8_t gear = rt.Gear();
  if (request == gear) return;
  if (!rt.Driver.Automatic) {
    // Slot 0 is reverse, 1 is neutral and 2 is first. The blip is set only for a downshift that
    // lands on a forward gear.
    shift(rt, request, request < gear && request > 1);
    return;
  }
  // Reverse and neutral requests are passed straight through by the automatic.
  if (request < 2) {
    shift(rt, request, false);
  } else if (request == 2 && gear < 2) {
    // From neutral or reverse the automatic engages the highest gear whose
    // redline speed is still below the car's speed (first gear at rest).
    const double redline = rt.Parameters.Int(param::RedlineRPM);
    const double vz = rt.vec(state::LocalVelocity).z;
    int engage = 2;
    // The last qualifying slot wins. At rest vz is 0, no slot qualifies, and engage stays 2.
    for (int slot = 2; slot < gears; ++slot) {
      if (fmul(redline, rt.gearValue(GearTable::SpeedPerRPM, slot)) < vz) engage = slot;
    }
    shift(rt, static_cast<std::uint8_t>(engage), false);
  }
  // Other forward requests are ignored: AutomaticShift changes forward gears.
}

void filterSteering(Runtime& rt) {
  const std::int32_t request = rt.i(state::SteerRequest);
  if (!rt.Driver.SteerSmoothing) {
    rt.si(state::Steer, request);
    return;
  }
  std::int64_t s = rt.i(state::Steer);
  const std::int64_t t = request;
  // Crossing sides, steering first returns toward 0 at the out ramp. Example: s 30, t −10, ramp 8
  // gives 22. Once s is 0 it heads for t at the in ramp.
  if ((s > 0 && t <= 0) || (s < 0 && t >= 0)) {
    // Back through the centre first.
    s = moveToward(s, 0, fist(rt.Parameters.Float(param::SteerOutRamp)));
  } else {
    s = moveToward(s, t, fist(rt.Parameters.Float(param::SteerInRamp)));
  }
  // The 64-bit result is truncated to 32 bits through the unsigned cast.
  rt.si(state::Steer, static_cast<std::int32_t>(static_cast<std::uint32_t>(s)));
}

}  // namespace

void shift(Runtime& rt, std::uint8_t target, bool blip) {
  const std::uint8_t from = rt.Gear();
  const std::int32_t delay = rt.Parameters.Int(param::GearChangeDelay);
  // Set only for an engine-image car making a forward upshift at or below redline with a positive
  // delay. The engine step keeps the rev limiter on while this flag holds.
  rt.zrkStockUpshift = rt.hasEngineImage() && delay > 0 && from >= 2 && target > from &&
                       rt.RPM() <= rt.Parameters.Int(param::RedlineRPM);
  rt.sb(state::DownshiftBlip, blip ? 1 : 0);
  rt.sb(state::PreviousGear, from);
  rt.sb(state::Gear, target);
  // FilterControls counts this down each tick while the engine runs. The engine runs free while it
  // is above zero.
  rt.sw(state::ShiftTimer, static_cast<std::int16_t>(delay));
}

void AutoReverse(Runtime& rt, const TickInput& in) {
  if (!(rt.Driver.AutoReverse && rt.Driver.Automatic && rt.b(state::EngineOff) == 0 && in.ControlsLive &&
        in.Tick >= in.StartTick + kAutomaticHoldTicks)) {
    // The latch is cleared whenever the auto-reverse conditions fail.
    rt.sb(state::ReverseLatch, 0);
    return;
  }
  const std::uint8_t c = rt.Gear();
  if (c != 0) rt.sb(state::ReverseLatch, 0);
  // A request that differs from the current gear is a change still pending, so nothing else is
  // decided this tick.
  if (rt.b(state::GearRequest) != c) {
    rt.sb(state::ReverseLatch, 0);
    return;
  }
  const bool stopped = vectorLength(rt.vec(state::LocalVelocity)) < 0.5f;
  const bool latched = rt.b(state::ReverseLatch) != 0;
  const int throttleRequest = rt.b(state::ThrottleRequest);
  const int brakeRequest = rt.b(state::BrakeRequest);
  // filterPedals runs after AutoReverse, so this is last tick's filtered throttle.
  const bool throttleClosed = rt.b(state::Throttle) == 0;  // filtered, from the previous tick

  // Below 0.5 m/s, a brake request over 128 in neutral or first engages reverse.
  if (stopped && brakeRequest > 128 && throttleClosed && (c == 1 || c == 2) && !latched) {
    rt.sb(state::GearRequest, 0);  // engage reverse; the pedals swap from the next tick
    rt.sb(state::ReverseLatch, 1);
    return;
  }
  // Leaving reverse needs the latch and a throttle request over 128. From unlatched neutral, any
  // throttle request goes to first.
  if (stopped && throttleClosed && ((c == 0 && latched && throttleRequest > 128) || (c == 1 && !latched && throttleRequest > 0))) {
    rt.sb(state::GearRequest, 2);  // back to first
    rt.sb(state::ReverseLatch, 0);
    return;
  }
  if (throttleRequest > 0 && c == 1 && throttleClosed) {
    rt.sb(state::GearRequest, 2);
    rt.sb(state::ReverseLatch, 0);
  } else if (stopped && throttleClosed && !latched && throttleRequest < 8 && (c == 0 || c == 2) &&
             rt.RPM() < wrapAdd(rt.Parameters.Int(param::IdleRPM), 50)) {
    rt.sb(state::GearRequest, 1);  // settle in neutral
    rt.sb(state::ReverseLatch, 0);
    rt.sb(state::Brake, 255);
    rt.sv(state::LocalVelocity, Vector{});
  }
  // The swap applies only once the gear is already reverse. filterPedals then filters the swapped
  // requests this tick.
  if (rt.b(state::ReverseLatch) != 0 && c == 0) {
    // In reverse the brake pedal drives and the throttle pedal brakes.
    rt.sb(state::ThrottleRequest, static_cast<std::uint8_t>(brakeRequest));
    rt.sb(state::BrakeRequest, static_cast<std::uint8_t>(throttleRequest));
  }
}

void AutomaticShift(Runtime& rt) {
  const int a = rt.Gear();
  if (a < 2) return;
  const PhysicsParameters& p = rt.Parameters;
  const std::int32_t redline = p.Int(param::RedlineRPM);
  const int gears = p.Int(param::ManualGearCount);
  // A CARP car does not shift into a top gear whose redline speed lies
  // beyond the drag calibration speed.
  int top = gears - 1;
  // A car without an engine image may lose its top slot here.
  if (!rt.hasEngineImage() &&
      fmul(redline, rt.gearValue(GearTable::SpeedPerRPM, gears - 2)) > p.Float(param::DragCalibrationSpeed)) {
    top = gears - 2;
  }
  const double signedSpeed = rt.f(state::SignedSpeed);
  auto roadRPM = [&](int slot) { return fist(fmul(signedSpeed, rt.gearValue(GearTable::ManualRPMPerMPS, slot))); };
  // g1 is one gear down and g2 two gears down. Either equals a when it would fall below slot 2,
  // and the a != check then skips it.
  const int g1 = a > 2 ? a - 1 : a;
  const int g2 = a > 3 ? a - 2 : a;
  // Example redline 6000: half is 3000, high is 5000, upper is 5250.
  const std::int32_t half = redline / 2;
  const std::int32_t high = wrapSub(redline, redline / 6);
  const std::int32_t upper = wrapSub(redline, redline / 8);
  const double slip = std::fabs(rt.f(state::SlipRatio));
  auto lowEnough = [&](int slot) {
    return (slot == 2 && roadRPM(slot) < half) || (slot > 2 && roadRPM(slot) < high);
  };

  // At light load only a one-gear downshift is tried, and the function returns whether or not it
  // shifts.
  if (rt.f(state::ThrottleFraction) <= fp(0.9f) && wrapAbs(roadRPM(a)) <= redline) {
    // Light load: one gear down when the engine would still turn slowly.
    if (a != g1 && ((g1 == 2 && roadRPM(g1) < half) || (g1 > 2 && roadRPM(g1) < high && slip < fp(0.1f)))) {
      shift(rt, static_cast<std::uint8_t>(g1), true);
    }
    return;
  }
  if (roadRPM(a) > upper && a < top) {
    shift(rt, static_cast<std::uint8_t>(a + 1), false);
    return;
  }
  // At heavy load, two gears down is tried before one, each needing slip below 0.05.
  if (a != g2 && slip < fp(0.05f) && lowEnough(g2)) {
    shift(rt, static_cast<std::uint8_t>(g2), true);
    return;
  }
  if (a != g1 && slip < fp(0.05f) && lowEnough(g1)) shift(rt, static_cast<std::uint8_t>(g1), true);
}

void FilterControls(Runtime& rt, const TickInput& in) {
  AutoReverse(rt, in);
  // An engine that is off forces neutral, handbrake and full brake. On the ground it also damps
  // velocity and spin by 0.98 per tick.
  if (rt.b(state::EngineOff) != 0) {
    rt.si(state::Steer, 0);
    rt.sb(state::Throttle, 0);
    rt.sb(state::DownshiftBlip, 0);
    rt.sb(state::ThrottleRequest, 0);
    rt.sb(state::GearRequest, 1);
    rt.sb(state::Gear, 1);
    rt.sb(state::Handbrake, 1);
    rt.sb(state::BrakeRequest, 255);
    rt.sb(state::Brake, 255);
    if (rt.word(state::Airborne) == 0) {
      for (Field<Vector> field : {state::Velocity, state::AngularVelocity}) {
        Vector v = rt.vec(field);
        for (int k = 0; k < 3; ++k) v[k] = static_cast<float>(fmul(v[k], fp(0.98f)));
        rt.sv(field, v);
      }
    }
  } else {
    filterPedals(rt);
    if (rt.word(state::ShiftTimer) > 0) rt.sw(state::ShiftTimer, static_cast<std::int16_t>(rt.word(state::ShiftTimer) - 1));
    if (in.ControlsLive) handleGearRequest(rt, in);
    filterSteering(rt);
  }
  // With controls not live the brake is held full, overriding the filtered value.
  if (!in.ControlsLive) rt.sb(state::Brake, 255);
  // Throttle is zeroed after filtering, so ThrottleFraction also becomes 0.
  if (rt.i(state::ThrottleCut) == 2) rt.sb(state::Throttle, 0);

  const double perStep = fp(0.003921568859368563f);  // 1/255
  rt.sf(state::ThrottleFraction, min(1.0, fmul(rt.b(state::Throttle), perStep)));
  rt.sf(state::BrakeFraction, min(1.0, fmul(rt.b(state::Brake), perStep)));
  // Steer 63 gives |64| / 128 = 0.5. Unlike the pedals, this fraction is not capped at 1.
  rt.sf(state::SteerFraction, fmul(wrapAbs(wrapAdd(rt.i(state::Steer), 1)), 0.0078125));
}

}  // namespace kelmor::sim
