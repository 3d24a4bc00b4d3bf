/*
 * Implements the mesh cursor's bounds-checked little-endian reads. Every read first goes through
 * need, which records only the first shortfall and leaves the position unchanged on failure. The
 * typed readers and the vertex and polygon records are all built on the single template little.
 */
#include "frd/cursor.h"

#include <bit>

namespace kelmor::frd {

bool Cursor::need(std::int64_t n) {
  // A negative n also fails, so a negative count taken from the file cannot move the position
  // backwards.
  if (n >= 0 && n <= left()) return true;
  if (!error_) {
    error_ = errorf("mesh: unexpected end of file at offset {} (need {}, have {})", pos_, n, left());
  }
  return false;
}

void Cursor::skip(std::int64_t n) {
  if (n < 0) {
    if (!error_) error_ = errorf("mesh: {} at offset {}", "negative skip", pos_);
    return;
  }
  if (need(n)) pos_ += n;
}

template <class U>
U Cursor::little() {
  if (!need(sizeof(U))) return 0;
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) {
    // Byte i is shifted left by 8*i, so the bytes 01 02 read as uint16 give 0x0201 whatever the
    // host byte order.
    v = static_cast<U>(v | static_cast<U>(static_cast<U>(data_[static_cast<size_t>(pos_) + i]) << (8 * i)));
  }
  pos_ += static_cast<std::int64_t>(sizeof(U));
  return v;
}

std::int32_t Cursor::i32() { return static_cast<std::int32_t>(little<std::uint32_t>()); }
std::int16_t Cursor::i16() { return static_cast<std::int16_t>(little<std::uint16_t>()); }
std::uint32_t Cursor::u32() { return little<std::uint32_t>(); }
std::uint16_t Cursor::u16() { return little<std::uint16_t>(); }
float Cursor::f32() { return std::bit_cast<float>(little<std::uint32_t>()); }
std::uint8_t Cursor::byte() { return little<std::uint8_t>(); }

MeshVertex Cursor::vertex() {
  MeshVertex v;
  v.X = f32();
  v.Y = f32();
  v.Z = f32();
  return v;
}

MeshPoly Cursor::poly() {
  MeshPoly p;
  // The offset is taken before any field is read, so it marks the record's first byte.
  p.off = pos_;
  // Four u16 indices, two i16 fields and one byte make up the 13-byte record.
  for (auto& index : p.V) index = u16();
  p.Texture = i16();
  p.Flags = i16();
  p.Anim = byte();
  return p;
}

std::span<const std::uint8_t> Cursor::bytes(std::int64_t n) {
  if (!need(n)) return {};
  auto out = data_.subspan(static_cast<size_t>(pos_), static_cast<size_t>(n));
  pos_ += n;
  return out;
}

}  // namespace kelmor::frd
