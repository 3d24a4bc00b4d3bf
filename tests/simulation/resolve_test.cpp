/*
 * Checks Resolve, which fills the unset conditions of a run from the vehicle document and an
 * optional chassis text, and ResolveConditions, which resolves, then validates and looks up
 * computer-driver traits. Two helpers build the inputs so each test controls where a value may
 * come from: CARP texts holding only the serial and wheelbase records, and ZRK documents carrying
 * only overrides. The cases pin down four things: the order of precedence (given values, then ZRK
 * overrides, then the chassis or TXT records), that a record with two values yields nothing, the
 * 32-bit range of the serial, and the single-precision narrowing of the half length. A last test
 * checks that ResolveConditions reports exactly Validate's errors.
 */
#include "simulation/resolve.h"
#include "simulation/validate.h"

#include "support/carp_builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

namespace kelmor::simulation {
namespace {

using testsupport::CarpBuilder;

// A CARP text holding just the serial (record 0) and wheelbase (record 24)
// lines given; an empty value line leaves the record out.
carp::Document carpWith(const std::string& serial, const std::string& wheelbase) {
  CarpBuilder b;
  // Record 2 is written in every case; only records 0 and 24 vary between the texts the tests
  // build.
  if (!serial.empty()) b.label(0, "Serial number").line(serial);
  b.label(2, "Mass").line("1450");
  if (!wheelbase.empty()) b.label(24, "Wheelbase").line(wheelbase);
  auto doc = carp::Parse(b.text());
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return *doc;
}

// The profile carries only the given overrides, keyed by record number (0 and 24 in these tests)
// with one or more values each.
vehicle::Document zrkWith(std::map<int64_t, std::vector<double>> overrides) {
  zrk::Profile profile;
  profile.Overrides = std::move(overrides);
  return vehicle::Document(std::move(profile));
}

// Only a distance gate of 402.336 m; every Resolve call here uses this scenario.
const Scenario quarterMile{"1/4mile", 0, 0, 402.336};

TEST(SimulationResolve, HalfSizeFromTheWheelbase) {
  const Conditions c = Resolve(vehicle::Document(carpWith("7", "2.55")), nullptr, quarterMile, {});
  // The half length is 0.8 × wheelbase, formed in double and then narrowed, so the expected value
  // is built the same way: 0.8 × 2.55 as a double, then cast to float.
  EXPECT_EQ(c.HalfSize, (std::array<float, 3>{0.88f, 0.55f, static_cast<float>(0.8 * 2.55)}));
  EXPECT_EQ(c.ModelSerial, 7u);
  EXPECT_EQ(c.Seconds, 90);  // ResolveCourse ran first

  // Given values stay.
  Conditions given;
  // All three components are set, so none is replaced from the car.
  given.HalfSize = {1, 1, 2};
  given.ModelSerial = 99;
  const Conditions kept = Resolve(vehicle::Document(carpWith("7", "2.55")), nullptr, quarterMile, given);
  EXPECT_EQ(kept.HalfSize, (std::array<float, 3>{1, 1, 2}));
  EXPECT_EQ(kept.ModelSerial, 99u);
  // One of three given is still "given": Validate refuses it later.
  given.HalfSize = {0, 0, 1.2f};
  EXPECT_EQ(Resolve(vehicle::Document(carpWith("7", "2.55")), nullptr, quarterMile, given).HalfSize,
            (std::array<float, 3>{0, 0, 1.2f}));
}

TEST(SimulationResolve, WhereTheValuesComeFrom) {
  const carp::Document chassis = carpWith("11", "3");
  struct Case {
    const char* name;
    vehicle::Document doc;
    const carp::Document* chassis;
    float halfLength;  // 0: no half size
    std::uint32_t serial;
  };
  // The chassis gives serial 11 and wheelbase 3, which is a half length of 2.4; the ZRK override
  // wheelbase 2.5 gives 2.0. A record with two values, whether in an override or on a TXT line,
  // yields nothing, and for ZRK it does not fall back to the chassis either.
  const Case cases[] = {
      {"ZRK override first", zrkWith({{24, {2.5}}, {0, {42}}}), &chassis, 2.0f, 42},
      {"ZRK without overrides uses the chassis", zrkWith({}), &chassis, 2.4f, 11},
      {"ZRK override of two values does not fall back", zrkWith({{24, {2.5, 2.6}}, {0, {1, 2}}}), &chassis, 0, 0},
      {"ZRK without a chassis", zrkWith({}), nullptr, 0, 0},
      {"TXT ignores the chassis", vehicle::Document(carpWith("5", "2")), &chassis, 1.6f, 5},
      {"TXT without the records", vehicle::Document(carpWith("", "")), &chassis, 0, 0},
      {"TXT with two values", vehicle::Document(carpWith("1,2", "2,3")), nullptr, 0, 0},
      {"empty document uses the chassis", vehicle::Document(), &chassis, 2.4f, 11},
  };
  for (const Case& c : cases) {
    const Conditions r = Resolve(c.doc, c.chassis, quarterMile, {});
    // A halfLength of 0 stands for an all-zero HalfSize, that is, nothing resolved; otherwise only
    // the third component varies between cases.
    const std::array<float, 3> want =
        c.halfLength == 0 ? std::array<float, 3>{} : std::array<float, 3>{0.88f, 0.55f, c.halfLength};
    EXPECT_EQ(r.HalfSize, want) << c.name;
    EXPECT_EQ(r.ModelSerial, c.serial) << c.name;
  }
}

TEST(SimulationResolve, SerialMustFitAnUnsigned32BitInteger) {
  struct Case {
    double serial;
    std::uint32_t want;
  };
  // Values are truncated toward zero (12.9 gives 12). The largest value, 4294967295, is kept
  // exactly. Yet 4294967295.5 already gives 0, so the range check is made before truncation.
  // Negative values, values at or past 2^32, huge values and NaN all give 0.
  const Case cases[] = {
      {4294967295.0, 4294967295u}, {4294967295.5, 0}, {4294967296.0, 0}, {-1, 0}, {-0.5, 0},
      {12.9, 12}, {0, 0}, {1e300, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(zrkWith({{0, {c.serial}}}), nullptr, quarterMile, {}).ModelSerial, c.want) << c.serial;
  }
  // The same from a CARP text.
  EXPECT_EQ(Resolve(vehicle::Document(carpWith("4294967296", "2")), nullptr, quarterMile, {}).ModelSerial, 0u);
  EXPECT_EQ(Resolve(vehicle::Document(carpWith("123456789", "2")), nullptr, quarterMile, {}).ModelSerial, 123456789u);
}

TEST(SimulationResolve, WheelbaseBeyondSinglePrecisionGivesAnInfiniteHalfLength) {
  // A CARP text holds only single-precision values; an override set in code
  // can hold more. The product is narrowed to single precision: beyond its
  // range it is an infinity, which validation then refuses.
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The largest finite float, held as a double so that the cases can reach just past it.
  constexpr double top = std::numeric_limits<float>::max();
  struct Case {
    double wheelbase;
    float want;
  };
  // Dividing by 0.8 makes the product 0.8 × wheelbase land on the chosen values. top × (1 + 1e-9)
  // rounds back to the largest float when narrowed, while top × 1.0000001 lies beyond half an ulp
  // and becomes infinity.
  const Case cases[] = {
      {1e300, inf},
      {-1e300, -inf},
      {top * (1 + 1e-9) / 0.8, std::numeric_limits<float>::max()},  // within half an ulp: the largest float
      {top * 1.0000001 / 0.8, inf},
  };
  for (const Case& c : cases) {
    const Conditions r = Resolve(zrkWith({{24, {c.wheelbase}}}), nullptr, quarterMile, {});
    EXPECT_EQ(r.HalfSize[2], c.want) << c.wheelbase;
    // Every case is refused by Validate, the largest finite float included.
    EXPECT_FALSE(Validate(quarterMile, r, {})) << c.wheelbase;
  }
}

TEST(SimulationResolveConditions, ResolvesThenChecksAndLooksTheDriverUp) {
  // The same car serves the whole test, so the resolved conditions can be compared with a direct
  // Resolve call.
  const vehicle::Document car(carpWith("7", "2.55"));
  Strategy ai;
  ai.Mode = std::string(ModeAI);
  ai.AIProfile = 2;
  const Result<ResolvedConditions> resolved = ResolveConditions(car, nullptr, quarterMile, {}, ai);
  ASSERT_TRUE(resolved) << resolved.error().message();
  EXPECT_EQ(resolved->conditions(), Resolve(car, nullptr, quarterMile, {}));  // Seconds 0 became 90 before the check
  EXPECT_EQ(resolved->test(), quarterMile);
  EXPECT_EQ(resolved->strategy(), ai);
  // The traits of profile 2 are looked up because the mode is ModeAI.
  EXPECT_EQ(resolved->traits(), *sim::GetAiDriverTraits(2));

  Strategy player;
  player.Mode = std::string(ModeAuto);
  player.AIProfile = 2;  // not a computer driver: no traits
  EXPECT_EQ(ResolveConditions(car, nullptr, quarterMile, {}, player)->traits(), sim::AiDriverTraits{});

  // The errors are Validate's, in its order: test, conditions, strategy.
  Conditions steep;
  steep.GradePercent = 80;
  Strategy unknown = ai;
  unknown.AIProfile = 99;
  // A scenario with no gate at all, which Validate refuses as a test error.
  const Scenario noGate{"x", 0, 0, 0};
  // Each tuple clears one earlier error. First all three inputs are bad, and the test error must
  // win; then the 80 % grade is the first error; then only the unknown AI profile 99 is left. Each
  // time, ResolveConditions must give the same message as Validate on the resolved conditions.
  for (const auto& [test, conditions, strategy] : std::vector<std::tuple<Scenario, Conditions, Strategy>>{
           {noGate, steep, unknown}, {quarterMile, steep, unknown}, {quarterMile, {}, unknown}}) {
    const Result<ResolvedConditions> r = ResolveConditions(car, nullptr, test, conditions, strategy);
    const Status s = Validate(test, Resolve(car, nullptr, test, conditions), strategy);
    ASSERT_FALSE(r);
    ASSERT_FALSE(s);
    EXPECT_EQ(r.error().message(), s.error().message());
  }
}

}  // namespace
}  // namespace kelmor::simulation
