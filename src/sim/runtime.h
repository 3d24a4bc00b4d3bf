// Runtime: one car in simulation.
//
// The car state image (Data, fields named in state_layout.h), the car's
// private copy of its parameters, its driver settings and its track contact.
// NewRuntime (construction.h) builds one; the component steps (engine.h,
// control_filter.h, ...) read and write it in place, one tick at a time, on
// one thread. Nothing here allocates.
//
// Access to the state image, by named field or by raw offset:
//   rt.f(state::Mass)            float32 field, widened to binary64
//   rt.sf(state::Mass, v)        stores binary32(v)
//   rt.i / si                    int32      rt.u / su     uint32
//   rt.word / sw                 int16      rt.b / sb     uint8
//   rt.vec / sv                  Vector     rt.matrix / sm  Matrix
//   rt.f(state::WheelGrip[k])    entry k of an array field
// A named field only fits the accessor of its own type. Raw offsets are
// checked against the image: an access past its end is a programming error
// and aborts. Parameter-image values: rt.Parameters.Int(param::IdleRPM),
// rt.Parameters.Float(param::EngineTorque[k]).
//
// The per-gear tables go through gearValue / setGearValue, which find gears
// 8 and up of an engine image in its derived gear area:
//   GearTable::ManualRPMPerMPS (152) and ManualEfficiency (216) in the
//   parameter image, SpeedPerRPM (1176) and DriveAccelPerNm (1208) in the
//   state image.
#pragma once

#include "base/error.h"
#include "sim/bytes.h"
#include "sim/field.h"
#include "sim/params.h"
#include "sim/state_layout.h"
#include "sim/vector.h"
#include "sim/zrk_ai_state.h"

#include <array>
#include <cstdint>

namespace kelmor::sim {

// The driver settings of a runtime.
struct DriverConfig {
  bool Automatic = false;          // automatic gearbox (its data replaces the manual one at construction)
  bool AutoReverse = false;        // throttle and brake swap while reversing
  bool BrakeSmoothing = false;     // brake follows the rise and fall curves
  bool SteerSmoothing = false;     // steering follows the in and out ramps
  bool ZRKAIShiftPolicy = false;   // the extended computer driver's shift policy
  bool ZRKAICoupling = false;      // the extended computer driver's clutch coupling
  bool ZRKAIManualErrors = false;  // seeded shift mistakes of the extended computer driver
  bool ZRKAIGridLaunch = false;    // the extended computer driver's grid launch
  bool ZRKOpenDrivetrain = false;  // the player tick of a ZRK car applies the engine drag to the body
  std::int32_t ZRKAIDifficulty = 0;  // difficulty 0 to 3 of the extended computer driver
  std::uint32_t ZRKAISeed = 0;       // seed of the extended computer driver's error model
  std::uint32_t ModelSerial = 0;     // car model serial; 2 selects other engine and driver limits
  float MassScale = 0;               // factor on the body mass; 0 means none
  float InertiaScale = 0;            // factor on the body inertia; 0 and 1 mean none
  bool SinglePlayer = false;         // required by the roster tuning; selects the drag formula
  bool PreserveTopSpeedCap = false;  // keep TopSpeed of a CARP car instead of the drag calibration speed
  bool UseTuning = false;            // apply Tuning
  std::array<float, 7> Tuning{};     // the roster tuning values T0 to T6
  float TractionAdjustment = 0;      // traction factor of the drive correction and wheel limits (T6 when tuning)
  float SuspensionAdjustment = 0;    // receives T4 when tuning; nothing reads it
};

// The car's contact with the track.
struct TrackContact {
  std::int32_t SegmentIndex = 0;  // the track segment the car is on
};

// The per-gear tables, by the byte offset of their entry 0.
enum class GearTable : int {
  ManualRPMPerMPS = 152,   // parameter image: engine RPM per m/s of road speed
  ManualEfficiency = 216,  // parameter image: drivetrain efficiency
  SpeedPerRPM = 1176,      // state image: road speed per engine RPM
  DriveAccelPerNm = 1208,  // state image: drive acceleration per N·m of torque
};

// The error of a computer-driven car stepped through the player physics;
// compare with Error::is.
const Error& ErrPortIncomplete();

struct Runtime {
  std::array<std::uint8_t, state::ImageSize> Data{};  // the car state image
  PhysicsParameters Parameters;  // private copy of the parameters, edited during construction
  DriverConfig Driver;           // the driver settings
  TrackContact Contact;          // track contact
  zrkAIState zrkAI;              // the ZRK computer driver's transmission, launch and error-model state
  bool zrkStockUpshift = false;  // a ZRK upshift holds the limiter at redline while the change runs

  // --- State image by raw offset --------------------------------------
  double f(int off) const { return loadLE<float>(at(off, 4)); }                   // float32, widened
  std::int32_t i(int off) const { return loadLE<std::int32_t>(at(off, 4)); }      // int32
  std::uint32_t u(int off) const { return loadLE<std::uint32_t>(at(off, 4)); }    // uint32
  std::int16_t word(int off) const { return loadLE<std::int16_t>(at(off, 2)); }   // int16
  std::uint8_t b(int off) const { return *at(off, 1); }                            // uint8
  Vector vec(int off) const;                                                       // three float32
  Matrix matrix(int off) const;                                                    // nine float32, row-major
  void sf(int off, double v) { storeLE(at(off, 4), static_cast<float>(v)); }      // stores binary32(v)
  void si(int off, std::int32_t v) { storeLE(at(off, 4), v); }                    // stores an int32
  void su(int off, std::uint32_t v) { storeLE(at(off, 4), v); }                   // stores a uint32
  void sw(int off, std::int16_t v) { storeLE(at(off, 2), v); }                    // stores an int16
  void sb(int off, std::uint8_t v) { *at(off, 1) = v; }                            // stores a byte
  void sv(int off, const Vector& v);                                               // stores three float32
  void sm(int off, const Matrix& m);                                               // stores nine float32

  // --- State image by named field (state::...) ------------------------
  double f(Field<float> fl) const { return f(fl.offset); }
  std::int32_t i(Field<std::int32_t> fl) const { return i(fl.offset); }
  std::uint32_t u(Field<std::uint32_t> fl) const { return u(fl.offset); }
  std::int16_t word(Field<std::int16_t> fl) const { return word(fl.offset); }
  std::uint8_t b(Field<std::uint8_t> fl) const { return b(fl.offset); }
  Vector vec(Field<Vector> fl) const { return vec(fl.offset); }
  Matrix matrix(Field<Matrix> fl) const { return matrix(fl.offset); }
  void sf(Field<float> fl, double v) { sf(fl.offset, v); }
  void si(Field<std::int32_t> fl, std::int32_t v) { si(fl.offset, v); }
  void su(Field<std::uint32_t> fl, std::uint32_t v) { su(fl.offset, v); }
  void sw(Field<std::int16_t> fl, std::int16_t v) { sw(fl.offset, v); }
  void sb(Field<std::uint8_t> fl, std::uint8_t v) { sb(fl.offset, v); }
  void sv(Field<Vector> fl, const Vector& v) { sv(fl.offset, v); }
  void sm(Field<Matrix> fl, const Matrix& m) { sm(fl.offset, m); }

  // --- Readings the callers of a run use ------------------------------
  std::uint8_t Gear() const { return b(state::Gear); }            // engaged gear slot
  std::int32_t RPM() const { return i(state::EngineRPM); }        // engine RPM
  Vector Velocity() const { return vec(state::Velocity); }        // world velocity, m/s
  double EngineDamage() const { return f(state::EngineDamageLevel); }  // accumulated engine damage

  // --- Engine image and per-gear tables -------------------------------
  bool hasEngineImage() const { return Parameters.HasEngineProfile(); }  // a ZRK engine image is attached
  int torqueStep() const;          // RPM between torque samples: the engine image's step, else 500
  int torqueSamples() const;       // torque sample count: the engine image's T, else 21
  int torqueOffset(int k) const;   // parameter-space address of torque sample k
  double gearValue(GearTable table, int gear) const;          // entry gear of a per-gear table
  void setGearValue(GearTable table, int gear, double value);  // stores binary32(value) there

 private:
  const std::uint8_t* at(int off, int width) const {
    if (off < 0 || off > state::ImageSize - width) [[unlikely]] invariantFailed("state offset outside the image");
    return Data.data() + off;
  }
  std::uint8_t* at(int off, int width) {
    if (off < 0 || off > state::ImageSize - width) [[unlikely]] invariantFailed("state offset outside the image");
    return Data.data() + off;
  }
  int gearAddress(GearTable table, int gear, bool& inParameters) const;
};

inline Vector Runtime::vec(int off) const {
  const std::uint8_t* p = at(off, 12);
  return Vector{loadLE<float>(p), loadLE<float>(p + 4), loadLE<float>(p + 8)};
}

inline Matrix Runtime::matrix(int off) const {
  const std::uint8_t* p = at(off, 36);
  Matrix m;
  for (int k = 0; k < 9; ++k) m.m[k] = loadLE<float>(p + 4 * k);
  return m;
}

inline void Runtime::sv(int off, const Vector& v) {
  std::uint8_t* p = at(off, 12);
  storeLE(p, v.x);
  storeLE(p + 4, v.y);
  storeLE(p + 8, v.z);
}

inline void Runtime::sm(int off, const Matrix& m) {
  std::uint8_t* p = at(off, 36);
  for (int k = 0; k < 9; ++k) storeLE(p + 4 * k, m.m[k]);
}

inline int Runtime::torqueStep() const {
  const EngineImage* e = Parameters.engineImage();
  return e != nullptr ? e->step : 500;
}

inline int Runtime::torqueSamples() const {
  const EngineImage* e = Parameters.engineImage();
  return e != nullptr ? static_cast<int>(loadLE<std::uint32_t>(e->data.data() + 20)) : 21;
}

inline int Runtime::torqueOffset(int k) const {
  const EngineImage* e = Parameters.engineImage();
  return e != nullptr ? param::ImageSize + static_cast<int>(e->torque) + 4 * k : param::EngineTorque[k].offset;
}

inline int Runtime::gearAddress(GearTable table, int gear, bool& inParameters) const {
  int k;  // the table's place in the derived gear area
  switch (table) {
    case GearTable::ManualRPMPerMPS: k = 0; break;
    case GearTable::ManualEfficiency: k = 1; break;
    case GearTable::SpeedPerRPM: k = 3; break;
    case GearTable::DriveAccelPerNm: k = 4; break;
    default: invariantFailed("invalid engine gear table");
  }
  if (gear >= 8) {
    if (const EngineImage* e = Parameters.engineImage()) {
      inParameters = true;
      return param::ImageSize + static_cast<int>(e->size) + 4 * (k * static_cast<int>(e->stride) + gear - 8);
    }
  }
  inParameters = k < 2;
  return static_cast<int>(table) + 4 * gear;
}

inline double Runtime::gearValue(GearTable table, int gear) const {
  bool inParameters;
  int off = gearAddress(table, gear, inParameters);
  return inParameters ? Parameters.Float(off) : f(off);
}

inline void Runtime::setGearValue(GearTable table, int gear, double value) {
  bool inParameters;
  int off = gearAddress(table, gear, inParameters);
  if (inParameters) {
    Parameters.SetFloat(off, value);
  } else {
    sf(off, value);
  }
}

}  // namespace kelmor::sim
