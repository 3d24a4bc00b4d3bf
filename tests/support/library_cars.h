// Configuration texts for the library's tests: a CARP text and a ZRK text
// that parse and validate, and bent versions of them.
#pragma once

#include "support/carp_car.h"
#include "support/zrk_builder.h"

#include <string>

namespace kelmor::library {

inline std::string carpText() { return testsupport::CarpCar().text(); }
inline std::string zrkText() { return testsupport::ValidZrk().text(); }

// A CARP text whose redline lies below its idle speed: parses, fails Validate.
inline std::string brokenCarpText() { return testsupport::CarpCar().set(13, "500").text(); }

}  // namespace kelmor::library
