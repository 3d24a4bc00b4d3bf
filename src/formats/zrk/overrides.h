// Which CARP records a ZRK text may override, and with what values.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace kelmor::zrk {

inline constexpr double kMaxFloat32 = std::numeric_limits<float>::max();  // largest magnitude any value may have

// Whether the GUI may offer an override for a CARP record.
bool CanOverride(int64_t record);  // true when overrideShape gives a count above 0

// The shape of an override: how many values the record takes and which.
struct OverrideShape {
  int count = 0;                // values the record takes; 0 when it cannot be overridden
  double lower = -kMaxFloat32;  // smallest allowed value
  double upper = kMaxFloat32;   // largest allowed value
  bool whole = false;           // only whole numbers from lower to upper
  bool positive = false;        // above 0 once rounded to single precision
};

OverrideShape overrideShape(int64_t record);  // the table of overridable records, used by the parser and writer

// Checks override values against the record's shape; used by SetOverride
// and again by the writer.
Status checkOverride(int64_t record, const std::vector<double>& values);

}  // namespace kelmor::zrk
