/*
 * Tests ReadStudio, which reads one slot of a Studio CSV export within a time window into a
 * Recording of points and a name. The read helper defaults to slot 1 and a 0 to 300 s window; rows
 * come from StudioCsv, CsvLine or raw text. Points are relative to the first row used: its time
 * and distance become 0, and the file's gear is lowered by one. The tables cover the header,
 * window, row rules, field parsing and limits.
 */
#include "telemetry/studio.h"

#include "support/telemetry_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace kelmor::telemetry {
namespace {

using testsupport::CsvLine;
using testsupport::StudioCsv;
using testsupport::StudioSample;

// The default window spans 300 s, the longest the reader accepts.
Result<Recording> read(const std::string& text, std::int64_t slot = 1, double from = 0, double to = 300) {
  std::istringstream in(text);
  return ReadStudio(Context(), in, slot, from, to);
}

std::string errorOf(const Result<Recording>& r) { return r ? "" : r.error().message(); }

// Two good rows of slot 1 after the given header line, in its column order.
const std::string kTwoRows = "1,0,0,0,1000,2\n1,1,5,36,3000,2\n";

TEST(TelemetryStudio, WindowAndSlotAreChecked) {
  struct Case {
    std::int64_t slot;
    double from, to;
    bool ok;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The window must be longer than 0 and at most 300 s, start at 0 or later and be finite, and the
  // slot must not be negative. Slot 0 is accepted, and 100 to 400 passes since it spans exactly
  // 300 s.
  const Case cases[] = {
      {1, 0, 300, true},   {1, 100, 400, true},  {0, 0, 1, true},     {1, 0, 300.001, false},
      {1, 5, 5, false},    {1, 10, 5, false},    {-1, 0, 10, false},  {1, -1, 10, false},
      {1, nan, 10, false}, {1, 0, nan, false},   {1, 0, inf, false},
  };
  const std::string text = StudioCsv({{1, 0, 0, 0, 1000, 2},
                                      {1, 1, 5, 36, 3000, 2},
                                      {0, 0, 0, 0, 0, 1},
                                      {0, 1, 1, 1, 0, 1},
                                      {1, 100, 50, 40, 3000, 2},
                                      {1, 101, 60, 40, 3000, 2}});
  for (const Case& c : cases) {
    auto r = read(text, c.slot, c.from, c.to);
    if (c.ok) {
      EXPECT_TRUE(r) << c.slot << " " << c.from << " " << c.to << ": " << errorOf(r);
    } else {
      EXPECT_EQ(errorOf(r), "select a slot and a segment of at most 300 seconds") << c.slot << " " << c.from << " " << c.to;
    }
  }
}

TEST(TelemetryStudio, HeaderRules) {
  struct Case {
    const char* name;
    std::string header;
    std::string rows;
    std::string error;
  };
  const Case cases[] = {
      {"any order, extra columns", "gear,rpm,lap,speed_kph,distance_m,time_s,slot",
       "2,1000,7,0,0,0,1\n2,3000,7,36,5,1,1\n", ""},
      {"byte-order mark before the first name", "\xEF\xBB\xBFslot,time_s,distance_m,speed_kph,rpm,gear", kTwoRows, ""},
      {"mark before a later name is part of it", "slot,\xEF\xBB\xBFtime_s,distance_m,speed_kph,rpm,gear", kTwoRows,
       "missing telemetry column \"time_s\""},
      {"duplicate column", "slot,time_s,distance_m,time_s,rpm,gear", kTwoRows,
       "duplicate telemetry column \"time_s\""},
      {"duplicate unknown column", "slot,time_s,x,x,rpm,gear", kTwoRows, "duplicate telemetry column \"x\""},
      {"first missing in fixed order", "slot,time_s,distance_m,speed_kph,x,y", kTwoRows,
       "missing telemetry column \"rpm\""},
      {"names compared exactly", "Slot,time_s,distance_m,speed_kph,rpm,gear", kTwoRows,
       "missing telemetry column \"slot\""},
  };
  for (const Case& c : cases) {
    auto r = read(c.header + "\n" + c.rows);
    EXPECT_EQ(errorOf(r), c.error) << c.name;
    if (r) {
      ASSERT_EQ(r->Points.size(), 2u) << c.name;
      EXPECT_EQ(r->Points[1].KMH, 36) << c.name;
      EXPECT_EQ(r->Points[1].RPM, 3000) << c.name;
      // The file's gear 2 is read as gear 1.
      EXPECT_EQ(r->Points[1].Gear, 1) << c.name;
    }
  }
  EXPECT_EQ(errorOf(read("")), "telemetry file has no header");
}

TEST(TelemetryStudio, PointsCountFromTheFirstRowUsed) {
  // Slot 1 from 10 s to 12 s, with other slots interleaved and rows outside
  // the window on both sides.
  const std::string text = StudioCsv(
      {
          {1, 9.5, 100, 50, 2000, 3, "true", "early"},
          {1, 10, 110, 54, 2200, 3, "true", "Coupe"},
          {2, 10.2, 0, 0, 900, 1, "true", "other"},
          {1, 10.5, 118, 63, 2500, 3, "", "renamed"},
          {1, 11, 127, 72, 2800, 4, "TRUE", ""},
          {1, 12, 147, 72, 2600, 4, "yes", ""},
          {1, 12.5, 157, 74, 2700, 4, "true", ""},
      },
      true, true);
  // The 9.5 s row lies before the window and the 12.5 s row after it; 12 s is an included end.
  auto r = read(text, 1, 10, 12);
  ASSERT_TRUE(r) << errorOf(r);
  // The name comes from the first row used; later names are ignored.
  EXPECT_EQ(r->Name, "Coupe");
  // The 10 s, 110 m row is the origin, so 10.5 s and 118 m become 0.5 s and 8 m. The fourth field
  // is the speed change in m/s divided by the step's seconds: (63 - 54) / 3.6 / 0.5 = 5. It is 0
  // on the first point and where speed holds.
  const std::vector<simulation::Point> want = {
      {0, 0, 54, 0, 2200, 2},
      {0.5, 8, 63, (63 - 54) / 3.6 / 0.5, 2500, 2},
      {1, 17, 72, (72 - 63) / 3.6 / 0.5, 2800, 3},
      {2, 37, 72, 0, 2600, 3},
  };
  EXPECT_EQ(r->Points, want);
}

TEST(TelemetryStudio, RowRules) {
  struct Case {
    const char* name;
    std::vector<StudioSample> rows;
    std::string error;
    std::size_t points;
  };
  // Distance may repeat, but time must strictly grow; rows of other slots don't count toward the
  // two samples. Gear 256 and -1 are refused, and RPM must fit 32 signed bits, so -2147483648
  // passes and 2147483648 fails.
  const Case cases[] = {
      {"other slots skipped", {{2, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {3, 5, 0, 0, 0, 1}, {1, 1, 1, 1, 0, 1}}, "", 2},
      {"same distance twice", {{1, 0, 5, 0, 0, 1}, {1, 1, 5, 0, 0, 1}}, "", 2},
      {"same time twice", {{1, 0, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 1}},
       "telemetry time must increase and distance must not decrease", 0},
      {"time going back", {{1, 1, 0, 0, 0, 1}, {1, 0.5, 1, 0, 0, 1}},
       "telemetry time must increase and distance must not decrease", 0},
      {"distance going back", {{1, 0, 5, 0, 0, 1}, {1, 1, 4.9, 0, 0, 1}},
       "telemetry time must increase and distance must not decrease", 0},
      {"one sample", {{1, 0, 0, 0, 0, 1}, {2, 1, 0, 0, 0, 1}}, "telemetry segment has fewer than two samples", 0},
      {"gear out of range", {{1, 0, 0, 0, 0, 256}, {1, 1, 0, 0, 0, 1}}, "integer out of range \"256\"", 0},
      {"negative gear", {{1, 0, 0, 0, 0, -1}, {1, 1, 0, 0, 0, 1}}, "integer out of range \"-1\"", 0},
      {"rpm beyond 32 bits", {{1, 0, 0, 0, 2147483648, 1}, {1, 1, 0, 0, 0, 1}}, "integer out of range \"2147483648\"", 0},
      {"lowest rpm", {{1, 0, 0, 0, -2147483648LL, 1}, {1, 1, 0, 0, 0, 1}}, "", 2},
  };
  for (const Case& c : cases) {
    auto r = read(StudioCsv(c.rows));
    EXPECT_EQ(errorOf(r), c.error) << c.name;
    if (r) {
      EXPECT_EQ(r->Points.size(), c.points) << c.name;
    }
  }
}

TEST(TelemetryStudio, BadFieldsOfTheChosenSlotFail) {
  const std::string header = "slot,time_s,distance_m,speed_kph,rpm,gear\n";
  struct Case {
    const char* name;
    std::string rows;
    std::string error;
  };
  const Case cases[] = {
      {"slot not a number fails whatever the slot", "x,0,0,0,0,1\n1,0,0,0,0,1\n1,1,0,0,0,1\n", "invalid integer \"x\""},
      {"bad time of another slot is not read", "2,soon,0,0,0,1\n1,0,0,0,0,1\n1,1,0,0,0,1\n", ""},
      {"bad time", "1,soon,0,0,0,1\n1,1,0,0,0,1\n", "invalid telemetry \"time_s\""},
      {"infinite time", "1,inf,0,0,0,1\n1,1,0,0,0,1\n", "invalid telemetry \"time_s\""},
      {"huge time", "1,1e999,0,0,0,1\n1,1,0,0,0,1\n", "invalid telemetry \"time_s\""},
      {"bad distance", "1,0,NaN,0,0,1\n1,1,0,0,0,1\n", "invalid telemetry \"distance_m\""},
      {"bad speed", "1,0,0,,0,1\n1,1,0,0,0,1\n", "invalid telemetry \"speed_kph\""},
      {"bad distance outside the window is not read", "1,0,0,0,0,1\n1,1,0,0,0,1\n1,400,x,0,0,1\n", ""},
      {"fractional rpm", "1,0,0,0,1000.5,1\n1,1,0,0,0,1\n", "invalid integer \"1000.5\""},
      {"wrong field count", "1,0,0,0,0,1\n1,1,0,0,0\n", "record on line 3: wrong number of fields"},
      {"bare quote", "1,0,0,0,0,1\n1,1\"0,0,0,0,1\n", "parse error on line 3, column 4: bare \" in non-quoted field"},
      {"blank lines between rows", "\n1,0,0,0,0,1\n\r\n\n1,1,0,0,0,1\n\n", ""},
      {"crlf and quoted numbers", "1,0,0,0,0,1\r\n\"1\",\"1\",\"0\",\"0\",\"0\",\"1\"\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(read(header + c.rows)), c.error) << c.name;
}

TEST(TelemetryStudio, OnlyTheExactTextFalseSkipsARow) {
  const std::string text = StudioCsv(
      {
          {1, 0, 0, 10, 0, 2, "false"},
          {1, 1, 1, 11, 0, 2, "False"},
          {1, 2, 2, 12, 0, 2, "FALSE"},
          {1, 3, 3, 13, 0, 2, "false "},
          {1, 4, 4, 14, 0, 2, "0"},
          {1, 5, 5, 15, 0, 2, "false"},
      },
      true);
  // Only the first and last rows say exactly "false" and are dropped; "False", "FALSE", "false "
  // and "0" keep theirs.
  auto r = read(text);
  ASSERT_TRUE(r) << errorOf(r);
  std::vector<double> speeds;
  for (const simulation::Point& p : r->Points) speeds.push_back(p.KMH);
  EXPECT_EQ(speeds, (std::vector<double>{11, 12, 13, 14}));
  EXPECT_EQ(r->Points.front().Time, 0);  // the origin is the first row used, not the skipped one
  EXPECT_EQ(r->Points.front().Meters, 0);
}

TEST(TelemetryStudio, WindowBoundsAreIncluded) {
  std::vector<StudioSample> rows;
  for (int i = 0; i <= 10; ++i) rows.push_back({1, double(i), double(i), 0, 0, 1});
  // Rows at 3 s through 7 s give 5 points, the last at 7 - 3 = 4 s.
  auto r = read(StudioCsv(rows), 1, 3, 7);
  ASSERT_TRUE(r) << errorOf(r);
  ASSERT_EQ(r->Points.size(), 5u);
  EXPECT_EQ(r->Points.back().Time, 4);
}

TEST(TelemetryStudio, SampleLimit) {
  // 100,000 points fit in the window; one more does not.
  std::string text = "slot,time_s,distance_m,speed_kph,rpm,gear\n";
  // Times 0 to 99.999 s, written as i with e-3, all inside the 300 s window.
  for (int i = 0; i < 100000; ++i) text += "1," + std::to_string(i) + "e-3,0,0,0,1\n";
  auto r = read(text);
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(r->Points.size(), MaxSamples);
  // A 100,001st row inside the window is an error, not a cut-off.
  text += "1,100,0,0,0,1\n";
  EXPECT_EQ(errorOf(read(text)), "telemetry sample limit exceeded");
}

TEST(TelemetryStudio, CancelledContextStopsReading) {
  Context ctx;
  // Cancelling before the call makes even good input fail with the Cancelled kind.
  ctx.cancel();
  std::istringstream in(StudioCsv({{1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}}));
  auto r = ReadStudio(ctx, in, 1, 0, 10);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(ErrorKind::Cancelled));
  EXPECT_EQ(r.error().message(), "context canceled");
}

TEST(TelemetryStudio, QuotedNamesKeepTheirCommas) {
  // CsvLine writes the name so that its comma and quotes come back intact; the last line ends in
  // CR LF.
  const std::string text = CsvLine({"name", "slot", "time_s", "distance_m", "speed_kph", "rpm", "gear"}) +
                           CsvLine({"Car, \"fast\"", "1", "0", "0", "0", "0", "1"}) +
                           CsvLine({"x", "1", "1", "1", "1", "0", "1"}, "\r\n");
  auto r = read(text);
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(r->Name, "Car, \"fast\"");
}

}  // namespace
}  // namespace kelmor::telemetry
