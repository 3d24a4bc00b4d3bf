#include "sim/vector.h"

#include <gtest/gtest.h>

namespace kelmor::sim {
namespace {

TEST(Vector, TransformCombinesTheRows) {
  Vector v{1, 2, 3};
  EXPECT_EQ(Transform(Matrix::Identity(), v), v);
  Matrix rotate{{0, 1, 0, 0, 0, 1, 1, 0, 0}};  // rows (0, 1, 0), (0, 0, 1), (1, 0, 0)
  EXPECT_EQ(Transform(rotate, v), (Vector{3, 1, 2}));
  EXPECT_EQ(Transform(Transpose(rotate), Transform(rotate, v)), v);  // a rotation's transpose undoes it
}

TEST(Vector, TransformRoundsEachProductAndSum) {
  // 3 × binary32(1/3) is 1 + 2^-25, which rounds to 1; each 2^-24 added
  // after it is a tie that falls back to 1. Summing all three in binary64
  // and rounding once would give 1 + 2^-23.
  Matrix m{{1.0f / 3.0f, 0, 0, 0x1p-24f, 0, 0, 0x1p-24f, 0, 0}};
  Vector out = Transform(m, Vector{3, 1, 1});
  EXPECT_EQ(out.x, 1.0f);
}

TEST(Vector, TransposeExchangesRowsAndColumns) {
  Matrix m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  Matrix t = Transpose(m);
  EXPECT_EQ(t, (Matrix{{1, 4, 7, 2, 5, 8, 3, 6, 9}}));
  EXPECT_EQ(t.at(0, 1), 4.0f);
}

TEST(Vector, DotAndLength) {
  EXPECT_EQ(dot(Vector{1, 1, 1}, Vector{1, 1, 1}), 3.0);
  EXPECT_EQ(vectorLength(Vector{3, 4, 0}), 5.0f);
  EXPECT_EQ(vectorLength(Vector{0, 0, -2}), 2.0f);
  // dot keeps the binary64 range: 1e30 squared exceeds binary32 but not the working range.
  EXPECT_EQ(dot(Vector{1e30f, 0, 0}, Vector{1e30f, 0, 0}), fmul(1e30f, 1e30f));
}

}  // namespace
}  // namespace kelmor::sim
