// Counts in a damaged file must not turn into allocations the file's bytes
// could never fill: a file of 2 KiB may claim hundreds of blocks of a
// million polygons, or billions of extra objects, and still fail with the
// end-of-file message at a small cost.
#include "frd/track.h"

#include "frd/alloc_counter.h"
#include "support/frd_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace kelmor::frd {
namespace {

using testsupport::FrdBlock;
using testsupport::FrdBytes;
using testsupport::FrdFile;
using testsupport::FrdMinimal;
using testsupport::FrdObject;

constexpr std::int64_t limitBytes = 50 * 1000 * 1000;

// Every list count of the block at (or near) its cap.
void claimEverything(FrdBlock& b) {
  for (auto& n : b.polyCounts) n = 1000000;
  for (auto& n : b.objectCounts) n = 1000000;
}

struct Claim {
  const char* what;
  std::function<void(FrdFile&)> build;
};
void PrintTo(const Claim& c, std::ostream* os) { *os << c.what; }


class FrdMemory : public ::testing::TestWithParam<Claim> {};

TEST_P(FrdMemory, TwoKilobytesStayFarBelowFiftyMegabytes) {
  FrdFile f = FrdMinimal(3);
  GetParam().build(f);
  std::vector<std::uint8_t> bytes = FrdBytes(f);
  bytes.resize(2048);  // cut or padded with zeros to 2 KiB
  auto track = Parse(bytes);
  ASSERT_TRUE(track) << track.error().message();

  AllocPeak peak;
  auto mesh = track->Mesh();
  const std::int64_t used = peak.Bytes();
  ASSERT_FALSE(mesh);
  EXPECT_NE(mesh.error().message().find("mesh: unexpected end of file at offset "), std::string::npos)
      << mesh.error().message();
  EXPECT_LT(used, limitBytes);
  // What is reserved is bounded by the bytes left in the file, so a 2 KiB
  // file costs a few hundred kilobytes at most.
  EXPECT_LT(used, std::int64_t{1} << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, FrdMemory,
    ::testing::Values(
        Claim{"FiveHundredBlocksOfAMillionPolygons",
              [](FrdFile& f) {
                f.sections = 499;
                claimEverything(f.blocks[0]);
              }},
        Claim{"OneBlockOfElevenMillionPolygons", [](FrdFile& f) { claimEverything(f.blocks[0]); }},
        Claim{"VerticesReferencesSurfacesAndSources",
              [](FrdFile& f) {
                FrdBlock& b = f.blocks[0];
                b.vertexTotal = 1000000;
                b.surfaceCount = 100000;
                b.positions = 1000000;
                b.referenceCount = 1000000;
                b.soundCount = 100000;
                b.lightCount = 100000;
              }},
        Claim{"SurfacesAndSourcesAfterNoVertices",
              [](FrdFile& f) {
                FrdBlock& b = f.blocks[0];
                b.surfaceCount = 100000;
                b.referenceCount = 1000000;
              }},
        Claim{"TwoBillionExtraObjects",
              [](FrdFile& f) {
                f.blocks[0].xobjects[1].resize(10);  // headers of type 1 until the file ends
                f.blocks[0].xobjectCounts[1] = INT_MAX;
              }},
        Claim{"ExtraObjectOfAMillionVerticesAndPolygons",
              [](FrdFile& f) {
                FrdObject o;
                o.vertexCount = 1000000;
                o.polyCount = 1000000;
                f.blocks[0].xobjects[0] = {o};
              }},
        Claim{"AHundredThousandGlobalObjects",
              [](FrdFile& f) {
                f.global.resize(10);
                f.globalCount = 100000;
              }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kelmor::frd
