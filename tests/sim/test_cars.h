// Cars for the physics tests, written byte by byte at the offsets of the
// record layout (independently of the named fields under test).
#pragma once

#include "sim/construction.h"
#include "sim/engine_profile.h"
#include "sim/params.h"
#include "sim/runtime.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>

namespace kelmor::sim::testcars {

// Writes little-endian values into a parameter image.
struct ImageWriter {
  std::uint8_t* bytes;
  void putFloat(int offset, float v) { std::memcpy(bytes + offset, &v, 4); }
  void putInt(int offset, std::int32_t v) { std::memcpy(bytes + offset, &v, 4); }
  void putFloats(int offset, std::initializer_list<float> vs) {
    for (float v : vs) putFloat(offset, v), offset += 4;
  }
  void putInts(int offset, std::initializer_list<std::int32_t> vs) {
    for (std::int32_t v : vs) putInt(offset, v), offset += 4;
  }
};

// A CARP car: 1,500 kg, eight gear slots (six forward gears), idle 800,
// redline 7,000, drag calibration 65 m/s, torque 150 to 350 N·m.
PhysicsParameters carpCar();

// Three rows per gearbox, two torque samples 5,000 RPM apart (idle 100,
// redline 5,000).
EngineProfile smallProfile();

// A ZRK engine with the given row counts: forward gear k turns 190 / (k − 1)
// RPM per m/s; idle 800, redline 7,000, 29 torque samples 250 RPM apart.
EngineProfile profileWithRows(int manual, int automatic);

// A runtime built by NewRuntime for a body box of 2 × 1.4 × 4.6 m (x, y, z); the test
// fails if construction does.
Runtime newCar(const PhysicsParameters& p, const DriverConfig& driver = {});

// Consecutive surface materials that share one value per weather (dry,
// damp, wet), as the driver's per-surface tables are laid out.
struct SurfaceRun {
  std::int32_t first, last;
  float dry, damp, wet;
};

// Sets each material of the runs and each weather on rt in turn and expects
// value to give that run's entry; returns how many entries it checked.
int ExpectPerSurfaceAndWeather(Runtime& rt, std::span<const SurfaceRun> runs,
                               const std::function<Result<double>(const Runtime&)>& value);

}  // namespace kelmor::sim::testcars
