/*
 * Tests the mesh decoder of a parsed FRD track. Files are built with FrdFile from the test support
 * code, turned into bytes, read with Parse, and then decoded with Track::Mesh. The tests cover the
 * decoded fields and their byte offsets, totals, StartPos, the block count limit, reference points
 * taken from payloads, caching, which end-of-file position a truncated file reports, and the
 * message for each implausible count.
 */
#include "frd/track.h"

#include "support/frd_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kelmor::frd {
namespace {

using testsupport::FrdBlock;
using testsupport::FrdBytes;
using testsupport::FrdFile;
using testsupport::FrdMinimal;
using testsupport::FrdObject;
using testsupport::FrdPoly;

// The mesh bytes start after a 36-byte header and 84 bytes for each segment: 36 + 252 = 288 for
// the three segments of FrdMinimal.
constexpr std::int64_t meshStart = 36 + 84 * 3;  // FrdMinimal's three segments
constexpr std::int64_t blockHeader = 1512;
// In a one-block file, block 0's body starts right after its 1512-byte header; the expected
// offsets below add up from here.
constexpr std::int64_t body = meshStart + blockHeader;  // where block 0's body starts in a one-block file

std::string eof(std::int64_t at, std::int64_t need, std::int64_t have) {
  return "mesh: unexpected end of file at offset " + std::to_string(at) + " (need " + std::to_string(need) +
         ", have " + std::to_string(have) + ")";
}

// A Parse failure is passed through unchanged, so the caller sees a parse error and a mesh error
// in the same way.
Result<std::shared_ptr<const Mesh>> meshOf(const std::vector<std::uint8_t>& bytes) {
  auto t = Parse(bytes);
  if (!t) return fail(t.error());
  return t->Mesh();
}

// Returns "(parsed)" on success, so an unexpected success shows up as a message mismatch instead
// of a crash.
std::string meshError(const FrdFile& f) {
  auto m = meshOf(FrdBytes(f));
  return m ? "(parsed)" : m.error().message();
}

FrdObject object(std::int32_t type, std::vector<std::uint8_t> payload = {}) {
  FrdObject o;
  o.type = type;
  o.payload = std::move(payload);
  return o;
}

TEST(FrdMesh, DecodesABlockAndTheGlobalLists) {
  FrdFile f = FrdMinimal(3);
  FrdBlock& b = f.blocks[0];
  b.verts = {{1, 2, 3}, {-4.5f, 5, 6}};
  b.shading = {0xAABBCCDD, 7};
  b.surfaces.resize(1);
  b.surfaces[0] = {{1, 2, 3, 4}, {5, 6, 7, 8}, 0xE3, 9, 513, {-1, 2, -3}, {4, -5, 6}};
  b.references = {{{100, -200, 300}, -7, 65000, {1, 2, 3}, 0x80}};
  b.skipped = 2;
  // Source positions are 16.16 fixed point: 65536 reads as 1.0 and -32768 as -0.5, as the checks
  // below expect.
  b.sounds = {{{65536, -32768, 3 * 65536}, 4}};
  b.lights = {{{1, 0, 0}, 0xFFFFFFFF}, {{0, 0, 0}, 2}};
  // A vertex index of 0xFFFF must read as 65535, not -1, so polygon indices are taken as unsigned
  // 16-bit values.
  b.polys[0] = {{{0, 1, 0xFFFF, 3}, -3, 0x4001, 200}};
  b.polys[4] = {{{1, 1, 1, 1}, 0, 0, 0}, {{2, 2, 2, 2}, 0, 0, 0}};
  b.objects[3] = {{{9, 8, 7, 6}, 1, 2, 3}};
  b.xobjects[1] = {object(2)};
  b.xobjects[1][0].ref = {1.5f, 2.5f, 3.5f};
  b.xobjects[1][0].verts = {{1, 1, 1}};
  b.xobjects[1][0].shading = {42};
  b.xobjects[1][0].polys = {{{0, 0, 0, 0}, 0, 0, 0}, {{0, 0, 0, 0}, 0, 0, 0}};
  b.xobjects[3] = {object(4, {1, 2, 3}), object(6)};
  b.positions = 12;
  // The decoder ignores this value and computes StartPos from the positions of earlier blocks.
  b.fileStartPos = 999;
  b.vertexCounts = {1, 2, 3, 4, 5};
  b.boundsMin = {-1, -2, -3};
  b.boundsMax = {1, 2, 3};
  b.neighbors = {0, 1, 2, 3, 4, 5, -1, -1};
  f.global = {object(1, {9, 9})};
  f.global[0].polys.resize(3);
  f.globalSecond = {object(3), object(1)};
  f.tail = {1, 2, 3, 4, 5};

  auto m = meshOf(FrdBytes(f));
  ASSERT_TRUE(m) << m.error().message();
  const Mesh& mesh = **m;
  ASSERT_EQ(mesh.Blocks.size(), 1u);
  const MeshBlock& mb = mesh.Blocks[0];
  ASSERT_EQ(mb.Verts.size(), 2u);
  EXPECT_EQ(mb.Verts[1].X, -4.5);
  EXPECT_EQ(mb.Verts[1].Y, 5);
  EXPECT_EQ(mb.Shading, (std::vector<std::uint32_t>{0xAABBCCDD, 7}));
  ASSERT_EQ(mb.Surfaces.size(), 1u);
  const MeshSurface& s = mb.Surfaces[0];
  EXPECT_EQ(std::tie(s.MinZ, s.MaxZ, s.MinX, s.MaxX), std::make_tuple(1, 2, 3, 4));
  EXPECT_EQ(s.EdgeFlags, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
  EXPECT_EQ(s.Flags & 0x1F, 3);  // the road material
  EXPECT_EQ(s.Unknown9, 9);
  EXPECT_EQ(s.PolygonIndex, 513);
  EXPECT_EQ(s.Normal, (std::array<std::int16_t, 3>{-1, 2, -3}));
  EXPECT_EQ(s.Forward, (std::array<std::int16_t, 3>{4, -5, 6}));
  ASSERT_EQ(mb.References.size(), 1u);
  EXPECT_EQ(mb.References[0].Position, (std::array<std::int32_t, 3>{100, -200, 300}));
  EXPECT_EQ(mb.References[0].Property, -7);
  EXPECT_EQ(mb.References[0].StateIndex, 65000);
  EXPECT_EQ(mb.References[0].Unknown, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(mb.References[0].Flags, 0x80);
  ASSERT_EQ(mb.SoundSources.size(), 1u);
  EXPECT_EQ(mb.SoundSources[0].Position, (std::array<double, 3>{1.0, -0.5, 3.0}));
  EXPECT_EQ(mb.SoundSources[0].Type, 4u);
  ASSERT_EQ(mb.LightSources.size(), 2u);
  EXPECT_EQ(mb.LightSources[0].Position[0], 1.0 / 65536);
  EXPECT_EQ(mb.LightSources[0].Type, 0xFFFFFFFFu);
  ASSERT_EQ(mb.Polys[0].size(), 1u);
  const MeshPoly& p = mb.Polys[0][0];
  EXPECT_EQ(p.V, (std::array<std::int32_t, 4>{0, 1, 65535, 3}));  // FF FF is 65535, not -1
  EXPECT_EQ(p.Texture, -3);
  EXPECT_EQ(p.Flags, 0x4001);
  EXPECT_EQ(p.Anim, 200);
  // Body: 2 vertices, 2 shading values, 1 surface, 1 reference, 2 skipped,
  // 3 sources, then the first polygon.
  EXPECT_EQ(p.off, meshStart + blockHeader + 24 + 8 + 24 + 20 + 40 + 48);
  EXPECT_EQ(mb.Polys[4].size(), 2u);
  // Each polygon takes 13 bytes, so the second polygon of group 4 starts 26 bytes after the first
  // polygon of group 0, with only group 4's first polygon between them.
  EXPECT_EQ(mb.Polys[4][1].off, p.off + 13 * 2);
  EXPECT_EQ(mb.Objects[3].size(), 1u);
  ASSERT_EQ(mb.XObjects.size(), 3u);
  EXPECT_EQ(mb.XObjects[0].RenderGroup, 1);
  EXPECT_EQ(mb.XObjects[0].Type, 2);
  EXPECT_EQ(mb.XObjects[0].Ref, (std::array<double, 3>{1.5, 2.5, 3.5}));
  EXPECT_EQ(mb.XObjects[0].Shading, (std::vector<std::uint32_t>{42}));
  EXPECT_EQ(mb.XObjects[0].Polys.size(), 2u);
  EXPECT_EQ(mb.XObjects[1].RenderGroup, 3);
  EXPECT_EQ(mb.XObjects[1].Payload, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(mb.XObjects[2].RenderGroup, 3);
  EXPECT_EQ(mb.XObjects[2].Type, 6);
  EXPECT_EQ(mb.Positions, 12);
  EXPECT_EQ(mb.StartPos, 0);  // the file's 999 is not used
  EXPECT_EQ(mb.VertexCounts.Total, 2);
  EXPECT_EQ(mb.VertexCounts.HighRes, 1);
  EXPECT_EQ(mb.VertexCounts.Object, 5);
  EXPECT_EQ(mb.BoundsMin.Z, -3);
  EXPECT_EQ(mb.BoundsMax.Y, 2);
  EXPECT_EQ(mb.NeighborBlocks[6], -1);
  ASSERT_EQ(mesh.Global.size(), 1u);
  EXPECT_EQ(mesh.Global[0].RenderGroup, 0);
  EXPECT_EQ(mesh.Global[0].Payload, (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(mesh.GlobalSecond.size(), 2u);

  // TrackPolys 3 adds group 0's one polygon to group 4's two. XObjects adds the 3 objects in the
  // block, the 1 global object and the 2 second-list objects. XObjectPolys adds the 2 polygons in
  // the block to the global object's 3.
  EXPECT_EQ(mesh.Vertices, 2);
  EXPECT_EQ(mesh.TrackPolys, 3);
  EXPECT_EQ(mesh.ObjectPolys, 1);
  EXPECT_EQ(mesh.XObjects, 3 + 1 + 2);
  EXPECT_EQ(mesh.XObjectPolys, 2 + 3);
  EXPECT_EQ(mesh.TailBytes, 5);  // bytes after the second global list are no error
}

// StartPos is a running sum of the earlier blocks' positions (0, 7, then 7 + 5 = 12), whatever the
// file stores.
TEST(FrdMesh, StartPosAddsUpThePositionsBefore) {
  FrdFile f = FrdMinimal(3);
  f.blocks.resize(3);
  f.blocks[0].positions = 7;
  f.blocks[1].positions = 5;
  f.blocks[0].fileStartPos = 100;
  f.blocks[1].fileStartPos = -3;
  f.blocks[2].fileStartPos = 1;
  auto m = meshOf(FrdBytes(f));
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ((*m)->Blocks[0].StartPos, 0);
  EXPECT_EQ((*m)->Blocks[1].StartPos, 7);
  EXPECT_EQ((*m)->Blocks[2].StartPos, 12);
}

// The block count is the section count plus one, so 499 sections give 500 blocks, the most
// accepted; 501 are refused.
TEST(FrdMesh, BlockCountLimit) {
  FrdFile most = FrdMinimal(3);
  most.blocks.resize(500);  // section count 499
  auto m = meshOf(FrdBytes(most));
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ((*m)->Blocks.size(), 500u);

  FrdFile over = FrdMinimal(3);
  over.blocks.resize(501);
  EXPECT_EQ(meshError(over), "mesh: implausible block count 501");
}

// Payload bytes 8 to 19 hold three little-endian int32 values in 16.16 fixed point: 2 * 65536 is
// 2.0, -16384 is -0.25, and 3 is 3/65536.
TEST(FrdMesh, TypeThreeTakesItsReferencePointFromThePayload) {
  std::vector<std::uint8_t> payload(20, 0);
  const std::int32_t values[] = {2 * 65536, -65536 / 4, 3};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 4; ++i) payload[8 + 4 * k + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[k]) >> (8 * i));
  }
  FrdFile f = FrdMinimal(3);
  f.global = {object(3, payload), object(3, std::vector<std::uint8_t>(payload.begin(), payload.end() - 1))};
  for (auto& o : f.global) o.ref = {5, 6, 7};  // ignored for type 3
  auto m = meshOf(FrdBytes(f));
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ((*m)->Global[0].Ref, (std::array<double, 3>{2.0, -0.25, 3.0 / 65536}));
  // A 19-byte payload cannot hold the last value, so the reference point stays at zero instead of
  // being read.
  EXPECT_EQ((*m)->Global[1].Ref, (std::array<double, 3>{0, 0, 0}));  // 19 bytes: too short
}

// Negative counts read as empty lists rather than errors; TailBytes 0 shows that reading stayed
// aligned to the end of the file.
TEST(FrdMesh, CountsOfZeroOrLessAreEmpty) {
  FrdFile f = FrdMinimal(3);
  f.blocks[0].polyCounts[2] = -5;
  f.blocks[0].objectCounts[1] = -1;
  f.blocks[0].xobjectCounts[0] = -100;
  auto m = meshOf(FrdBytes(f));
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_TRUE((*m)->Blocks[0].Polys[2].empty());
  EXPECT_EQ((*m)->TailBytes, 0);
}

// Two calls on a track that decoded once share one Mesh object (the same pointer).
TEST(FrdMesh, CachesOnlyASuccess) {
  auto good = Parse(FrdBytes(FrdMinimal(3)));
  ASSERT_TRUE(good);
  auto first = good->Mesh();
  auto second = good->Mesh();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get());

  FrdFile f = FrdMinimal(3);
  f.globalCount = 100001;
  auto bad = Parse(FrdBytes(f));
  ASSERT_TRUE(bad);
  // A failed decode returns the same message on each call, and the parsed track keeps its other
  // fields.
  auto e1 = bad->Mesh();
  auto e2 = bad->Mesh();
  ASSERT_FALSE(e1);
  ASSERT_FALSE(e2);
  EXPECT_EQ(e1.error().message(), e2.error().message());
  EXPECT_EQ(bad->Segments, 3);  // the track stays usable
}

// A file that ends early reports the first place where it ran short, even
// where reading on would have met other nonsense first.
TEST(FrdMesh, TruncatedFilesReportTheFirstEndOfFile) {
  FrdFile withPolys = FrdMinimal(3);
  withPolys.blocks[0].verts = {{1, 2, 3}, {4, 5, 6}};
  withPolys.blocks[0].polys[1] = {FrdPoly{}, FrdPoly{}};
  std::vector<std::uint8_t> cutPoly = FrdBytes(withPolys);
  // Keeps 5 bytes of the second 13-byte polygon, so a 2-byte field at byte 4 of that polygon has
  // only 1 byte left.
  cutPoly.resize(static_cast<size_t>(body + 24 + 8 + 13 + 5));  // 5 bytes of the second polygon

  FrdFile farSkip = FrdMinimal(3);
  // 0x7FFFFFFF skipped entries of 20 bytes each are reported as one 64-bit need, with 8 bytes left
  // at the body.
  farSkip.blocks[0].skipCount = 0x7FFFFFFF;

  FrdFile bigPayload = FrdMinimal(3);
  bigPayload.global = {object(1)};
  // A payload of 100 bytes where only 4 bytes remain gives the end-of-file message, with the list
  // name as a prefix.
  bigPayload.global[0].payloadSize = 100;

  std::vector<std::uint8_t> noGlobals = FrdBytes(FrdMinimal(3));
  // Dropping the last 8 bytes removes the global counts, so reading the first count at the body's
  // start finds nothing left.
  noGlobals.resize(noGlobals.size() - 8);

  // A chunk that claims two objects but holds one: the second header runs
  // into the global counts and the end of the file; its type reads as 0,
  // but what is reported is the end of the file.
  FrdFile shortChunk = FrdMinimal(3);
  shortChunk.blocks[0].xobjects[0] = {object(1)};
  shortChunk.blocks[0].xobjectCounts[0] = 2;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"polygon", cutPoly, eof(body + 24 + 8 + 13 + 4, 2, 1)},
      {"skip", FrdBytes(farSkip), eof(body, std::int64_t{0x7FFFFFFF} * 20, 8)},
      {"payload", FrdBytes(bigPayload), "mesh: global objects: " + eof(body + 4 + 52, 100, 4)},
      {"global counts", noGlobals, eof(body, 4, 0)},
      {"object header", FrdBytes(shortChunk), "mesh: block 0 xobj chunk 0: " + eof(body + 52 + 4, 8, 4)},
  };
  for (const Case& c : cases) {
    auto m = meshOf(c.bytes);
    ASSERT_FALSE(m) << c.what;
    EXPECT_EQ(m.error().message(), c.message) << c.what;
  }
}

// Damaged meshes and the message each one gets.
struct BadMesh {
  const char* what;
  std::function<void(FrdFile&)> damage;
  std::string message;
};
void PrintTo(const BadMesh& c, std::ostream* os) { *os << c.what; }


class FrdMeshRefuses : public ::testing::TestWithParam<BadMesh> {};

TEST_P(FrdMeshRefuses, WithTheMessage) {
  FrdFile f = FrdMinimal(3);
  GetParam().damage(f);
  EXPECT_EQ(meshError(f), GetParam().message);
}

// The positive refused values are each one above a cap: 1000000 for vertices, positions,
// references and polygons per group, and 100000 for surfaces, sounds and global counts. Negative
// vertex totals, light counts, skips, payload sizes and global counts are refused, while a
// negative polygon group count reads as empty. Object types 5 and 7 are unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrdMeshRefuses,
    ::testing::Values(
        BadMesh{"no mesh bytes at all", [](FrdFile& f) { f.mesh = false; }, eof(meshStart, 4, 0)},
        BadMesh{"vertex total", [](FrdFile& f) { f.blocks[0].vertexTotal = 1000001; },
                "mesh: block 0 has 1000001 vertices"},
        BadMesh{"negative vertex total", [](FrdFile& f) { f.blocks[0].vertexTotal = -1; },
                "mesh: block 0 has -1 vertices"},
        BadMesh{"surface count", [](FrdFile& f) { f.blocks[0].surfaceCount = 100001; },
                "mesh: block 0 has nVRoad 100001, positions 0"},
        BadMesh{"positions in the second block",
                [](FrdFile& f) {
                  f.blocks.resize(2);
                  // The message names block 1, so the block index comes from the loop and is not
                  // fixed at 0.
                  f.blocks[1].positions = 1000001;
                },
                "mesh: block 1 has nVRoad 0, positions 1000001"},
        BadMesh{"reference count", [](FrdFile& f) { f.blocks[0].referenceCount = 1000001; },
                "mesh: block 0 invalid reference count 1000001"},
        BadMesh{"sound count", [](FrdFile& f) { f.blocks[0].soundCount = 100001; },
                "mesh: block 0 invalid sound count 100001"},
        BadMesh{"negative light count", [](FrdFile& f) { f.blocks[0].lightCount = -1; },
                "mesh: block 0 invalid light count -1"},
        BadMesh{"polygon group", [](FrdFile& f) { f.blocks[0].polyCounts[3] = 1000001; },
                "mesh: block 0 poly group 3 has 1000001 polygons"},
        BadMesh{"object group", [](FrdFile& f) { f.blocks[0].objectCounts[2] = 1000001; },
                "mesh: block 0 object group 2 has 1000001 polygons"},
        BadMesh{"negative skip", [](FrdFile& f) { f.blocks[0].skipCount = -1; },
                "mesh: negative skip at offset " + std::to_string(body)},
        BadMesh{"unknown object type in chunk 2", [](FrdFile& f) { f.blocks[0].xobjects[2] = {object(1), object(5)}; },
                "mesh: block 0 xobj chunk 2: unknown object type 5"},
        BadMesh{"object vertex count",
                [](FrdFile& f) {
                  f.blocks[0].xobjects[0] = {object(1), object(2)};
                  // The second object of chunk 0 is reported as object 1, with its polygon count
                  // alongside.
                  f.blocks[0].xobjects[0][1].vertexCount = 1000001;
                },
                "mesh: block 0 xobj chunk 0: object 1: 1000001 vertices, 0 polygons"},
        BadMesh{"negative payload size",
                [](FrdFile& f) {
                  f.globalSecond = {object(1)};
                  // The prefix tells the second global list apart from the first.
                  f.globalSecond[0].payloadSize = -1;
                },
                "mesh: second global objects: object 0: invalid payload size -1"},
        BadMesh{"payload larger than the file",
                [](FrdFile& f) {
                  f.global = {object(1)};
                  // A size of 1000000 is refused as a size, while the size of 100 in the
                  // truncated-file test gets the end-of-file message.
                  f.global[0].payloadSize = 1000000;
                },
                "mesh: global objects: object 0: invalid payload size 1000000"},
        BadMesh{"global object of unknown type", [](FrdFile& f) { f.global = {object(7)}; },
                "mesh: global objects: unknown object type 7"},
        BadMesh{"global count", [](FrdFile& f) { f.globalCount = 100001; },
                "mesh: implausible global object count 100001"},
        BadMesh{"negative global count", [](FrdFile& f) { f.globalCount = -1; },
                "mesh: implausible global object count -1"},
        BadMesh{"second global count", [](FrdFile& f) { f.globalSecondCount = 100001; },
                "mesh: implausible second global object count 100001"}),
    [](const auto& info) {
      // GoogleTest parameter names may hold only letters, digits and underscores, so every other
      // character in the description becomes an underscore.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace kelmor::frd
