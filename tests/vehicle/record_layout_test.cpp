/*
 * Checks the record layout table against the 1124-byte image it fills and against the other copies
 * of the same layout: the CARP text's native array sizes, the physics' parameter fields and the
 * ZRK override shapes, plus the stock defaults for multi-value records. Each layout row gives a
 * record number, byte offset, value count, per-value width and number kind, and FindRecordLayout
 * maps a record number back to its row. The tests only read these tables, so they need no
 * particular order.
 */
#include "vehicle/record_layout.h"
#include "vehicle/stock_defaults.h"

#include "formats/carp/native_array.h"
#include "formats/zrk/overrides.h"
#include "sim/parameter_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelmor::vehicle {
namespace {

TEST(VehicleRecordLayout, CoversEveryByteOfTheImageOnceExceptThePadAfterABS) {
  // One counter per byte of the image; each row adds one to every byte it spans, so an overlap
  // shows up as 2 and a gap as 0.
  std::vector<int> owners(1124, 0);
  for (const RecordLayout& row : RecordLayouts()) {
    // A row spans count × width bytes from its offset; for example, a row at offset 40 with 14
    // four-byte values covers bytes 40 to 95.
    for (int b = row.offset; b < row.offset + row.count * row.width(); ++b) {
      // ASSERT stops the test before an out-of-range byte could index past the end of the counter
      // vector.
      ASSERT_LT(b, 1124) << "record " << row.record;
      ++owners[static_cast<std::size_t>(b)];
    }
  }
  for (int b = 0; b < 1124; ++b) {
    // Bytes 393 to 395 are the only ones that no row may claim; every other byte needs exactly one
    // owner.
    int want = (b >= 393 && b <= 395) ? 0 : 1;
    EXPECT_EQ(owners[static_cast<std::size_t>(b)], want) << "byte " << b;
  }
}

TEST(VehicleRecordLayout, HoldsRecordsZeroToEightyOnceAndFindsThem) {
  auto rows = RecordLayouts();
  // With 81 rows, and with distinct records running from 0 to 80 as checked below, every record in
  // that range appears exactly once.
  ASSERT_EQ(rows.size(), 81u);
  std::set<int> records;
  for (const RecordLayout& row : rows) {
    EXPECT_TRUE(records.insert(row.record).second) << "record " << row.record << " twice";
    // Comparing addresses checks that the lookup returns the table's own row rather than some
    // other row with equal contents.
    EXPECT_EQ(FindRecordLayout(row.record), &row);
  }
  EXPECT_EQ(*records.begin(), 0);
  EXPECT_EQ(*records.rbegin(), 80);
  // Numbers outside 0–80 must give null rather than a row.
  EXPECT_EQ(FindRecordLayout(-1), nullptr);
  EXPECT_EQ(FindRecordLayout(81), nullptr);
  EXPECT_EQ(FindRecordLayout(1000), nullptr);
}

// The table order is the build order: record 75 follows 3, and the
// automatic tables sit beside their manual partners.
TEST(VehicleRecordLayout, KeepsItsTableOrder) {
  std::vector<int> head;
  // Records 75 to 79 are interleaved right after their manual partners, not appended at the end of
  // the table.
  for (const RecordLayout& row : RecordLayouts().first(17)) head.push_back(row.record);
  EXPECT_EQ(head, (std::vector<int>{0, 1, 2, 3, 75, 4, 5, 6, 7, 76, 8, 77, 9, 78, 10, 11, 79}));
  // The table ends with record 74, so record 80 also sits somewhere earlier rather than last.
  EXPECT_EQ(RecordLayouts().back().record, 74);
}

// The CARP text package cuts and wraps multi-value records by its own
// table; both tables must agree on every record's size.
TEST(VehicleRecordLayout, AgreesWithTheTextsNativeArraySizes) {
  for (const RecordLayout& row : RecordLayouts()) {
    // The text package reports 0 for a single-value record, so a count of 1 is expected to show as
    // 0.
    EXPECT_EQ(carp::NativeArraySize(row.record), row.count > 1 ? row.count : 0) << "record " << row.record;
    // Every row carries exactly one blank default per value.
    EXPECT_EQ(row.blankDefaults.size(), static_cast<std::size_t>(row.count)) << "record " << row.record;
  }
}

// The physics' own copy of the layout, field by field: record, name,
// offset, count and number kind as parameter_layout.h declares them.
struct PhysicsField {
  int record;
  std::string_view name;
  int offset;
  int count;
  // This is the same enum the layout rows use, so the two tables can be compared field by field.
  ValueKind kind;
};

template <class T>
constexpr ValueKind kindOf() {
  // Maps the physics' element type to the layout's number kind. Any type other than float, uint8_t
  // or int32_t fails to compile through the static_assert.
  if constexpr (std::is_same_v<T, float>) return ValueKind::Float32;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return ValueKind::Byte;
  else {
    static_assert(std::is_same_v<T, std::int32_t>, "a parameter is a float32, an int32 or a byte");
    return ValueKind::Int32;
  }
}
template <class T>
constexpr PhysicsField fieldOf(int record, std::string_view name, sim::Field<T> f) {
  // A scalar field always counts as one value.
  return {record, name, f.offset, 1, kindOf<T>()};
}
template <class T, int N>
constexpr PhysicsField fieldOf(int record, std::string_view name, sim::FieldArray<T, N> f) {
  // An array field's count is its template size N.
  return {record, name, f.offset, N, kindOf<T>()};
}
// Stringizing the parameter name gives the expected row field name, so a rename on either side
// fails the name comparison.
#define PHYSICS_FIELD(record, name) fieldOf(record, #name, sim::param::name)

// The image is written by this layout and read back through the physics'
// own field names; the two copies must agree on every one of the 81 records.
TEST(VehicleRecordLayout, AgreesWithThePhysicsOnEveryRecord) {
  const PhysicsField fields[] = {
      PHYSICS_FIELD(0, SerialNumber),
      PHYSICS_FIELD(1, CarClassification),
      PHYSICS_FIELD(2, Mass),
      PHYSICS_FIELD(3, ManualGearCount),
      PHYSICS_FIELD(75, AutomaticGearCount),
      PHYSICS_FIELD(4, GearChangeDelay),
      PHYSICS_FIELD(5, ShiftRPMBlip),
      PHYSICS_FIELD(6, BrakeRPMBlip),
      PHYSICS_FIELD(7, ManualRPMPerMPS),
      PHYSICS_FIELD(76, AutomaticRPMPerMPS),
      PHYSICS_FIELD(8, ManualGearRatios),
      PHYSICS_FIELD(77, AutomaticGearRatios),
      PHYSICS_FIELD(9, ManualEfficiency),
      PHYSICS_FIELD(78, AutomaticEfficiency),
      PHYSICS_FIELD(10, EngineTorque),
      PHYSICS_FIELD(11, ManualFinalDrive),
      PHYSICS_FIELD(79, AutomaticFinalDrive),
      PHYSICS_FIELD(12, IdleRPM),
      PHYSICS_FIELD(13, RedlineRPM),
      PHYSICS_FIELD(14, DragCalibrationSpeed),
      PHYSICS_FIELD(15, TopSpeed),
      PHYSICS_FIELD(16, FrontDriveShare),
      PHYSICS_FIELD(17, ABSEnabled),
      PHYSICS_FIELD(18, MaxBrakeDeceleration),
      PHYSICS_FIELD(19, FrontBrakeShare),
      PHYSICS_FIELD(20, ThrottleRiseCurve),
      PHYSICS_FIELD(21, ThrottleFallCurve),
      PHYSICS_FIELD(22, BrakeRiseCurve),
      PHYSICS_FIELD(23, BrakeFallCurve),
      PHYSICS_FIELD(24, Wheelbase),
      PHYSICS_FIELD(25, FrontGripShare),
      PHYSICS_FIELD(26, PowerSteering),
      PHYSICS_FIELD(27, MinSteeringAcceleration),
      PHYSICS_FIELD(28, SteerInRamp),
      PHYSICS_FIELD(29, SteerOutRamp),
      PHYSICS_FIELD(30, LateralGripMultiplier),
      PHYSICS_FIELD(80, GTransferFactor),
      PHYSICS_FIELD(31, UndersteerGradient),
      PHYSICS_FIELD(32, DownforceScale),
      PHYSICS_FIELD(33, LiftOffFactor),
      PHYSICS_FIELD(34, TurningCircleRadius),
      PHYSICS_FIELD(35, FrontTireSize),
      PHYSICS_FIELD(36, RearTireSize),
      PHYSICS_FIELD(37, TireWear),
      PHYSICS_FIELD(38, SlideMultiplier),
      PHYSICS_FIELD(39, SpinVelocityCap),
      PHYSICS_FIELD(40, SlideVelocityCap),
      PHYSICS_FIELD(41, SlideAssist),
      PHYSICS_FIELD(42, PushFactor),
      PHYSICS_FIELD(43, LowTurnFactor),
      PHYSICS_FIELD(44, HighTurnFactor),
      PHYSICS_FIELD(45, PitchRollScale),
      PHYSICS_FIELD(46, BumpResponse),
      PHYSICS_FIELD(47, SpoilerMode),
      PHYSICS_FIELD(48, SpoilerSpeed),
      PHYSICS_FIELD(49, GradualTurnThreshold),
      PHYSICS_FIELD(50, MediumTurnThreshold),
      PHYSICS_FIELD(51, SharpTurnThreshold),
      PHYSICS_FIELD(52, MediumTurnSpeedFactor),
      PHYSICS_FIELD(53, SharpTurnSpeedFactor),
      PHYSICS_FIELD(54, ExtremeTurnSpeedFactor),
      PHYSICS_FIELD(55, SubdivideLevel),
      PHYSICS_FIELD(56, CameraArm),
      PHYSICS_FIELD(57, BodyDamage),
      PHYSICS_FIELD(58, EngineDamage),
      PHYSICS_FIELD(59, SuspensionDamage),
      PHYSICS_FIELD(60, EngineTuning),
      PHYSICS_FIELD(61, BrakeBalanceTuning),
      PHYSICS_FIELD(62, SteeringSpeedTuning),
      PHYSICS_FIELD(63, GearRatioTuning),
      PHYSICS_FIELD(64, SuspensionTuning),
      PHYSICS_FIELD(65, AerodynamicsTuning),
      PHYSICS_FIELD(66, TireTuning),
      PHYSICS_FIELD(67, ACC0),
      PHYSICS_FIELD(68, ACC1),
      PHYSICS_FIELD(69, ACC2),
      PHYSICS_FIELD(70, ACC3),
      PHYSICS_FIELD(71, ACC4),
      PHYSICS_FIELD(72, ACC5),
      PHYSICS_FIELD(73, ACC6),
      PHYSICS_FIELD(74, ACC7)};
  // One physics field per layout row. Together with the duplicate check below, this pairs the two
  // tables one to one.
  ASSERT_EQ(std::size(fields), RecordLayouts().size());
  std::set<int> seen;
  for (const PhysicsField& f : fields) {
    EXPECT_TRUE(seen.insert(f.record).second) << "record " << f.record << " twice";
    const RecordLayout* row = FindRecordLayout(f.record);
    ASSERT_NE(row, nullptr) << "record " << f.record;
    EXPECT_EQ(row->field, f.name) << "record " << f.record;
    EXPECT_EQ(row->offset, f.offset) << f.name;
    EXPECT_EQ(row->count, f.count) << f.name;
    EXPECT_EQ(row->kind, f.kind) << f.name;
  }
}

// The ZRK text overrides records by its own table: an overridable record
// takes exactly its values in the image, whole numbers for whole kinds, and
// bytes stay within a byte.
TEST(VehicleRecordLayout, AgreesWithTheZrkOverridesOnEveryRecord) {
  for (const RecordLayout& row : RecordLayouts()) {
    const zrk::OverrideShape shape = zrk::overrideShape(row.record);
    // A count of 0 marks a record the ZRK text cannot override; such records are skipped.
    if (shape.count == 0) continue;
    EXPECT_EQ(shape.count, row.count) << "record " << row.record;
    // Int32 and byte records must take only whole-number overrides; only float32 records may take
    // fractions.
    EXPECT_EQ(shape.whole, row.kind != ValueKind::Float32) << "record " << row.record;
    if (row.kind == ValueKind::Byte) {
      // Byte records need override bounds inside 0–255, so any accepted value fits in one byte.
      EXPECT_GE(shape.lower, 0) << "record " << row.record;
      EXPECT_LE(shape.upper, 255) << "record " << row.record;
    }
  }
  // Record numbers outside the layout must not be overridable.
  for (int record : {-1, 81, 82, 1000}) EXPECT_EQ(zrk::overrideShape(record).count, 0) << "record " << record;
}

TEST(VehicleStockDefaults, HasEighteenMultiValueRecordsNoneLongerThanItsPlace) {
  const auto& defaults = StockDefaults();
  // 18 records carry stock defaults, and the loop checks that each one is a multi-value record in
  // the layout.
  ASSERT_EQ(defaults.size(), 18u);
  for (const auto& [record, values] : defaults) {
    const RecordLayout* row = FindRecordLayout(record);
    ASSERT_NE(row, nullptr) << "record " << record;
    EXPECT_GT(row->count, 1) << "record " << record;
    if (record == 71) {
      // Record 71 is the one exception: its defaults fill only 12 of its places, while every other
      // record's defaults fill its count exactly.
      EXPECT_EQ(values.size(), 12u);  // two short of its 14 places
    } else {
      EXPECT_EQ(values.size(), static_cast<std::size_t>(row->count)) << "record " << record;
    }
  }
  // A record without stock defaults gives null from the lookup rather than an empty list.
  for (int record : {7, 72, 73, 74, 76, 2, 11}) EXPECT_EQ(StockDefault(record), nullptr) << "record " << record;
  ASSERT_NE(StockDefault(5), nullptr);
  // Records 5 and 6 share identical stock values.
  EXPECT_EQ(*StockDefault(5), *StockDefault(6));
}

}  // namespace
}  // namespace kelmor::vehicle
