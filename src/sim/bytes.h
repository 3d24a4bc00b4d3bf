// Little-endian loads and stores of the byte images.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kelmor::sim {

// The value of type T (an integer or float) at p, little-endian.
template <class T>
inline T loadLE(const std::uint8_t* p) {
  static_assert(std::endian::native == std::endian::little, "the images are read in place on little-endian hosts");
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes v at p, little-endian.
template <class T>
inline void storeLE(std::uint8_t* p, T v) {
  static_assert(std::endian::native == std::endian::little, "the images are written in place on little-endian hosts");
  std::memcpy(p, &v, sizeof v);
}

}  // namespace kelmor::sim
