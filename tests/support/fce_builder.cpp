/*
 * Writes FCE model bytes for tests: a zeroed header of fixed size followed by vertex, normal and
 * triangle tables, all made of little-endian 32-bit words. FceBytes lays the parts out one after
 * another and fills each header slot from the real layout unless an optional override is set. This
 * lets a test write a header that disagrees with the data. FceBox makes a box part with 24
 * vertices, 24 normals and 12 textured triangles for FceBytes to encode.
 */
#include "fce_builder.h"

#include <cstring>

namespace kelmor::testsupport {
namespace {

void put32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  // Bytes are written low first, so the output is little-endian whatever the host order is.
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  // memcpy copies the float's bit pattern without breaking aliasing rules.
  std::memcpy(&u, &f, 4);
  return u;
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void appendVec(std::vector<std::uint8_t>& out, const FceVec& v) {
  for (float f : v) append32(out, bitsOf(f));
}

}  // namespace

std::vector<std::uint8_t> FceBytes(const FceModel& m) {
  std::vector<std::uint8_t> header(FceBuilderHeaderSize, 0);
  std::vector<std::uint8_t> verts, normals, tris;
  std::uint32_t vertexCount = 0, triangleCount = 0;
  // Each per-part header table is 0x100 bytes, which is 64 words, so parts beyond 64 are written
  // neither to the data nor to the header.
  for (std::size_t i = 0; i < m.parts.size() && i < 64; ++i) {
    const FcePart& p = m.parts[i];
    const std::uint32_t firstVertex = vertexCount, firstTriangle = triangleCount;
    for (std::size_t k = 0; k < p.vertices.size(); ++k) {
      appendVec(verts, p.vertices[k]);
      // A vertex without a matching normal gets (0, 1, 0), so the normal table always has one
      // entry per vertex.
      appendVec(normals, k < p.normals.size() ? p.normals[k] : FceVec{0, 1, 0});
    }
    for (const FceTriangle& t : p.triangles) {
      append32(tris, t.flags);
      for (std::uint32_t ix : t.index) append32(tris, ix);
      // Each triangle record is 14 words: flags, three indexes, four filler words, three u and
      // three v values.
      for (int k = 0; k < 4; ++k) append32(tris, 0xFFFFFFFFu);  // unused words between indexes and coordinates
      for (float u : t.u) append32(tris, bitsOf(u));
      for (float v : t.v) append32(tris, bitsOf(v));
    }
    vertexCount += static_cast<std::uint32_t>(p.vertices.size());
    triangleCount += static_cast<std::uint32_t>(p.triangles.size());

    for (int k = 0; k < 3; ++k) put32At(header, 0x0120 + 12 * i + 4 * static_cast<std::size_t>(k), bitsOf(p.position[static_cast<std::size_t>(k)]));
    // The running counts make each part's first vertex and triangle absolute across the whole
    // model. For example, a second box starts at vertex 24 and triangle 12.
    put32At(header, 0x0420 + 4 * i, p.firstVertex.value_or(firstVertex));
    put32At(header, 0x0520 + 4 * i, p.vertexCount.value_or(static_cast<std::uint32_t>(p.vertices.size())));
    put32At(header, 0x0620 + 4 * i, p.firstTriangle.value_or(firstTriangle));
    put32At(header, 0x0720 + 4 * i, p.triangleCount.value_or(static_cast<std::uint32_t>(p.triangles.size())));
    // The name is truncated to 64 bytes. A shorter name is padded by the zeroed header.
    std::memcpy(&header[0x0E28 + 64 * i], p.name.data(), std::min<std::size_t>(p.name.size(), 64));
  }
  put32At(header, 0x0000, m.version);
  put32At(header, 0x0008, m.triangleCount.value_or(triangleCount));
  put32At(header, 0x000C, m.vertexCount.value_or(vertexCount));
  // Table offsets count from the end of the header. For one box, the vertices take 24*12 = 288
  // bytes, so the normals start at 288 and the triangles at 576.
  put32At(header, 0x0014, m.vertexTable.value_or(0));
  put32At(header, 0x0018, m.normalTable.value_or(static_cast<std::uint32_t>(verts.size())));
  put32At(header, 0x001C, m.triangleTable.value_or(static_cast<std::uint32_t>(verts.size() + normals.size())));
  put32At(header, 0x011C, m.partCount.value_or(static_cast<std::uint32_t>(m.parts.size())));
  if (m.colors) {
    put32At(header, 0x0820, 1);
    // Four colours of 4 bytes each are copied into entries spaced 64 bytes apart.
    for (std::size_t k = 0; k < 4; ++k) std::memcpy(&header[0x0824 + 64 * k], (*m.colors)[k].data(), 4);
  }
  // Sized once and filled by offset: growing the header by insert makes g++
  // 12 at -O3 report a copy out of bounds that cannot happen.
  std::vector<std::uint8_t> out(header.size() + verts.size() + normals.size() + tris.size());
  std::size_t at = 0;
  // The blocks are joined as header, vertices, normals, triangles. The copy is skipped for an
  // empty block, whose data() may be null.
  for (const std::vector<std::uint8_t>* part : {&header, &verts, &normals, &tris}) {
    if (!part->empty()) std::memcpy(out.data() + at, part->data(), part->size());
    at += part->size();
  }
  return out;
}

FcePart FceBox(std::string name, FceVec half, FceVec c) {
  FcePart part;
  part.name = std::move(name);
  const float hx = half[0], hy = half[1], hz = half[2];
  // One face: its outward normal and its four corners in the order
  // top-left, top-right, bottom-right, bottom-left as seen from outside.
  struct Face {
    FceVec normal;
    std::array<FceVec, 4> corners;
  };
  const Face faces[] = {
      {{1, 0, 0}, {{{hx, hy, hz}, {hx, hy, -hz}, {hx, -hy, -hz}, {hx, -hy, hz}}}},
      {{-1, 0, 0}, {{{-hx, hy, -hz}, {-hx, hy, hz}, {-hx, -hy, hz}, {-hx, -hy, -hz}}}},
      {{0, 1, 0}, {{{-hx, hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {-hx, hy, hz}}}},
      {{0, -1, 0}, {{{-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}}}},
      {{0, 0, 1}, {{{-hx, hy, hz}, {hx, hy, hz}, {hx, -hy, hz}, {-hx, -hy, hz}}}},
      {{0, 0, -1}, {{{hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}, {hx, -hy, -hz}}}},
  };
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (const Face& f : faces) {
    // Indexes are relative to this part's own vertex list, offset by the vertices of earlier
    // faces.
    const auto base = static_cast<std::uint32_t>(part.vertices.size());
    for (const FceVec& corner : f.corners) {
      part.vertices.push_back({corner[0] + c[0], corner[1] + c[1], corner[2] + c[2]});
      part.normals.push_back(f.normal);
    }
    // Each quad is split along the diagonal from corner 0 to corner 2. Corner k takes its texture
    // coordinates (us[k], vs[k]), so corner 0 maps to (0,0) and corner 2 to (1,1).
    for (const std::array<std::uint32_t, 3> q : {std::array<std::uint32_t, 3>{0, 1, 2}, std::array<std::uint32_t, 3>{0, 2, 3}}) {
      FceTriangle t;
      for (std::size_t k = 0; k < 3; ++k) {
        t.index[k] = base + q[k];
        t.u[k] = us[q[k]];
        t.v[k] = vs[q[k]];
      }
      part.triangles.push_back(t);
    }
  }
  return part;
}

}  // namespace kelmor::testsupport
