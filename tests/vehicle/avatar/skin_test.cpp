/*
 * Tests decodeSkin, which reads TGA bytes into a Skin stored upright, with row 0 at the top and
 * texels read through at(x, y). The test-support builder writes the files from TgaImage values,
 * and TgaFileOrder reorders upright pixels into file order. Cases cover the descriptor's
 * orientation bits, plain type 2 and run-length type 10 data, 24-bit pixels becoming opaque, the
 * 2048 side limit, and a list of short, oversized or unsupported files that must all give an empty
 * optional.
 */
#include "vehicle/avatar/skin.h"

#include "support/tga_builder.h"

#include <gtest/gtest.h>

namespace kelmor::avatar {
namespace {

using testsupport::TgaBytes;
using testsupport::TgaFileOrder;
using testsupport::TgaImage;
using testsupport::TgaPacket;
using testsupport::TgaPixel;

// Converts a builder pixel into the decoder's RGBA, keeping the channel order.
RGBA rgba(const TgaPixel& p) { return {p.r, p.g, p.b, p.a}; }

// Six distinct pixels of a 3 by 2 picture, rows top to bottom.
std::vector<TgaPixel> upright() {
  // The alphas differ (255, 128, 1, 0, 255, 200), so alpha handling is checked as well as colour.
  return {{10, 0, 0, 255}, {20, 0, 0, 128}, {30, 0, 0, 1}, {0, 40, 0, 0}, {0, 50, 0, 255}, {0, 0, 60, 200}};
}

// Compares row-major, top row first; an ASSERT failure here returns only from this helper, and the
// caller carries on.
void expectPicture(const std::optional<Skin>& skin, const std::vector<TgaPixel>& want, int width, int height) {
  ASSERT_TRUE(skin.has_value());
  ASSERT_EQ(skin->Width, width);
  ASSERT_EQ(skin->Height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(skin->at(x, y), rgba(want[static_cast<std::size_t>(y * width + x)])) << x << "," << y;
    }
  }
}

TEST(AvatarSkin, FirstFilePixelGoesBottomLeftUnlessTheDescriptorSaysOtherwise) {
  const TgaPixel a{1, 2, 3, 255}, b{4, 5, 6, 255}, c{7, 8, 9, 255}, d{10, 11, 12, 255};
  struct Case {
    std::uint8_t descriptor;
    std::vector<TgaPixel> want;  // upright, rows top to bottom
  };
  // File order a, b, c, d fills rows bottom-up by default, so 0x00 reads a b as the bottom row.
  // Bit 0x20 makes the first row the top one, and bit 0x10 fills each row right to left.
  const Case cases[] = {
      {0x00, {c, d, a, b}},  // bottom-up, left to right: the usual TGA
      {0x20, {a, b, c, d}},  // top-down
      {0x10, {d, c, b, a}},  // bottom-up, right to left
      {0x30, {b, a, d, c}},  // top-down, right to left
      {0xC8, {c, d, a, b}},  // interleave and alpha-depth bits are ignored
  };
  for (const Case& k : cases) {
    TgaImage img;
    img.width = 2;
    img.height = 2;
    img.descriptor = k.descriptor;
    img.pixels = {a, b, c, d};
    SCOPED_TRACE(k.descriptor);
    // Every descriptor must decode to the upright order listed in its case.
    expectPicture(decodeSkin(TgaBytes(img)), k.want, 2, 2);
  }
}

TEST(AvatarSkin, PlainAndRunLengthFilesOfEveryOrientationDecodeUpright) {
  // Type 2 stores raw pixels and type 10 stores run-length packets; both are run through each
  // orientation.
  for (std::uint8_t type : {2, 10}) {
    for (std::uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
      TgaImage img;
      img.imageType = type;
      img.width = 3;
      img.height = 2;
      img.descriptor = descriptor;
      // A non-empty identification field must be skipped before the pixel data.
      img.id = "skin";
      // The upright picture is written in the descriptor's file order, so every combination must
      // decode back to upright().
      img.pixels = TgaFileOrder(upright(), 3, 2, descriptor);
      SCOPED_TRACE(testing::Message() << "type " << int{type} << " descriptor " << int{descriptor});
      expectPicture(decodeSkin(TgaBytes(img)), upright(), 3, 2);
    }
  }
}

TEST(AvatarSkin, TwentyFourBitPixelsAreOpaqueAndPacketsMayMix) {
  TgaImage img;
  img.imageType = 10;
  img.bitsPerPixel = 24;
  img.width = 5;
  img.height = 1;
  img.descriptor = 0x20;
  const TgaPixel red{200, 0, 0, 7}, blue{0, 0, 200, 7};  // alpha is not written at 24 bits
  // Header 0x82 has the high bit set, so it repeats its one pixel 0x02 + 1 = 3 times. Header 0x01
  // is a raw packet of 2 pixels. Together they make the 5 pixels of the row.
  img.packets = {{0x82, {red}}, {0x01, {blue, red}}};
  const TgaPixel redOpaque{200, 0, 0, 255}, blueOpaque{0, 0, 200, 255};
  expectPicture(decodeSkin(TgaBytes(img)), {redOpaque, redOpaque, redOpaque, blueOpaque, redOpaque}, 5, 1);

  // The same 24-bit pixel as plain data in a 1 by 1 image.
  img.imageType = 2;
  img.pixels = {red};
  img.width = 1;
  expectPicture(decodeSkin(TgaBytes(img)), {redOpaque}, 1, 1);
}

// 2048 is accepted on a side; 2049 is refused in the next test.
TEST(AvatarSkin, LargestSideIsAccepted) {
  TgaImage img = testsupport::TgaSolid(2048, 1, {1, 2, 3, 4});
  auto skin = decodeSkin(TgaBytes(img));
  ASSERT_TRUE(skin.has_value());
  // Reads the last column back, so the full width was decoded.
  EXPECT_EQ(skin->at(2047, 0), (RGBA{1, 2, 3, 4}));
}

TEST(AvatarSkin, AnythingElseGivesNoSkin) {
  auto base = [] {
    TgaImage img = testsupport::TgaSolid(2, 2, {1, 2, 3, 255});
    return img;
  };
  auto rle = [](std::vector<TgaPacket> packets) {
    TgaImage img;
    img.imageType = 10;
    img.width = 2;
    img.height = 2;
    img.packets = std::move(packets);
    return img;
  };
  const TgaPixel p{1, 2, 3, 255};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<std::uint8_t> b = TgaBytes(base());
    // A file cut to 17 bytes, one short of the 18-byte TGA header.
    b.resize(17);
    cases.push_back({"17 bytes", b});
  }
  auto edit = [&](const char* what, auto change) {
    TgaImage img = base();
    change(img);
    cases.push_back({what, TgaBytes(img)});
  };
  edit("colour map", [](TgaImage& i) { i.colorMapType = 1; });
  edit("colour-mapped type", [](TgaImage& i) { i.imageType = 1; });
  edit("grey type", [](TgaImage& i) { i.imageType = 3; });
  edit("run-length colour-mapped type", [](TgaImage& i) { i.imageType = 9; });
  edit("16 bits", [](TgaImage& i) { i.bitsPerPixel = 16; });
  edit("width 0", [](TgaImage& i) { i.width = 0; });
  edit("height 0", [](TgaImage& i) { i.height = 0; });
  // One past the largest side accepted in the previous test.
  edit("width 2049", [](TgaImage& i) { i.width = 2049; });
  edit("height 2049", [](TgaImage& i) { i.height = 2049; });
  // The plain data holds 3 pixels for a 2 by 2 image.
  edit("plain data one pixel short", [](TgaImage& i) { i.pixels.pop_back(); });
  {
    std::vector<std::uint8_t> b = TgaBytes(base());
    // Drops one byte, so the last pixel is incomplete.
    b.pop_back();
    cases.push_back({"plain data one byte short", b});
  }
  // Repeats of 2 and 3 give 5 pixels for a 4-pixel image.
  cases.push_back({"repeat packet crossing the last pixel", TgaBytes(rle({{0x81, {p}}, {0x82, {p}}}))});
  // Raw packets of 3 and 2 also overrun the 4 pixels.
  cases.push_back({"plain packet crossing the last pixel", TgaBytes(rle({{0x02, {p, p, p}}, {0x01, {p, p}}}))});
  // Only 3 of the 4 pixels are supplied.
  cases.push_back({"packets end early", TgaBytes(rle({{0x82, {p}}}))});
  // Header 0x80 repeats one pixel, but no pixel bytes follow it.
  cases.push_back({"repeat packet without its pixel", TgaBytes(rle({{0x82, {p}}, {0x80, {}}}))});
  // Header 0x01 announces two raw pixels, but only one follows.
  cases.push_back({"plain packet cut short", TgaBytes(rle({{0x82, {p}}, {0x01, {p}}}))});
  {
    std::vector<std::uint8_t> b = TgaBytes(base());
    b.resize(18);
    b[0] = 40;  // an identification field longer than the file
    cases.push_back({"identification beyond the file", b});
  }
  // Each case must give no skin at all, never a partial picture.
  for (const Case& c : cases) EXPECT_FALSE(decodeSkin(c.bytes).has_value()) << c.what;
}

}  // namespace
}  // namespace kelmor::avatar
