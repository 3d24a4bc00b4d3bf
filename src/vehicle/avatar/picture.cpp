/*
 * Returns the four bytes of pixel (x, y) from row-major Pix; x and y must lie inside the picture.
 */
#include "vehicle/avatar/avatar.h"

namespace kelmor::avatar {

std::array<std::uint8_t, 4> Picture::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4;
  return {Pix[at], Pix[at + 1], Pix[at + 2], Pix[at + 3]};
}

}  // namespace kelmor::avatar
