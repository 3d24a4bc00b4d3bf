/*
 * Parses the preview geometry of an FCE4 model from raw bytes into a Mesh and refuses anything out
 * of range. mesh() first checks the header counts and that each table lies inside the buffer. It
 * then reads the colours and the upper-cased part names. shown() uses the whole name set to pick
 * the parts to keep, and every kept part's range is checked before any triangle is read. Each
 * triangle's corners are built from part-local vertex indices plus the part position, and every
 * value must stay below MaxFceCoordinate.
 */
#include "vehicle/avatar/mesh.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace kelmor::avatar {
namespace {

// Header fields of an FCE4 model, offsets from the start of the file.
constexpr std::size_t offVersion = 0x0000;
constexpr std::size_t offTriangleCount = 0x0008;
constexpr std::size_t offVertexCount = 0x000C;
constexpr std::size_t offVertexTable = 0x0014;
constexpr std::size_t offNormalTable = 0x0018;
constexpr std::size_t offTriangleTable = 0x001C;
// The per-part arrays start here, with one slot for each of up to MaxFceParts parts: 12 bytes a
// slot for positions, 4 for the counts that follow (0x420 − 0x120 = 64 × 12).
constexpr std::size_t offPartCount = 0x011C;
constexpr std::size_t offPartPosition = 0x0120;   // 12 bytes a part
constexpr std::size_t offPartFirstVertex = 0x0420;
constexpr std::size_t offPartVertexCount = 0x0520;
constexpr std::size_t offPartFirstTriangle = 0x0620;
constexpr std::size_t offPartTriangleCount = 0x0720;
constexpr std::size_t offColorCount = 0x0820;
constexpr std::size_t offColors = 0x0824;         // 64 bytes a colour table; its first colour is read
constexpr std::size_t offPartNames = 0x0E28;      // 64 bytes a part
// These are the strides of the vertex and normal tables (three floats) and of the triangle table,
// whose records hold indices at byte 4 and texture coordinates at bytes 32 and 44.
constexpr std::size_t vertexBytes = 12;
constexpr std::size_t triangleBytes = 56;

Error invalidGeometry() { return Error("invalid FCE4 preview geometry"); }

// Little-endian: the bytes 01 02 00 00 give 513. at + 3 must lie inside b, which mesh() ensures
// through its size checks.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// Reinterprets the 32 bits as a float and then widens it, so NaN and infinities pass through for
// valid() to refuse.
double f32(std::span<const std::uint8_t> b, std::size_t at) { return std::bit_cast<float>(u32(b, at)); }

vec vec3(std::span<const std::uint8_t> b, std::size_t at) { return {f32(b, at), f32(b, at + 4), f32(b, at + 8)}; }

// Below the limit in magnitude; NaN fails every comparison and so is refused.
bool valid(double c) { return std::fabs(c) < MaxFceCoordinate; }
bool valid(const vec& v) { return valid(v.x) && valid(v.y) && valid(v.z); }

// Stops at the first zero byte or after 64 bytes. Only a–z are upper-cased, so shown() matches
// those letters in either case.
std::string upperName(std::span<const std::uint8_t> b, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 64 && b[at + i] != 0; ++i) {
    char c = static_cast<char>(b[at + i]);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    name.push_back(c);
  }
  return name;
}

// The parts a picture shows: the high-detail body and its extras, the
// mirrors, a lower-detail body only when no finer one exists, and a
// medium-detail wheel only when it has no high-detail twin.
bool shown(const std::string& name, const std::set<std::string>& names) {
  // With the names {":HB", ":MB", ":MLFW", ":HLFW", ":MRFW"}, ":MB" is hidden by ":HB" and ":MLFW"
  // by ":HLFW". ":MRFW" stays because there is no ":HRFW".
  if (name.starts_with(":H")) return true;
  if (name == ":OLM" || name == ":ORM" || name == ":OC") return true;
  if (name == ":MB") return !names.contains(":HB");
  if (name == ":LB") return !names.contains(":HB") && !names.contains(":MB");
  // Length 5 leaves exactly two characters between ":M" and the final W, and those plus the W name
  // the twin.
  if (name.size() == 5 && name.starts_with(":M") && name.ends_with("W")) {
    return !names.contains(":H" + name.substr(2));
  }
  return false;
}

}  // namespace

Result<Mesh> mesh(std::span<const std::uint8_t> b) {
  if (b.size() < FceHeaderSize) return fail(invalidGeometry());
  // Only the bits under the mask are compared, so the rest of the version word may vary.
  if ((u32(b, offVersion) & 0x00FFFFF0u) != 0x00101010u) return fail(invalidGeometry());
  const std::uint64_t triangles = u32(b, offTriangleCount);
  const std::uint64_t vertices = u32(b, offVertexCount);
  const std::uint64_t parts = u32(b, offPartCount);
  // The counts are bounded here, so the 64-bit size products below cannot overflow.
  if (triangles < 1 || triangles > MaxFceTriangles || vertices < 1 || vertices > MaxFceVertices || parts < 1 ||
      parts > MaxFceParts) {
    return fail(invalidGeometry());
  }
  // 64-bit sums: a table offset near 2^32 must not wrap around into the file.
  const std::uint64_t vertexTable = FceHeaderSize + std::uint64_t{u32(b, offVertexTable)};
  const std::uint64_t normalTable = FceHeaderSize + std::uint64_t{u32(b, offNormalTable)};
  const std::uint64_t triangleTable = FceHeaderSize + std::uint64_t{u32(b, offTriangleTable)};
  // Each table must hold a full entry for every counted vertex or triangle. Every later read at a
  // checked index therefore stays in range.
  if (vertexTable + vertexBytes * vertices > b.size() || normalTable + vertexBytes * vertices > b.size() ||
      triangleTable + triangleBytes * triangles > b.size()) {
    return fail(invalidGeometry());
  }

  Mesh out;
  out.colors = defaultModelColors();
  // A zero colour count keeps the defaults. Otherwise the first colour of each of four tables is
  // read, whatever the count says.
  if (u32(b, offColorCount) != 0) {
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = offColors + 64 * k;
      out.colors[k] = {b[at], b[at + 1], b[at + 2], b[at + 3]};
    }
  }

  // Every name is gathered before any part is chosen, because shown() needs the full set; for
  // example, a later ":HB" still hides an earlier ":MB".
  std::vector<std::string> names(parts);
  std::set<std::string> nameSet;
  for (std::size_t i = 0; i < parts; ++i) {
    names[i] = upperName(b, offPartNames + 64 * i);
    nameSet.insert(names[i]);
  }

  // The part table is checked in full before any triangle is read, so the
  // triangle list is allocated once.
  struct partRange {
    std::size_t part;
    vec position;
    std::uint64_t firstVertex, vertexCount, firstTriangle, triangleCount;
  };
  std::vector<partRange> used;
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    // Parts are tested in file order, so the kept triangles follow part order.
    if (!shown(names[i], nameSet)) continue;
    partRange p{i,
           vec3(b, offPartPosition + 12 * i),
           u32(b, offPartFirstVertex + 4 * i),
           u32(b, offPartVertexCount + 4 * i),
           u32(b, offPartFirstTriangle + 4 * i),
           u32(b, offPartTriangleCount + 4 * i)};
    // kept is added before the check, so the total over all shown parts, not each part alone, is
    // held to MaxFceTriangles. The u32 fields are summed in 64 bits and cannot wrap.
    kept += p.triangleCount;
    if (!valid(p.position) || p.firstVertex + p.vertexCount > vertices || p.firstTriangle + p.triangleCount > triangles ||
        kept > MaxFceTriangles) {
      return fail(invalidGeometry());
    }
    used.push_back(p);
  }
  out.triangles.reserve(kept);

  for (const partRange& p : used) {
    // Every shown part whose name ends in W is marked as a wheel, including the high-detail ones.
    const bool wheel = names[p.part].ends_with("W");
    for (std::uint64_t t = p.firstTriangle; t < p.firstTriangle + p.triangleCount; ++t) {
      const std::size_t rec = triangleTable + triangleBytes * t;
      triangle tri;
      tri.wheel = wheel;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint64_t index = u32(b, rec + 4 + 4 * k);
        // Indices are local to the part. Checking them against its vertexCount keeps vertex below
        // the header count that the tables were checked for.
        if (index >= p.vertexCount) return fail(invalidGeometry());
        const std::uint64_t vertex = p.firstVertex + index;
        const vec v = vec3(b, vertexTable + vertexBytes * vertex);
        corner& c = tri.c[k];
        c.p = {v.x + p.position.x, v.y + p.position.y, v.z + p.position.z};
        c.n = vec3(b, normalTable + vertexBytes * vertex);
        c.u = f32(b, rec + 32 + 4 * k);
        c.v = f32(b, rec + 44 + 4 * k);
        // A NaN or oversized value in any corner fails the whole model, not just this triangle.
        if (!valid(c.p) || !valid(c.n) || !valid(c.u) || !valid(c.v)) return fail(invalidGeometry());
      }
      out.triangles.push_back(tri);
    }
  }
  // This happens when every shown part has zero triangles or no part name is shown.
  if (out.triangles.empty()) return fail(invalidGeometry());
  return out;
}

}  // namespace kelmor::avatar
