/*
 * Tests that Build turns benchmark records and report-level problems into a ReportData, and that
 * encodeJson and decodeJsonStrict carry that data and its Options. It also checks that summary and
 * metadata format one result's table cells and the report's header line. Each test makes records
 * with the fixture's record and row helpers and calls Build with an Options value. It then checks
 * the vehicles, details, charts, rankings and diagnostics Build derives, and builds the same
 * records again with flags such as NoDiagnostics, NoRankings, NoSpecs and NoCharts set. The last
 * test sends the shared sample batch through the same path.
 */
#include "reports/report.h"

#include "report_fixture.h"
#include "support/carp_car.h"

#include <gtest/gtest.h>

namespace kelmor::reports {
namespace {

using namespace testing;

// Encodes the report and fails the current test with the encoder's message if that fails. It then
// returns an empty string, so the caller's string checks fail too instead of reading an error as
// text.
std::string json(const ReportData& r) {
  auto text = encodeJson(r);
  // The ternary stops error() from being called on a successful result, because the streamed
  // message is built before EXPECT_TRUE decides whether to print it.
  EXPECT_TRUE(text) << (text ? "" : text.error().message());
  return text ? *text : "";
}

TEST(Build, EmptyReportJson) {
  ReportData r = Build({}, {}, DefaultOptions());
  // Generated is set after Build so the expected text is fixed. The 500000000 nanoseconds show up
  // as the single fractional digit ".5".
  r.Generated = Time{1767323045, 500000000};
  // With default options, the vehicle and result lists encode as null rather than []. The keys
  // omit_diagnostics, vehicle_avatars and detail_ids are absent here, while the next check finds
  // them once they are set.
  EXPECT_EQ(json(r),
            R"({"schema_version":1,"generated":"2026-01-02T03:04:05.5Z","options":{"title":"kelmor benchmark",)"
            R"("language":"en","layout":"Technical Report","paper":"A4","landscape":false,"precision":3,)"
            R"("omit_charts":false,"omit_rankings":false,"omit_specs":false},"vehicles":null,"results":null})");
  Options o = DefaultOptions();
  o.NoDiagnostics = true;
  o.VehicleAvatars = true;
  o.DetailIDs = {"a"};
  // One report-level problem is passed while NoDiagnostics is set, and the check two lines down
  // shows that no diagnostics array reaches the JSON.
  r = Build({}, {{"p", "m"}}, o);
  const std::string text = json(r);
  EXPECT_NE(text.find(R"("omit_specs":false,"omit_diagnostics":true,"vehicle_avatars":true,"detail_ids":["a"]})"),
            std::string::npos);
  EXPECT_EQ(text.find("diagnostics\":["), std::string::npos);
  // The settings read back as written.
  Options back;
  // Round trip through the strict decoder. EXPECT_EQ on the two Options values needs them to
  // compare equal field by field.
  Status read = decodeJsonStrict(*encodeJson(o), back);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(back, o);
}

// Build clamps Precision: 9 and -1 fall back to 3, while 0, 5 and 8 are kept. It fills Title and
// Paper for a bare Options but leaves Language and Layout empty.
TEST(Build, FillsTitlePaperAndPrecision) {
  const struct {
    int in, want;
  } precision[] = {{9, 3}, {-1, 3}, {0, 0}, {8, 8}, {5, 5}};
  for (auto c : precision) {
    Options o;
    o.Precision = c.in;
    ReportData r = Build({}, {}, o);
    EXPECT_EQ(r.Options.Precision, c.want) << c.in;
    EXPECT_EQ(r.Options.Title, "kelmor benchmark");
    EXPECT_EQ(r.Options.Paper, "A4");
    EXPECT_EQ(r.Options.Language, "");
    EXPECT_EQ(r.Options.Layout, "");
  }
  // labelsFor matches the language code case-sensitively: "DE" falls back to the English labels,
  // while "de" gives German.
  EXPECT_EQ(labelsFor("").Unavailable, "Unavailable");
  EXPECT_EQ(labelsFor("DE").Unavailable, "Unavailable");
  EXPECT_EQ(labelsFor("de").Unavailable, "Nicht verfügbar");
  EXPECT_EQ(labelsFor("ja").Results, "結果");
  EXPECT_EQ(labelsFor("ru").Roster, "Машины в отчёте");
}

// a1 and a2 share ID and hash and differ only in test, so they make one vehicle. edited (hash h2)
// and chassis (ChassisHash "c") each add one, and b adds a fourth, giving four vehicles.
TEST(Build, KeysVehiclesByIdHashAndChassisAndComputesDetailsFromTheBytes) {
  const std::string carp = testsupport::CarpCar().text();
  auto a1 = record(row("a", "h1", "Alpha"));
  auto a2 = record(row("a", "h1", "Alpha"), "1/4mile");
  auto edited = record(row("a", "h2", "Alpha"));
  auto chassis = record(row("a", "h1", "Alpha"));
  chassis.Job.Input.ChassisHash = "c";
  auto b = record(row("b", "h3", "Beta"));
  // b keeps unparsable bytes and gets no diagnostics, so it adds a vehicle and a result but no
  // detail.
  b.Job.Input.Raw = "not a car";
  for (auto* r : {&a1, &a2, &edited, &chassis}) {
    r->Job.Input.Raw = carp;
    r->Job.Input.ChassisRaw = "chassis bytes";
    r->Run.Diagnostics = {"line"};
  }
  const std::vector<benchmark::Record> records = {a1, a2, edited, chassis, b};

  // The pair {"x", "bad"} is the report's own problem, and it is what makes Diagnostics hold
  // exactly one entry below.
  ReportData r = Build(records, {{"x", "bad"}}, DefaultOptions());
  ASSERT_EQ(r.Vehicles.size(), 4u);
  EXPECT_EQ(r.Vehicles[1].Hash, "h2");
  ASSERT_EQ(r.Details.size(), 3u);  // "b" does not parse and stays without one
  // These sizes come from the CARP test car: a 201-point dyno curve, six manual and four automatic
  // gears.
  EXPECT_EQ(r.Details[0].Dyno.size(), 201u);
  EXPECT_EQ(r.Details[0].Manual.size(), 6u);
  EXPECT_EQ(r.Details[0].Automatic.size(), 4u);
  ASSERT_EQ(r.Results.size(), 5u);
  for (const auto& res : r.Results) {
    // Build strips the raw car and chassis bytes from every result it keeps, after computing the
    // details from them.
    EXPECT_TRUE(res.Job.Input.Raw.empty());
    EXPECT_TRUE(res.Job.Input.ChassisRaw.empty());
  }
  EXPECT_EQ(r.Results[0].Run.Diagnostics.size(), 1u);
  EXPECT_EQ(r.Diagnostics.size(), 1u);
  EXPECT_FALSE(r.Rankings.empty());
  // Four time charts of the records, then power and torque.
  ASSERT_EQ(r.Charts.size(), 6u);
  // The power chart has one series per detail, hence three.
  EXPECT_EQ(r.Charts[4].Title, "Power vs RPM");
  EXPECT_EQ(r.Charts[4].Series.size(), 3u);
  EXPECT_EQ(r.Charts[5].Y, "N·m");

  // A detail ID that names no vehicle removes every detail. It also removes the power and torque
  // charts, leaving the four time charts.
  Options o = DefaultOptions();
  o.DetailIDs = {"nobody"};
  o.NoDiagnostics = true;
  o.NoRankings = true;
  r = Build(records, {{"x", "bad"}}, o);
  EXPECT_TRUE(r.Details.empty());
  EXPECT_EQ(r.Charts.size(), 4u);
  EXPECT_TRUE(r.Diagnostics.empty());
  // NoDiagnostics clears the report's own list and each result's list as well.
  for (const auto& res : r.Results) EXPECT_TRUE(res.Run.Diagnostics.empty());
  // NoRankings removes the key from the JSON entirely, not only its contents.
  EXPECT_EQ(json(r).find("\"rankings\""), std::string::npos);

  o = DefaultOptions();
  o.DetailIDs = {"a"};
  // All three vehicles with parsed bytes have ID "a", so selecting "a" keeps all three details.
  EXPECT_EQ(Build(records, {}, o).Details.size(), 3u);
  // NoSpecs alone drops the details and NoCharts alone drops the charts. Both are set here, and
  // each emptiness is checked separately.
  o.NoSpecs = true;
  o.NoCharts = true;
  r = Build(records, {}, o);
  EXPECT_TRUE(r.Details.empty());
  EXPECT_TRUE(r.Charts.empty());
}

TEST(Summary, CellsOfOneResult) {
  auto r = record(row("a", "h", "Alpha", "carp1.txt"));
  // The seven cells are car and file, test ID, strategy, conditions, value at the given precision,
  // unit and status.
  EXPECT_EQ(summary(3, r), (std::array<std::string, 7>{"Alpha · carp1.txt", "0-100", "auto", "0% · 0/0 · 60s", "9.877",
                                                       "s", "ok"}));
  r.Run.Value.reset();
  r.Run.Status = "unreached";
  // A result without a value prints a dash in the value cell, whatever its status.
  EXPECT_EQ(summary(3, r)[4], "—");
  r.Run.Value = 9.5;
  EXPECT_EQ(summary(0, r)[4], "10");  // 9.5 is exact: to even

  auto& c = r.Job.Input.Conditions;
  auto& s = r.Job.Strategy;
  const struct {
    const char* mode;
    int difficulty, profile, gear;
    double start;
    int launch;
    bool override_;
    int spd;
    const char* track;
    double grid;
    const char* strategy;
    const char* conditions;
  } cases[] = {
      {"ai", 2, 17, 0, 0, 5000, false, 0, "", 0, "ai 2/17", "2.5% · 1/2 · 60s · SPD 255 m/s"},
      {"ai", 2, 17, 0, 0, 5000, true, 40, "", 0, "ai 2/17", "2.5% · 1/2 · 60s · 5000 RPM · SPD 40 m/s"},
      {"ai-manual", 0, 3, 0, 0, 0, false, 0, "/t/Track01/TR0.FRD", 0, "ai-manual 0/3", "Track01 / TR0.FRD · 2.5% · 1/2 · 60s"},
      {"fixed", 0, 0, 3, 0, 5000, false, 0, "", 0, "fixed G3", "2.5% · 1/2 · 60s · 5000 RPM"},
      {"auto", 0, 0, 0, 80, 5000, false, 0, "", 12.3456, "auto", "2.5% · 1/2 · 60s · Game Grid 12.346 m"},
  };
  // Grade, material and weather are the same in every case, so the expected texts differ only in
  // the strategy and case fields. With "ai" and no launch override, an SPD of 0 prints as 255 m/s
  // and the launch RPM is hidden; setting the override shows both. The "ai-manual" case puts the
  // track's last folder and file first and has no SPD part. The "auto" case starts at 80 km/h and
  // shows no launch RPM although 5000 is set, and its grid 12.3456 prints at precision 3 as
  // 12.346.
  for (const auto& k : cases) {
    s.Mode = k.mode;
    s.Difficulty = k.difficulty;
    s.AIProfile = k.profile;
    s.Gear = k.gear;
    r.Job.Test.StartKMH = k.start;
    c.GradePercent = 2.5;
    c.Material = 1;
    c.Weather = 2;
    c.LaunchRPM = k.launch;
    c.AILaunchOverride = k.override_;
    c.AIStraightSPD = k.spd;
    c.TrackFRD = k.track;
    c.GridCenterMeters = k.grid;
    // Precision 3 is what rounds the grid distance in the last case.
    const auto cells = summary(3, r);
    EXPECT_EQ(cells[2], k.strategy) << k.mode;
    EXPECT_EQ(cells[3], k.conditions) << k.mode;
  }
}

TEST(Metadata, OnePartPerDistinctModel) {
  ReportData r = Build({record(row("a", "h")), record(row("b", "h"))}, {}, DefaultOptions());
  // The 999 nanoseconds do not appear in the expected text: metadata prints whole seconds only.
  r.Generated = Time{1767323045, 999};
  const std::string model = std::string(benchmark::ModelIdentifier);
  // Both results share one model, so there is a single model part after the layout.
  EXPECT_EQ(metadata(r), "2026-01-02T03:04:05Z | Technical Report | " + model + " · 32 Hz");
  // A second distinct model adds a second part. The empty layout still keeps its place, which
  // leaves two separators with nothing between them.
  r.Results[1].Model = "other";
  r.Options.Layout = "";
  EXPECT_EQ(metadata(r), "2026-01-02T03:04:05Z |  | " + model + " · 32 Hz | other · 32 Hz");
}

}  // namespace
}  // namespace kelmor::reports

#include "sample_batch.h"

namespace kelmor::reports {
namespace {

// Runs the real simulated batch of every level-0 TXT sample car through the three sample tests,
// with the "auto" strategy and four at a time. The batch is built once and shared by every test
// that calls sampleBatch.
TEST(Build, RealBatchOverTheSampleCars) {
  const auto& records = testing::sampleBatch();
  // Four records per test means four sample cars. Each record must have finished "ok", and a
  // failure names the car and test.
  ASSERT_EQ(records.size(), 4 * testing::sampleTests().size());
  for (const auto& r : records) ASSERT_EQ(r.Run.Status, "ok") << r.Job.Input.Row.Car << " " << r.Job.Test.ID;
  ReportData r = Build(records, {}, DefaultOptions());
  ASSERT_EQ(r.Vehicles.size(), 4u);
  std::set<std::string> cars;
  // The set proves that the four vehicles are four different cars, not one car seen four times.
  for (const auto& v : r.Vehicles) cars.insert(v.Car);
  EXPECT_EQ(cars.size(), 4u);
  EXPECT_EQ(r.Details.size(), 4u);
  // Rankings get one entry per test ID.
  EXPECT_EQ(r.Rankings.size(), testing::sampleTests().size());
  ASSERT_EQ(r.Charts.size(), 6u);
  EXPECT_EQ(r.Charts[0].Series.size(), 8u);
  // Every test gets its own four charts when grouped.
  const auto grouped = GroupedTestPlots(r.Results, 8);
  // GroupedTestPlots makes four plots per test ID. The loop below finds each test's four plots by
  // the " / id · " part of their titles.
  ASSERT_EQ(grouped.size(), 4 * testing::sampleTests().size());
  for (const auto& id : testing::sampleTests()) {
    int n = 0;
    for (const auto& p : grouped) n += p.Title.find(" / " + id + " · ") != std::string::npos;
    EXPECT_EQ(n, 4) << id;
  }
  auto text = encodeJson(r);
  ASSERT_TRUE(text) << text.error().message();
  // The encoded report must not contain a "document" key.
  EXPECT_EQ(text->find("\"document\""), std::string::npos);
}

}  // namespace
}  // namespace kelmor::reports
