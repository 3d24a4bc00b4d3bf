// The preview geometry of an FCE4 car model: the triangles of the parts a
// picture shows (the high-detail body, mirrors, and the wheels that have
// no high-detail twin) with their normals and texture coordinates.
#pragma once

#include "base/error.h"
#include "vehicle/avatar/color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelmor::avatar {

inline constexpr std::size_t FceHeaderSize = 0x2038;  // 8,248 bytes; the table offsets count from its end
inline constexpr std::uint32_t MaxFceTriangles = 100000;  // per file and kept for one picture
inline constexpr std::uint32_t MaxFceVertices = 100000;   // per file
inline constexpr std::uint32_t MaxFceParts = 64;          // per file
inline constexpr double MaxFceCoordinate = 10000;         // every coordinate's magnitude stays below this

struct vec {
  double x = 0, y = 0, z = 0;
};

struct corner {
  vec p;             // position: vertex plus part position
  vec n;             // the vertex's normal as stored
  double u = 0, v = 0;  // texture coordinates
};

struct triangle {
  corner c[3];
  bool wheel = false;  // drawn in the tyre colour when there is no skin
};

struct Mesh {
  std::vector<triangle> triangles;  // the shown parts' triangles in part order
  ModelColors colors;               // the model's colours, or the defaults
};

// The shown triangles of an FCE4 model. Anything out of range, including a
// model that shows no triangle, fails with "invalid FCE4 preview geometry".
Result<Mesh> mesh(std::span<const std::uint8_t> model);

}  // namespace kelmor::avatar
