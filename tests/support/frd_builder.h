// Builds track geometry (FRD) bytes for tests: header, virtual-road records
// and the mesh, every count taken from the lists given unless a test sets
// it on purpose to something else.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelmor::testsupport {

struct FrdVRoad {
  std::array<float, 3> refPt{}, normal{}, forward{}, right{};
  float leftWall = 0, rightWall = 0;
  std::array<float, 2> centers{};
  std::array<std::int16_t, 2> xtraNei{};
  std::array<std::int32_t, 2> scales{};
  std::int16_t fullMap = 0, unknown1 = 0;
  std::array<std::int8_t, 2> wallKinds{}, unknown2{};
};

struct FrdPoly {
  std::array<std::uint16_t, 4> v{};
  std::int16_t texture = 0, flags = 0;
  std::uint8_t anim = 0;
};

struct FrdSurface {
  std::array<std::uint8_t, 4> extent{};  // min z, max z, min x, max x
  std::array<std::uint8_t, 4> edgeFlags{};
  std::uint8_t flags = 0, unknown9 = 0;
  std::uint16_t polygonIndex = 0;
  std::array<std::int16_t, 3> normal{}, forward{};
};

struct FrdReference {
  std::array<std::int32_t, 3> position{};
  std::int16_t property = 0;
  std::uint16_t stateIndex = 0;
  std::array<std::uint8_t, 3> unknown{};
  std::uint8_t flags = 0;
};

struct FrdSource {
  std::array<std::int32_t, 3> position{};  // fixed point, 16 fraction bits
  std::uint32_t type = 0;
};

using FrdVertex = std::array<float, 3>;

struct FrdObject {
  std::int32_t type = 1;
  FrdVertex ref{};                     // written at header offset 12 whatever the type
  std::vector<std::uint8_t> payload;
  std::vector<FrdVertex> verts;
  std::vector<std::uint32_t> shading;  // padded with zeros to the vertex count
  std::vector<FrdPoly> polys;
  std::optional<std::int32_t> payloadSize, vertexCount, polyCount;  // stored counts, if not the lists' sizes
};

struct FrdBlock {
  std::vector<FrdVertex> verts;
  std::vector<std::uint32_t> shading;  // padded with zeros to the vertex count
  std::vector<FrdSurface> surfaces;
  std::vector<FrdReference> references;
  std::int32_t skipped = 0;            // 20-byte records written as filler
  std::vector<FrdSource> sounds, lights;
  std::array<std::vector<FrdPoly>, 7> polys;
  std::array<std::vector<FrdPoly>, 4> objects;
  std::array<std::vector<FrdObject>, 4> xobjects;
  std::int32_t positions = 0;
  std::int32_t fileStartPos = 0;                 // the start value stored in the header
  std::array<std::int32_t, 5> vertexCounts{};    // HighRes, LowRes, MediumRes, Duplicated, Object
  FrdVertex boundsMin{}, boundsMax{};
  std::array<std::int32_t, 8> neighbors{};

  // Stored header counts, if not the lists' sizes.
  std::optional<std::int32_t> vertexTotal, surfaceCount, referenceCount, skipCount, soundCount, lightCount;
  std::array<std::optional<std::int32_t>, 7> polyCounts;
  std::array<std::optional<std::int32_t>, 4> objectCounts, xobjectCounts;
};

struct FrdFile {
  std::array<std::uint8_t, 28> prefix{};
  std::optional<std::uint32_t> sections;  // default: blocks - 1 (0 without blocks)
  std::optional<std::uint32_t> segments;  // default: the number of vroad records
  std::vector<FrdVRoad> vroad;
  bool mesh = true;                       // false: nothing after the virtual road but the tail
  std::vector<FrdBlock> blocks;
  std::vector<FrdObject> global, globalSecond;
  std::optional<std::int32_t> globalCount, globalSecondCount;
  std::vector<std::uint8_t> tail;
};

// A file with `segments` virtual-road records and one empty block.
FrdFile FrdMinimal(std::uint32_t segments = 3);

std::vector<std::uint8_t> FrdBytes(const FrdFile& file);

// A level road quad on the horizontal plane: its corners (x, z) and the
// road material of its surface record.
struct FrdRoadQuad {
  std::array<std::array<float, 2>, 4> xz{};
  std::uint8_t material = 0;
};
// A 10 m square quad with its first corner at (x, z).
FrdRoadQuad FrdSquare(float x, float z, std::uint8_t material, float side = 10);
// A straight road of `segments` points `spacing` metres apart along z and
// one mesh block holding the quads as road polygons.
FrdFile FrdRoad(std::uint32_t segments, float spacing, const std::vector<FrdRoadQuad>& quads);

// A straight, level road of six 10 m segments with one surface of road
// material 1: the smallest track a benchmark run can drive on.
std::vector<std::uint8_t> FrdStraightTrack();

}  // namespace kelmor::testsupport
