// The car state image: the game's 2,772-byte car record, little-endian.
//
// Every field the physics uses is named here once, with its offset and
// type; read and write them through the accessors of Runtime (runtime.h),
// e.g. rt.f(state::Mass), rt.si(state::EngineRPM, 800), rt.b(state::Gear),
// rt.vec(state::Velocity), rt.f(state::WheelGrip[2]). Offsets not named
// here are not used. Gear slots count 0 reverse, 1 neutral, 2 the first
// forward gear. The per-gear tables SpeedPerRPM and DriveAccelPerNm go
// through Runtime::gearValue and setGearValue, because the gears from 8 up
// of an engine image live outside this record.
#pragma once

#include "sim/field.h"

#include <cstdint>

namespace kelmor::sim {
struct Vector;
struct Matrix;
}  // namespace kelmor::sim

namespace kelmor::sim::state {

inline constexpr int ImageSize = 2772;  // bytes of the car state image

// the car's slot number; shifts the AI decision cadence ((tick/2 + CarIndex) mod 4).
inline constexpr Field<std::int32_t> CarIndex{0};
// nonzero: the player tick only winds the engine down and damps the body (stopped branch); halves the
// stopped-body damping factors.
inline constexpr Field<std::uint8_t> Halted{5};
// world linear velocity, m/s (integrated from Acceleration / 32 each tick).
inline constexpr Field<Vector> Velocity{20};
// body mass; with InverseInertia.y scales the yaw acceleration and the yaw bias.
// At construction: the body mass.
inline constexpr Field<float> Mass{32};
// factor of the stopped-body damping (lateral and longitudinal local velocity x 0.95 x this; yaw rate
// x this).
// At construction: 0.98.
inline constexpr Field<float> StopDamping{44};
// matrix used by the AI low-speed yaw limiter; its element row 2 column 1 (Data 80) is the slope term
// of the AI front-drive penalty.
// At construction: identity.
inline constexpr Field<Matrix> AiOrientation{52};
// world angular velocity, rad/s (y = yaw).
inline constexpr Field<Vector> AngularVelocity{88};
// reciprocal moments of inertia per body axis (set at construction); y used for yaw.
// At construction: the inverse inertia.
inline constexpr Field<Vector> InverseInertia{112};
// 1.0 from construction; below 0.9 the player tick takes the stopped branch.
// At construction: 1.0.
inline constexpr Field<float> Uprightness{128};
// matrix used by the stopped-body damping (world to body by its transpose, back by itself).
// At construction: identity.
inline constexpr Field<Matrix> StopOrientation{164};
// above 0.2 the stopped-body damping is skipped.
inline constexpr Field<float> DampingGate{220};
// weather of the run (0 dry, 1, 2); selects brake/grip/traction factors and the rolling-loss entry.
inline constexpr Field<std::int32_t> Weather{224};
// progress in the units of the race-balance gaps (the straight-line model writes distance/5 or 101);
// above 100 the AI drive is scaled by difficulty and race mode.
inline constexpr Field<std::int32_t> AiProgress{244};
// body orientation matrix; Transform(Orientation, v) maps body to world,
// Transform(Transpose(Orientation), v) maps world to body. Its middle element (offset 344, the
// vertical component of the body's up axis) scales the tyre forces.
// At construction: identity.
inline constexpr Field<Matrix> Orientation{328};
// above 2.24 a wheel that took the locked-wheel path skips the normal wheel forces.
inline constexpr Field<float> LockedWheelGate{412};
// nonzero: no wheel demands, no yaw bias, no steering response, engine free-revving branch, no forces.
inline constexpr Field<std::int16_t> Airborne{420};
// set together with SurfaceIndex; nothing reads it.
// At construction: 1.
inline constexpr Field<std::int32_t> SurfaceIndexPrevious{468};
// road material index of the car (0..31 used through the player grip table).
// At construction: 1.
inline constexpr Field<std::int32_t> SurfaceIndex{472};
// the car's number; mixed into the seeded hashes of the ZRK AI (grid launch, upshift errors, shift
// ticks).
inline constexpr Field<std::int32_t> CarNumber{488};
// bit 0x02: AI-driven (player tick refused); bit 0x20: engine never damaged; bit 0x01: with RaceState
// 3 or 4 no engine damage.
inline constexpr Field<std::uint8_t> CarFlags{504};
// bit 0x02: with AiModeState 1 the special-mode rules of the AI drive and road forces; alone: brake
// x3, no top-speed stop.
inline constexpr Field<std::uint8_t> CarFlags2{505};
// player grip factor of SurfaceIndex (player surface grip table), refreshed every player tick.
inline constexpr Field<float> SurfaceGrip{516};
// tick at which the car was last below 0.5 m/s forward.
inline constexpr Field<std::int32_t> RunStartTick{600};
// ticks from RunStartTick to the first reach of 26.79, 27.738, 44.64, 44.38 m/s (0 = not yet).
inline constexpr FieldArray<std::int32_t, 4> SpeedMarkTicks{604};
// ticks from RunStartTick to the first reach of 402.3, 400, 1609.3, 1000 m (0 = not yet).
inline constexpr FieldArray<std::int32_t, 4> DistanceMarkTicks{620};
// distance travelled since construction, m (sum of abs(LocalVelocity) / 32).
inline constexpr Field<float> Distance{672};
// place in the race, 1 = leading (race balance).
inline constexpr Field<std::int32_t> RacePosition{676};
// nonzero: acceleration statistics frozen; 3 or 4 with CarFlags bit 0x01: no engine damage.
inline constexpr Field<std::int32_t> RaceState{684};
// 2: throttle forced to 0 by the control filter; reset to 0 by the force step.
inline constexpr Field<std::int32_t> ThrottleCut{716};
// world linear acceleration of the last tick, m/s^2.
inline constexpr Field<Vector> Acceleration{720};
// world angular acceleration of the last tick, rad/s^2.
inline constexpr Field<Vector> AngularAcceleration{732};
// body-frame acceleration summed from the tyres (x lateral, y 0, z longitudinal).
inline constexpr Field<Vector> LocalAcceleration{1064};
// body-frame velocity (x lateral, y vertical, z forward), m/s.
inline constexpr Field<Vector> LocalVelocity{1076};
// body-frame angular velocity (y = yaw rate).
inline constexpr Field<Vector> LocalAngularVelocity{1088};
// requested throttle 0..255 (written by the caller before the tick).
inline constexpr Field<std::uint8_t> ThrottleRequest{1100};
// requested brake 0..255 (written by the caller before the tick).
inline constexpr Field<std::uint8_t> BrakeRequest{1101};
// requested gear slot (written by the caller before the tick).
// At construction: 1.
inline constexpr Field<std::uint8_t> GearRequest{1102};
// auto-reverse: nonzero while throttle and brake are swapped.
inline constexpr Field<std::uint8_t> ReverseLatch{1103};
// filtered throttle 0..255.
inline constexpr Field<std::uint8_t> Throttle{1104};
// filtered brake 0..255.
inline constexpr Field<std::uint8_t> Brake{1105};
// gear slot before the last shift.
// At construction: 1.
inline constexpr Field<std::uint8_t> PreviousGear{1106};
// engaged gear slot: 0 reverse, 1 neutral, 2.. forward gears (accessor Gear).
// At construction: 1.
inline constexpr Field<std::uint8_t> Gear{1107};
// 1: the running gear change is a downshift into a forward gear; the engine step blips the RPM (set by
// shift).
inline constexpr Field<std::uint8_t> DownshiftBlip{1108};
// 1: handbrake / drive wheels locked (locked-wheel path, front brake share +0.05).
inline constexpr Field<std::uint8_t> Handbrake{1109};
// ticks left of the running gear change (from GearChangeDelay).
inline constexpr Field<std::int16_t> ShiftTimer{1112};
// locked-wheel counter 0..384 (weather-dependent steps).
inline constexpr Field<std::int32_t> LockCounter{1116};
// requested steering (written by the caller before the tick), about -128..127.
inline constexpr Field<std::int32_t> SteerRequest{1120};
// filtered steering.
inline constexpr Field<std::int32_t> Steer{1124};
// nonzero: controls cleared, neutral, full brake, velocities x 0.98 per tick, RPM falls 150 per tick.
inline constexpr Field<std::uint8_t> EngineOff{1135};
// nonzero: the force step applies nothing.
inline constexpr Field<std::int32_t> ForcesDisabled{1136};
// derived per-gear road speed per engine RPM, m/s per RPM (gear table 1176: read and write through
// gearValue). The gear rules of the straight-line run may zero entry 2 (the first forward gear).
// At construction: derived.
inline constexpr FieldArray<float, 8> SpeedPerRPM{1176};
// derived per-gear drive acceleration per N m of engine torque (gear table 1208: read and write
// through gearValue).
// At construction: derived.
inline constexpr FieldArray<float, 8> DriveAccelPerNm{1208};
// coefficient of the cubic engine drag; derived at construction from the top-gear torque at the drag
// calibration speed.
// At construction: derived.
inline constexpr Field<float> DragCoefficient{1240};
// nonzero: each surface grip factor is averaged with 1 before use.
inline constexpr Field<std::uint32_t> GripAveraging{1244};
// engine RPM (accessor RPM).
// At construction: IdleRPM.
inline constexpr Field<std::int32_t> EngineRPM{1248};
// 1 while the drive wheels spin or the engine over-revs (set by the engine step).
inline constexpr Field<std::int32_t> Wheelspin{1252};
// sum over wheels that took the locked-wheel path (front 1, rear 2).
inline constexpr Field<std::int32_t> LockedWheelCount{1260};
// horizontal body speed sqrt(x^2+z^2) with the sign of the forward velocity.
inline constexpr Field<float> SignedSpeed{1268};
// lateral / forward local velocity when abs(forward) > 5, else 0.
inline constexpr Field<float> SlipRatio{1280};
// longitudinal load transfer for the next tick (front minus, rear plus).
inline constexpr Field<float> WeightTransfer{1292};
// skid amount of the front axle.
inline constexpr Field<float> FrontSkid{1296};
// skid amount of the rear axle.
inline constexpr Field<float> RearSkid{1300};
// per-wheel speed-dependent grip multiplier (all four set to 1.0 by the straight-line run).
inline constexpr FieldArray<float, 4> SpeedGrip{1304};
// per-wheel tyre grip from surface, weather and ground contact.
inline constexpr FieldArray<float, 4> WheelGrip{1320};
// per-weather fraction taken off a wheel's grip budget (indexed by Weather).
// At construction: derived.
inline constexpr FieldArray<float, 3> RollingLoss{1336};
// upper bound of a wheel's skid amount.
// At construction: derived.
inline constexpr Field<float> SkidCap{1348};
// abs(Steer + 1) / 128.
inline constexpr Field<float> SteerFraction{1352};
// Brake / 255 (at most 1).
inline constexpr Field<float> BrakeFraction{1356};
// Throttle / 255 (at most 1).
inline constexpr Field<float> ThrottleFraction{1360};
// per-wheel damage: drive, brake and load x (1 - damage/4) when damage applies.
inline constexpr FieldArray<float, 4> WheelDamage{1368};
// damage values reducing steering (1 and 3 for left turns, 0 and 2 for right turns).
inline constexpr FieldArray<float, 4> SteeringDamage{1384};
// raises cubic drag (x (1 + d/2)) and lowers the speed-grip gain (x (1 - d/2)).
inline constexpr Field<float> BodyDamage{1400};
// accumulated engine damage; torque x (1 - d/4) when damage applies (read by accessor EngineDamage).
inline constexpr Field<float> EngineDamageLevel{1404};
// bit 0: AI decisions on hold.
inline constexpr Field<std::uint8_t> AiHoldFlags{1448};
// bit 1: the car drives against the track direction (target speed from the whole profile, negated;
// lookahead and force sign).
inline constexpr Field<std::uint8_t> AiDirectionFlags{1449};
// 1 deciding, 2 on hold.
inline constexpr Field<std::int32_t> AiDecisionState{1464};
// ticks left before the AI may change gear again (record 4 after each change).
inline constexpr Field<std::int32_t> AiShiftCountdown{1496};
// above 0: AI drive x1.3.
inline constexpr Field<float> AiDriveBoost{1680};
// stretch of profile speeds above 67.0545 m/s (written by the straight-line model).
inline constexpr Field<float> AiSpeedStretch{1712};
// AI speed limit used instead of record 15 when CarFlags bit 0x20 is set.
inline constexpr Field<float> AiSpeedLimit{1764};
// its magnitude picks the special-mode drive factor 1.2 (<6), 1.3 (6..10), 1.4 (>10).
inline constexpr Field<std::int16_t> AiBoostLevel{2044};
// 1 with CarFlags2 bit 0x02: special mode.
inline constexpr Field<std::int32_t> AiModeState{2048};
// AI target speed m/s (negative when driving backwards).
inline constexpr Field<float> AiTargetSpeed{2052};
// lateral position used by the AI steering correction (minus AiLateralTarget).
inline constexpr Field<float> AiLateralPosition{2072};
// combined AI speed scale; above 1 it widens the AI lateral bounds.
inline constexpr Field<float> AiSpeedScale{2076};
// current speed of the AI driver for the speed error (written by the caller before the tick).
inline constexpr Field<float> AiSpeed{2080};
// current road speed for gear choice, brake release and thresholds (written by the caller before the tick).
inline constexpr Field<float> AiRoadSpeed{2084};
// lateral target of the AI steering correction.
inline constexpr Field<float> AiLateralTarget{2088};
// 1: the AI gear choice takes reverse; nonzero: the low-speed forces drive backwards.
inline constexpr Field<std::int32_t> AiReversing{2100};
// active-spoiler value (SpoilerMode 1): 0.25 while braking, else from speed.
inline constexpr Field<float> SpoilerPosition{2416};

}  // namespace kelmor::sim::state
