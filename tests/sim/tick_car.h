// The car of the player-tick tests and benchmark: the stock-shaped CARP text
// of tests/support (a rear-driven 1,450 kg car, a torque curve peaking at
// 305 N·m near 3,500 RPM, six forward gears), read into a parameter image
// the way the program reads a configuration, and driven flat out with a
// driver who changes up near redline.
//
// Header-only so that the benchmark can use it without the test sources.
#pragma once

#include "base/error.h"
#include "sim/construction.h"
#include "sim/parameter_layout.h"
#include "sim/player_tick.h"
#include "sim/state_layout.h"
#include "support/carp_car.h"
#include "vehicle/document.h"

#include <cstdint>

namespace kelmor::sim::testcars {

// The parameter image of the CARP text.
inline Result<PhysicsParameters> textCarParameters() {
  auto doc = TRY_WRAP(vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text()), "test car");
  return doc.Physics();
}

// Driver settings of a straight-line run with the manual gearbox.
inline DriverConfig standDriver() {
  DriverConfig d;
  d.SinglePlayer = true;
  d.TractionAdjustment = 1;
  d.SuspensionAdjustment = 1;
  return d;
}

// The text car at rest on a level dry road, in neutral, as a run sets it up.
inline Result<Runtime> standTextCar(const DriverConfig& driver = standDriver()) {
  auto params = TRY(textCarParameters());
  auto rt = TRY(NewRuntime(RuntimeSetup{params, Vector{0.9f, 0.7f, 2.3f}, driver}));
  for (int i = 0; i < 4; ++i) rt.sf(state::SpeedGrip[i], 1);
  return rt;
}

// The input of physics tick n of a run that starts at tick 0, on material 0.
inline TickInput runInput(std::uint32_t n) {
  TickInput in;
  in.Tick = 2 * n;
  in.StartTick = 0;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return in;
}

// Full throttle from first gear, one gear up whenever the road speed would
// turn the engine past 95 % of redline and no change is running; then one
// tick.
inline Status fullThrottleTick(Runtime& rt, std::uint32_t n) {
  rt.sb(state::ThrottleRequest, 255);
  rt.sb(state::BrakeRequest, 0);
  rt.si(state::SteerRequest, 0);
  const int gear = rt.Gear();
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  if (gear < 2) {
    rt.sb(state::GearRequest, 2);
  } else if (rt.word(state::ShiftTimer) == 0 && gear + 1 < rt.Parameters.Int(param::ManualGearCount) &&
             rt.vec(state::LocalVelocity).z * rt.gearValue(GearTable::ManualRPMPerMPS, gear) >= 0.95 * redline) {
    rt.sb(state::GearRequest, static_cast<std::uint8_t>(gear + 1));
  }
  return UpdateHumanPhysics32Hz(rt, runInput(n));
}

}  // namespace kelmor::sim::testcars
