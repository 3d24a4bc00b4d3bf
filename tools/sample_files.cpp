// The minimal car model, skin and front-end data of the sample cars: only
// what the game's readers and this program's library and preview pictures
// look at, everything else zero.
#include "sample_cars.h"

#include <bit>
#include <cstring>

namespace kelmor::samples {
namespace {

constexpr std::size_t fceHeaderSize = 0x2038;  // the fixed FCE4 header; the tables follow it

void putU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putF32(std::string& out, std::size_t at, float v) { putU32(out, at, std::bit_cast<std::uint32_t>(v)); }

void putU16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

struct Vec {
  float x, y, z;
};

// One face of the box: its outward normal and its four corners, counter-
// clockwise seen from outside, starting at the corner that takes u 0, v 1.
struct Face {
  Vec normal;
  Vec corners[4];
};

}  // namespace

std::string FceBox(const std::array<float, 3>& half, const std::array<std::uint8_t, 4>& bodyHSV) {
  const float w = half[0], h = half[1], l = half[2];
  // The model's origin is the middle of the car at axle height: the body
  // stands on y = -h and reaches y = +h.
  const Face faces[6] = {
      {{0, 0, 1}, {{-w, -h, l}, {w, -h, l}, {w, h, l}, {-w, h, l}}},      // front
      {{0, 0, -1}, {{w, -h, -l}, {-w, -h, -l}, {-w, h, -l}, {w, h, -l}}}, // rear
      {{1, 0, 0}, {{w, -h, l}, {w, -h, -l}, {w, h, -l}, {w, h, l}}},      // right
      {{-1, 0, 0}, {{-w, -h, -l}, {-w, -h, l}, {-w, h, l}, {-w, h, -l}}}, // left
      {{0, 1, 0}, {{-w, h, l}, {w, h, l}, {w, h, -l}, {-w, h, -l}}},      // top
      {{0, -1, 0}, {{-w, -h, -l}, {w, -h, -l}, {w, -h, l}, {-w, -h, l}}}, // bottom
  };
  constexpr std::uint32_t vertices = 24, triangles = 12;
  constexpr std::size_t vertexTable = 0, normalTable = vertices * 12, triangleTable = 2 * vertices * 12;
  std::string out(fceHeaderSize + triangleTable + triangles * 56, '\0');

  putU32(out, 0x0000, 0x00101014);  // FCE4 version word
  putU32(out, 0x0008, triangles);
  putU32(out, 0x000C, vertices);
  putU32(out, 0x0010, 1);  // one texture page
  putU32(out, 0x0014, vertexTable);
  putU32(out, 0x0018, normalTable);
  putU32(out, 0x001C, triangleTable);
  putF32(out, 0x004C, w);  // the half sizes the library reads for the body size
  putF32(out, 0x0050, h);
  putF32(out, 0x0054, l);
  putU32(out, 0x011C, 1);  // one part, at the origin
  putU32(out, 0x0420, 0);
  putU32(out, 0x0520, vertices);
  putU32(out, 0x0620, 0);
  putU32(out, 0x0720, triangles);
  putU32(out, 0x0820, 1);  // one colour set: the body colour and three greys
  const std::array<std::array<std::uint8_t, 4>, 4> colors = {
      bodyHSV, std::array<std::uint8_t, 4>{0, 0, 160, 112}, std::array<std::uint8_t, 4>{0, 0, 100, 112},
      std::array<std::uint8_t, 4>{0, 0, 60, 112}};
  for (std::size_t k = 0; k < 4; ++k) std::memcpy(out.data() + 0x0824 + 64 * k, colors[k].data(), 4);
  std::memcpy(out.data() + 0x0E28, ":HB", 3);

  static constexpr float us[4] = {0, 1, 1, 0};
  static constexpr float vs[4] = {1, 1, 0, 0};
  for (std::uint32_t f = 0; f < 6; ++f) {
    for (std::uint32_t c = 0; c < 4; ++c) {
      const std::size_t i = f * 4 + c;
      const Vec& p = faces[f].corners[c];
      const Vec& n = faces[f].normal;
      putF32(out, fceHeaderSize + vertexTable + 12 * i, p.x);
      putF32(out, fceHeaderSize + vertexTable + 12 * i + 4, p.y);
      putF32(out, fceHeaderSize + vertexTable + 12 * i + 8, p.z);
      putF32(out, fceHeaderSize + normalTable + 12 * i, n.x);
      putF32(out, fceHeaderSize + normalTable + 12 * i + 4, n.y);
      putF32(out, fceHeaderSize + normalTable + 12 * i + 8, n.z);
    }
    // Two triangles per face: corners 0 1 2 and 0 2 3.
    static constexpr std::uint32_t corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (std::uint32_t t = 0; t < 2; ++t) {
      const std::size_t at = fceHeaderSize + triangleTable + 56 * (f * 2 + t);
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t c = corners[t][k];
        putU32(out, at + 4 + 4 * k, f * 4 + c);
        putF32(out, at + 32 + 4 * k, us[c]);
        putF32(out, at + 44 + 4 * k, vs[c]);
      }
    }
  }
  return out;
}

std::string PlainTga(int width, int height, const std::array<std::uint8_t, 3>& rgb) {
  std::string out(18, '\0');
  out[2] = 2;  // uncompressed true colour
  putU16(out, 12, static_cast<std::uint16_t>(width));
  putU16(out, 14, static_cast<std::uint16_t>(height));
  out[16] = 32;
  out[17] = 0x28;  // top row first, eight alpha bits
  out.reserve(out.size() + static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) {
    out.push_back(static_cast<char>(rgb[2]));
    out.push_back(static_cast<char>(rgb[1]));
    out.push_back(static_cast<char>(rgb[0]));
    out.push_back(static_cast<char>(0xFF));
  }
  return out;
}

std::string Fedata(const std::string& name, std::uint8_t classByte, std::uint16_t serial) {
  constexpr std::size_t nameOffset = 972;  // the first byte after the fixed fields
  std::string out(nameOffset, '\0');
  out[0] = 4;  // the format the game reads
  putU16(out, 798, serial);
  out[898] = static_cast<char>(classByte);
  putU16(out, 958, 3);  // the name is present
  putU32(out, 968, nameOffset);
  out += name;
  out.push_back('\0');
  return out;
}

}  // namespace kelmor::samples
