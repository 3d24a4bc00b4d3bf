/*
 * Checks how a comparison line is identified and drawn: keys made of row ID, card and a driver
 * normalised by class; dash and dot flags chosen from a style pattern first and the driver class
 * second; an index from each key to its first record; and whether a record's run has enough
 * samples to chart. Most tests are tables of inputs and expected values built with the shared
 * fixtures.
 */
#include "ui/comparison/lines.h"

#include "ui/comparison/fixtures.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// Overlays gear, shift fraction and shift schedule on a driver, so the key tests can see which
// driver classes drop these settings and which keep them.
simulation::Strategy with(simulation::Strategy s, int gear, double fraction, std::string schedule) {
  s.Gear = gear;
  s.ShiftFraction = fraction;
  s.ShiftRPM = simulation::ShiftSchedule(std::move(schedule));
  return s;
}

TEST(ComparisonLineKey, NormalisesTheDriverByClass) {
  struct Case {
    simulation::Strategy in;
    simulation::Strategy want;
  } cases[] = {
      {driver(""), automatic()},
      {with(automatic(), 3, 0.7, "5000"), automatic()},
      {with(driver("manual-preset"), 0, 0, "6500 7000"), manual()},
      {with(driver("redline"), 0, 0.9, ""), manual()},
      {driver("force"), manual()},
      {with(ai(3, 17, 99), 2, 0.8, "6000"), ai(3, 17, 99)},
      {with(driver("ai-manual"), 4, 0, "1"), driver("ai-manual")},
      {with(driver("fixed"), 3, 0, ""), with(driver("fixed"), 3, 0, "")},
  };
  // Going by the table, empty mode becomes automatic, the manual-class modes all become manual()
  // with their shift settings dropped, "ai" keeps difficulty, profile and seed but loses gear and
  // shifts, "ai-manual" loses all three, and "fixed" keeps its gear.
  for (const Case& c : cases) {
    const comparisonLine line{rowOf("x"), c.in, 4};
    const comparisonLineKey k = line.key();
    EXPECT_EQ(k.id, "x");
    EXPECT_EQ(k.card, 4);
    EXPECT_EQ(k.driver, c.want) << c.in.Mode;
  }
}

TEST(ComparisonLineKey, SameAndDifferentIdentities) {
  const auto key = [](simulation::Strategy s, std::int64_t card = 0) { return comparisonLine{rowOf("x"), s, card}.key(); };
  // Two manual-class drivers with different schedules must give equal keys, while a different seed
  // or fixed gear must not.
  EXPECT_EQ(key(with(driver("manual-preset"), 0, 0, "6500")), key(driver("redline")));
  EXPECT_EQ(key(with(ai(1, 5, 7), 0, 0, "6000")), key(with(ai(1, 5, 7), 3, 0, "")));
  EXPECT_NE(key(with(driver("fixed"), 2, 0, "")), key(with(driver("fixed"), 3, 0, "")));
  EXPECT_NE(key(ai(1, 5, 7)), key(ai(1, 5, 8)));
  EXPECT_NE(key(automatic(), 0), key(automatic(), 1));
  // Usable as a map key: equal keys meet, different ones do not.
  comparisonLineStyles styles;
  // The style is written under redline's key and read under force's key, so both must normalise to
  // one map entry; an absent key reads as not hidden.
  styles[key(driver("redline"))].hidden = true;
  EXPECT_TRUE(lineStyle(styles, key(driver("force"))).hidden);
  EXPECT_FALSE(lineStyle(styles, key(automatic())).hidden);
}

TEST(ComparisonLinePattern, StyleFirstThenDriver) {
  struct Case {
    simulation::Strategy d;
    std::string pattern;
    linePatternFlags want;
  } cases[] = {
      {automatic(), "", {false, false}},     {manual(), "", {true, false}},
      {driver("redline"), "", {true, false}}, {ai(), "", {false, true}},
      {driver("ai-manual"), "", {false, true}}, {driver("fixed"), "", {false, false}},
      {manual(), "solid", {false, false}},   {automatic(), "dashed", {true, false}},
      {automatic(), "dotted", {false, true}}, {ai(), "wavy", {false, true}},
  };
  // With no pattern, manual-class lines are dashed, AI-class lines are dotted, and automatic and
  // fixed lines are solid; a known pattern overrides the driver class, and the unknown "wavy"
  // falls back to it.
  for (const Case& c : cases) {
    const comparisonLine line{rowOf("x"), c.d, 0};
    comparisonLineStyles styles;
    // An entry is only made for a non-empty pattern, so the empty-pattern rows test the driver
    // fallback alone.
    if (!c.pattern.empty()) styles[line.key()].pattern = c.pattern;
    EXPECT_EQ(linePattern(styles, line), c.want) << c.d.Mode << " " << c.pattern;
  }
}

TEST(ComparisonRecords, IndexesTheFirstRecordOfEachLine) {
  const library::Row a = rowOf("a"), b = rowOf("b");
  const std::vector<benchmark::Record> records{record(a, automatic()), record(a, driver("redline")),
                                               record(a, driver("manual-preset")), record(b, automatic(), 2),
                                               record(a, automatic())};
  // The stored numbers are one more than the position of a line's first record: a's automatic line
  // is first seen at 0 and maps to 1; the duplicate at 4 is ignored; redline and manual-preset
  // share one manual key, so that key maps to 2.
  const auto index = comparisonRecordIndexes(records);
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index.at(comparisonLine{a, automatic(), 0}.key()), 1u);
  EXPECT_EQ(index.at(comparisonLine{a, manual(), 0}.key()), 2u);
  EXPECT_EQ(index.at(comparisonLine{b, automatic(), 2}.key()), 4u);
}

TEST(ComparisonRecords, ChartableRuns) {
  const library::Row a = rowOf("a");
  struct Case {
    int samples;
    double from;
    double timingStart;
    bool want;
  } cases[] = {
      {0, 0, 0, false},   {1, 0, 0, false},  {2, 0, 0, true},
      {3, 10, 0, true},   // the middle sample reaches the from-speed
      {3, 20, 0, false},  // only the last reaches it, and is not above it
      {2, 5, 0, true},    // the last sample is above it
      {3, 0, 1.5, true},  // the last sample (2 s) is after the timing start
      {3, 0, 2, false},
  };
  // Worked cases: three samples give speeds 0, 10, 20, so a from-speed of 10 is reached by the
  // middle sample; 20 is only met by the last sample, which is not above it; timing start 2 equals
  // the last sample's time, so the run is rejected.
  for (const Case& c : cases) {
    benchmark::Record r = runOf(a, automatic(), c.samples);
    r.Job.Test.FromKMH = c.from;
    r.Run.TimingStartSeconds = c.timingStart;
    EXPECT_EQ(chartableRun(r), c.want) << c.samples << " " << c.from << " " << c.timingStart;
  }
}

}  // namespace
}  // namespace kelmor::ui
