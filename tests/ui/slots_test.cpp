/*
 * Tests three slot helpers with plain values. The first sorts rows by level, with TXT ahead of ZRK
 * at the same level. The second reads the two gear-count fields. The third takes a file's
 * extension from the last path component only.
 */
#include "ui/slots.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// The ID joins the level and the kind's lower-case name, such as "0txt", so the order after
// sorting can be checked by ID alone.
library::Row slot(int level, vehicle::Kind kind) {
  library::Row r;
  r.Level = level;
  r.Kind = kind;
  r.ID = std::to_string(level) + std::string(vehicle::KindName(kind));
  return r;
}

TEST(Slots, OrderedByLevelTxtFirst) {
  // The input starts out of order: level 2 comes first, and ZRK stands ahead of TXT at level 0.
  std::vector<library::Row> s{slot(2, vehicle::Kind::TXT), slot(0, vehicle::Kind::ZRK), slot(0, vehicle::Kind::TXT)};
  sortSlots(s);
  EXPECT_EQ(s[0].ID, "0txt");
  EXPECT_EQ(s[1].ID, "0zrk");
  EXPECT_EQ(s[2].ID, "2txt");
}

TEST(Slots, GearForm) {
  // The fields are trimmed of blanks before conversion, so " 5 " gives 5.
  const gearCounts g = parseGearCounts(" 5 ", "3").value();
  EXPECT_EQ(g.manual, 5);
  EXPECT_EQ(g.automatic, 3);
  EXPECT_EQ(parseGearCounts("", "3").error().message(), "enter at least one manual forward gear");
  // The manual field is checked first, so a zero manual count reports the manual error even though
  // the automatic field is empty too.
  EXPECT_EQ(parseGearCounts("0", "").error().message(), "enter at least one manual forward gear");
  EXPECT_EQ(parseGearCounts("4", "x").error().message(), "enter at least one automatic forward gear");
  EXPECT_TRUE(parseGearCounts("300", "300"));  // the conversions check the upper bound
}

TEST(Slots, Extensions) {
  EXPECT_EQ(fileExtension("/cars/a/CAR.VIV"), ".VIV");
  EXPECT_EQ(fileExtension("/cars/a.b/carp"), "");
  EXPECT_EQ(fileExtension("C:\\x.y\\carp"), "");
  EXPECT_EQ(fileExtension("carp1.txt"), ".txt");
}

}  // namespace
}  // namespace kelmor::ui
