// The blank configurations from which new cars are made.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"

namespace kelmor::vehicle {

// A blank TXT document: every record of the layout in its table order, with
// the blank template's label and values, carriage return and line feed
// after every line. It passes Validate.
Result<Document> EmptyLegacy();

// A blank ZRK document with `manual` and `automatic` forward gears (1 to
// 253 each): reverse at -180 RPM per m/s, forward gear j at 160 / j, idle
// 1000, redline 6500, 14 zero torque samples every 500 RPM. Returned
// together with its validation.
ValidatedDocument EmptyExtended(int manual, int automatic);

}  // namespace kelmor::vehicle
