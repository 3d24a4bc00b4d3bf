/*
 * Implements the PhysicsParameters address space, where offsets below 1,124 read Native and higher
 * offsets read the shared engine image, writing into that image only after taking a private copy
 * when it is shared. It also builds an engine image from a profile, re-validates an attached
 * image, and converts the whole car to and from bytes and JSON. Bytes() and setBytes() are inverse
 * forms, and both JSON readers end in setBytes.
 */
#include "sim/params.h"

#include "base/base64.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelmor::sim {

// Never returns: each failed bounds or invariant check ends the process here.
void invariantFailed(const char* what) {
  std::fprintf(stderr, "kelmor: internal error in the physics: %s\n", what);
  std::abort();
}

// Reached only when the Native fast path in at(offset, width) rejects the access. An offset below
// 1,124 here is negative or straddles the boundary: offset 1,122 with width 4 fails 1,122 <= 1,120
// in at() and then aborts here as well.
const std::uint8_t* PhysicsParameters::engineAt(int offset, int width) const {
  if (offset < param::ImageSize || engine_ == nullptr) invariantFailed("parameter offset outside the image");
  // Engine offsets are relative to the end of Native, so offset 1,124 is byte 0 of the engine
  // image.
  std::size_t start = static_cast<std::size_t>(offset - param::ImageSize);
  if (start + static_cast<std::size_t>(width) > engine_->data.size())
    invariantFailed("parameter offset outside the engine image");
  return engine_->data.data() + start;
}

std::uint8_t* PhysicsParameters::mutableEngineAt(int offset, int width) {
  // Runs only the bounds checks; the pointer it returns is discarded.
  engineAt(offset, width);  // the same checks
  // A count above one means another PhysicsParameters copy still holds this image, so the write
  // goes to a fresh copy and the other holders keep the old bytes.
  if (engine_.use_count() != 1) {
    engine_ = std::make_shared<EngineImage>(*engine_);
  } else {
    // The last other owner may have released the image on another thread
    // (a runtime of another run); use_count reads the count without
    // ordering, so order its reads of the image before these writes.
    // g++ warns that ThreadSanitizer does not model fences; it checks the
    // same accesses either way.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
    std::atomic_thread_fence(std::memory_order_acquire);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  // Computed after the possible copy, so the pointer lands in the image this object now owns
  // alone.
  return engine_->data.data() + (offset - param::ImageSize);
}

std::span<const std::uint8_t> PhysicsParameters::at(int offset) const {
  // A Native offset yields a span to the end of Native, and an engine offset yields a span to the
  // end of the engine image; no span crosses the boundary.
  if (offset >= 0 && offset < param::ImageSize) return std::span(Native).subspan(static_cast<std::size_t>(offset));
  const std::uint8_t* p = engineAt(offset, 1);
  return {p, engine_->data.data() + engine_->data.size()};
}

std::int32_t PhysicsParameters::EngineCutoffRPM() const {
  if (engine_ == nullptr) return 0;
  return loadLE<std::int32_t>(engine_->data.data() + 32);
}

std::vector<std::uint8_t> PhysicsParameters::Bytes() const {
  std::vector<std::uint8_t> out(Native.begin(), Native.end());
  if (engine_ != nullptr) out.insert(out.end(), engine_->data.begin(), engine_->data.end());
  return out;
}

bool PhysicsParameters::Equal(const PhysicsParameters& other) const {
  if (Native != other.Native) return false;
  // Sharing one image, or both having none, settles equality without comparing bytes; a single
  // null pointer means they differ.
  if (engine_ == other.engine_) return true;
  if (engine_ == nullptr || other.engine_ == nullptr) return false;
  return engine_->data == other.engine_->data;
}

// Validation runs first and the new image replaces engine_ only at the end, so a failure changes
// nothing and copies that share the old image never see the new one.
Status PhysicsParameters::SetEngineProfile(const EngineProfile& p) {
  if (Status valid = p.Validate(); !valid) return valid;
  int manual = static_cast<int>(p.Manual.size());
  int automatic = static_cast<int>(p.Automatic.size());
  auto samples = static_cast<std::uint32_t>(p.TorqueNM.size());
  auto image = std::make_shared<EngineImage>(engineLayout(manual, automatic, samples, p.TorqueStepRPM));
  image->data.assign(image->snapshotSize(), 0);
  std::uint8_t* d = image->data.data();
  std::memcpy(d, "ZRK2", 4);
  storeLE(d + 4, p.RedlineRPM);
  storeLE(d + 8, p.IdleRPM);
  storeLE(d + 12, p.DragCalibrationMPS);
  storeLE(d + 16, p.SpeedCapMPS);
  storeLE(d + 20, samples);
  // The gear counts are stored as single bytes.
  d[24] = static_cast<std::uint8_t>(manual);
  d[25] = static_cast<std::uint8_t>(automatic);
  storeLE(d + 26, p.TorqueStepRPM);
  storeLE(d + 28, p.DriveCapMPS2);
  storeLE(d + 32, p.CutoffRPM);
  std::uint8_t* row = d + EngineImageHeaderSize;
  // Manual rows come first, then automatic rows, each EngineGearRowSize bytes long.
  for (const auto* rows : {&p.Manual, &p.Automatic}) {
    for (const EngineGear& g : *rows) {
      storeLE(row, g.VelocityRPM);
      storeLE(row + 4, g.Efficiency);
      storeLE(row + 8, g.ShiftBlip);
      storeLE(row + 12, g.BrakeBlip);
      row += EngineGearRowSize;
    }
  }
  if (samples > 0) std::memcpy(d + image->torque, p.TorqueNM.data(), 4 * std::size_t{samples});
  engine_ = std::move(image);
  return {};
}

Status PhysicsParameters::validateEngineProfile() const {
  if (engine_ == nullptr) return {};
  const EngineImage& e = *engine_;
  const std::uint8_t* d = e.data.data();
  // The counts are recomputed from the layout and compared with the header. For example, 6 manual
  // and 4 automatic rows span 10 rows before torque; autoRow is 6, so automatic is 10 − 6 = 4.
  std::uint32_t samples = (e.size - e.torque) / 4;
  std::uint32_t manual = e.autoRow;
  std::uint32_t automatic = (e.torque - EngineImageHeaderSize) / EngineGearRowSize - e.autoRow;
  if (loadLE<std::uint32_t>(d + 20) != samples || d[24] != manual || d[25] != automatic)
    return fail("engine profile counts do not match the parameter image");
  EngineHeader h;
  h.RedlineRPM = loadLE<std::int32_t>(d + 4);
  h.IdleRPM = loadLE<std::int32_t>(d + 8);
  h.DragCalibrationMPS = loadLE<float>(d + 12);
  h.SpeedCapMPS = loadLE<float>(d + 16);
  h.DriveCapMPS2 = loadLE<float>(d + 28);
  h.CutoffRPM = loadLE<std::int32_t>(d + 32);
  h.TorqueStepRPM = e.step;
  h.manualRows = static_cast<int>(manual);
  h.automaticRows = static_cast<int>(automatic);
  auto row = [&](int mode, int index) {
    // Mode 1 selects the automatic rows, which start at row autoRow.
    const std::uint8_t* r = d + EngineImageHeaderSize + EngineGearRowSize * (index + (mode == 1 ? e.autoRow : 0));
    return EngineGear{loadLE<float>(r), loadLE<float>(r + 4), loadLE<std::int32_t>(r + 8),
                      loadLE<std::int32_t>(r + 12)};
  };
  auto sample = [&](std::uint32_t k) { return loadLE<float>(d + e.torque + 4 * std::size_t{k}); };
  return validateEngine(samples, row, sample, h);
}

// Exactly 1,124 bytes restores a car with no engine image. Any longer input must parse entirely as
// an engine snapshot, and TRY returns its error before Native or engine_ is touched.
Status PhysicsParameters::setBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < param::ImageSize) return fail("short physics image");
  std::shared_ptr<EngineImage> engine;
  if (bytes.size() > param::ImageSize) {
    engine = std::make_shared<EngineImage>(TRY(readEngineSnapshot(bytes.subspan(param::ImageSize))));
  }
  std::memcpy(Native.data(), bytes.data(), param::ImageSize);
  engine_ = std::move(engine);
  return {};
}

Result<std::string> PhysicsParameters::MarshalJSON() const {
  JsonWriter w;
  writeJson(w, *this);
  return w.finish();
}

Status PhysicsParameters::UnmarshalJSON(std::string_view text) {
  Result<JsonValue> parsed = parseJson(text);
  if (!parsed) return fail(parsed.error());
  return readJsonRecord(JsonIn(*parsed, JsonMode::Lenient), *this);
}

void writeJson(JsonWriter& w, const PhysicsParameters& p) {
  // Numbers, never the Base64 string the writer uses for byte vectors.
  w.beginArray();
  for (std::uint8_t b : p.Bytes()) w.value(b);
  w.endArray();
}

// The bytes are decoded into a local vector first, so a bad Base64 string or array item returns
// before setBytes and leaves p unchanged.
Status readJsonRecord(const JsonIn& in, PhysicsParameters& p) {
  std::vector<std::uint8_t> bytes;
  if (in.value().kind() == JsonValue::Kind::String) {
    auto decoded = base64Decode(in.value().text());
    if (!decoded) return fail(in.valueError(decoded.error().message()));
    bytes = std::move(*decoded);
  } else {
    if (!in.value().isArray()) return fail(in.typeError("[]uint8"));
    const std::vector<JsonValue>& items = in.value().items();
    bytes.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // One whole number from 0 to 255 per byte.
      if (Status s = decodeJson(in.item(i, items[i]), bytes[i]); !s) return s;
    }
  }
  return p.setBytes(bytes);
}

}  // namespace kelmor::sim
