// PhysicsParameters: one car as the physics sees it.
//
// The 1,124-byte parameter image (Native, laid out as in parameter_layout.h)
// and, for a car described by a ZRK profile, an engine image behind it
// (engine_profile.h). Offsets form one address space: 0 to 1,123 address
// Native, 1,124 and up address byte (offset − 1,124) of the engine image.
//
// Copies share the engine image. A copy that writes into it (only a car
// runtime's private copy does) first gets a copy of its own, so no edit ever
// reaches the document's image.
#pragma once

#include "base/error.h"
#include "sim/bytes.h"
#include "sim/engine_profile.h"
#include "sim/field.h"
#include "sim/parameter_layout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor {
class JsonWriter;
class JsonIn;
}  // namespace kelmor

namespace kelmor::sim {

class PhysicsParameters {
 public:
  std::array<std::uint8_t, param::ImageSize> Native{};  // the parameter image

  // Typed access by offset; four bytes, little-endian. An offset outside the
  // image (or at 1,124 and up without an engine image) is a programming
  // error and aborts.
  std::int32_t Int(int offset) const { return loadLE<std::int32_t>(at(offset, 4)); }  // int32 at offset
  double Float(int offset) const { return loadLE<float>(at(offset, 4)); }            // float32 widened exactly
  std::uint8_t Byte(int offset) const { return *at(offset, 1); }                     // the byte at offset
  void SetInt(int offset, std::int32_t v) { storeLE(mutableAt(offset, 4), v); }     // writes an int32
  void SetFloat(int offset, double v) { storeLE(mutableAt(offset, 4), static_cast<float>(v)); }  // writes binary32(v)

  // The same by named field (param::IdleRPM, param::EngineTorque[k], ...).
  std::int32_t Int(Field<std::int32_t> f) const { return Int(f.offset); }
  double Float(Field<float> f) const { return Float(f.offset); }
  std::uint8_t Byte(Field<std::uint8_t> f) const { return Byte(f.offset); }
  void SetInt(Field<std::int32_t> f, std::int32_t v) { SetInt(f.offset, v); }
  void SetFloat(Field<float> f, double v) { SetFloat(f.offset, v); }

  // The bytes from offset to the end of Native, or of the engine image for
  // offsets of 1,124 and up.
  std::span<const std::uint8_t> at(int offset) const;

  bool HasEngineProfile() const { return engine_ != nullptr; }  // an engine image is attached
  std::int32_t EngineCutoffRPM() const;                         // CutoffRPM of the engine image, 0 without one
  const EngineImage* engineImage() const { return engine_.get(); }  // the attached image and its layout, or null

  std::vector<std::uint8_t> Bytes() const;          // Native followed by the engine image bytes
  bool Equal(const PhysicsParameters& other) const;  // same Native and same engine image bytes

  // Validates the profile and attaches a new engine image built from it; on
  // error the parameters stay as they were.
  Status SetEngineProfile(const EngineProfile& profile);
  // Re-validates the attached engine image.
  Status validateEngineProfile() const;

  // Restores parameters from the bytes of Bytes(): "short physics image"
  // below 1,124 bytes, the snapshot error for a bad engine image; nothing
  // changes on error.
  Status setBytes(std::span<const std::uint8_t> bytes);

  // The JSON form: an array of the byte values of Bytes() as numbers.
  Result<std::string> MarshalJSON() const;
  // Reads the JSON form (a Base64 string of the bytes is accepted too); on
  // any error the parameters stay as they were.
  Status UnmarshalJSON(std::string_view text);

 private:
  const std::uint8_t* at(int offset, int width) const {
    if (offset >= 0 && offset <= param::ImageSize - width) [[likely]] return Native.data() + offset;
    return engineAt(offset, width);
  }
  std::uint8_t* mutableAt(int offset, int width) {
    if (offset >= 0 && offset <= param::ImageSize - width) [[likely]] return Native.data() + offset;
    return mutableEngineAt(offset, width);
  }
  const std::uint8_t* engineAt(int offset, int width) const;
  std::uint8_t* mutableEngineAt(int offset, int width);  // copies a shared image first

  std::shared_ptr<EngineImage> engine_;
};

// The JSON form inside records written and read by the base JSON writer
// and reader (found by argument-dependent lookup).
void writeJson(JsonWriter& w, const PhysicsParameters& p);
Status readJsonRecord(const JsonIn& in, PhysicsParameters& p);

}  // namespace kelmor::sim
