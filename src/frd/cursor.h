// The mesh parser's read position over the file bytes.
//
// The first failed request is recorded and kept; a failed read yields 0 and
// leaves the position where it was. The parser checks the recorded error at
// fixed points, so a truncated file always reports the first place where it
// ran short.
#pragma once

#include "base/error.h"
#include "frd/mesh.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kelmor::frd {

class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> data, std::int64_t pos) : data_(data), pos_(pos) {}

  bool need(std::int64_t n);   // true when n bytes are left; otherwise records the end-of-file error
  void skip(std::int64_t n);   // advances by n; a negative n records "negative skip"
  std::int32_t i32();          // little-endian int32
  std::int16_t i16();          // little-endian int16
  std::uint32_t u32();         // little-endian uint32
  std::uint16_t u16();         // little-endian uint16
  float f32();                 // little-endian float32
  std::uint8_t byte();         // one byte
  MeshVertex vertex();         // three float32 widened to float64
  MeshPoly poly();             // one 13-byte polygon record with its start offset
  std::span<const std::uint8_t> bytes(std::int64_t n);  // the next n bytes (empty and nothing advanced if they are not there)

  std::int64_t pos() const { return pos_; }                                          // current offset
  std::int64_t left() const { return static_cast<std::int64_t>(data_.size()) - pos_; }  // bytes after the position
  std::int64_t size() const { return static_cast<std::int64_t>(data_.size()); }     // file length
  bool failed() const { return error_.has_value(); }                                  // an error is recorded
  const Error& error() const { return *error_; }                                      // the first error; only when failed()

 private:
  template <class U>
  U little();  // reads sizeof(U) bytes little-endian

  std::span<const std::uint8_t> data_;
  std::int64_t pos_;
  std::optional<Error> error_;
};

}  // namespace kelmor::frd
