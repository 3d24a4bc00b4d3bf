/*
 * Tests the FRD road-file parser: `Parse` on in-memory bytes and `LoadFile` on files in a
 * temporary directory. Each byte buffer comes from `FrdBytes` over an `FrdFile` description,
 * sometimes truncated or with a header count that disagrees with the records written. Each case
 * checks either the exact error text or the decoded fields. The header checks cover the 36-byte
 * minimum, segment counts 0, 2 and 65536, a section count of 65536, and a buffer one byte short
 * for its segments. `LoadFile` errors are expected to carry the path, prefixed by the failing
 * step.
 */
#include "frd/track.h"

#include "support/frd_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kelmor::frd {
namespace {

using testsupport::FrdBytes;
using testsupport::FrdFile;
using testsupport::FrdMinimal;

// Reduces a result to one string so expected messages compare with EXPECT_EQ; a success yields
// "(parsed)", which never equals an expected error.
std::string parseError(const std::vector<std::uint8_t>& bytes) {
  auto t = Parse(bytes);
  return t ? "(parsed)" : t.error().message();
}

// Header and virtual road only: `segments` records and nothing after them.
std::vector<std::uint8_t> roadOnly(std::uint32_t segments, std::uint32_t sections = 0) {
  FrdFile f;
  f.vroad.resize(segments);
  f.sections = sections;
  // Without the mesh the buffer ends after the road records: roadOnly(3) is 288 bytes, as the last
  // header case's message shows.
  f.mesh = false;
  return FrdBytes(f);
}

TEST(FrdParse, RefusesImplausibleHeaders) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<std::uint8_t> tooShort = roadOnly(3);
  // Dropping one byte leaves 287 of the 288 needed, so the header checks pass and only the size
  // check fails.
  tooShort.pop_back();
  std::vector<std::uint8_t> header35 = roadOnly(3);
  // 35 bytes cut into the header itself, so no count is read.
  header35.resize(35);
  FrdFile two;
  two.vroad.resize(3);
  // Three records follow but the header claims 2, so the count check fails before any size check.
  two.segments = 2;
  FrdFile big;
  big.vroad.resize(3);
  big.segments = 65536;
  FrdFile zero;
  zero.segments = 0;
  const Case cases[] = {
      {header35, "file shorter than the 36-byte header"},
      {FrdBytes(two), "implausible segment count 2"},
      {FrdBytes(big), "implausible segment count 65536"},
      {FrdBytes(zero), "implausible segment count 0"},
      {roadOnly(3, 65536), "implausible section count 65536"},
      {tooShort, "file too small: 287 bytes, need 288 for 3 segments"},
  };
  // Each case is checked on its own, so one mismatch does not hide the rest.
  for (const Case& c : cases) EXPECT_EQ(parseError(c.bytes), c.message);
}

TEST(FrdParse, AcceptsTheLimits) {
  // 65535 is accepted for both counts, one below the refused 65536.
  auto most = Parse(roadOnly(65535, 65535));
  ASSERT_TRUE(most) << most.error().message();
  EXPECT_EQ(most->Segments, 65535);
  EXPECT_EQ(most->Sections, 65535);
  EXPECT_EQ(most->VRoad.size(), 65535u);
  auto fewest = Parse(roadOnly(3));
  ASSERT_TRUE(fewest);
  EXPECT_EQ(fewest->VRoad.size(), 3u);
}

TEST(FrdParse, DecodesEveryVirtualRoadField) {
  FrdFile f = FrdMinimal(3);
  auto& r = f.vroad[1];
  // Every value is exact in float, so plain equality holds after decoding; the signed extremes
  // exercise sign handling in the narrow and wide integer fields.
  r.refPt = {1.5f, -2.25f, 1e6f};
  r.normal = {0, 1, 0};
  r.forward = {0.5f, 0, -0.5f};
  r.right = {-1, 0, 0};
  r.leftWall = 7.75f;
  r.rightWall = -8.5f;
  r.centers = {3, 4};
  r.xtraNei = {-2, 300};
  r.scales = {-70000, 123456789};
  r.fullMap = -1;
  r.unknown1 = 0x1234;
  r.wallKinds = {-128, 127};
  r.unknown2 = {5, -6};
  auto t = Parse(FrdBytes(f));
  ASSERT_TRUE(t) << t.error().message();
  const VRoadBlock& v = t->VRoad[1];
  EXPECT_EQ(v.RefPt, (std::array<float, 3>{1.5f, -2.25f, 1e6f}));
  EXPECT_EQ(v.Normal, (std::array<float, 3>{0, 1, 0}));
  EXPECT_EQ(v.Forward, (std::array<float, 3>{0.5f, 0, -0.5f}));
  EXPECT_EQ(v.Right, (std::array<float, 3>{-1, 0, 0}));
  EXPECT_EQ(v.LeftWall, 7.75f);
  EXPECT_EQ(v.RightWall, -8.5f);
  EXPECT_EQ(v.Centers, (std::array<float, 2>{3, 4}));
  EXPECT_EQ(v.XtraNei, (std::array<std::int16_t, 2>{-2, 300}));
  EXPECT_EQ(v.Scales, (std::array<std::int32_t, 2>{-70000, 123456789}));
  EXPECT_EQ(v.FullMap, -1);
  EXPECT_EQ(v.Unknown1, 0x1234);
  EXPECT_EQ(v.WallKinds, (std::array<std::int8_t, 2>{-128, 127}));
  EXPECT_EQ(v.Unknown2, (std::array<std::int8_t, 2>{5, -6}));
  // Record 0 stays zero, so the fields landed in record 1 and did not spill into a neighbour.
  EXPECT_EQ(t->VRoad[0].RefPt, (std::array<float, 3>{0, 0, 0}));
}

TEST(FrdParse, KeepsItsOwnCopyOfTheBytes) {
  FrdFile f = FrdMinimal(3);
  f.blocks[0].positions = 9;
  std::vector<std::uint8_t> bytes = FrdBytes(f);
  auto t = Parse(bytes);
  ASSERT_TRUE(t);
  // The source buffer is overwritten before `Mesh()` is called, so a position count of 9 can only
  // come from bytes the parsed track holds itself.
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xFF});
  auto mesh = t->Mesh();
  ASSERT_TRUE(mesh) << mesh.error().message();
  EXPECT_EQ((*mesh)->Blocks[0].Positions, 9);
}

class FrdLoadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmor-frd-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer it is given, which is why the edited pattern
    // becomes `dir`; a null return fails SetUp.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path p = dir / name;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // `LoadFile` reads it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::filesystem::path dir;
};

TEST_F(FrdLoadFile, ReadsAndParses) {
  auto t = LoadFile(write("TR0.FRD", roadOnly(4)));
  ASSERT_TRUE(t) << t.error().message();
  EXPECT_EQ(t->Segments, 4);
}

TEST_F(FrdLoadFile, NamesThePathInItsErrors) {
  const std::filesystem::path missing = dir / "TR.FRD";
  auto m = LoadFile(missing);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().message(),
            "read road file \"" + missing.string() + "\": open " + missing.string() + ": no such file or directory");
  EXPECT_TRUE(m.error().is(ErrorKind::NotExist));

  // Three bytes open fine but fail the header check, giving the "parse" prefix instead of "read".
  const std::filesystem::path bad = write("TR0.FRD", {1, 2, 3});
  auto b = LoadFile(bad);
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error().message(), "parse road file \"" + bad.string() + "\": file shorter than the 36-byte header");
}

}  // namespace
}  // namespace kelmor::frd
