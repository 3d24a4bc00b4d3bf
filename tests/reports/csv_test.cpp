/*
 * Checks the CSV writer's summary, series, dyno and gears tables by gathering its byte callback
 * output into a string and reading it back with a strict parser. The csv helper joins every chunk
 * and fails the test on a bad status. parse splits the text into rows of fields. Reports made with
 * Build from the shared fixture then check headers, quoting, shown values and column counts. They
 * also check that an unknown kind or a failing write stops output.
 */
#include "reports/csv.h"

#include "report_fixture.h"
#include "sample_batch.h"

#include <gtest/gtest.h>

namespace kelmor::reports {
namespace {

using namespace testing;

// Appends every chunk the writer sends, in order, and returns the joined text; a failed status
// fails the test but the partial text is still returned.
std::string csv(std::string_view kind, const ReportData& r) {
  std::string out;
  Status s = CSV(
      [&](std::span<const std::uint8_t> b) -> Status {
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
        return {};
      },
      kind, r);
  EXPECT_TRUE(s) << (s ? "" : s.error().message());
  return out;
}

// A strict reader of comma-separated text: quotes only around a whole
// field, inner quotes doubled, every line ended by a line feed. Fails the
// test on anything else.
std::vector<std::vector<std::string>> parse(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  // Each pass reads one field and then the separator after it: a comma keeps the row open and a
  // line feed closes it, so an empty line gives a row with one empty field.
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unterminated quote";
          return rows;
        }
        if (text[i] == '"') {
          // A doubled quote inside a quoted field stands for one quote and does not end the field;
          // "a""b" reads as a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += text[i];
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\n') {
        ADD_FAILURE() << "text after a closing quote at " << i;
        return rows;
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\n') {
        // A quote inside an unquoted field is flagged, but reading goes on so later fields are
        // still checked.
        if (text[i] == '"') ADD_FAILURE() << "bare quote at " << i;
        field += text[i++];
      }
    }
    row.push_back(std::move(field));
    field.clear();
    if (i >= text.size()) {
      ADD_FAILURE() << "last line without a line feed";
      break;
    }
    if (text[i++] == '\n') {
      rows.push_back(std::move(row));
      row.clear();
    }
  }
  return rows;
}

TEST(CSV, EmptyReportGivesHeadersOnly) {
  ReportData r = Build({}, {}, DefaultOptions());
  EXPECT_EQ(csv("summary", r),
            "configuration_id,vehicle,source,chassis,configuration_hash,chassis_hash,test,strategy,ai_difficulty,"
            "ai_profile,grade_percent,material,weather,value,unit,peak_kmh,finish_kmh,status,model,step_hz,timestamp,"
            "diagnostics,player_launch_rpm,ai_straight_spd_mps\n");
  EXPECT_EQ(csv("series", r), "result_index,configuration_id,test,strategy,seconds,meters,kmh,accel_mps2,rpm,gear\n");
  EXPECT_EQ(csv("dyno", r), "configuration_id,rpm,torque_nm,power_kw\n");
  // Kinds match exactly: the capitalised name fails before the callback is called even once.
  int writes = 0;
  Status s = CSV(
      [&](std::span<const std::uint8_t>) -> Status {
        ++writes;
        return {};
      },
      "Summary", r);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "unknown CSV kind \"Summary\"");
  EXPECT_EQ(writes, 0);
}

TEST(CSV, SummaryFieldsQuotingAndShownValues) {
  // The vehicle name holds a comma and quotes, so its field must come back quoted with the inner
  // quotes doubled.
  auto rec = record(row("a", "h1", "Car, \"the\" one"));
  rec.Run.Value.reset();
  rec.Run.Status = "unreached";
  rec.Run.PeakKMH = 100;
  rec.Run.FinishKMH = 0.5;
  rec.Run.Diagnostics = {"launch, slip", "shift 2"};
  rec.Job.Test.StartKMH = 80;  // rolling: no launch RPM shown
  rec.Job.Input.Conditions.LaunchRPM = 5000;
  rec.Job.Input.Conditions.AIStraightSPD = 40;  // a player: no pace shown
  rec.Job.Input.Chassis = {"/game/a/CAR.VIV", "carp.txt"};
  rec.Job.Input.ChassisHash = "c";
  rec.When = Time{1767323045, 120000000};
  ReportData r = Build({rec}, {}, DefaultOptions());
  auto rows = parse(csv("summary", r));
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].size(), 24u);
  EXPECT_EQ(rows[1][1], "Car, \"the\" one");
  // The source column joins the fixture's /game/cars/<id>/CAR.VIV path and its entry with ::,
  // while the chassis column uses the pair set above.
  EXPECT_EQ(rows[1][2], "/game/cars/a/CAR.VIV::carp.txt");
  EXPECT_EQ(rows[1][3], "/game/a/CAR.VIV::carp.txt");
  EXPECT_EQ(rows[1][13], "");  // no value: empty, not a dash
  // Speeds print without trailing zeros: 100 and 0.5.
  EXPECT_EQ(rows[1][15], "100");
  EXPECT_EQ(rows[1][16], "0.5");
  // 120000000 nanoseconds show as .12: the fraction drops its trailing zeros.
  EXPECT_EQ(rows[1][20], "2026-01-02T03:04:05.12Z");
  EXPECT_EQ(rows[1][21], "launch, slip; shift 2");
  // Diagnostics are joined with "; " into one field, which is quoted because the first one holds a
  // comma.
  EXPECT_EQ(rows[1][22], "0");
  EXPECT_EQ(rows[1][23], "0");
  const std::string text = csv("summary", r);
  EXPECT_NE(text.find(",\"Car, \"\"the\"\" one\","), std::string::npos);
  EXPECT_NE(text.find(",\"launch, slip; shift 2\","), std::string::npos);

  // appendCsvField adds no separator: it quotes a field that starts with a space or holds a line
  // feed and leaves plain text bare, so three calls give three fields back to back.
  std::string out;
  appendCsvField(out, " lead");
  appendCsvField(out, "plain");
  appendCsvField(out, "a\nb");
  EXPECT_EQ(out, "\" lead\"plain\"a\nb\"");
}

TEST(CSV, GearsLeaveLegacyFieldsEmptyForZrk) {
  ReportData r = Build({}, {}, DefaultOptions());
  vehicle::GearAnalysis g;
  g.Gear = 1;
  g.RPMPerMPS = 120.5;
  g.Ratio = 3.2;
  g.Efficiency = 0.9;
  g.RedlineKMH = 1.234567e6;
  g.WheelTorqueNm = 1500;
  Detail txt{row("t", "h"), {{7500, 300, 235.6}}, {g}, {g}};
  Detail zrk = txt;
  zrk.Row.ID = "z";
  zrk.Row.Kind = vehicle::Kind::ZRK;
  r.Details = {txt, zrk};
  auto rows = parse(csv("gears", r));
  // One header plus two rows per detail: its manual gear list, then its automatic one.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"t", "manual", "1", "120.5", "3.2", "0.9", "1.234567e+06", "0", "0", "0", "1500"}));
  EXPECT_EQ(rows[2][1], "automatic");
  // For the ZRK kind the ratio and wheel torque columns are empty while the rest print as for TXT;
  // the large redline prints in exponent form, 1.234567e+06.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"z", "manual", "1", "120.5", "", "0.9", "1.234567e+06", "0", "0", "0", ""}));
  EXPECT_EQ(csv("dyno", r), "configuration_id,rpm,torque_nm,power_kw\nt,7500,300,235.6\nz,7500,300,235.6\n");
}

TEST(CSV, WriteErrorStopsTheTable) {
  ReportData r = Build({record(row("a", "h"), "0-100", "auto", ramp(5000))}, {}, DefaultOptions());
  int writes = 0;
  Status s = CSV(
      [&](std::span<const std::uint8_t>) -> Status {
        ++writes;
        return fail("disk full");
      },
      "series", r);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "disk full");
  // The first failing write ends the table: the callback runs once and its error comes back
  // unchanged.
  EXPECT_EQ(writes, 1);
}

TEST(CSV, RealBatchReadsBackStrictly) {
  ReportData r = Build(sampleBatch(), {}, DefaultOptions());
  // Column counts per kind; every row of each table, header included, must have exactly that many
  // fields.
  const std::pair<const char*, std::size_t> kinds[] = {{"summary", 24}, {"series", 10}, {"dyno", 4}, {"gears", 11}};
  for (auto [kind, columns] : kinds) {
    auto rows = parse(csv(kind, r));
    ASSERT_GT(rows.size(), 1u) << kind;
    for (const auto& row : rows) ASSERT_EQ(row.size(), columns) << kind;
  }
  std::size_t samples = 0;
  for (const auto& rec : r.Results) samples += rec.Run.Series.size();
  // One series row per sample of every result, plus the header.
  EXPECT_EQ(parse(csv("series", r)).size(), samples + 1);
  // The batch's dyno table has 4 × 201 data rows plus its header.
  EXPECT_EQ(parse(csv("dyno", r)).size(), 4 * 201 + 1u);
}

}  // namespace
}  // namespace kelmor::reports
