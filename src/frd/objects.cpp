/*
 * Reads a run of mesh objects stored as all their 52-byte headers first, then each object's body
 * in the same order. readObjects checks every header before it reads any body. For each body it
 * copies the raw payload, then reads the vertices, one 32-bit shading word per vertex and the
 * polygons from the shared Cursor. A cursor failure or a rejected header ends the whole read with
 * an error, so no partial list is returned.
 */
#include "frd/mesh_parse.h"

namespace kelmor::frd {
namespace {

constexpr std::int64_t objectHeaderBytes = 52;
constexpr std::uint32_t maxObjectItems = 1000000;  // vertices or polygons of one object

// The fields of a 52-byte object header that the body needs.
struct xh {
  std::int32_t type = 0;
  std::array<double, 3> ref{};
  std::int32_t payloadSize = 0;
  std::int32_t vertexCount = 0;
  std::int32_t polyCount = 0;
};

// Consumes exactly 52 bytes: 4 for the type, 8 skipped, 12 for the reference point, 4 for the
// payload size, 4 skipped, 4 for the vertex count, 8 skipped, 4 for the polygon count, 4 skipped.
xh readHeader(Cursor& c) {
  xh h;
  h.type = c.i32();
  c.skip(8);
  if (h.type == 3) {
    c.skip(12);  // type 3 keeps its reference point in the payload
  } else {
    for (double& v : h.ref) v = c.f32();
  }
  h.payloadSize = c.i32();
  c.skip(4);
  h.vertexCount = c.i32();
  c.skip(8);
  h.polyCount = c.i32();
  c.skip(4);
  return h;
}

// Little-endian signed 32-bit read from a span, used on the copied payload rather than through the
// cursor.
std::int32_t i32At(std::span<const std::uint8_t> b, size_t at) {
  return static_cast<std::int32_t>(std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
                                   (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24));
}

}  // namespace

Result<std::vector<MeshObject>> readObjects(Cursor& c, std::int32_t count) {
  std::vector<MeshObject> objects;
  if (count <= 0) return objects;

  // The count itself has no cap: the file's end bounds what is reserved.
  std::vector<xh> headers;
  headers.reserve(reservable(count, objectHeaderBytes, c));
  for (std::int32_t i = 0; i < count; ++i) {
    xh h = readHeader(c);
    if (c.failed()) return fail(c.error());
    if (h.type != 1 && h.type != 2 && h.type != 3 && h.type != 4 && h.type != 6) {
      return fail("unknown object type {}", h.type);
    }
    if (h.payloadSize < 0 || h.payloadSize > c.size()) return fail("object {}: invalid payload size {}", i, h.payloadSize);
    // The cast turns a negative count into a value above 2^31, so a negative count fails this
    // check too.
    if (static_cast<std::uint32_t>(h.vertexCount) > maxObjectItems ||
        static_cast<std::uint32_t>(h.polyCount) > maxObjectItems) {
      return fail("object {}: {} vertices, {} polygons", i, h.vertexCount, h.polyCount);
    }
    headers.push_back(h);
  }

  objects.reserve(headers.size());
  for (const xh& h : headers) {
    MeshObject o;
    o.Type = h.type;
    o.Ref = h.ref;
    auto payload = c.bytes(h.payloadSize);
    if (c.failed()) return fail(c.error());
    o.Payload.assign(payload.begin(), payload.end());
    if (h.type == 3 && payload.size() >= 20) {
      // The payload holds the point as 16.16 fixed-point numbers at bytes 8, 12 and 16; for
      // example 0x00018000 is 98304, and 98304 / 65536 gives 1.5.
      for (size_t k = 0; k < 3; ++k) o.Ref[k] = i32At(payload, 8 + 4 * k) / 65536.0;
    }
    o.Verts.reserve(reservable(h.vertexCount, 12, c));
    // Each loop stops at the first cursor failure, and the check after the polygons reports it.
    for (std::int32_t k = 0; k < h.vertexCount && !c.failed(); ++k) o.Verts.push_back(c.vertex());
    o.Shading.reserve(reservable(h.vertexCount, 4, c));
    for (std::int32_t k = 0; k < h.vertexCount && !c.failed(); ++k) o.Shading.push_back(c.u32());
    o.Polys.reserve(reservable(h.polyCount, 13, c));
    for (std::int32_t k = 0; k < h.polyCount && !c.failed(); ++k) o.Polys.push_back(c.poly());
    if (c.failed()) return fail(c.error());
    objects.push_back(std::move(o));
  }
  return objects;
}

}  // namespace kelmor::frd
