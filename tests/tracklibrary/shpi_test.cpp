/*
 * Tests decodeVidwall, which reads an SHPI archive of bitmaps into one Image, and LoadVidwall,
 * which reads one from a file that may also be RefPack-compressed. ShpiBytes builds archives from
 * ShpiEntry records holding a name, an optional offset, a pixel format code, a block size, width,
 * height and pixel bytes. The tests fix how each supported format widens to 8-bit channels, the
 * row order, which entry is chosen, which entries are skipped as unusable, the error messages, and
 * that a file over 16 MiB or a path that is not a regular file is refused before decoding.
 */
#include "support/qfs_builder.h"
#include "support/stand_ins.h"
#include "support/temp_dir.h"
#include "tracklibrary/internal.h"
#include "tracklibrary/tracklibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::tracklibrary {
namespace {

using testsupport::Pixels16;
using testsupport::PixelsBGRA;
using testsupport::RefPackCompress;
using testsupport::ShpiBytes;
using testsupport::ShpiEntry;
using Colour = std::array<std::uint8_t, 4>;

// A w by h entry in format 0x7D with every pixel the same four bytes, so only its size and name
// matter when entries compete.
ShpiEntry solid(std::string name, std::uint16_t w, std::uint16_t h) {
  return ShpiEntry{std::move(name), std::nullopt, 0x7D, 0, w, h, PixelsBGRA(1, 2, 3, 4, std::size_t{w} * h)};
}

TEST(TrackLibraryShpi, PixelFormatsWidenToEightBitChannels) {
  struct Case {
    std::uint8_t code;
    std::vector<std::uint8_t> pixel;
    Colour want;
  };
  // By these cases 0x78 holds 5, 6 and 5 bits of red, green and blue with full alpha, 0x7E holds 5
  // bits each with the top bit as alpha 255 or 0, and 0x7D stores blue, green, red and alpha bytes
  // that come out in red, green, blue, alpha order.
  const Case cases[] = {
      {0x78, Pixels16(0xF800, 1), {255, 0, 0, 255}},        // red bits only
      {0x78, Pixels16(0x07E0, 1), {0, 255, 0, 255}},        // six green bits
      {0x78, Pixels16(0x8208, 1), {132, 65, 66, 255}},      // 16, 16, 8 widened: 16·8+4, 16·4+1, 8·8+2
      {0x7E, Pixels16(0x7FFF, 1), {255, 255, 255, 0}},      // white, alpha bit clear
      {0x7E, Pixels16(0xFFFF, 1), {255, 255, 255, 255}},
      {0x7E, Pixels16(0x801F, 1), {0, 0, 255, 255}},
      {0x7D, PixelsBGRA(10, 20, 30, 40, 1), {30, 20, 10, 40}},
  };
  for (const Case& c : cases) {
    Result<Image> got = decodeVidwall(ShpiBytes({ShpiEntry{"shp1", std::nullopt, c.code, 0, 1, 1, c.pixel}}));
    ASSERT_TRUE(got) << got.error().message();
    ASSERT_EQ(got->Width, 1);
    EXPECT_EQ(got->At(0, 0), c.want) << int{c.code};
  }
}

TEST(TrackLibraryShpi, PixelsRunRowByRowFromTheTop) {
  std::vector<std::uint8_t> pix;
  pix.reserve(24);  // g++ 12 at -O3 sees an overflow that cannot happen when the vector grows by lists
  // Each pixel's red channel holds its index, so At(x, y) returning y*3+x shows rows run top to
  // bottom, left to right.
  for (std::uint8_t i = 0; i < 6; ++i) pix.insert(pix.end(), {0, 0, i, 255});  // red = index
  Result<Image> got = decodeVidwall(ShpiBytes({ShpiEntry{"img", std::nullopt, 0x7D, 0, 3, 2, pix}}));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->Width, 3);
  ASSERT_EQ(got->Height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(got->At(x, y)[0], y * 3 + x);
  }
}

TEST(TrackLibraryShpi, TheLargestEntryUnlessAnShp1ComesFirst) {
  struct Case {
    const char* name;
    std::vector<ShpiEntry> entries;
    int wantWidth;
  };
  // The largest area wins and the first of equal areas stays, but an entry named exactly shp1 is
  // taken when reached: after a larger entry it replaces it, and placed first it ends the search.
  const Case cases[] = {
      {"larger wins", {solid("aaaa", 64, 32), solid("bbbb", 128, 64)}, 128},
      {"shp1 after the larger", {solid("aaaa", 128, 64), solid("shp1", 64, 32)}, 64},
      {"shp1 first stops the search", {solid("shp1", 16, 8), solid("bbbb", 128, 64)}, 16},
      {"first of equal areas", {solid("aaaa", 32, 8), solid("bbbb", 16, 16)}, 32},
      {"name compared exactly", {solid("aaaa", 64, 32), solid("SHP1", 16, 8)}, 64},
  };
  for (const Case& c : cases) {
    Result<Image> got = decodeVidwall(ShpiBytes(c.entries));
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->Width, c.wantWidth) << c.name;
  }
}

TEST(TrackLibraryShpi, UnusableEntriesAreSkipped) {
  // Each case damages a large entry that would otherwise win; the small
  // good one before it must be decoded instead. The damaged block is last,
  // so that no bytes of another block can make up for its short pixels.
  struct Case {
    const char* name;
    void (*damage)(ShpiEntry&);
  };
  // An oversized width, a zero height, the formats 0x7B and 0x7F, short pixels, and a block size
  // or offset that does not fit the file each cause the entry to be passed over rather than
  // failing the archive.
  const Case cases[] = {
      {"width 2049", [](ShpiEntry& e) { e.width = 2049, e.height = 1, e.pixels.resize(2049 * 4); }},
      {"height 0", [](ShpiEntry& e) { e.height = 0; }},
      {"palettised format", [](ShpiEntry& e) { e.code = 0x7B; }},
      {"24-bit format", [](ShpiEntry& e) { e.code = 0x7F; }},
      {"pixels cut short", [](ShpiEntry& e) { e.pixels.resize(e.pixels.size() - 1); }},
      {"block size beyond the file", [](ShpiEntry& e) { e.blockSize = 0xFFFFFF; }},
      {"block size below its pixels", [](ShpiEntry& e) { e.blockSize = 16 + 64 * 32 * 4 - 1; }},
      {"offset inside the directory", [](ShpiEntry& e) { e.offset = 16 + 8; }},
      {"offset too close to the end", [](ShpiEntry& e) { e.offset = 0xFFFFFFF0; }},
  };
  for (const Case& c : cases) {
    std::vector<ShpiEntry> entries = {solid("bbbb", 2, 2), solid("aaaa", 64, 32)};
    c.damage(entries[1]);
    Result<Image> got = decodeVidwall(ShpiBytes(entries));
    ASSERT_TRUE(got) << c.name << ": " << got.error().message();
    EXPECT_EQ(got->Width, 2) << c.name;
  }
  std::vector<ShpiEntry> fits = {solid("bbbb", 2, 2), solid("aaaa", 64, 32)};
  // 16 bytes plus the 8192 pixel bytes of a 64 by 32 entry, 8208, is one more than the size
  // refused above and is accepted.
  fits[1].blockSize = 16 + 64 * 32 * 4;  // exactly its pixels: usable
  EXPECT_EQ(decodeVidwall(ShpiBytes(fits))->Width, 64);
}

TEST(TrackLibraryShpi, BrokenArchivesFailWithTheirMessages) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* want;
  };
  std::vector<std::uint8_t> wrongMagic = ShpiBytes({solid("shp1", 2, 2)});
  wrongMagic[0] = 'X';
  std::vector<std::uint8_t> fifteen = ShpiBytes({solid("a", 1, 1)});
  fifteen.resize(15);
  // Damage to the archive itself fails outright: a short file or wrong magic, an empty directory
  // or a count the data cannot hold, and an archive with no usable entry.
  const Case cases[] = {
      {"fifteen bytes", fifteen, "not an SHPI archive"},
      {"wrong magic", wrongMagic, "not an SHPI archive"},
      {"no entries", ShpiBytes({}), "invalid SHPI directory"},
      {"count past the data", ShpiBytes({solid("a", 1, 1)}, 1000), "invalid SHPI directory"},
      {"count near 2^32", ShpiBytes({solid("a", 1, 1)}, 0xFFFFFFFF), "invalid SHPI directory"},
      {"nothing usable", ShpiBytes({ShpiEntry{"shp1", std::nullopt, 0x7B, 0, 1, 1, {0}}}),
       "no supported vidwall bitmap"},
  };
  for (const Case& c : cases) {
    Result<Image> got = decodeVidwall(c.bytes);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().message(), c.want) << c.name;
  }
}

TEST(TrackLibraryVidwall, PlainAndCompressedArchivesLoadAlike) {
  testsupport::TempDir dir("vidwall");
  std::vector<ShpiEntry> entries = {solid("shp1", 40, 20)};
  entries[0].pixels = Pixels16(0x07E0, 40 * 20);
  entries[0].code = 0x78;
  // The same archive stored raw and RefPack-compressed must both decode to all-green pixels,
  // checked at the bottom-right corner.
  const std::vector<std::uint8_t> plain = ShpiBytes(entries);
  const std::vector<std::uint8_t> packed = RefPackCompress(plain);
  ASSERT_LT(packed.size(), plain.size());
  for (const auto& [name, bytes] : {std::pair{"plain.qfs", plain}, std::pair{"packed.qfs", packed}}) {
    Result<Image> got = LoadVidwall(dir.Write(name, bytes).string());
    ASSERT_TRUE(got) << name << ": " << got.error().message();
    EXPECT_EQ(got->Width, 40);
    EXPECT_EQ(got->Height, 20);
    EXPECT_EQ(got->At(39, 19), (Colour{0, 255, 0, 255})) << name;
  }
}

TEST(TrackLibraryVidwall, LoadErrors) {
  testsupport::TempDir dir("vidwall");
  // By these cases, text starting with SHPI goes to the SHPI reader and anything else to the
  // RefPack decoder, whose error is reported.
  EXPECT_EQ(LoadVidwall(dir.Write("short.qfs", "SHP").string()).error().message(), "invalid vidwall RefPack stream");
  EXPECT_EQ(LoadVidwall(dir.Write("text.qfs", "hello world").string()).error().message(),
            "invalid vidwall RefPack stream");
  EXPECT_EQ(LoadVidwall(dir.Write("bad.qfs", "SHPI").string()).error().message(), "not an SHPI archive");

  // One byte over 16 MiB is refused before any decoding.
  std::string huge(16u << 20, '\0');
  // Exactly 16 MiB is still read and fails only as a stream; one byte more trips the size check.
  EXPECT_EQ(LoadVidwall(dir.Write("exact.qfs", huge).string()).error().message(), "invalid vidwall RefPack stream");
  huge.push_back('\0');
  EXPECT_EQ(LoadVidwall(dir.Write("huge.qfs", huge).string()).error().message(), "vidwall archive too large");

  // A missing file keeps its NotExist kind so callers can test for it.
  Result<Image> missing = LoadVidwall(dir.path("missing.qfs"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));

  // Pictures are drawn on the window's thread: what is not a file is
  // refused at once, a pipe never waited on.
  for (testsupport::StandIn kind : testsupport::AllStandIns()) {
    // Each kind is put at an archive's path and must fail with the message naming that path,
    // without waiting on a pipe.
    const std::string path = testsupport::PutStandIn(dir.path("T01.qfs"), kind);
    std::optional<testsupport::FifoRelease> release;
    if (kind == testsupport::StandIn::Pipe) release.emplace(path);
    Result<Image> got = LoadVidwall(path);
    ASSERT_FALSE(got) << testsupport::StandInName(kind);
    EXPECT_EQ(got.error().message(), "not a regular file: " + path);
    EXPECT_FALSE(release && release->fired()) << "the pipe was waited on";
  }
}

}  // namespace
}  // namespace kelmor::tracklibrary
