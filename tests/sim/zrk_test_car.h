// The ZRK car of the computer-driver tests.
#pragma once

#include "sim/construction.h"
#include "sim/engine_profile.h"
#include "test_cars.h"

#include <gtest/gtest.h>

namespace kelmor::sim::testcars {

// Eight manual slots turning -300, 0, 350, 240, 170, 130, 105 and 85 RPM per
// m/s; four automatic slots; torque 200 + 5k N·m at k · 250 RPM (k = 0 to
// 28); idle 800, redline 7,000; no drive cap, no cut-off.
inline EngineProfile zrkProfile() {
  EngineProfile e = profileWithRows(8, 4);
  const float rows[8] = {-300, 0, 350, 240, 170, 130, 105, 85};
  for (int k = 0; k < 8; ++k) e.Manual[k].VelocityRPM = rows[k];
  return e;
}

// The CARP test car with the engine image e.
inline Runtime zrkCar(const EngineProfile& e, const DriverConfig& driver = {}) {
  PhysicsParameters p = carpCar();
  Status attached = p.SetEngineProfile(e);
  EXPECT_TRUE(attached) << attached.error().message();
  return newCar(p, driver);
}

// e with torque sample k replaced by torque(k).
template <class F>
EngineProfile withTorque(EngineProfile e, F torque) {
  for (std::size_t k = 0; k < e.TorqueNM.size(); ++k) e.TorqueNM[k] = torque(static_cast<int>(k));
  return e;
}

}  // namespace kelmor::sim::testcars
