// Where the game's stock drag calibration reads its torque sample.
#pragma once

#include "base/error.h"

namespace kelmor::vehicle {

// The byte offset in the parameter image of the torque sample that the
// game's drag calibration reads at `speedMPS` (record 14) in a gear of
// `rpmPerMPS` (the top forward gear): the single-precision product rounded
// to whole RPM, divided by 500. Indexes past the 21 torque samples read
// into the records that follow record 10, as the game does; an index
// outside 0 to 210 lies outside the image and fails.
Result<int> LegacyDragSampleOffset(double speedMPS, double rpmPerMPS);

}  // namespace kelmor::vehicle
