#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_car.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::vehicle {
namespace {

using testsupport::CarpCar;

Document txt(const CarpCar& car) {
  auto doc = Parse(vehicle::Kind::TXT, car.text());
  EXPECT_TRUE(doc) << doc.error().message();
  return std::move(*doc);
}

std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }

// The lines of a text that differ from another of the same line count.
int changedLines(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < s.size()) {
      std::size_t lf = s.find('\n', pos);
      if (lf == std::string::npos) lf = s.size();
      lines.push_back(s.substr(pos, lf - pos));
      pos = lf + 1;
    }
    return lines;
  };
  auto la = split(a), lb = split(b);
  if (la.size() != lb.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < la.size(); ++i) n += la[i] != lb[i];
  return n;
}

TEST(VehicleAIAcceleration, ReadsFourteenEntriesPerRecord) {
  auto table = txt(CarpCar()).AIAcceleration();
  ASSERT_TRUE(table) << table.error().message();
  ASSERT_EQ(table->size(), 112u);
  EXPECT_EQ((*table)[0], 9);
  EXPECT_EQ((*table)[13], 2.5);
  EXPECT_EQ((*table)[14], 2.4);
  EXPECT_EQ((*table)[111], 0.25);
}

TEST(VehicleAIAcceleration, FallsBackOnTheStockDefaultsWhereTheTextLacksARecord) {
  auto table = txt(CarpCar().drop(67).drop(71).drop(72)).AIAcceleration();
  ASSERT_TRUE(table) << table.error().message();
  EXPECT_EQ((*table)[0], 40);       // stock record 67
  EXPECT_EQ((*table)[13], 6.06);
  EXPECT_EQ((*table)[56], 5.39);    // stock record 71 has 12 values ...
  EXPECT_EQ((*table)[67], 1.77);
  EXPECT_EQ((*table)[68], 0);       // ... so entries 68 and 69 stay zero
  EXPECT_EQ((*table)[69], 0);
  for (int i = 70; i < 84; ++i) EXPECT_EQ((*table)[static_cast<std::size_t>(i)], 0) << i;  // no stock record 72
  EXPECT_EQ((*table)[84], 0.5);
}

TEST(VehicleAIAcceleration, TakesOnlyTheFirstFourteenValues) {
  auto table = txt(CarpCar().set(67, "1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n7,7")).AIAcceleration();
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[13], 1);
  EXPECT_EQ((*table)[14], 2.4);
}

TEST(VehicleAIAcceleration, RequiresATXTDocument) {
  for (Document doc : {EmptyExtended(6, 4).document, Document()}) {
    auto table = doc.AIAcceleration();
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message(), "AI acceleration table requires a Legacy TXT");
    EXPECT_EQ(errorOf(doc.SetAIAcceleration(std::vector<double>(112, 1.0))),
              "AI acceleration table requires a Legacy TXT");
  }
}

TEST(VehicleSetAIAcceleration, RewritesOnlyTheRecordsThatChange) {
  Document doc = txt(CarpCar());
  const std::string before = *doc.Bytes();
  std::vector<double> table = *doc.AIAcceleration();

  ASSERT_TRUE(doc.SetAIAcceleration(table));
  EXPECT_EQ(*doc.Bytes(), before);  // nothing changed, nothing written

  table[30] = 3.25;  // record 69, position 3
  ASSERT_TRUE(doc.SetAIAcceleration(table));
  const std::string after = *doc.Bytes();
  EXPECT_EQ(changedLines(before, after), 1);
  EXPECT_NE(after.find("\r\n1,1,3.25,1,1,1,1,1,1,1,1,1,1,1\r\n"), std::string::npos);
  EXPECT_EQ(*doc.AIAcceleration(), table);
}

TEST(VehicleSetAIAcceleration, WritesARecordTheStockViewShadowed) {
  // Record 67 without a value line hides record 68 from the game's reader:
  // the table shows nothing for 67 and the stock default for 68. Writing
  // 68 gives 67 its empty line, and the game then reads the new 68.
  Document doc = txt(CarpCar().set(67, ""));
  std::vector<double> table = *doc.AIAcceleration();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[14], 6.09);
  table[14] = 11;
  ASSERT_TRUE(doc.SetAIAcceleration(table));
  EXPECT_EQ(*doc.AIAcceleration(), table);
  EXPECT_NE(doc.Bytes()->find("Record 67 (67)\r\n,\r\n"), std::string::npos);
}

TEST(VehicleSetAIAcceleration, RefusesAWrongCountOrValue) {
  Document doc = txt(CarpCar());
  const std::string before = *doc.Bytes();
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(std::vector<double>(111, 1.0))),
            "AI acceleration table requires 112 values");
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(std::vector<double>(113, 1.0))),
            "AI acceleration table requires 112 values");
  std::vector<double> table(112, 1.0);
  table[4] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(table)), "invalid AI acceleration value at position 5");
  table[4] = 1;
  table[111] = -4e38;
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(table)), "invalid AI acceleration value at position 112");
  table[111] = std::numeric_limits<float>::max();
  table[110] = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(table)), "invalid AI acceleration value at position 111");
  EXPECT_EQ(*doc.Bytes(), before);
}

// A text lacking one of the records must not be left half-written: the
// records before the missing one stay as they were.
TEST(VehicleSetAIAcceleration, LeavesTheDocumentUntouchedWhenARecordIsMissing) {
  Document doc = txt(CarpCar().drop(72));
  const std::string before = *doc.Bytes();
  const std::vector<double> current = *doc.AIAcceleration();
  std::vector<double> table(112, 2.0);  // changes records 67 to 74, 72 included
  EXPECT_EQ(errorOf(doc.SetAIAcceleration(table)), "unknown record 72");
  EXPECT_EQ(*doc.Bytes(), before);
  EXPECT_EQ(*doc.AIAcceleration(), current);

  // Leaving record 72's entries as they are (zero) needs no write to it.
  for (int i = 70; i < 84; ++i) table[static_cast<std::size_t>(i)] = 0;
  ASSERT_TRUE(doc.SetAIAcceleration(table));
  EXPECT_EQ(*doc.AIAcceleration(), table);
}

}  // namespace
}  // namespace kelmor::vehicle
