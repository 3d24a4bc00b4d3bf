/*
 * Parses the FRD track mesh in two passes. First every fixed-size block header is read and its
 * vertex, surface and position counts are bounded. Then each block body is read in file order:
 * vertices, shading, surfaces, references, skipped records, sound and light sources, polygon
 * groups, object groups and extra-object chunks. Two global object lists follow the last body. A
 * single Cursor carries the position and the first error through all steps, and the Mesh totals
 * grow as blocks are read. Track::Mesh runs the parse on first call and caches the result as a
 * shared immutable mesh.
 */
#include "frd/mesh_parse.h"

#include "frd/track.h"

namespace kelmor::frd {
namespace {

constexpr std::int64_t headerBytes = 36;
constexpr std::int64_t vroadBytes = 84;
// The fields readBlockHeader consumes add up to this size: 44 bytes of group counts, 44 skipped,
// 24 of vertex counts, 1268 skipped, 32 of extra-object count pairs, 4 surface count, 24 bounds, 4
// skipped, 4 positions, 32 of count pairs and 32 of neighbours.
constexpr std::int64_t blockHeaderBytes = 1512;
// Track::Mesh rejects Sections of 500 or more, so at most 500 blocks are parsed.
constexpr int maxBlocks = 500;
// Most checks against these limits first cast the signed count to uint32, so a negative count such
// as -1 becomes 4294967295 and is rejected.
constexpr std::uint32_t maxVertices = 1000000;       // per block
constexpr std::uint32_t maxSurfaces = 100000;        // surface records per block
constexpr std::uint32_t maxPositions = 1000000;      // per block
constexpr std::uint32_t maxReferences = 1000000;     // object references per block
constexpr std::uint32_t maxSources = 100000;         // sound or light sources per block
// This limit is compared as a signed int32; a negative group count passes the check, and readList
// then runs its loop zero times.
constexpr std::int32_t maxGroupPolys = 1000000;      // polygons of one polygon or object group
constexpr std::uint32_t maxGlobalObjects = 100000;   // objects of one global list

// The counts and values of one 1,512-byte block header.
struct header {
  std::array<std::int32_t, 7> polyCounts{};
  std::array<std::int32_t, 4> objectCounts{};
  VertexCounts vertexCounts;
  std::array<std::int32_t, 4> xobjCounts{};
  std::int32_t surfaceCount = 0;
  MeshVertex boundsMin, boundsMax;
  std::int32_t positions = 0;
  std::int32_t referenceCount = 0;
  std::int32_t skipCount = 0;  // 20-byte records not interpreted
  std::int32_t soundCount = 0;
  std::int32_t lightCount = 0;
  std::array<std::int32_t, 8> neighbors{};
};

// Reads the header field by field without checking in between; on a short file the cursor yields
// zeros, and the caller checks c.failed() once after the whole header.
header readBlockHeader(Cursor& c) {
  header h;
  for (auto& n : h.polyCounts) n = c.i32();
  for (auto& n : h.objectCounts) n = c.i32();
  c.skip(44);
  h.vertexCounts.Total = c.i32();
  h.vertexCounts.HighRes = c.i32();
  h.vertexCounts.LowRes = c.i32();
  h.vertexCounts.MediumRes = c.i32();
  h.vertexCounts.Duplicated = c.i32();
  h.vertexCounts.Object = c.i32();
  c.skip(1268);
  // Each extra-object count is followed by 4 bytes that are skipped.
  for (auto& n : h.xobjCounts) {
    n = c.i32();
    c.skip(4);
  }
  h.surfaceCount = c.i32();
  h.boundsMin = c.vertex();
  h.boundsMax = c.vertex();
  c.skip(4);  // the file's own start position; recomputed from Positions
  h.positions = c.i32();
  // Each of these four counts is also followed by 4 skipped bytes.
  for (std::int32_t* n : {&h.referenceCount, &h.skipCount, &h.soundCount, &h.lightCount}) {
    *n = c.i32();
    c.skip(4);
  }
  for (auto& n : h.neighbors) n = c.i32();
  return h;
}

// Fills `out` with `count` records read by `read`, stopping at the first
// cursor error so that a damaged count costs no more than the file holds.
template <class T, class Read>
void readList(Cursor& c, std::int64_t count, std::int64_t recordBytes, std::vector<T>& out, Read read) {
  out.reserve(reservable(count, recordBytes, c));
  for (std::int64_t i = 0; i < count && !c.failed(); ++i) {
    T v = read();
    // A read that ran short returns zeros, so this check drops that partial record and out keeps
    // only complete records.
    if (c.failed()) break;
    out.push_back(std::move(v));
  }
}

MeshSurface readSurface(Cursor& c) {
  MeshSurface s;
  s.MinZ = c.byte();
  s.MaxZ = c.byte();
  s.MinX = c.byte();
  s.MaxX = c.byte();
  for (auto& b : s.EdgeFlags) b = c.byte();
  s.Flags = c.byte();
  s.Unknown9 = c.byte();
  s.PolygonIndex = c.u16();
  for (auto& v : s.Normal) v = c.i16();
  for (auto& v : s.Forward) v = c.i16();
  return s;
}

MeshObjectReference readReference(Cursor& c) {
  MeshObjectReference r;
  for (auto& v : r.Position) v = c.i32();
  r.Property = c.i16();
  r.StateIndex = c.u16();
  for (auto& b : r.Unknown) b = c.byte();
  r.Flags = c.byte();
  return r;
}

MeshPointSource readSource(Cursor& c) {
  MeshPointSource s;
  // The value is fixed point with 16 fraction bits, so a file value of 98304 becomes 1.5.
  for (auto& v : s.Position) v = c.i32() / 65536.0;
  s.Type = c.u32();
  return s;
}

// Adds the objects and their polygon counts to the mesh-wide extra-object totals; it is used for
// the block chunks and for both global lists.
void countObjects(Mesh& m, const std::vector<MeshObject>& objects) {
  m.XObjects += static_cast<std::int64_t>(objects.size());
  for (const MeshObject& o : objects) m.XObjectPolys += static_cast<std::int64_t>(o.Polys.size());
}

Status readBlockBody(Cursor& c, int j, const header& h, MeshBlock& b, Mesh& m) {
  // The header's total drives both lists: all vertices come first, then one uint32 of shading per
  // vertex.
  readList(c, h.vertexCounts.Total, 12, b.Verts, [&] { return c.vertex(); });
  if (c.failed()) return fail(c.error());
  readList(c, h.vertexCounts.Total, 4, b.Shading, [&] { return c.u32(); });
  if (c.failed()) return fail(c.error());
  readList(c, h.surfaceCount, 24, b.Surfaces, [&] { return readSurface(c); });
  if (c.failed()) return fail(c.error());

  // The reference, source and group counts are bounded here, just before their lists are read; the
  // vertex and surface counts were already bounded in parseMesh.
  if (static_cast<std::uint32_t>(h.referenceCount) > maxReferences) {
    return fail("mesh: block {} invalid reference count {}", j, h.referenceCount);
  }
  readList(c, h.referenceCount, 20, b.References, [&] { return readReference(c); });
  // The records counted by skipCount are passed over unread, 20 bytes each. The count is widened
  // to int64 so the multiplication cannot overflow, and a negative count makes skip record an
  // error that the next check returns.
  c.skip(std::int64_t{h.skipCount} * 20);
  if (c.failed()) return fail(c.error());

  if (static_cast<std::uint32_t>(h.soundCount) > maxSources) {
    return fail("mesh: block {} invalid sound count {}", j, h.soundCount);
  }
  readList(c, h.soundCount, 16, b.SoundSources, [&] { return readSource(c); });
  if (c.failed()) return fail(c.error());
  if (static_cast<std::uint32_t>(h.lightCount) > maxSources) {
    return fail("mesh: block {} invalid light count {}", j, h.lightCount);
  }
  readList(c, h.lightCount, 16, b.LightSources, [&] { return readSource(c); });
  if (c.failed()) return fail(c.error());

  // The seven polygon groups are read in order, 13 bytes per polygon; TrackPolys counts only the
  // polygons actually stored.
  for (size_t g = 0; g < b.Polys.size(); ++g) {
    if (h.polyCounts[g] > maxGroupPolys) {
      return fail("mesh: block {} poly group {} has {} polygons", j, g, h.polyCounts[g]);
    }
    readList(c, h.polyCounts[g], 13, b.Polys[g], [&] { return c.poly(); });
    if (c.failed()) return fail(c.error());
    m.TrackPolys += static_cast<std::int64_t>(b.Polys[g].size());
  }
  for (size_t g = 0; g < b.Objects.size(); ++g) {
    if (h.objectCounts[g] > maxGroupPolys) {
      return fail("mesh: block {} object group {} has {} polygons", j, g, h.objectCounts[g]);
    }
    readList(c, h.objectCounts[g], 13, b.Objects[g], [&] { return c.poly(); });
    if (c.failed()) return fail(c.error());
    m.ObjectPolys += static_cast<std::int64_t>(b.Objects[g].size());
  }
  // Each of the four chunks is read with its own header count; RenderGroup is set to the chunk
  // index k, from 0 to 3.
  for (size_t k = 0; k < h.xobjCounts.size(); ++k) {
    auto objects = readObjects(c, h.xobjCounts[k]);
    if (!objects) return fail(objects.error().wrap(fmt::format("mesh: block {} xobj chunk {}", j, k)));
    countObjects(m, *objects);
    for (MeshObject& o : *objects) {
      o.RenderGroup = static_cast<int>(k);
      b.XObjects.push_back(std::move(o));
    }
  }
  m.Vertices += static_cast<std::int64_t>(b.Verts.size());
  if (c.failed()) return fail(c.error());
  return {};
}

// Reads an int32 count and then that many objects; the two strings only shape the error messages,
// so both global lists share this code.
Result<std::vector<MeshObject>> readGlobalList(Cursor& c, const char* implausible, const char* context) {
  const std::int32_t count = c.i32();
  if (c.failed()) return fail(c.error());
  if (static_cast<std::uint32_t>(count) > maxGlobalObjects) return fail(Error(fmt::format("mesh: implausible {} {}", implausible, count)));
  auto objects = readObjects(c, count);
  if (!objects) return fail(objects.error().wrap(context));
  return objects;
}

}  // namespace

Result<Mesh> parseMesh(std::span<const std::uint8_t> file, std::int64_t start, int blocks) {
  Cursor c(file, start);
  // All headers are read before any body because the file stores the headers one after another,
  // ahead of the block bodies.
  std::vector<header> headers;
  headers.reserve(reservable(blocks, blockHeaderBytes, c));
  for (int j = 0; j < blocks; ++j) {
    header h = readBlockHeader(c);
    if (c.failed()) return fail(c.error());
    if (static_cast<std::uint32_t>(h.vertexCounts.Total) > maxVertices) {
      return fail("mesh: block {} has {} vertices", j, h.vertexCounts.Total);
    }
    if (static_cast<std::uint32_t>(h.surfaceCount) > maxSurfaces || static_cast<std::uint32_t>(h.positions) > maxPositions) {
      return fail("mesh: block {} has nVRoad {}, positions {}", j, h.surfaceCount, h.positions);
    }
    headers.push_back(h);
  }
  // Each header takes exactly 1512 bytes, so three blocks must advance the cursor by 4536; any
  // other distance fails.
  if (c.pos() - start != blockHeaderBytes * blocks) {
    return fail("mesh: parsed {} header bytes, expected {}", c.pos() - start, blockHeaderBytes * blocks);
  }

  Mesh m;
  m.Blocks.reserve(headers.size());
  for (size_t j = 0; j < headers.size(); ++j) {
    const header& h = headers[j];
    MeshBlock& b = m.Blocks.emplace_back();
    b.Positions = h.positions;
    // StartPos is the running sum of the earlier blocks' Positions: blocks with 10, 20 and 5
    // positions start at 0, 10 and 30. With at most 500 blocks of 1,000,000 positions, the sum
    // stays within int.
    b.StartPos = j == 0 ? 0 : m.Blocks[j - 1].StartPos + m.Blocks[j - 1].Positions;
    b.VertexCounts = h.vertexCounts;
    b.BoundsMin = h.boundsMin;
    b.BoundsMax = h.boundsMax;
    b.NeighborBlocks = h.neighbors;
    // readBlockBody adds this block's counts to the totals in m as it reads.
    if (auto st = readBlockBody(c, static_cast<int>(j), h, b, m); !st) return fail(st.error());
  }

  // The two global lists follow directly after the last block body.
  m.Global = TRY(readGlobalList(c, "global object count", "mesh: global objects"));
  countObjects(m, m.Global);
  m.GlobalSecond = TRY(readGlobalList(c, "second global object count", "mesh: second global objects"));
  countObjects(m, m.GlobalSecond);

  if (c.failed()) return fail(c.error());
  // Bytes left after the second list are kept only as a count; trailing data is not treated as an
  // error.
  m.TailBytes = c.size() - c.pos();
  if (m.TailBytes < 0) return fail("mesh: parsed past end of file");
  return m;
}

// Parses once and caches the result; later calls return the same shared mesh. A failed parse
// stores nothing, so the next call parses again.
Result<std::shared_ptr<const frd::Mesh>> Track::Mesh() {
  if (mesh_) return mesh_;
  if (Segments < 2) return fail("mesh: track has {} segments", Segments);
  if (Sections >= maxBlocks) return fail("mesh: implausible block count {}", Sections + 1);
  // The mesh starts after the 36-byte header and 84 bytes per segment: with 10 segments it starts
  // at offset 876, and Sections + 1 blocks are parsed.
  auto parsed = parseMesh(raw_, headerBytes + vroadBytes * Segments, Sections + 1);
  if (!parsed) return fail(parsed.error());
  mesh_ = std::make_shared<const frd::Mesh>(std::move(*parsed));
  return mesh_;
}

}  // namespace kelmor::frd
