/*
 * Holds the fixed layout of the numbered CARP records in the stock physics image. Each row gives a
 * record's byte offset, value count and value kind, its image field name, and the label and
 * defaults used for a blank document. The table is built once, kept in table order for
 * RecordLayouts, and indexed by record number for FindRecordLayout. The index points into the
 * table, so both rely on it never changing after construction.
 */
#include "vehicle/record_layout.h"

#include <array>

namespace kelmor::vehicle {
namespace {

// One-letter kinds keep the table rows short; each stands for the ValueKind named on its line.
constexpr auto I = ValueKind::Int32;
constexpr auto B = ValueKind::Byte;
constexpr auto F = ValueKind::Float32;

// The counts passed here are 8, 14 and 21, matching the value counts of the rows they fill.
std::vector<double> repeat(int n, double v) { return std::vector<double>(static_cast<std::size_t>(n), v); }

// The layout in its table order: record, offset, count, kind, image field
// name, blank label, blank defaults.
std::vector<RecordLayout> buildLayout() {
  // Defaults for the eight gear slots: slot 0 holds a negative value and slot 1 zero, and forward
  // gears start at slot 2, the slot buildGearbox treats as the first forward gear.
  const std::vector<double> gearRPM{-300, 0, 350, 240, 170, 130, 105, 85};
  const std::vector<double> gearRatios{-3, 0, 3.5, 2.4, 1.7, 1.3, 1.05, 0.85};
  const std::vector<double> efficiency{1, 0, 1, 1, 1, 1, 1, 1};
  // Table order is not offset order: records 8 and 77, at 88 and 120, lie before record 7 at 152.
  // Each four-byte row's offset plus four times its count reaches the next offset, e.g. torque 280
  // + 21 × 4 = 364, where record 11 starts. Byte rows take one byte per value but leave padding:
  // record 17 at 392 is followed by 396, while record 20's eight bytes run from 404 to 412.
  return {
      {0, 0, 1, I, "SerialNumber", "Parameter", {0}},
      {1, 4, 1, I, "CarClassification", "Car Classification", {0}},
      {2, 8, 1, F, "Mass", "Mass", {1500}},
      {3, 12, 1, I, "ManualGearCount", "Manual gear count", {8}},
      {75, 16, 1, I, "AutomaticGearCount", "Automatic gear count", {8}},
      {4, 20, 1, I, "GearChangeDelay", "Parameter", {6}},
      {5, 24, 8, I, "ShiftRPMBlip", "Shift RPM blip", repeat(8, 0)},
      {6, 56, 8, I, "BrakeRPMBlip", "Brake RPM blip", repeat(8, 0)},
      {7, 152, 8, F, "ManualRPMPerMPS", "Manual RPM per m/s", gearRPM},
      {76, 184, 8, F, "AutomaticRPMPerMPS", "Automatic RPM per m/s", gearRPM},
      {8, 88, 8, F, "ManualGearRatios", "Manual gear ratios", gearRatios},
      {77, 120, 8, F, "AutomaticGearRatios", "Automatic gear ratios", gearRatios},
      {9, 216, 8, F, "ManualEfficiency", "Manual efficiency", efficiency},
      {78, 248, 8, F, "AutomaticEfficiency", "Automatic efficiency", efficiency},
      {10, 280, 21, F, "EngineTorque", "Engine torque", repeat(21, 0)},
      {11, 364, 1, F, "ManualFinalDrive", "Manual final drive", {3.5}},
      {79, 368, 1, F, "AutomaticFinalDrive", "Automatic final drive", {3.5}},
      {12, 372, 1, I, "IdleRPM", "Idle RPM", {800}},
      {13, 376, 1, I, "RedlineRPM", "Redline RPM", {7000}},
      {14, 380, 1, F, "DragCalibrationSpeed", "Drag calibration speed", {65}},
      {15, 384, 1, F, "TopSpeed", "Top speed", {85}},
      {16, 388, 1, F, "FrontDriveShare", "Parameter", {0}},
      {17, 392, 1, B, "ABSEnabled", "Parameter", {1}},
      {18, 396, 1, F, "MaxBrakeDeceleration", "Parameter", {10}},
      {19, 400, 1, F, "FrontBrakeShare", "Parameter", {0.55}},
      {20, 404, 8, B, "ThrottleRiseCurve", "Parameter", repeat(8, 16)},
      {21, 412, 8, B, "ThrottleFallCurve", "Parameter", repeat(8, 32)},
      {22, 420, 8, F, "BrakeRiseCurve", "Parameter", {64, 32, 16, 8, 4, 2, 1, 1}},
      {23, 452, 8, F, "BrakeFallCurve", "Parameter", repeat(8, 32)},
      {24, 484, 1, F, "Wheelbase", "Wheelbase", {2.6}},
      {25, 488, 1, F, "FrontGripShare", "Parameter", {0.5}},
      {26, 492, 1, I, "PowerSteering", "Parameter", {1}},
      {27, 496, 1, F, "MinSteeringAcceleration", "Parameter", {16}},
      {28, 500, 1, F, "SteerInRamp", "Parameter", {16}},
      {29, 504, 1, F, "SteerOutRamp", "Parameter", {32}},
      {30, 508, 1, F, "LateralGripMultiplier", "Parameter", {3.5}},
      {80, 512, 1, F, "GTransferFactor", "Parameter", {1}},
      {31, 516, 1, F, "UndersteerGradient", "Parameter", {0.001}},
      {32, 520, 1, F, "DownforceScale", "Parameter", {0.45}},
      {33, 524, 1, F, "LiftOffFactor", "Parameter", {0.45}},
      {34, 528, 1, F, "TurningCircleRadius", "Parameter", {6}},
      {35, 532, 3, I, "FrontTireSize", "Parameter", {225, 45, 17}},
      {36, 544, 3, I, "RearTireSize", "Parameter", {245, 45, 17}},
      {37, 556, 1, F, "TireWear", "Parameter", {0}},
      {38, 560, 1, F, "SlideMultiplier", "Parameter", {1.1}},
      {39, 564, 1, F, "SpinVelocityCap", "Parameter", {0.3}},
      {40, 568, 1, F, "SlideVelocityCap", "Parameter", {0.3}},
      {41, 572, 1, I, "SlideAssist", "Parameter", {150}},
      {42, 576, 1, I, "PushFactor", "Parameter", {12000}},
      {43, 580, 1, F, "LowTurnFactor", "Parameter", {0.024}},
      {44, 584, 1, F, "HighTurnFactor", "Parameter", {0.028}},
      {45, 588, 1, F, "PitchRollScale", "Parameter", {0.92}},
      {46, 592, 1, F, "BumpResponse", "Parameter", {0.91}},
      {47, 596, 1, I, "SpoilerMode", "Parameter", {0}},
      {48, 600, 1, F, "SpoilerSpeed", "Parameter", {0}},
      {49, 604, 1, I, "GradualTurnThreshold", "Parameter", {110}},
      {50, 608, 1, I, "MediumTurnThreshold", "Parameter", {160}},
      {51, 612, 1, I, "SharpTurnThreshold", "Parameter", {180}},
      {52, 616, 1, F, "MediumTurnSpeedFactor", "Parameter", {0.97}},
      {53, 620, 1, F, "SharpTurnSpeedFactor", "Parameter", {0.95}},
      {54, 624, 1, F, "ExtremeTurnSpeedFactor", "Parameter", {0.93}},
      {55, 628, 1, I, "SubdivideLevel", "Parameter", {3}},
      {56, 632, 1, F, "CameraArm", "Parameter", {0.25}},
      {57, 636, 1, F, "BodyDamage", "Parameter", {0}},
      {58, 640, 1, F, "EngineDamage", "Parameter", {0}},
      {59, 644, 1, F, "SuspensionDamage", "Parameter", {0}},
      {60, 648, 1, F, "EngineTuning", "Parameter", {1}},
      {61, 652, 1, F, "BrakeBalanceTuning", "Parameter", {0}},
      {62, 656, 1, F, "SteeringSpeedTuning", "Parameter", {1}},
      {63, 660, 1, F, "GearRatioTuning", "Parameter", {1}},
      {64, 664, 1, F, "SuspensionTuning", "Parameter", {1}},
      {65, 668, 1, F, "AerodynamicsTuning", "Parameter", {1}},
      {66, 672, 1, F, "TireTuning", "Parameter", {1}},
      {67, 676, 14, F, "ACC0", "Parameter", repeat(14, 0)},
      {68, 732, 14, F, "ACC1", "Parameter", repeat(14, 0)},
      {69, 788, 14, F, "ACC2", "Parameter", repeat(14, 0)},
      {70, 844, 14, F, "ACC3", "Parameter", repeat(14, 0)},
      {71, 900, 14, F, "ACC4", "Parameter", repeat(14, 0)},
      {72, 956, 14, F, "ACC5", "Parameter", repeat(14, 0)},
      {73, 1012, 14, F, "ACC6", "Parameter", repeat(14, 0)},
      {74, 1068, 14, F, "ACC7", "Parameter", repeat(14, 0)},
  };
}

// A function-local static builds the table on first use only, with thread-safe initialisation, and
// returns the same vector afterwards, so row addresses stay fixed for the index.
const std::vector<RecordLayout>& layout() {
  static const std::vector<RecordLayout> rows = buildLayout();
  return rows;
}

// Record number -> row, for the records 0 to 80 that the layout covers.
const std::array<const RecordLayout*, 81>& byRecord() {
  // The table gives each record from 0 to 80 a row, so every slot of the zero-initialised array is
  // filled.
  static const std::array<const RecordLayout*, 81> index = [] {
    std::array<const RecordLayout*, 81> out{};
    // A record listed twice would leave only its later row in the index.
    for (const RecordLayout& row : layout()) out[static_cast<std::size_t>(row.record)] = &row;
    return out;
  }();
  return index;
}

}  // namespace

// Rows come in table order, not record order; FindRecordLayout looks up a record number.
std::span<const RecordLayout> RecordLayouts() { return layout(); }

const RecordLayout* FindRecordLayout(int64_t record) {
  // The range check comes before indexing the 81-slot array, so -1 or 81 give nullptr rather than
  // an out-of-bounds read.
  if (record < 0 || record > 80) return nullptr;
  return byRecord()[static_cast<std::size_t>(record)];
}

}  // namespace kelmor::vehicle
