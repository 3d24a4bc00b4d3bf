// The mesh parser's helpers, private to the package.
#pragma once

#include "base/error.h"
#include "frd/cursor.h"
#include "frd/mesh.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelmor::frd {

// Parses `blocks` blocks and the two global lists from `start`.
Result<Mesh> parseMesh(std::span<const std::uint8_t> file, std::int64_t start, int blocks);

// Reads one extra-object chunk or global list of `count` objects; a count
// of 0 or less reads nothing.
Result<std::vector<MeshObject>> readObjects(Cursor& c, std::int32_t count);

// How many of `count` records of `recordBytes` bytes to reserve room for: a
// damaged count never reserves more records than the bytes left can hold.
inline size_t reservable(std::int64_t count, std::int64_t recordBytes, const Cursor& c) {
  if (count <= 0) return 0;
  const std::int64_t fit = c.left() / recordBytes;
  return static_cast<size_t>(count < fit ? count : fit);
}

}  // namespace kelmor::frd
