// Track geometry files (FRD, TR0.FRD or TR.FRD in a track folder): header,
// one virtual-road record per road segment, and the mesh, parsed on demand.
// All numbers in the file are little-endian. There is no writer.
#pragma once

#include "base/error.h"
#include "frd/mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelmor::frd {

// One 84-byte virtual-road record; the in-memory layout equals the file's.
struct VRoadBlock {
  std::array<float, 3> RefPt{};         // x, y, z of the reference point; y is height
  std::array<float, 3> Normal{};
  std::array<float, 3> Forward{};
  std::array<float, 3> Right{};
  float LeftWall = 0;
  float RightWall = 0;
  std::array<float, 2> Centers{};
  std::array<std::int16_t, 2> XtraNei{};
  std::array<std::int32_t, 2> Scales{};
  std::int16_t FullMap = 0;
  std::int16_t Unknown1 = 0;
  std::array<std::int8_t, 2> WallKinds{};
  std::array<std::int8_t, 2> Unknown2{};
};
static_assert(sizeof(VRoadBlock) == 84);

class Track;

// The largest track geometry file taken. The game's own tracks are a few
// MiB: the virtual road of the most segments the header allows is 5.5 MB,
// and the mesh of the at most 500 blocks around it had to fit, whole, in
// the memory of the machines the game was made for. A larger file is no
// track, and is refused before a byte of it is read.
inline constexpr std::size_t MaxFileSize = std::size_t{256} << 20;

// The bytes of a track geometry file, which must be a regular file of at
// most MaxFileSize bytes: "not a regular file: PATH" at once (a device is
// never opened), "PATH: file exceeds size limit" (ErrFileTooLarge) unread,
// or the open or read error in words.
Result<std::string> ReadFile(const std::string& path);

// Checks and copies the file and decodes every virtual-road record; the
// mesh is not touched.
Result<Track> Parse(std::span<const std::uint8_t> bytes);
// Reads the whole file and parses it.
Result<Track> LoadFile(const std::filesystem::path& path);

class Track {
 public:
  int Sections = 0;               // section count of the header; the mesh has Sections + 1 blocks
  int Segments = 0;               // segment count of the header
  std::vector<VRoadBlock> VRoad;  // one per segment, in file order

  // Parses the mesh on the first successful call and keeps it; later calls
  // return the kept mesh. A failed parse keeps nothing, so the track stays
  // usable and a later call parses again. Not safe for concurrent calls.
  Result<std::shared_ptr<const frd::Mesh>> Mesh();

 private:
  friend Result<Track> Parse(std::span<const std::uint8_t> bytes);

  std::vector<std::uint8_t> raw_;          // the whole file, copied
  std::shared_ptr<const frd::Mesh> mesh_;  // empty until Mesh succeeds
};

}  // namespace kelmor::frd
