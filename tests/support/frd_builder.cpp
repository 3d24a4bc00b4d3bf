/*
 * Turns an FrdFile into little-endian bytes: the 28-byte prefix, the section and segment counts,
 * the virtual-road records, then, when mesh is set, every block header, every block body, and the
 * two global object lists, each after its count; the tail comes last. Out collects the bytes, and
 * each stored count goes through count(), which prefers a test's override to the list's size, so a
 * file can disagree with itself. FrdRoad and FrdSquare build a one-block road on top of
 * FrdMinimal, and FrdStraightTrack serialises one fixed road.
 */
#include "frd_builder.h"

#include <bit>
#include <cstdlib>
#include <type_traits>

namespace kelmor::testsupport {
namespace {

class Out {
 public:
  std::vector<std::uint8_t> bytes;
  // Writes v low byte first through an unsigned integer of the same width, so 1.0f (0x3F800000)
  // becomes 00 00 80 3F; only 1-, 2- and 4-byte types compile, since bit_cast needs equal sizes.
  template <class T>
  void le(T v) {
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint32_t>>;
    const U u = std::bit_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void zeros(size_t n) { bytes.insert(bytes.end(), n, std::uint8_t{0}); }
  void vertex(const FrdVertex& v) {
    for (float f : v) le(f);
  }
  // Thirteen bytes per polygon: four 16-bit vertex indexes, texture, flags and the animation byte.
  void poly(const FrdPoly& p) {
    for (auto i : p.v) le(i);
    le(p.texture);
    le(p.flags);
    le(p.anim);
  }
};

template <class T>
std::int32_t count(const std::optional<std::int32_t>& stored, const std::vector<T>& list) {
  // A stored value wins even when it contradicts the list: a stored 5 with an empty list writes 5
  // and no records.
  return stored ? *stored : static_cast<std::int32_t>(list.size());
}

// A 52-byte header: type at 0, ref at 12, payload size at 24, vertex count at 32 and polygon count
// at 44, with zeros between.
void objectHeader(Out& o, const FrdObject& x) {
  o.le(x.type);
  o.zeros(8);
  o.vertex(x.ref);
  o.le(count(x.payloadSize, x.payload));
  o.zeros(4);
  o.le(count(x.vertexCount, x.verts));
  o.zeros(8);
  o.le(count(x.polyCount, x.polys));
  o.zeros(4);
}

// The body always follows the lists, not the stored counts; shading is padded with zeros or cut to
// exactly one word per vertex.
void objectBody(Out& o, const FrdObject& x) {
  o.bytes.insert(o.bytes.end(), x.payload.begin(), x.payload.end());
  for (const auto& v : x.verts) o.vertex(v);
  for (size_t i = 0; i < x.verts.size(); ++i) o.le(i < x.shading.size() ? x.shading[i] : 0u);
  for (const auto& p : x.polys) o.poly(p);
}

// Every header of the list comes before any body, and bodies keep the headers' order.
void objects(Out& o, const std::vector<FrdObject>& list) {
  for (const auto& x : list) objectHeader(o, x);
  for (const auto& x : list) objectBody(o, x);
}

// The header is always 1512 bytes: 28 polygon counts, 16 object counts, 44 zeros, totals at 88,
// 1268 zeros, then counts, bounds, start, positions and neighbours.
void blockHeader(Out& o, const FrdBlock& b) {
  const size_t start = o.bytes.size();
  for (size_t g = 0; g < 7; ++g) o.le(count(b.polyCounts[g], b.polys[g]));
  for (size_t g = 0; g < 4; ++g) o.le(count(b.objectCounts[g], b.objects[g]));
  o.zeros(44);
  o.le(count(b.vertexTotal, b.verts));
  for (auto n : b.vertexCounts) o.le(n);
  o.zeros(1268);
  for (size_t k = 0; k < 4; ++k) {
    o.le(count(b.xobjectCounts[k], b.xobjects[k]));
    o.zeros(4);
  }
  o.le(count(b.surfaceCount, b.surfaces));
  o.vertex(b.boundsMin);
  o.vertex(b.boundsMax);
  o.le(b.fileStartPos);
  o.le(b.positions);
  // The skipped filler count takes skipCount when set, not a list size; each of the four counts is
  // followed by four zero bytes.
  for (std::int32_t n : {count(b.referenceCount, b.references), b.skipCount ? *b.skipCount : b.skipped, count(b.soundCount, b.sounds),
                         count(b.lightCount, b.lights)}) {
    o.le(n);
    o.zeros(4);
  }
  for (auto n : b.neighbors) o.le(n);
  // Aborts when the fields above no longer add up to 1512 bytes, so a layout slip fails loudly.
  if (o.bytes.size() - start != 1512) std::abort();
}

void blockBody(Out& o, const FrdBlock& b) {
  for (const auto& v : b.verts) o.vertex(v);
  for (size_t i = 0; i < b.verts.size(); ++i) o.le(i < b.shading.size() ? b.shading[i] : 0u);
  // Each surface record is 24 bytes, each reference below 20 bytes.
  for (const auto& s : b.surfaces) {
    o.bytes.insert(o.bytes.end(), s.extent.begin(), s.extent.end());
    o.bytes.insert(o.bytes.end(), s.edgeFlags.begin(), s.edgeFlags.end());
    o.le(s.flags);
    o.le(s.unknown9);
    o.le(s.polygonIndex);
    for (auto v : s.normal) o.le(v);
    for (auto v : s.forward) o.le(v);
  }
  for (const auto& r : b.references) {
    for (auto v : r.position) o.le(v);
    o.le(r.property);
    o.le(r.stateIndex);
    o.bytes.insert(o.bytes.end(), r.unknown.begin(), r.unknown.end());
    o.le(r.flags);
  }
  // A count of zero or less writes no filler.
  if (b.skipped > 0) o.bytes.insert(o.bytes.end(), static_cast<size_t>(b.skipped) * 20, std::uint8_t{0x5A});
  // Sounds come first, then lights, 16 bytes each.
  for (const auto* list : {&b.sounds, &b.lights}) {
    for (const auto& s : *list) {
      for (auto v : s.position) o.le(v);
      o.le(s.type);
    }
  }
  for (const auto& group : b.polys) {
    for (const auto& p : group) o.poly(p);
  }
  for (const auto& group : b.objects) {
    for (const auto& p : group) o.poly(p);
  }
  for (const auto& chunk : b.xobjects) objects(o, chunk);
}

}  // namespace

FrdFile FrdMinimal(std::uint32_t segments) {
  FrdFile f;
  f.vroad.resize(segments);
  f.blocks.resize(1);
  return f;
}

std::vector<std::uint8_t> FrdBytes(const FrdFile& f) {
  Out o;
  o.bytes.assign(f.prefix.begin(), f.prefix.end());
  const auto blocks = static_cast<std::uint32_t>(f.blocks.size());
  // Three blocks give 2; no blocks give 0 instead of wrapping the unsigned subtraction.
  o.le(f.sections ? *f.sections : (blocks > 0 ? blocks - 1 : 0u));
  o.le(f.segments ? *f.segments : static_cast<std::uint32_t>(f.vroad.size()));
  for (const auto& r : f.vroad) {
    // Each virtual-road record takes 84 bytes: four vectors, walls, centres, neighbours, scales
    // and the trailing small fields.
    for (const auto* a : {&r.refPt, &r.normal, &r.forward, &r.right}) o.vertex(*a);
    o.le(r.leftWall);
    o.le(r.rightWall);
    for (float c : r.centers) o.le(c);
    for (auto v : r.xtraNei) o.le(v);
    for (auto v : r.scales) o.le(v);
    o.le(r.fullMap);
    o.le(r.unknown1);
    for (auto v : r.wallKinds) o.le(v);
    for (auto v : r.unknown2) o.le(v);
  }
  // Without a mesh, the global object counts are left out too.
  if (f.mesh) {
    for (const auto& b : f.blocks) blockHeader(o, b);
    for (const auto& b : f.blocks) blockBody(o, b);
    o.le(count(f.globalCount, f.global));
    objects(o, f.global);
    o.le(count(f.globalSecondCount, f.globalSecond));
    objects(o, f.globalSecond);
  }
  o.bytes.insert(o.bytes.end(), f.tail.begin(), f.tail.end());
  return o.bytes;
}

FrdRoadQuad FrdSquare(float x, float z, std::uint8_t material, float side) {
  // FrdSquare(0, 0, 1) gives the corners (0, 0), (10, 0), (10, 10), (0, 10).
  return {{{{x, z}, {x + side, z}, {x + side, z + side}, {x, z + side}}}, material};
}

FrdFile FrdRoad(std::uint32_t segments, float spacing, const std::vector<FrdRoadQuad>& quads) {
  FrdFile f = FrdMinimal(segments);
  // With 6 segments 10 apart, the reference points sit at z = 0, 10, ..., 50.
  for (std::size_t i = 0; i < f.vroad.size(); ++i) f.vroad[i].refPt = {0, 0, spacing * static_cast<float>(i)};
  FrdBlock& b = f.blocks[0];
  for (const FrdRoadQuad& q : quads) {
    FrdPoly poly;
    // Every quad gets four vertices of its own at y = 0, none shared with other quads.
    for (std::size_t k = 0; k < 4; ++k) {
      poly.v[k] = static_cast<std::uint16_t>(b.verts.size());
      b.verts.push_back({q.xz[k][0], 0, q.xz[k][1]});
    }
    FrdSurface surface;
    surface.flags = q.material;
    // Links the surface to the polygon pushed next, by its index within the road group 4.
    surface.polygonIndex = static_cast<std::uint16_t>(b.polys[4].size());
    b.surfaces.push_back(surface);
    b.polys[4].push_back(poly);
  }
  return f;
}

std::vector<std::uint8_t> FrdStraightTrack() { return FrdBytes(FrdRoad(6, 10, {FrdSquare(0, 0, 1)})); }

}  // namespace kelmor::testsupport
