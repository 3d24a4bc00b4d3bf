// Car construction: from a parameter image and driver settings to a car
// runtime at rest, in neutral, with the engine at idle.
#pragma once

#include "base/error.h"
#include "sim/params.h"
#include "sim/runtime.h"
#include "sim/vector.h"

#include <cstdint>

namespace kelmor::sim {

// The start-up record of a runtime.
struct RuntimeSetup {
  PhysicsParameters Parameters;  // the car's parameter image with its optional engine image
  Vector HalfSize;               // half length, half height and half width of the body box, metres
  DriverConfig Driver;           // driver and tuning settings
};

// Mass and inertia of a body.
struct MassProperties {
  float Mass = 0;            // body mass, kg
  Vector Inertia;            // moments of inertia about x, y, z
  Vector InverseInertia;     // their inverses
  float StopDamping = 0;     // the stopped-body damping factor, 0.98
};

// The body kind NewRuntime uses: a solid box.
inline constexpr std::uint32_t SolidBox = 1;

// Builds a runtime. The caller's parameters and engine image are never
// changed; the runtime edits its own copies. Errors are the messages of the
// construction checks, in their order; no runtime is returned with one.
Result<Runtime> NewRuntime(const RuntimeSetup& setup);

// Mass and inertia of a body of the given kind (only SolidBox exists) with
// the given mass (0 means 1,000 kg) and half sizes.
Result<MassProperties> InitializeMassProperties(std::uint32_t kind, float mass, const Vector& halfSize);

}  // namespace kelmor::sim
