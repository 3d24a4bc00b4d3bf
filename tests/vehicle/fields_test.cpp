/*
 * Checks that a parsed vehicle document's Fields() gives each editable value as a key, a label, a
 * group and a list of numbers. TXT documents are built record by record with CarpBuilder, and
 * their fields must follow file order. ZRK documents list fixed engine and limit fields, then one
 * count and its slots for each gearbox. A blank extended document shows how a missing cutoff and
 * overrides are handled, and a default Document gives no fields.
 */
#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_builder.h"
#include "support/zrk_builder.h"

#include <gtest/gtest.h>

namespace kelmor::vehicle {
namespace {

TEST(VehicleFields, ListsTXTRecordsInFileOrderWithTheirGroups) {
  testsupport::CarpBuilder b("\n");
  struct Row {
    int record;
    const char* group;
  };
  // The expected groups change back and forth with the record number: 9 is Transmission, 10 is
  // Engine, 11 is Transmission again, and 1000 still falls in Chassis / assists.
  const Row rows[] = {
      {0, "Identity / mass"}, {2, "Identity / mass"},   {3, "Transmission"},   {9, "Transmission"},
      {10, "Engine"},          {11, "Transmission"},     {12, "Engine"},        {15, "Engine"},
      {16, "Drive / brakes"},  {23, "Drive / brakes"},   {24, "Chassis / assists"}, {66, "Chassis / assists"},
      {67, "AI"},              {74, "AI"},               {75, "Transmission"},  {79, "Transmission"},
      {80, "Chassis / assists"}, {1000, "Chassis / assists"},
  };
  // Reverse order, to show that the file order is kept.
  for (int i = static_cast<int>(std::size(rows)) - 1; i >= 0; --i) {
    // Every record gets the same value line "1,2", which must come back as the two values {1, 2}.
    b.label(rows[i].record, "Label of " + std::to_string(rows[i].record)).line("1,2");
  }
  // A record with two value lines lists every value.
  b.label(30, "Grip").line("3.5").line("4,5");
  auto doc = Parse(vehicle::Kind::TXT, b.text());
  ASSERT_TRUE(doc) << doc.error().message();
  auto fields = doc->Fields();
  // There is one field per row plus the Grip record, so no record may be merged or dropped.
  ASSERT_EQ(fields.size(), std::size(rows) + 1);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // The rows were written last to first, so field i matches rows[size - 1 - i]; field 0 is
    // record 1000.
    const Row& row = rows[std::size(rows) - 1 - i];
    EXPECT_EQ(fields[i].Key, std::to_string(row.record));
    // The record number is appended to the label in parentheses, e.g. "Label of 3 (3)".
    EXPECT_EQ(fields[i].Label, "Label of " + std::to_string(row.record) + " (" + std::to_string(row.record) + ")");
    EXPECT_EQ(fields[i].Group, row.group) << row.record;
    EXPECT_EQ(fields[i].Values, (std::vector<double>{1, 2}));
  }
  // Record 30's lines "3.5" and "4,5" flatten into one list {3.5, 4, 5}.
  EXPECT_EQ(fields.back(), (Field{"30", "Grip (30)", "Chassis / assists", {3.5, 4, 5}}));
}

TEST(VehicleFields, ListsTheZRKEngineLimitsAndGearboxes) {
  auto doc = Parse(vehicle::Kind::ZRK, testsupport::ValidZrk().text());
  ASSERT_TRUE(doc) << doc.error().message();
  auto fields = doc->Fields();
  // There are 8 engine and limit fields, the manual count and its 7 slots, and the automatic count
  // and its 6 slots: 23 in all.
  ASSERT_EQ(fields.size(), 8u + 1 + 7 + 1 + 6);
  const zrk::Profile& p = *doc->ZRK();
  // Field values are doubles, so the profile's torque samples are widened before they are
  // compared.
  std::vector<double> torque(p.Torque.begin(), p.Torque.end());
  const std::vector<Field> head = {
      {"redline", "Redline RPM", "Engine", {7000}},
      {"cutoff", "Fuel cutoff RPM (0 = disabled)", "Engine", {7200}},
      {"idle", "Idle RPM", "Engine", {800}},
      {"step", "Torque interval RPM", "Engine", {500}},
      {"torque", "Torque samples [N·m]", "Engine", torque},
      {"calibration", "Drag calibration speed [m/s]", "Limits", {40}},
      {"speedcap", "Speed cap [m/s]", "Limits", {90}},
      {"drivecap", "Drive accel cap [m/s²] (0 = native default)", "Limits", {15}},
      {"manual.count", "Slots (R + N + forward)", "Manual transmission", {7}},
      {"manual.0", "Slot 0: RPM/(m/s), efficiency, shift/brake blip", "Manual transmission",
       {-120, static_cast<double>(0.9f), 300, 200}},
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(fields[i], head[i]) << i;
  EXPECT_EQ(torque.size(), 17u);
  // manual.0 is at index 9, so manual.6 is at 15 and auto.count follows at 16.
  EXPECT_EQ(fields[15], (Field{"manual.6", "Slot 6: RPM/(m/s), efficiency, shift/brake blip", "Manual transmission",
                               {40, static_cast<double>(0.96f), 50, -50}}));
  EXPECT_EQ(fields[16], (Field{"auto.count", "Slots (R + N + forward)", "Automatic transmission", {6}}));
  // The automatic slots run from index 17 (auto.0) to index 22 (auto.5).
  EXPECT_EQ(fields[22].Key, "auto.5");
  EXPECT_EQ(fields[22].Group, "Automatic transmission");
}

TEST(VehicleFields, ShowsTheRedlineAsCutoffWithoutOneAndLeavesOverridesOut) {
  ValidatedDocument blank = EmptyExtended(2, 2);
  ASSERT_TRUE(blank.status);
  ASSERT_TRUE(blank.document.ZRK()->SetOverride(2, {1200}));
  auto fields = blank.document.Fields();
  ASSERT_EQ(fields[1].Key, "cutoff");
  // The blank profile has no cutoff, so the cutoff field shows the redline, 6500.
  EXPECT_EQ(fields[1].Values, std::vector<double>{6500});
  // Record 2 now has an override, yet no field uses its key.
  for (const Field& f : fields) EXPECT_NE(f.Key, "2");
  // With these arguments each gearbox lists a count and four slots.
  EXPECT_EQ(fields.size(), 8u + 1 + 4 + 1 + 4);
}

TEST(VehicleFields, OfTheEmptyDocumentAreNone) { EXPECT_TRUE(Document().Fields().empty()); }

}  // namespace
}  // namespace kelmor::vehicle
