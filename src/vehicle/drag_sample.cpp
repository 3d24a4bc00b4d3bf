/*
 * Maps the drag calibration speed and a top gear to the parameter-image byte offset of the torque
 * sample the game reads there.
 */
#include "vehicle/drag_sample.h"

#include "base/number.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"

#include <cmath>

namespace kelmor::vehicle {

Result<int> LegacyDragSampleOffset(double speedMPS, double rpmPerMPS) {
  const double rpm = std::nearbyint(sim::fmul(speedMPS, rpmPerMPS));  // ties to even
  // For example, 60 m/s × 100 RPM per m/s gives 6000 RPM, index 12 and an offset of
  // EngineTorque.offset + 48.
  const double index = std::trunc(rpm / 500);
  if (!(index >= 0 && index <= 210))
    return fail("stock drag calibration lookup (index {}) is outside this car's parameter image", formatFixed(index, 0));
  return sim::param::EngineTorque.offset + 4 * static_cast<int>(index);
}

}  // namespace kelmor::vehicle
