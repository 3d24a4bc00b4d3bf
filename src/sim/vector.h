// Vectors and 3×3 matrices of the physics, in emulated single precision.
#pragma once

#include "sim/precision.h"

namespace kelmor::sim {

// Three binary32 components: x lateral, y up, z forward in body axes.
struct Vector {
  float x = 0, y = 0, z = 0;

  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }  // component i
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }       // component i
  friend constexpr bool operator==(const Vector&, const Vector&) = default;
};

// Nine binary32 values, three rows of three, row after row. Row r is the
// image of unit axis r.
struct Matrix {
  float m[9] = {};

  constexpr float at(int r, int c) const { return m[3 * r + c]; }  // element r, c
  constexpr float& at(int r, int c) { return m[3 * r + c]; }       // element r, c
  static constexpr Matrix Identity() { return Matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }  // the identity
  friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

// v expressed through the rows of m: component i = v.x·m[0][i] + v.y·m[1][i]
// + v.z·m[2][i], each product and sum rounded, the result stored.
inline Vector Transform(const Matrix& m, const Vector& v) {
  Vector out;
  for (int i = 0; i < 3; ++i) {
    double s = fadd(fmul(v.x, m.at(0, i)), fmul(v.y, m.at(1, i)));
    s = fadd(s, fmul(v.z, m.at(2, i)));
    out[i] = static_cast<float>(s);
  }
  return out;
}

// Rows and columns exchanged.
constexpr Matrix Transpose(const Matrix& m) {
  Matrix t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.at(c, r) = m.at(r, c);
  return t;
}

// The dot product in single precision, left unstored (24 bits, binary64 range).
inline double dot(const Vector& a, const Vector& b) {
  double s = fadd(fmul(a.x, b.x), fmul(a.y, b.y));
  return fadd(s, fmul(a.z, b.z));
}

// The length of v: the binary64 root of dot(v, v), rounded, then stored.
inline float vectorLength(const Vector& v) { return static_cast<float>(fsqrt(dot(v, v))); }

}  // namespace kelmor::sim
