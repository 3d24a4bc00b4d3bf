/*
 * Exercises unpackQFS, the RefPack decoder, on streams built with the RefPack test builder, whose
 * constructor takes the declared output size and an optional flag for the other header form, and
 * whose chained calls append literal, copy, raw and stop commands. The tests cover copies that
 * overlap their own output, every command form, a round trip through RefPackCompress, a table of
 * malformed streams that must all fail with one fixed message, and a declared empty output or
 * bytes after the stop.
 */
#include "support/qfs_builder.h"
#include "tracklibrary/internal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kelmor::tracklibrary {
namespace {

using testsupport::RefPack;
using testsupport::RefPackCompress;

// Views decoded bytes as a string so expectations read as text.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TrackLibraryRefPack, ACloseCopyRepeatsTheBytesItWrites) {
  // short2 takes literals, copy length and distance: after A, a 5-byte copy from distance 1 reads
  // each byte it just wrote, so one A becomes six.
  Result<std::vector<std::uint8_t>> got = unpackQFS(RefPack(6).short2("A", 5, 1).stop().bytes());
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(text(*got), "AAAAAA");

  // After xyz, 4 bytes from distance 2 give yzyz; then 5 bytes from distance 3 start at the z in
  // position 4 and read back their own output, giving zyzzy, 12 bytes in all.
  got = unpackQFS(RefPack(12, true).medium3("xyz", 4, 2).long4("", 5, 3).stop().bytes());
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(text(*got), "xyzyzyz" "zyzzy");
}

TEST(TrackLibraryRefPack, EveryCommandFormAndBothHeadersUnpack) {
  // The declared size sums every command's output: 4 literals, 3 plus 10, 2 plus 67, 1 plus 1028
  // and 2 at the stop, 1117 in all.
  RefPack stream(4 + 3 + 10 + 2 + 67 + 1 + 1028 + 2, true);
  stream.literals("abcd")
      .short2("efg", 10, 7)      // distance up to 1024, length up to 10
      .medium3("hi", 67, 9)      // distance up to 16384, length up to 67
      .long4("j", 1028, 80)      // distance up to 131072, length up to 1028
      .stop("kl");
  Result<std::vector<std::uint8_t>> got = unpackQFS(stream.bytes());
  ASSERT_TRUE(got) << got.error().message();
  ASSERT_EQ(got->size(), 1117u);
  // The four literals, then efg, then the 10-byte copy from distance 7 that starts back at the
  // first a.
  EXPECT_EQ(text(*got).substr(0, 17), "abcdefgabcdefgabc");
  EXPECT_EQ(text(*got).substr(1115), "kl");
}

TEST(TrackLibraryRefPack, CompressedDataComesBackWhole) {
  // Random blocks, each repeated near and far, so that the compressor uses
  // all three copy forms with distances up to the longest.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> data;
  for (std::size_t far : {500u, 12000u, 100000u}) {
    std::vector<std::uint8_t> block(far);
    for (auto& b : block) b = static_cast<std::uint8_t>(rng() % 7);
    data.insert(data.end(), block.begin(), block.end());
    data.insert(data.end(), block.begin(), block.end());
  }
  data.resize(data.size() + 3, 42);  // a run to end on
  const std::vector<std::uint8_t> packed = RefPackCompress(data);
  ASSERT_LT(packed.size(), data.size() * 3 / 4);  // the repeats were found
  Result<std::vector<std::uint8_t>> got = unpackQFS(packed);
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(*got, data);
}

TEST(TrackLibraryRefPack, FaultyStreamsFailWithOneMessage) {
  using Bytes = std::vector<std::uint8_t>;
  // Each case starts from a header declaring the given size, then appends commands or raw bytes
  // that break one rule.
  auto header = [](std::uint32_t size) { return RefPack(size); };
  struct Case {
    const char* name;
    Bytes stream;
  };
  // Declared sizes missed either way, a missing stop, a command or literal run cut off by the end,
  // and a copy reaching before the first output byte all fail alike.
  const Case cases[] = {
      {"output one byte short", header(7).short2("A", 5, 1).stop().bytes()},
      {"no stop command", header(6).short2("A", 5, 1).bytes()},
      {"only a header", header(0).bytes()},
      {"four bytes", Bytes{0x10, 0xFB, 0, 0}},
      {"wrong first byte", Bytes{0x12, 0xFB, 0, 0, 0, 0xFC}},
      {"wrong second byte", Bytes{0x10, 0xFA, 0, 0, 0, 0xFC}},
      {"long header cut short", Bytes{0x11, 0xFB, 0, 0, 0, 0, 0}},
      {"2-byte command cut", header(6).raw("\x10").bytes()},
      {"3-byte command cut", header(6).raw("\x80\x00").bytes()},
      {"4-byte command cut", header(6).raw("\xC0\x00\x00").bytes()},
      {"literals past the end", header(3).stop("ab").bytes()},
      {"run of literals past the end", header(8).raw("\xE1" "abcdefg").bytes()},
      {"copy from before the output", header(8).short2("AB", 5, 3).stop("X").bytes()},
      {"output beyond the declared size", header(5).short2("A", 5, 1).stop().bytes()},
      {"literals beyond the declared size", header(3).literals("abcd").stop().bytes()},
      {"data after a too-short stop", header(4).stop("ab").raw("cd").bytes()},
  };
  for (const Case& c : cases) {
    Result<std::vector<std::uint8_t>> got = unpackQFS(c.stream);
    ASSERT_FALSE(got) << c.name;
    // Every case gets the same message, so callers cannot tell one fault from another by its
    // error.
    EXPECT_EQ(got.error().message(), "invalid vidwall RefPack stream") << c.name;
  }
}

TEST(TrackLibraryRefPack, AnEmptyOutputIsFineWhenDeclared) {
  // A declared size of zero with an immediate stop succeeds with an empty result.
  Result<std::vector<std::uint8_t>> got = unpackQFS(RefPack(0).stop().bytes());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  // The stream ends at the stop command; whatever follows is not read.
  got = unpackQFS(RefPack(2).stop("ok").raw("\xFF\xFF").bytes());
  ASSERT_TRUE(got);
  EXPECT_EQ(text(*got), "ok");
}

}  // namespace
}  // namespace kelmor::tracklibrary
