#include "base/error.h"

#include <gtest/gtest.h>

namespace kelmor {
namespace {

Result<int> parsePositive(int v) {
  if (v <= 0) return fail("invalid value {}", v);
  return v;
}

Result<int> doubled(int v) {
  int x = TRY_WRAP(parsePositive(v), fmt::format("line {}", 4));
  return 2 * x;
}

Status mustBePositive(int v) {
  if (v <= 0) return fail("not positive {}", v);
  return {};
}

Status checkTwice(int v) {
  TRY(doubled(v));
  TRY(mustBePositive(v));
  TRY_WRAP(mustBePositive(v - 1), "second");
  return {};
}

TEST(Error, TryKeepsTheHappyPathAndWrapsContext) {
  ASSERT_TRUE(doubled(3));
  EXPECT_EQ(*doubled(3), 6);
  auto r = doubled(-1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "line 4: invalid value -1");
  EXPECT_TRUE(checkTwice(2));
  EXPECT_EQ(checkTwice(0).error().message(), "line 4: invalid value 0");
  EXPECT_EQ(checkTwice(1).error().message(), "second: not positive 0");
}

TEST(Error, KindsAndSentinelsSurviveWrapping) {
  static const Error sentinel = Error::sentinel("port incomplete");
  Error wrapped = sentinel.wrap("car 1").wrap("run");
  EXPECT_EQ(wrapped.message(), "run: car 1: port incomplete");
  EXPECT_TRUE(wrapped.is(sentinel));
  EXPECT_FALSE(Error("port incomplete").is(sentinel));  // same text, other error

  Error missing = Error("open carp.txt: does not exist", ErrorKind::NotExist).wrap("scan");
  EXPECT_TRUE(missing.is(ErrorKind::NotExist));
  EXPECT_FALSE(missing.is(ErrorKind::Cancelled));
  EXPECT_EQ(ErrCanceled().message(), "context canceled");
  EXPECT_TRUE(ErrCanceled().wrap("fit").is(ErrCanceled()));
}

}  // namespace
}  // namespace kelmor
