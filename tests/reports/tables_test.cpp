/*
 * Tests tables, which turns a ReportData into titled sections of headers and string rows. It also
 * tests performanceTable and AddVehicleReferences, which compares a reference profile with a
 * report's vehicles and results. The helpers build records for the simulation's standard scenarios
 * by ID with a value and unit, and rows with a full Specs block, so that Build yields vehicles
 * with figures. Section titles follow Options.Language and section order follows Options.Layout.
 * Sections with nothing to show drop out, except Specifications, which stays with only headers
 * while a vehicle is present.
 */
#include "reports/tables.h"

#include "report_fixture.h"
#include "simulation/scenario.h"

#include <gtest/gtest.h>

namespace kelmor::reports {
namespace {

using namespace testing;

// Returns the standard scenario with this ID. An unknown ID gives a default-constructed Scenario
// rather than an error.
simulation::Scenario standard(std::string_view id) {
  for (auto& s : simulation::Standard())
    if (s.ID == id) return s;
  return {};
}

// Replaces the fixture's test with the standard scenario so the record's gates match the
// performance table's columns. The unit is km/h only for "top-speed" and seconds for every other
// ID.
benchmark::Record standardRecord(library::Row r, std::string_view test, double value) {
  auto rec = record(std::move(r), std::string(test));
  rec.Job.Test = standard(test);
  rec.Run.Value = value;
  rec.Run.Unit = test == "top-speed" ? "km/h" : "s";
  return rec;
}

std::vector<std::string> titles(const std::vector<section>& s) {
  std::vector<std::string> out;
  for (const auto& x : s) out.push_back(x.Title);
  return out;
}

// Every spec field is set so the specifications row has no dashes. VehicleID "veh" is what
// AddVehicleReferences matches, and the mass is a parameter so tests can compare it with a
// reference or set it to 0.
library::Row specRow(std::string id, double mass) {
  auto r = row(std::move(id), "h", "Car " + id);
  r.VehicleID = "veh";
  vehicle::Specs s;
  s.MassKg = mass;
  s.PeakKW = 100.25;
  s.PeakNm = 200;
  s.KWPerTonne = 80;
  s.Forward = 6;
  s.AutoForward = 4;
  s.Redline = 7000;
  r.Specs = s;
  return r;
}

// In German most titles are translated, but "Performance overview" stays in English in the
// expected list.
TEST(Tables, SectionsInOrderWithTheirHeaders) {
  auto ok = standardRecord(specRow("a", 1250), "0-100", 7);
  ok.Run.Diagnostics = {"launch: slip"};
  auto missing = standardRecord(row("b", "h", "Bee"), "0-100", 0);
  missing.Run.Status = "unreached";
  missing.Run.Value.reset();
  Options o = DefaultOptions();
  o.Precision = 2;
  o.Language = "de";
  // The report has one result with a diagnostic, one unreached result and one report-level
  // problem. These fill the ranking, diagnostics and reference sections checked below.
  ReportData r = Build({ok, missing}, {{"/x/CAR.VIV", "bad archive"}}, o);
  reference::Profile profile;
  // A static metric: mass 1200 kg with tolerance 10 and source "maker", and no test attached.
  profile.Metrics = {{"mass", 1200, "kg", 10, "maker", "", {}, {}, {}, {}, 0}};
  AddVehicleReferences(r, "veh", profile);

  auto t = tables(r);
  EXPECT_EQ(titles(t), (std::vector<std::string>{"Ergebnisse", "Performance overview", "Ranglisten", "Fahrzeugdaten",
                                                  "Referenzen", "Referenzen · Messdaten", "Diagnose"}));
  EXPECT_EQ(t[0].Headers.size(), 7u);
  // Precision 2 gives "7.00" in the value cell, which is the fifth of the seven columns.
  EXPECT_EQ(t[0].Rows[0][4], "7.00");
  EXPECT_EQ(t[1].Headers, (std::vector<std::string>{"Configuration / strategy", "0–100 [s]", "0–200 [s]", "100–200 [s]",
                                                     "¼ mile [s]", "1000 m [s]", "Vmax [km/h]"}));
  // Rankings: the result, then the one without a result.
  ASSERT_EQ(t[2].Rows.size(), 2u);
  // The unreached result is still listed after the ranked one. It gets a dash for its place and
  // the language's unavailable label for its value.
  EXPECT_EQ(t[2].Rows[0][1], "1");
  EXPECT_EQ(t[2].Rows[0][3], "7.00 s");
  EXPECT_EQ(t[2].Rows[1][1], "—");
  EXPECT_EQ(t[2].Rows[1][3], "Nicht verfügbar");
  // Specifications: only the vehicle with figures.
  ASSERT_EQ(t[3].Rows.size(), 1u);
  // Only the specRow vehicle appears here. The forward and automatic gear counts share one cell as
  // "6/4", and the redline prints without decimals.
  EXPECT_EQ(t[3].Rows[0], (std::vector<std::string>{"Car a · carp.txt", "1250.00", "100.25", "200.00", "80.00", "6/4", "7000"}));
  // Worked row: reference 1200 kg, simulation 1250, difference 50, and 50 / 1200 = 4.1667 % shown
  // as 4.17, then tolerance and source.
  EXPECT_EQ(t[4].Rows[0], (std::vector<std::string>{"Car a · carp.txt", "mass", "1200.00 kg", "1250.00", "50.00", "4.17",
                                                     "10.00", "maker"}));
  // The measured-data section names the car without its file.
  EXPECT_EQ(t[5].Rows[0], (std::vector<std::string>{"Car a", "mass", "1200.00 kg", "maker"}));
  // Diagnostics: the report's own first, with an empty test cell.
  ASSERT_EQ(t[6].Rows.size(), 2u);
  // The report's own problems come first. Their test cell is empty because they belong to no
  // result.
  EXPECT_EQ(t[6].Rows[0], (std::vector<std::string>{"/x/CAR.VIV", "", "bad archive"}));
  EXPECT_EQ(t[6].Rows[1], (std::vector<std::string>{"Car a · carp.txt", "0-100", "launch: slip"}));

  // The printable layout has Rankings at index 1, where the default layout has the performance
  // overview.
  r.Options.Layout = std::string(LayoutPrintable);
  EXPECT_EQ(titles(tables(r))[1], "Ranglisten");
  // The manufacturer layout moves References to the front, ahead of Results.
  r.Options.Layout = std::string(LayoutManufacturer);
  EXPECT_EQ(titles(tables(r))[0], "Referenzen");
  EXPECT_EQ(titles(tables(r))[1], "Ergebnisse");
  EXPECT_EQ(titles(tables(r))[5], "Referenzen · Messdaten");
}

TEST(Tables, WithoutResultsOnlyTheSpecificationsRemain) {
  ReportData r = Build({}, {}, DefaultOptions());
  // With no results and no vehicles, every section is empty and none is returned.
  EXPECT_TRUE(tables(r).empty());
  // A vehicle without Specs still brings back the Specifications section, with all seven headers
  // but no rows. The title is English because the options are the defaults.
  r.Vehicles.push_back(row("a", "h"));  // no figures
  auto t = tables(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Title, "Specifications");
  EXPECT_TRUE(t[0].Rows.empty());
  EXPECT_EQ(t[0].Headers.size(), 7u);
  r.Options.NoSpecs = true;
  EXPECT_TRUE(tables(r).empty());
  // Mass 0 turns both the mass cell and the power-per-tonne cell into dashes, although KWPerTonne
  // is set to 80.
  auto zero = specRow("z", 0);
  r = Build({}, {}, DefaultOptions());
  r.Vehicles.push_back(zero);
  EXPECT_EQ(tables(r)[0].Rows[0][1], "—");
  EXPECT_EQ(tables(r)[0].Rows[0][4], "—");
}

// Results of the same configuration, strategy, conditions and card share one row, with one column
// per standard test. aFixed gets its own row through its strategy. aCard gets its own row even
// though its label is the same. otherGates, whose to-speed does not match a column's gates,
// produces no row at all.
TEST(PerformanceTable, RowsByConfigurationStrategyConditionsAndCard) {
  auto a = standardRecord(row("a", "h", "A"), "0-100", 6.5);
  auto aQuarter = standardRecord(row("a", "h", "A"), "1/4mile", 14.25);
  auto aTop = standardRecord(row("a", "h", "A"), "top-speed", 251.5);
  auto aFixed = a;
  aFixed.Job.Strategy.Mode = "fixed";
  aFixed.Job.Strategy.Gear = 2;
  auto aCard = a;
  aCard.Job.Card = 2;
  auto unreached = standardRecord(row("u", "h", "U"), "0-100", 0);
  unreached.Run.Status = "unreached";
  unreached.Run.Value.reset();
  auto otherGates = standardRecord(row("g", "h", "G"), "0-100", 5);
  otherGates.Job.Test.ToKMH = 99;
  auto later = standardRecord(row("a", "h", "A"), "0-100", 6.4);
  auto failed = standardRecord(row("a", "h", "A"), "0-100", 1);
  failed.Run.Status = "error";
  Options o = DefaultOptions();
  o.Precision = 0;
  // Precision 0: 14.25 shows as 14 and 251.5 as 252. Row 0 shows 6 although the failed record
  // holds 1, so an "error" result fills no cell.
  ReportData r = Build({a, aQuarter, aTop, aFixed, aCard, unreached, otherGates, later, failed}, {}, o);
  section s = performanceTable(r);
  EXPECT_EQ(s.Title, "Performance overview");
  // Four rows: a together with aQuarter, aTop, later and failed; then aFixed; then aCard; then the
  // unreached car.
  ASSERT_EQ(s.Rows.size(), 4u);
  EXPECT_EQ(s.Rows[0], (std::vector<std::string>{"A · carp.txt · auto · 0% · 0/0 · 60s", "6", "—", "—", "14", "—", "252"}));
  EXPECT_EQ(s.Rows[1][0], "A · carp.txt · fixed G2 · 0% · 0/0 · 60s");
  EXPECT_EQ(s.Rows[2][0], s.Rows[0][0]);  // another comparison card
  EXPECT_EQ(s.Rows[3][0].substr(0, 1), "U");
  EXPECT_EQ(s.Rows[3][1], "—");
}

// All three records come from one configuration and one test. Static metrics (mass, power) are
// compared once per configuration, and the metric tied to the 0-100 scenario is compared once per
// result.
TEST(AddVehicleReferences, StaticFiguresOncePerConfigurationTestFiguresPerResult) {
  std::vector<benchmark::Record> records;
  for (double v : {6.0, 6.5, 7.0}) records.push_back(standardRecord(specRow("a", 1250), "0-100", v));
  ReportData r = Build(records, {}, DefaultOptions());
  reference::Metric mass{"mass", 1200, "kg", 10, "maker", "", {}, {}, {}, {}, 0};
  reference::Metric sprint{"0-100 time", 6.2, "s", 0.5, "magazine", "", standard("0-100"), 0.0, 0, 0, 0};
  reference::Metric power{"power", 100, "PS", 1, "maker", "", {}, {}, {}, {}, 0};
  reference::Profile profile;
  profile.Metrics = {mass, sprint, power};
  // An empty vehicle ID applies the profile to every vehicle but attaches no profile to the
  // report.
  AddVehicleReferences(r, "", profile);
  EXPECT_TRUE(r.ReferenceProfiles.empty());  // no ID: every vehicle, none attached
  // The order is one entry per metric in profile order, where the sprint is compared with the
  // first result (6.0), followed by the sprint compared with each later result (6.5, then 7.0).
  ASSERT_EQ(r.References.size(), 5u);
  EXPECT_EQ(r.References[0].Test, "");
  EXPECT_EQ(r.References[0].Match.Metric.Name, "mass");
  // A test-bound reference is labelled with the test ID and the strategy label. Static ones have
  // an empty Test.
  EXPECT_EQ(r.References[1].Test, "0-100 / " + benchmark::StrategyLabel(records[0].Job.Strategy));
  EXPECT_EQ(r.References[2].Match.Metric.Name, "power");
  EXPECT_EQ(r.References[3].Match.Simulation, 6.5);
  EXPECT_EQ(r.References[4].Match.Simulation, 7.0);
  const auto t = tables(r);
  const auto& refs = *std::find_if(t.begin(), t.end(), [](const section& s) { return s.Title == "References"; });
  // In the References section, the test label fills the second column of that row.
  EXPECT_EQ(refs.Rows[1][1], r.References[1].Test);  // the test, not the metric's name

  // A vehicle ID that matches nothing attaches nothing and compares nothing.
  ReportData none = Build(records, {}, DefaultOptions());
  // The profile's metrics are only compared for vehicles whose VehicleID equals the given one.
  AddVehicleReferences(none, "other", profile);
  EXPECT_TRUE(none.References.empty());
  EXPECT_TRUE(none.ReferenceProfiles.empty());
  // A vehicle without results still gets its static figures from its row.
  ReportData bare = Build({}, {}, DefaultOptions());
  // This vehicle has only a row and no results, and its VehicleID "veh" matches the profile.
  bare.Vehicles.push_back(specRow("b", 1300));
  AddVehicleReferences(bare, "veh", profile);
  ASSERT_EQ(bare.ReferenceProfiles.size(), 1u);
  EXPECT_EQ(bare.ReferenceProfiles[0].Car, "Car b");
  // Mass and power are compared, while the 0-100 metric has no result to compare. The mass
  // comparison takes the row's 1300 kg as the simulation value.
  ASSERT_EQ(bare.References.size(), 2u);
  EXPECT_EQ(bare.References[0].Match.Simulation, 1300);
}

}  // namespace
}  // namespace kelmor::reports
