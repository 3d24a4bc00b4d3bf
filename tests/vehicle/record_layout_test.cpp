#include "vehicle/record_layout.h"
#include "vehicle/stock_defaults.h"

#include "formats/carp/native_array.h"
#include "sim/parameter_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelmor::vehicle {
namespace {

TEST(VehicleRecordLayout, CoversEveryByteOfTheImageOnceExceptThePadAfterABS) {
  std::vector<int> owners(1124, 0);
  for (const RecordLayout& row : RecordLayouts()) {
    for (int b = row.offset; b < row.offset + row.count * row.width(); ++b) {
      ASSERT_LT(b, 1124) << "record " << row.record;
      ++owners[static_cast<std::size_t>(b)];
    }
  }
  for (int b = 0; b < 1124; ++b) {
    int want = (b >= 393 && b <= 395) ? 0 : 1;
    EXPECT_EQ(owners[static_cast<std::size_t>(b)], want) << "byte " << b;
  }
}

TEST(VehicleRecordLayout, HoldsRecordsZeroToEightyOnceAndFindsThem) {
  auto rows = RecordLayouts();
  ASSERT_EQ(rows.size(), 81u);
  std::set<int> records;
  for (const RecordLayout& row : rows) {
    EXPECT_TRUE(records.insert(row.record).second) << "record " << row.record << " twice";
    EXPECT_EQ(FindRecordLayout(row.record), &row);
  }
  EXPECT_EQ(*records.begin(), 0);
  EXPECT_EQ(*records.rbegin(), 80);
  EXPECT_EQ(FindRecordLayout(-1), nullptr);
  EXPECT_EQ(FindRecordLayout(81), nullptr);
  EXPECT_EQ(FindRecordLayout(1000), nullptr);
}

// The table order is the build order: record 75 follows 3, and the
// automatic tables sit beside their manual partners.
TEST(VehicleRecordLayout, KeepsItsTableOrder) {
  std::vector<int> head;
  for (const RecordLayout& row : RecordLayouts().first(17)) head.push_back(row.record);
  EXPECT_EQ(head, (std::vector<int>{0, 1, 2, 3, 75, 4, 5, 6, 7, 76, 8, 77, 9, 78, 10, 11, 79}));
  EXPECT_EQ(RecordLayouts().back().record, 74);
}

// The CARP text package cuts and wraps multi-value records by its own
// table; both tables must agree on every record's size.
TEST(VehicleRecordLayout, AgreesWithTheTextsNativeArraySizes) {
  for (const RecordLayout& row : RecordLayouts()) {
    EXPECT_EQ(carp::NativeArraySize(row.record), row.count > 1 ? row.count : 0) << "record " << row.record;
    EXPECT_EQ(row.blankDefaults.size(), static_cast<std::size_t>(row.count)) << "record " << row.record;
  }
}

// The image is written by this layout and read back through the physics'
// own field names; the two must place every field they share alike.
TEST(VehicleRecordLayout, PlacesTheFieldsThePhysicsReadsWhereThePhysicsLooks) {
  namespace param = sim::param;
  struct Case {
    int record;
    std::string_view field;
    int offset;
  };
  const Case cases[] = {
      {2, "Mass", param::Mass.offset},
      {3, "ManualGearCount", param::ManualGearCount.offset},
      {75, "AutomaticGearCount", param::AutomaticGearCount.offset},
      {7, "ManualRPMPerMPS", param::ManualRPMPerMPS.offset},
      {76, "AutomaticRPMPerMPS", param::AutomaticRPMPerMPS.offset},
      {9, "ManualEfficiency", param::ManualEfficiency.offset},
      {78, "AutomaticEfficiency", param::AutomaticEfficiency.offset},
      {10, "EngineTorque", param::EngineTorque.offset},
      {12, "IdleRPM", param::IdleRPM.offset},
      {13, "RedlineRPM", param::RedlineRPM.offset},
      {14, "DragCalibrationSpeed", param::DragCalibrationSpeed.offset},
      {17, "ABSEnabled", param::ABSEnabled.offset},
      {24, "Wheelbase", param::Wheelbase.offset},
      {30, "LateralGripMultiplier", param::LateralGripMultiplier.offset},
      {67, "ACC0", param::ACC0.offset},
      {74, "ACC7", param::ACC7.offset},
  };
  for (const Case& c : cases) {
    const RecordLayout* row = FindRecordLayout(c.record);
    ASSERT_NE(row, nullptr) << c.record;
    EXPECT_EQ(row->field, c.field);
    EXPECT_EQ(row->offset, c.offset) << c.field;
  }
}

TEST(VehicleStockDefaults, HasEighteenMultiValueRecordsNoneLongerThanItsPlace) {
  const auto& defaults = StockDefaults();
  ASSERT_EQ(defaults.size(), 18u);
  for (const auto& [record, values] : defaults) {
    const RecordLayout* row = FindRecordLayout(record);
    ASSERT_NE(row, nullptr) << "record " << record;
    EXPECT_GT(row->count, 1) << "record " << record;
    if (record == 71) {
      EXPECT_EQ(values.size(), 12u);  // two short of its 14 places
    } else {
      EXPECT_EQ(values.size(), static_cast<std::size_t>(row->count)) << "record " << record;
    }
  }
  for (int record : {7, 72, 73, 74, 76, 2, 11}) EXPECT_EQ(StockDefault(record), nullptr) << "record " << record;
  ASSERT_NE(StockDefault(5), nullptr);
  EXPECT_EQ(*StockDefault(5), *StockDefault(6));
}

}  // namespace
}  // namespace kelmor::vehicle
