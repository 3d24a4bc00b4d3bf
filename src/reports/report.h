// The report model: everything a report file is written from, built once
// from the records of a benchmark batch.
//
// Index:
//   Options, DefaultOptions       the report settings (also the report settings file)
//   Detail, RefResult, RefProfile, portrait
//   ReportData                    the model; Build, AddDetail
//   labels, labelsFor             the only texts of a report that follow its language
//   display, summary, metadata    texts shared by every exporter
//   shownLaunchRPM, shownStraightSpeed
//   DynoPlots, ComparePlots, GroupedTestPlots, rpmEnvelope, decimate   chart sets
#pragma once

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/time.h"
#include "benchmark/rank.h"
#include "benchmark/record.h"
#include "charts/chart.h"
#include "reference/profile.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::reports {

// The layouts; a name that is none of these behaves like the first.
inline constexpr std::string_view LayoutTechnical = "Technical Report";
inline constexpr std::string_view LayoutCompact = "Compact Benchmark";
inline constexpr std::string_view LayoutDetailed = "Detailed Comparison";
inline constexpr std::string_view LayoutPrintable = "Printable Summary";
inline constexpr std::string_view LayoutManufacturer = "Manufacturer Reference";

struct Options {
  std::string Title;                   // "title"
  std::string Language;                // "language": "en", "de", "ja" or "ru"; anything else reads as English
  std::string Layout;                  // "layout": one of the five layouts
  std::string Paper;                   // "paper": paper format for the PDF and the Typst folder
  bool Landscape = false;              // "landscape"
  int Precision = 0;                   // "precision": decimals of result values in tables, 0 to 8
  bool NoCharts = false;               // "omit_charts"
  bool NoRankings = false;             // "omit_rankings"
  bool NoSpecs = false;                // "omit_specs": no specifications table, no engine-detail CSV
  bool NoDiagnostics = false;          // "omit_diagnostics", left out when false
  bool VehicleAvatars = false;         // "vehicle_avatars", left out when false
  std::vector<std::string> DetailIDs;  // "detail_ids": configurations whose engine details are kept; empty = all

  friend bool operator==(const Options&, const Options&) = default;
};

// Title "kelmor benchmark", language "en", layout "Technical Report", paper
// "A4", precision 3, nothing omitted.
Options DefaultOptions();

// The engine detail of one configuration.
struct Detail {
  library::Row Row;                              // "configuration"
  std::vector<vehicle::DynoPoint> Dyno;          // "dyno": 201 points to the redline; left out when empty
  std::vector<vehicle::GearAnalysis> Manual;     // "Manual"
  std::vector<vehicle::GearAnalysis> Automatic;  // "Automatic"
  friend bool operator==(const Detail&, const Detail&) = default;
};

// A reference figure compared with a result (Test = "test-id / strategy
// label") or with a configuration's specifications (Test empty).
struct RefResult {
  std::string Car;         // "Car": display name of the configuration
  std::string Test;        // "Test"
  reference::Match Match;  // "Match"
};

// A reference profile attached to one vehicle.
struct RefProfile {
  std::string VehicleID;       // "vehicle_id"
  std::string Car;             // "car"
  reference::Profile Profile;  // "profile"
};

// A vehicle's preview picture for the roster; never written to JSON.
struct portrait {
  std::string Name;  // the car name
  std::string PNG;   // PNG bytes; empty when the vehicle has no picture
};

struct ReportData {
  int Schema = 1;                                  // "schema_version"
  Time Generated;                                  // "generated": when Build ran, UTC
  reports::Options Options;                        // "options": after Build's defaults
  std::vector<library::Row> Vehicles;              // "vehicles": distinct configurations, first appearance first
  std::vector<benchmark::Record> Results;          // "results": the records, without document bytes
  std::vector<benchmark::Rank> Rankings;           // "rankings", left out when empty
  std::vector<charts::Plot> Charts;                // "charts", left out when empty
  std::vector<Detail> Details;                     // "details", left out when empty
  std::vector<RefResult> References;               // "references", left out when empty
  std::vector<RefProfile> ReferenceProfiles;       // "reference_profiles", left out when empty
  std::vector<library::Diagnostic> Diagnostics;    // "diagnostics", left out when empty
  std::vector<portrait> portraits;                 // loaded by the exporter; memory only

  // Appends the engine detail of a configuration from its document bytes;
  // bytes that do not parse, or whose engine cannot be analysed, add nothing.
  void AddDetail(const library::Row& row, std::string_view bytes);
};

// The report of a batch. Never fails: what cannot be analysed is left out.
// Takes the records by value so a caller done with them can move them in.
ReportData Build(std::vector<benchmark::Record> records, std::vector<library::Diagnostic> diagnostics,
                 Options settings);

// The language-dependent words of a report.
struct labels {
  std::string_view Results, Rankings, Specifications, References, Diagnostics, Unavailable, Page;
  std::string_view Roster;    // heading of the vehicle roster
  std::string_view Observed;  // "input data": the observed-values table
};
// By an exact match with "de", "ja" or "ru"; anything else is English.
const labels& labelsFor(std::string_view language);

// "Car · carp.txt": the car name and the entry, or the file name of a loose file.
std::string display(const library::Row& row);
// One row of the results table: name, test, strategy, conditions, value
// with `precision` decimals (or "—"), unit, status.
std::array<std::string, 7> summary(int precision, const benchmark::Record& record);
// "2026-12-14T10:00:00Z | Technical Report | <model> · 32 Hz".
std::string metadata(const ReportData& report);

// The launch RPM a record was run with as far as it shows: 0 for rolling
// starts and for computer drivers without the launch override.
int shownLaunchRPM(const benchmark::Record& record);
// A computer driver's straight-line pace (255 for 0) when no track pace file
// is used; 0 otherwise.
int shownStraightSpeed(const benchmark::Record& record);

// Power and torque over RPM, at most `lines` configurations; empty without
// any dyno curve.
std::vector<charts::Plot> DynoPlots(const std::vector<Detail>& details, int lines);
// Speed, distance, acceleration and RPM over the timed window of each run,
// at most `lines` runs; empty when no run has a window.
std::vector<charts::Plot> ComparePlots(const std::vector<benchmark::Record>& records, int lines);
// The one of those four charts that `metric` picks, counted round; a plot
// without series when no run has a window.
charts::Plot ComparePlot(std::span<const benchmark::Record* const> records, int lines, std::int64_t metric);
// ComparePlots of every ranking group, the group's name added to the titles.
std::vector<charts::Plot> GroupedTestPlots(const std::vector<benchmark::Record>& records, int lines);
// The lowest and highest RPM of at most 250 buckets, first and last sample kept.
std::vector<charts::XY> rpmEnvelope(const std::vector<simulation::Point>& samples);
// The indexes kept of a window of `size` points: every (size / 500 + 1)-th and the last.
std::vector<std::size_t> decimate(std::size_t size);

void writeJson(JsonWriter& w, const Options& o);
Status readJsonRecord(const JsonIn& in, Options& o);
void writeJson(JsonWriter& w, const Detail& d);
void writeJson(JsonWriter& w, const RefResult& r);
void writeJson(JsonWriter& w, const RefProfile& r);
void writeJson(JsonWriter& w, const ReportData& r);

}  // namespace kelmor::reports
