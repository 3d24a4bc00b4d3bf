// The parameter image: the game's 1,124-byte car parameter block, laid out by
// the CARP record layout. Each field is named as the physics names it and
// commented with its CARP record number. Bytes 393 to 395 belong to no
// record. Gearbox tables hold eight slots: reverse, neutral, then forward
// gears 1 to 6.
#pragma once

#include "sim/field.h"

#include <cstdint>

namespace kelmor::sim::param {

inline constexpr int ImageSize = 1124;  // bytes of the parameter image

inline constexpr Field<std::int32_t> SerialNumber{0};  // record 0: serial number
inline constexpr Field<std::int32_t> CarClassification{4};  // record 1: car class code (not the front-end class)
inline constexpr Field<float> Mass{8};  // record 2: mass in kg
inline constexpr Field<std::int32_t> ManualGearCount{12};  // record 3: manual gearbox slots: R, N and forward gears (3 to 8)
inline constexpr Field<std::int32_t> AutomaticGearCount{16};  // record 75: automatic gearbox slots (3 to 8)
inline constexpr Field<std::int32_t> GearChangeDelay{20};  // record 4: gear-change delay in physics ticks
inline constexpr FieldArray<std::int32_t, 8> ShiftRPMBlip{24};  // record 5: shift RPM blip per slot (both gearboxes)
inline constexpr FieldArray<std::int32_t, 8> BrakeRPMBlip{56};  // record 6: brake RPM blip per slot (both gearboxes)
inline constexpr FieldArray<float, 8> ManualRPMPerMPS{152};  // record 7: manual engine RPM per m/s per slot
inline constexpr FieldArray<float, 8> AutomaticRPMPerMPS{184};  // record 76: automatic engine RPM per m/s per slot
inline constexpr FieldArray<float, 8> ManualGearRatios{88};  // record 8: manual mechanical gear ratio per slot
inline constexpr FieldArray<float, 8> AutomaticGearRatios{120};  // record 77: automatic mechanical gear ratio per slot
inline constexpr FieldArray<float, 8> ManualEfficiency{216};  // record 9: manual drivetrain efficiency per slot
inline constexpr FieldArray<float, 8> AutomaticEfficiency{248};  // record 78: automatic drivetrain efficiency per slot
inline constexpr FieldArray<float, 21> EngineTorque{280};  // record 10: torque in N·m every 500 RPM from 0
inline constexpr Field<float> ManualFinalDrive{364};  // record 11: manual final-drive ratio
inline constexpr Field<float> AutomaticFinalDrive{368};  // record 79: automatic final-drive ratio
inline constexpr Field<std::int32_t> IdleRPM{372};  // record 12: idle RPM
inline constexpr Field<std::int32_t> RedlineRPM{376};  // record 13: redline RPM
inline constexpr Field<float> DragCalibrationSpeed{380};  // record 14: drag calibration speed in m/s
inline constexpr Field<float> TopSpeed{384};  // record 15: top speed in m/s
inline constexpr Field<float> FrontDriveShare{388};  // record 16: front share of drive (0 rear, 1 front)
inline constexpr Field<std::uint8_t> ABSEnabled{392};  // record 17: ABS switch
inline constexpr Field<float> MaxBrakeDeceleration{396};  // record 18: maximum braking deceleration
inline constexpr Field<float> FrontBrakeShare{400};  // record 19: front share of braking
inline constexpr FieldArray<std::uint8_t, 8> ThrottleRiseCurve{404};  // record 20: throttle rise curve, 8 samples
inline constexpr FieldArray<std::uint8_t, 8> ThrottleFallCurve{412};  // record 21: throttle fall curve, 8 samples
inline constexpr FieldArray<float, 8> BrakeRiseCurve{420};  // record 22: brake rise curve, 8 samples
inline constexpr FieldArray<float, 8> BrakeFallCurve{452};  // record 23: brake fall curve, 8 samples
inline constexpr Field<float> Wheelbase{484};  // record 24: wheelbase in metres
inline constexpr Field<float> FrontGripShare{488};  // record 25: front share of axle grip
inline constexpr Field<std::int32_t> PowerSteering{492};  // record 26: power-steering switch
inline constexpr Field<float> MinSteeringAcceleration{496};  // record 27: minimum steering acceleration
inline constexpr Field<float> SteerInRamp{500};  // record 28: steering ramp into a turn
inline constexpr Field<float> SteerOutRamp{504};  // record 29: steering ramp out of a turn
inline constexpr Field<float> LateralGripMultiplier{508};  // record 30: lateral grip multiplier
inline constexpr Field<float> GTransferFactor{512};  // record 80: load-transfer factor
inline constexpr Field<float> UndersteerGradient{516};  // record 31: understeer gradient
inline constexpr Field<float> DownforceScale{520};  // record 32: downforce scale
inline constexpr Field<float> LiftOffFactor{524};  // record 33: lift-off handling factor
inline constexpr Field<float> TurningCircleRadius{528};  // record 34: turning-circle radius
inline constexpr FieldArray<std::int32_t, 3> FrontTireSize{532};  // record 35: front tyre: width mm, aspect %, rim inches
inline constexpr FieldArray<std::int32_t, 3> RearTireSize{544};  // record 36: rear tyre: width mm, aspect %, rim inches
inline constexpr Field<float> TireWear{556};  // record 37: tyre wear coefficient
inline constexpr Field<float> SlideMultiplier{560};  // record 38: lateral slide multiplier
inline constexpr Field<float> SpinVelocityCap{564};  // record 39: spin-model velocity cap
inline constexpr Field<float> SlideVelocityCap{568};  // record 40: slide-model velocity cap
inline constexpr Field<std::int32_t> SlideAssist{572};  // record 41: slide assistance strength
inline constexpr Field<std::int32_t> PushFactor{576};  // record 42: push factor
inline constexpr Field<float> LowTurnFactor{580};  // record 43: low turn factor
inline constexpr Field<float> HighTurnFactor{584};  // record 44: high turn factor
inline constexpr Field<float> PitchRollScale{588};  // record 45: pitch and roll scale
inline constexpr Field<float> BumpResponse{592};  // record 46: bump response scale
inline constexpr Field<std::int32_t> SpoilerMode{596};  // record 47: spoiler behaviour selector
inline constexpr Field<float> SpoilerSpeed{600};  // record 48: spoiler deploy speed in m/s
inline constexpr Field<std::int32_t> GradualTurnThreshold{604};  // record 49: gradual-turn threshold
inline constexpr Field<std::int32_t> MediumTurnThreshold{608};  // record 50: medium-turn threshold
inline constexpr Field<std::int32_t> SharpTurnThreshold{612};  // record 51: sharp-turn threshold
inline constexpr Field<float> MediumTurnSpeedFactor{616};  // record 52: medium-turn speed factor
inline constexpr Field<float> SharpTurnSpeedFactor{620};  // record 53: sharp-turn speed factor
inline constexpr Field<float> ExtremeTurnSpeedFactor{624};  // record 54: extreme-turn speed factor
inline constexpr Field<std::int32_t> SubdivideLevel{628};  // record 55: subdivision level
inline constexpr Field<float> CameraArm{632};  // record 56: chase-camera arm
inline constexpr Field<float> BodyDamage{636};  // record 57: body damage setting
inline constexpr Field<float> EngineDamage{640};  // record 58: engine damage setting
inline constexpr Field<float> SuspensionDamage{644};  // record 59: suspension damage setting
inline constexpr Field<float> EngineTuning{648};  // record 60: engine tuning coefficient
inline constexpr Field<float> BrakeBalanceTuning{652};  // record 61: brake-balance tuning
inline constexpr Field<float> SteeringSpeedTuning{656};  // record 62: steering-speed tuning
inline constexpr Field<float> GearRatioTuning{660};  // record 63: gear-ratio tuning
inline constexpr Field<float> SuspensionTuning{664};  // record 64: suspension tuning
inline constexpr Field<float> AerodynamicsTuning{668};  // record 65: aerodynamics tuning
inline constexpr Field<float> TireTuning{672};  // record 66: tyre tuning
inline constexpr FieldArray<float, 14> ACC0{676};  // record 67: AI acceleration in m/s² for 0 to 13 m/s
inline constexpr FieldArray<float, 14> ACC1{732};  // record 68: AI acceleration in m/s² for 14 to 27 m/s
inline constexpr FieldArray<float, 14> ACC2{788};  // record 69: AI acceleration in m/s² for 28 to 41 m/s
inline constexpr FieldArray<float, 14> ACC3{844};  // record 70: AI acceleration in m/s² for 42 to 55 m/s
inline constexpr FieldArray<float, 14> ACC4{900};  // record 71: AI acceleration in m/s² for 56 to 69 m/s
inline constexpr FieldArray<float, 14> ACC5{956};  // record 72: AI acceleration in m/s² for 70 to 83 m/s
inline constexpr FieldArray<float, 14> ACC6{1012};  // record 73: AI acceleration in m/s² for 84 to 97 m/s
inline constexpr FieldArray<float, 14> ACC7{1068};  // record 74: AI acceleration in m/s² for 98 to 111 m/s

}  // namespace kelmor::sim::param
