/*
 * Checks a track geometry file's 36-byte header and decodes the virtual-road records that follow
 * it, leaving the mesh bytes unparsed. Parse reads the segment count at offset 32 and the section
 * count at offset 28. It requires room for one 84-byte record per segment. It copies the whole
 * file into the Track and decodes each record with the little-endian helpers below.
 */
#include "frd/track.h"

#include <bit>
#include <cstring>

namespace kelmor::frd {
namespace {

constexpr std::int64_t headerBytes = 36;
constexpr std::int64_t vroadBytes = 84;

// Callers must have made sure the bytes exist; Parse does so with its length test before any
// record is decoded.
std::uint32_t u32At(std::span<const std::uint8_t> b, size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t u16At(std::span<const std::uint8_t> b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
float f32At(std::span<const std::uint8_t> b, size_t at) { return std::bit_cast<float>(u32At(b, at)); }

// The offsets follow VRoadBlock's layout: twelve floats for the point and the three vectors, two
// wall floats at 48 and 52, two centre floats at 56, then the integers from 64 to 83.
VRoadBlock decodeVRoad(std::span<const std::uint8_t> b, size_t at) {
  VRoadBlock r;
  auto floats = [&](auto& out, size_t from) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = f32At(b, at + from + 4 * i);
  };
  floats(r.RefPt, 0);
  floats(r.Normal, 12);
  floats(r.Forward, 24);
  floats(r.Right, 36);
  r.LeftWall = f32At(b, at + 48);
  r.RightWall = f32At(b, at + 52);
  floats(r.Centers, 56);
  r.XtraNei[0] = static_cast<std::int16_t>(u16At(b, at + 64));
  r.XtraNei[1] = static_cast<std::int16_t>(u16At(b, at + 66));
  r.Scales[0] = static_cast<std::int32_t>(u32At(b, at + 68));
  r.Scales[1] = static_cast<std::int32_t>(u32At(b, at + 72));
  r.FullMap = static_cast<std::int16_t>(u16At(b, at + 76));
  r.Unknown1 = static_cast<std::int16_t>(u16At(b, at + 78));
  r.WallKinds[0] = static_cast<std::int8_t>(b[at + 80]);
  r.WallKinds[1] = static_cast<std::int8_t>(b[at + 81]);
  r.Unknown2[0] = static_cast<std::int8_t>(b[at + 82]);
  r.Unknown2[1] = static_cast<std::int8_t>(b[at + 83]);
  return r;
}

}  // namespace

Result<Track> Parse(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  if (length < headerBytes) return fail("file shorter than the 36-byte header");
  const std::uint32_t segments = u32At(bytes, 32);
  if (segments < 3 || segments > 65535) return fail("implausible segment count {}", segments);
  const std::uint32_t sections = u32At(bytes, 28);
  if (sections > 65535) return fail("implausible section count {}", sections);
  // Example: 3 segments need 36 + 3 × 84 = 288 bytes; the 65535 cap keeps the product small.
  const std::int64_t needed = headerBytes + vroadBytes * segments;
  if (length < needed) return fail("file too small: {} bytes, need {} for {} segments", length, needed, segments);

  Track t;
  // The copy is kept so that Track::Mesh can later parse the mesh from the same bytes.
  t.raw_.assign(bytes.begin(), bytes.end());
  t.Sections = static_cast<int>(sections);
  t.Segments = static_cast<int>(segments);
  t.VRoad.reserve(segments);
  for (std::uint32_t i = 0; i < segments; ++i) {
    t.VRoad.push_back(decodeVRoad(bytes, static_cast<size_t>(headerBytes + vroadBytes * i)));
  }
  return t;
}

}  // namespace kelmor::frd
