// Builds FCE4 car models for tests: parts with their vertices, normals and
// triangles laid out in the three tables behind the fixed header, with
// every count and offset taken from the lists unless a test stores
// something else on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::testsupport {

using FceVec = std::array<float, 3>;
using FceColor = std::array<std::uint8_t, 4>;  // hue, saturation, value, transparency

struct FceTriangle {
  std::array<std::uint32_t, 3> index{};  // vertex indexes, counted from the part's first vertex
  std::array<float, 3> u{}, v{};         // texture coordinates of the three corners
  std::uint32_t flags = 0;               // the first word of the record
};

struct FcePart {
  std::string name;                   // stored in the 64-byte name slot, NUL-padded
  FceVec position{};                  // added to the part's vertices
  std::vector<FceVec> vertices;       // appended to the file's vertex table
  std::vector<FceVec> normals;        // one per vertex; missing ones are written as (0, 1, 0)
  std::vector<FceTriangle> triangles; // appended to the file's triangle table
  std::optional<std::uint32_t> firstVertex, vertexCount, firstTriangle, triangleCount;  // stored values, if not the laid-out ones
};

struct FceModel {
  std::uint32_t version = 0x00101014;
  std::vector<FcePart> parts;
  std::optional<std::array<FceColor, 4>> colors;  // written with a colour count of 1; none leaves the count 0
  std::optional<std::uint32_t> triangleCount, vertexCount, partCount;  // stored counts, if not the lists' sizes
  std::optional<std::uint32_t> vertexTable, normalTable, triangleTable;  // stored table offsets, if not the laid-out ones
};

inline constexpr std::size_t FceBuilderHeaderSize = 0x2038;

// The bytes of the model: header, vertex table, normal table, triangle table.
std::vector<std::uint8_t> FceBytes(const FceModel& model);

// A box part centred on `centre` with half sizes `half`: 24 vertices with
// outward face normals and 12 triangles; every face maps the whole texture,
// u from 0 to 1 left to right and v from 0 to 1 top to bottom as seen from
// outside (the four side faces with +Y up, the top face with -Z up).
FcePart FceBox(std::string name, FceVec half, FceVec centre = {});

}  // namespace kelmor::testsupport
