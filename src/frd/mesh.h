// The track mesh of an FRD file: blocks of vertices, polygons, road surface
// records, objects and point sources, then two global object lists.
//
// Field names and widths follow the file; values are widened only where
// noted (vertices to float64, fixed-point positions to float64).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelmor::frd {

struct MeshVertex {
  double X = 0;  // widened from the file's float32
  double Y = 0;  // height
  double Z = 0;
};

struct MeshPoly {
  std::array<std::int32_t, 4> V{};  // vertex indices, read as unsigned 16-bit (0 to 65535)
  std::int16_t Texture = 0;          // texture number
  std::int16_t Flags = 0;            // polygon flags
  std::uint8_t Anim = 0;             // animation byte
  std::int64_t off = 0;              // file offset of the 13-byte record (internal; for diagnostics)
};

// A road surface record, 24 bytes in the file, the same fields in the same
// order here.
struct MeshSurface {
  std::uint8_t MinZ = 0, MaxZ = 0, MinX = 0, MaxX = 0;  // extent bytes
  std::array<std::uint8_t, 4> EdgeFlags{};               // one byte per edge
  std::uint8_t Flags = 0;                                // low five bits: road material
  std::uint8_t Unknown9 = 0;                             // not interpreted
  std::uint16_t PolygonIndex = 0;                        // index into polygon group 4 of the same block
  std::array<std::int16_t, 3> Normal{};                  // raw fixed point
  std::array<std::int16_t, 3> Forward{};                 // raw fixed point
};

// An object reference record, 20 bytes in the file.
struct MeshObjectReference {
  std::array<std::int32_t, 3> Position{};   // raw file values
  std::int16_t Property = 0;                // object property
  std::uint16_t StateIndex = 0;             // state index
  std::array<std::uint8_t, 3> Unknown{};    // not interpreted
  std::uint8_t Flags = 0;                   // reference flags
};

// A light or sound source, 16 bytes in the file.
struct MeshPointSource {
  std::array<double, 3> Position{};  // file int32 / 65536 (16 fraction bits)
  std::uint32_t Type = 0;            // source type
};

// An extra object of a block chunk or of a global list.
struct MeshObject {
  int RenderGroup = 0;                  // chunk index 0 to 3 in a block; 0 in the global lists
  std::int32_t Type = 0;                // 1, 2, 3, 4 or 6
  std::array<double, 3> Ref{};          // reference point (from the payload for type 3)
  std::vector<MeshVertex> Verts;        // object vertices
  std::vector<std::uint32_t> Shading;   // one per vertex
  std::vector<MeshPoly> Polys;          // object polygons
  std::vector<std::uint8_t> Payload;    // raw payload bytes, copied
};

struct VertexCounts {
  std::int32_t Total = 0;       // also the number of vertices stored
  std::int32_t HighRes = 0;
  std::int32_t LowRes = 0;
  std::int32_t MediumRes = 0;
  std::int32_t Duplicated = 0;
  std::int32_t Object = 0;
};

struct MeshBlock {
  std::vector<MeshVertex> Verts;                   // VertexCounts.Total of them
  std::vector<std::uint32_t> Shading;              // one per vertex
  std::array<std::vector<MeshPoly>, 7> Polys;      // polygon groups 0 to 6
  std::array<std::vector<MeshPoly>, 4> Objects;    // object polygon groups 0 to 3
  std::vector<MeshObject> XObjects;                // the four extra-object chunks in chunk order
  int StartPos = 0;                                // sum of the Positions of the blocks before
  int Positions = 0;                               // from the block header
  struct VertexCounts VertexCounts;                // from the block header
  MeshVertex BoundsMin;                            // bounding box
  MeshVertex BoundsMax;
  std::array<std::int32_t, 8> NeighborBlocks{};    // neighbouring block numbers
  std::vector<MeshSurface> Surfaces;               // road surface records
  std::vector<MeshObjectReference> References;     // object references
  std::vector<MeshPointSource> LightSources;       // light sources
  std::vector<MeshPointSource> SoundSources;       // sound sources
};

struct Mesh {
  std::vector<MeshBlock> Blocks;         // Sections + 1 blocks
  std::vector<MeshObject> Global;        // first global object list
  std::vector<MeshObject> GlobalSecond;  // second global object list
  std::int64_t Vertices = 0;             // vertices of all blocks
  std::int64_t TrackPolys = 0;           // polygons of the seven polygon groups of all blocks
  std::int64_t ObjectPolys = 0;          // polygons of the four object groups of all blocks
  std::int64_t XObjects = 0;             // extra objects of all blocks and both global lists
  std::int64_t XObjectPolys = 0;         // polygon counts of those extra objects
  std::int64_t TailBytes = 0;            // file bytes after the second global list
};

}  // namespace kelmor::frd
