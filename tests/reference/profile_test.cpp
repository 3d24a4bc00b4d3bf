/*
 * Checks the JSON form of Profile and Match. It pins the exact compact encoding, with its key
 * order and the fields it leaves out. A strict decode must round-trip that text and refuse unknown
 * keys or out-of-range numbers. A Match without a percent must leave the key out.
 */
#include "reference/profile.h"

#include <gtest/gtest.h>

namespace kelmor::reference {
namespace {

// Covers both kinds of metric: a test figure with its scenario, road conditions and launch RPM,
// and a static mass figure without them.
Profile sample() {
  Profile p;
  p.Make = "Brava";
  p.Model = "GT";
  p.Year = 2004;
  p.Ratios = {3.1, 2.05, 1.5};
  Metric accel;
  accel.Name = "0-100 km/h";
  accel.Value = 4.5;
  accel.Unit = "s";
  accel.Tolerance = 0.2;
  accel.Source = "magazine";
  accel.Test = simulation::Scenario{"0-100", 0, 100, 0, 0, false, false};
  accel.GradePercent = 0;
  accel.Material = 3;
  accel.Weather = 0;
  accel.LaunchRPM = 5500;
  Metric mass;
  // Whole strings moved in: g++ 12 at -O3 takes the short strings of this
  // record, assigned from literals, for uninitialised.
  mass.Name = std::string("mass");
  mass.Value = 1450;
  mass.Unit = std::string("kg");
  mass.Source = std::string("maker");
  mass.Notes = std::string("kerb");
  p.Metrics = {accel, mass};
  p.TorqueCurve = {{1000, 300}, {4500, 520.5}};
  return p;
}

TEST(ReferenceProfile, JsonFormAndStrictReading) {
  const Profile p = sample();
  auto text = encodeJson(p, JsonStyle::Compact);
  ASSERT_TRUE(text);
  // Unset optionals are left out, but tolerance is written even at 0. The scenario keeps only its
  // ID and the 100 km/h gate, with its zero and false fields dropped.
  EXPECT_EQ(*text,
            "{\"make\":\"Brava\",\"model\":\"GT\",\"year\":2004,\"gear_ratios\":[3.1,2.05,1.5],\"metrics\":["
            "{\"name\":\"0-100 km/h\",\"value\":4.5,\"unit\":\"s\",\"tolerance\":0.2,\"source\":\"magazine\","
            "\"test\":{\"id\":\"0-100\",\"to_kmh\":100},\"grade_percent\":0,\"material\":3,\"weather\":0,"
            "\"player_launch_rpm\":5500},"
            "{\"name\":\"mass\",\"value\":1450,\"unit\":\"kg\",\"tolerance\":0,\"source\":\"maker\",\"notes\":\"kerb\"}],"
            "\"torque_curve\":[{\"rpm\":1000,\"nm\":300},{\"rpm\":4500,\"nm\":520.5}]}");

  // A grade of 0 is present, not absent: it reads back as a set value.
  Profile back;
  ASSERT_TRUE(decodeJsonStrict(*text, back));
  EXPECT_EQ(back, p);

  // A bare profile still writes make, model and an empty metrics list, while the unset year,
  // ratios and torque curve are dropped.
  Profile bare;
  bare.Make = "X";
  EXPECT_EQ(*encodeJson(bare), "{\"make\":\"X\",\"model\":\"\",\"metrics\":[]}");
}

TEST(ReferenceProfile, UnknownKeysAreRefused) {
  Profile p;
  // The unknown key sits inside a metric, and the error message names it.
  auto s = decodeJsonStrict("{\"make\":\"X\",\"metrics\":[{\"name\":\"mass\",\"value\":1,\"weight\":2}]}", p);
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message().find("weight"), std::string::npos) << s.error().message();

  Profile q;
  // A material of 256 is refused by the strict reader.
  auto m = decodeJsonStrict("{\"make\":\"X\",\"metrics\":[{\"name\":\"t\",\"material\":256}]}", q);
  EXPECT_FALSE(m);
}

TEST(ReferenceProfile, MatchJsonLeavesOutAnAbsentPercent) {
  // A static figure's Match has Percent unset, so the key is omitted. The metric's zero value and
  // tolerance and its empty source are still written.
  Match m;
  m.Metric.Name = "redline";
  m.Metric.Unit = "rpm";
  m.Simulation = 7000;
  m.Difference = 7000;
  m.WithinTolerance = false;
  auto text = encodeJson(m);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"metric\":{\"name\":\"redline\",\"value\":0,\"unit\":\"rpm\",\"tolerance\":0,\"source\":\"\"},"
            "\"simulation\":7000,\"difference\":7000,\"within_tolerance\":false}");
  // A set, negative percent survives the round trip.
  m.Percent = -2.5;
  Match back;
  ASSERT_TRUE(decodeJsonStrict(*encodeJson(m), back));
  EXPECT_EQ(back, m);
}

}  // namespace
}  // namespace kelmor::reference
