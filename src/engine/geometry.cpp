/*
 * Builds the centred letter-box transform from logical to device pixels.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace kelmor::engine {

Transform Letterbox(Size logical, Size device) {
  if (logical.w <= 0 || logical.h <= 0) return {};
  // E.g. 320x200 into 1280x1000: s = min(4, 5) = 4, dx 0, dy (1000 - 800) / 2 = 100.
  double s = std::min(double(device.w) / logical.w, double(device.h) / logical.h);
  return {s, s, (device.w - logical.w * s) / 2, (device.h - logical.h * s) / 2};
}

}  // namespace kelmor::engine
