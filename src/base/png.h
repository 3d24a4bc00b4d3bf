// The program's one PNG writer.
#pragma once

#include "base/error.h"
#include "base/image.h"

#include <string>

namespace kelmor {

// The picture as PNG with default compression and the "up" row filter:
// RGB when every pixel is opaque, else RGBA with straight alpha (a
// premultiplied picture is turned back, rounding to nearest).
Result<std::string> EncodePNG(const Image& im);

}  // namespace kelmor
