#include "vehicle/compare.h"

#include "base/json_writer.h"
#include "vehicle/engine.h"

#include "cars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelmor::vehicle {
namespace {

using testcars::profile;
using testcars::txt;
using testsupport::CarpCar;

std::vector<std::string> keys(const std::vector<Difference>& diffs) {
  std::vector<std::string> out;
  for (const Difference& d : diffs) out.push_back(d.Key);
  return out;
}

TEST(VehicleCompare, OfADocumentWithItselfOrOneDocumentIsEmpty) {
  const Document car = txt();
  EXPECT_TRUE(Compare({car, car}).empty());
  EXPECT_TRUE(Compare({car}).empty());
  EXPECT_TRUE(Compare({}).empty());
  const Document extended(profile(500, std::vector<float>(14, 100)));
  EXPECT_TRUE(Compare({extended, extended, extended}).empty());
}

TEST(VehicleCompare, ListsDifferingFieldsWithValuesAndDeltas) {
  const std::vector<Difference> diffs = Compare({txt(), txt(CarpCar().set(2, "1500")), txt(CarpCar().set(2, "1400"))});
  ASSERT_EQ(diffs.size(), 1u);  // the mass is no derived figure
  const Difference& d = diffs[0];
  EXPECT_EQ(d.Key, "txt:2");
  EXPECT_EQ(d.Label, "Record 2 (2)");
  EXPECT_EQ(d.Values, (std::vector<std::vector<double>>{{1450}, {1500}, {1400}}));
  EXPECT_EQ(d.Delta, (std::vector<std::vector<double>>{{}, {50}, {-50}}));
  EXPECT_EQ(*encodeJson(d), R"j({"Key":"txt:2","Label":"Record 2 (2)","Values":[[1450],[1500],[1400]],)j"
                            R"j("Delta":[[],[50],[-50]]})j");
}

TEST(VehicleCompare, AddsDerivedEntriesSortedByKey) {
  // A lower redline changes the field and the derived "redline"; the
  // power peak (6000 RPM) stays.
  EXPECT_EQ(keys(Compare({txt(), txt(CarpCar().set(13, "7000"))})), (std::vector<std::string>{"redline", "txt:13"}));

  // A longer torque record changes no derived figure: they read the 21
  // samples the physics uses.
  const std::vector<Difference> longer = Compare(
      {txt(), txt(CarpCar().set(
                  10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70"))});
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].Key, "txt:10");
  EXPECT_EQ(longer[0].Values[1].size(), 22u);
  EXPECT_EQ(longer[0].Delta[1], std::vector<double>(21, 0));  // over the common positions only

  // Halving the torque changes the curve and both peaks.
  const std::vector<Difference> weaker = Compare(
      {txt(), txt(CarpCar().set(10, "50,75,100,120,135,145,150,152.5,150,145,140,130,120,110,100,90,80,70,60,50,40"))});
  EXPECT_EQ(keys(weaker), (std::vector<std::string>{"peak power kW", "peak torque N.m", "torque at 0–10k by 500 RPM",
                                                    "txt:10"}));
  EXPECT_EQ(weaker[1].Label, "peak torque N.m");
  EXPECT_EQ(weaker[1].Delta[1], std::vector<double>{-152.5});
  EXPECT_EQ(weaker[2].Values[0].size(), 21u);
}

TEST(VehicleCompare, KeepsTXTAndZRKFieldsApart) {
  const Document legacy = txt();
  const Document extended(profile(500, std::vector<float>(15, 200)));
  const std::vector<Difference> diffs = Compare({legacy, extended});
  const std::vector<std::string> k = keys(diffs);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  // Every field of both documents differs, since no key is shared.
  std::set<std::string> listed(k.begin(), k.end());
  for (const Field& f : legacy.Fields()) EXPECT_TRUE(listed.count("txt:" + f.Key)) << f.Key;
  for (const Field& f : extended.Fields()) EXPECT_TRUE(listed.count("zrk:" + f.Key)) << f.Key;
  for (const Difference& d : diffs) {
    if (d.Key == "txt:2") {
      EXPECT_EQ(d.Values, (std::vector<std::vector<double>>{{1450}, {}}));
      EXPECT_EQ(d.Delta, (std::vector<std::vector<double>>{{}, {}}));
    }
    if (d.Key == "zrk:redline") {
      EXPECT_EQ(d.Label, "Redline RPM");
    }
  }
  // Derived figures both views share: the idle differs (900, 1000), the
  // drag calibration speed too (70, 30).
  EXPECT_TRUE(listed.count("idle"));
  EXPECT_TRUE(listed.count("drag calibration m/s"));
  EXPECT_TRUE(listed.count("torque grid RPM") == 0);  // both 500
}

TEST(VehicleCompare, LeavesOutDerivedEntriesOfADocumentWithoutEngine) {
  // Equal idle in both texts, but the second cannot be analysed: every
  // derived entry is missing there, which makes it differ.
  const std::vector<Difference> diffs = Compare({txt(), txt(CarpCar().set(3, "9"))});
  EXPECT_EQ(keys(diffs), (std::vector<std::string>{"auto velocity-to-RPM", "drag calibration m/s", "idle",
                                                   "manual velocity-to-RPM", "peak power kW", "peak torque N.m",
                                                   "redline", "torque at 0–10k by 500 RPM", "torque grid RPM",
                                                   "txt:3"}));
  EXPECT_EQ(diffs[2].Values, (std::vector<std::vector<double>>{{900}, {}}));
}

}  // namespace
}  // namespace kelmor::vehicle
