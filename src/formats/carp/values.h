// One CARP value line: reading the numbers the user or a file gives, and the
// written form of a list of values.
#pragma once

#include "base/error.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::carp {

// Reads one value line: numbers separated by commas, blanks around them
// ignored, one trailing comma allowed. Decimal and hexadecimal (binary
// exponent) floating-point forms are accepted; NaN, infinities and
// magnitudes beyond single precision are refused ("invalid number %q"), and
// a line without a number fails with "expected at least one number".
Result<std::vector<double>> Values(std::string_view text);

// As Values, appending the numbers to out; on a failure out may hold some of
// them.
Status AppendValues(std::string_view text, std::vector<double>& out);

// The written form of one value line: each value in its shortest
// round-tripping form, joined by "," without blanks.
std::string Format(std::span<const double> values);

}  // namespace kelmor::carp
