#include "fonts/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace kelmor::fonts {
namespace {

TEST(FontBytes, AreTheWholeTrueTypeFile) {
  auto bytes = Bytes();
  ASSERT_GT(bytes.size(), 1000000u);
  const unsigned char sfnt[4] = {0, 1, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), sfnt, 4), 0);
  EXPECT_EQ(Data().size(), bytes.size());
  // When the package is installed here, the copy inside must be byte-equal.
  std::ifstream file("/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", std::ios::binary);
  if (file) {
    std::string disk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(disk == Data());
  }
}

TEST(Face, CoversTheFourInterfaceLanguages) {
  auto face = Face::Open(13);
  ASSERT_TRUE(face) << face.error().message();
  for (char32_t c : {U'A', U'z', U'ä', U'ß', U'Ж', U'я', U'あ', U'カ', U'速', U'…', U'–', U'—', U'·'})
    EXPECT_TRUE(face->HasGlyph(c)) << unsigned(c);
  EXPECT_EQ(face->PixelsPerEm(), 13);
  EXPECT_GT(face->Ascent(), 8);
  EXPECT_GT(face->Descent(), 1);
  EXPECT_GE(face->LineHeight(), 12);
}

TEST(Face, MeasuresUnhintedAdvancesFractionallyAndHintedWhole) {
  auto soft = Face::Open(13, Hinting::None);
  auto hard = Face::OpenPoints(13, 72, Hinting::Full);
  ASSERT_TRUE(soft && hard);
  EXPECT_EQ(soft->Advance(""), 0);
  const std::string text = "Speed vs time 0.25";
  double sum = 0;
  for (char c : text) sum += soft->Measure(std::string(1, c));
  EXPECT_NEAR(soft->Measure(text), sum, 0.05);
  EXPECT_GT(soft->Measure(text), 60);
  EXPECT_LT(soft->Measure(text), 160);
  EXPECT_EQ(hard->Advance(text) % 64, 0);
  EXPECT_NEAR(hard->Measure(text), soft->Measure(text), text.size());
  // A wide Japanese glyph is about one em; twice the size measures twice as wide.
  EXPECT_NEAR(soft->Measure("速"), 13, 1.5);
  auto big = Face::Open(26);
  ASSERT_TRUE(big);
  EXPECT_NEAR(big->Measure(text), 2 * soft->Measure(text), 0.1);
  // Invalid UTF-8 measures as the replacement character, never as nothing.
  EXPECT_EQ(soft->Advance("\xff"), soft->Advance("\xEF\xBF\xBD"));
}

TEST(Face, DrawCoversPixelsAboveTheBaselineWithinTheAdvance) {
  auto face = Face::Open(13);
  ASSERT_TRUE(face);
  int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  face->Draw(10, 20, "Hg", [&](int x, int y, std::uint8_t coverage) {
    EXPECT_GT(coverage, 0);
    ++count;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  });
  EXPECT_GT(count, 20);
  EXPECT_GE(minX, 10);
  EXPECT_LE(maxX, 10 + int(face->Measure("Hg")) + 1);
  EXPECT_GE(minY, 20 - 13);  // cap height stays below one em
  EXPECT_GT(maxY, 20);       // the descender of "g"
  int none = 0;
  face->Draw(std::nan(""), 0, "x", [&](int, int, std::uint8_t) { ++none; });
  face->Draw(0, 1e300, "x", [&](int, int, std::uint8_t) { ++none; });
  EXPECT_EQ(none, 0);
}

// Bytes that are no font are called so in words, however few they are.
TEST(Face, RefusesBytesThatAreNoFontAndSizesThatAreNone) {
  for (const std::size_t size : {std::size_t{3}, std::size_t{64}, std::size_t{4096}}) {
    std::vector<std::byte> junk(size, std::byte{7});
    auto face = Face::OpenBytes(junk, 13, Hinting::None);
    ASSERT_FALSE(face) << size;
    EXPECT_EQ(face.error().message(), "not a font file: unknown file format") << size;
  }
  EXPECT_FALSE(Face::Open(0));
  EXPECT_FALSE(Face::Open(std::nan("")));
}

}  // namespace
}  // namespace kelmor::fonts
