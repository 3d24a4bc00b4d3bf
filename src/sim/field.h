// Named fields of the byte images (the parameter image and the car state
// image). A field carries its byte offset and, through its type, how it is
// read, so that reading a float32 field as an integer does not compile.
#pragma once

#include <cstdint>
#include <type_traits>

namespace kelmor::sim {

struct Vector;
struct Matrix;

template <class T>
constexpr int fieldWidth() {
  if constexpr (std::is_same_v<T, Vector>) {
    return 12;
  } else if constexpr (std::is_same_v<T, Matrix>) {
    return 36;
  } else {
    return static_cast<int>(sizeof(T));
  }
}

// One value of type T (float, std::int32_t, std::uint32_t, std::int16_t,
// std::uint8_t, Vector or Matrix) at a byte offset.
template <class T>
struct Field {
  int offset;  // byte offset in its image
};

// N consecutive values of type T. Indexing is not limited to N: the game
// reads some tables past their end (into the following records), and the
// image accessors still check the resulting offset against the image.
template <class T, int N>
struct FieldArray {
  int offset;  // byte offset of entry 0

  static constexpr int count = N;                                                  // number of entries
  constexpr Field<T> operator[](int i) const { return {offset + i * fieldWidth<T>()}; }  // entry i
};

// Aborts on a broken internal invariant (an offset or table no caller can
// produce from input); never used for bad input.
[[noreturn]] void invariantFailed(const char* what);

}  // namespace kelmor::sim
