// How many values a multi-value CARP record occupies in the parameter image.
#pragma once

#include <cstdint>

namespace kelmor::carp {

// The number of values record `record` holds in the parameter image when it
// is a multi-value record, otherwise 0. Only such records may be empty (the
// single-comma line), and rewrites break their values into lines of this
// many.
int NativeArraySize(int64_t record);  // 8, 21, 3 or 14; 0 for single-value and unknown records

}  // namespace kelmor::carp
