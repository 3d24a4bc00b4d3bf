/*
 * Builds the report model from a batch's records and provides the texts the exporters share. Build
 * fills in missing options and drops each record's raw document bytes. It parses engine details
 * once per distinct vehicle, then derives rankings and charts from the kept records. The label
 * tables hold each language's words, labelsFor picks one by language code, and summary and
 * metadata format the table rows and the header line.
 */
#include "reports/report.h"

#include "base/number.h"
#include "benchmark/run_key.h"
#include "simulation/conditions.h"
#include "vehicle/document.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace kelmor::reports {

Options DefaultOptions() {
  Options o;
  o.Title = "kelmor benchmark";
  o.Language = "en";
  o.Layout = std::string(LayoutTechnical);
  o.Paper = "A4";
  o.Precision = 3;
  // Precision 3 is also the value Build falls back to.
  return o;
}

namespace {

// The initialisers follow the field order of labels, with Roster and then Observed last.
constexpr labels english{"Results", "Rankings", "Specifications", "References", "Diagnostics", "Unavailable",
                         "Page", "Vehicles in report", "input data"};
constexpr labels german{"Ergebnisse", "Ranglisten", "Fahrzeugdaten", "Referenzen", "Diagnose", "Nicht verfügbar",
                        "Seite", "Fahrzeuge im Bericht", "Messdaten"};
constexpr labels japanese{"結果", "順位", "車両仕様", "参照データ", "診断", "測定不能", "ページ", "レポートの車両",
                          "入力データ"};
constexpr labels russian{"Результаты", "Рейтинги", "Характеристики", "Эталонные показатели", "Диагностика",
                         "Недоступно", "Страница", "Машины в отчёте", "исходные данные"};

// Each detail holds 201 dyno points, and each chart shows at most 8 lines.
constexpr int dynoPoints = 201;
constexpr int linesPerChart = 8;

}  // namespace

const labels& labelsFor(std::string_view language) {
  if (language == "de") return german;
  if (language == "ja") return japanese;
  if (language == "ru") return russian;
  return english;
}

std::string display(const library::Row& row) { return row.Car + " · " + row.Source.Name(); }

// The launch RPM is derived from the test, the conditions and the strategy, not read from the run.
int shownLaunchRPM(const benchmark::Record& record) {
  const auto& job = record.Job;
  return simulation::PlayerLaunchRPM(job.Test, job.Input.Conditions, job.Strategy);
}

int shownStraightSpeed(const benchmark::Record& record) {
  return record.Job.Input.Conditions.AISPD(record.Job.Strategy);
}

std::array<std::string, 7> summary(int precision, const benchmark::Record& record) {
  const auto& job = record.Job;
  const auto& run = record.Run;
  return {display(job.Input.Row), job.Test.ID, benchmark::StrategySummary(job.Strategy),
          benchmark::SummarizeConditions(record),
          run.Value ? formatFixed(*run.Value, precision) : std::string("—"), run.Unit, run.Status};
}

std::string metadata(const ReportData& report) {
  // Only the seconds are kept, so the timestamp has no fraction. Each distinct model and step rate
  // is added once, in order of first appearance: results at M 32 Hz, M 32 Hz and M 64 Hz give "… |
  // M · 32 Hz | M · 64 Hz".
  std::string out = formatRFC3339(Time{report.Generated.seconds, 0}) + " | " + report.Options.Layout;
  std::vector<std::string> seen;
  for (const auto& r : report.Results) {
    std::string model = r.Model + " · " + std::to_string(r.StepHz) + " Hz";
    if (std::find(seen.begin(), seen.end(), model) != seen.end()) continue;
    out += " | " + model;
    seen.push_back(std::move(model));
  }
  return out;
}

// Bytes that do not parse, or an engine that cannot be found, leave Details unchanged.
void ReportData::AddDetail(const library::Row& row, std::string_view bytes) {
  auto doc = vehicle::Parse(row.Kind, bytes);
  if (!doc) return;
  auto engine = vehicle::EngineOf(*doc);
  if (!engine) return;
  Details.push_back({row, engine->Dyno(dynoPoints), engine->Gears(false), engine->Gears(true)});
}

ReportData Build(std::vector<benchmark::Record> records, std::vector<library::Diagnostic> diagnostics,
                 Options settings) {
  if (settings.Title.empty()) settings.Title = "kelmor benchmark";
  // Precision outside 0 to 8 becomes 3. Language and layout are not defaulted here; they are read
  // leniently where they are used.
  if (settings.Precision > 8 || settings.Precision < 0) settings.Precision = 3;
  if (settings.Paper.empty()) settings.Paper = "A4";

  ReportData r;
  r.Generated = Time::now();
  r.Options = settings;
  if (!settings.NoDiagnostics) r.Diagnostics = std::move(diagnostics);

  // The set is built with std::less<> so that contains() can look up row.ID directly.
  const std::set<std::string, std::less<>> detailSet(settings.DetailIDs.begin(), settings.DetailIDs.end());
  // Details are parsed unless both specs and charts are omitted, since the dyno charts need them
  // too.
  const bool details = !(settings.NoSpecs && settings.NoCharts);
  std::unordered_set<std::string> vehicles;
  for (auto& record : records) {
    auto& input = record.Job.Input;
    // The raw bytes are moved out before the duplicate check, so every record loses them,
    // duplicates included.
    std::string raw = std::move(input.Raw);
    input.Raw.clear();
    input.ChassisRaw.clear();
    // shrink_to_fit also gives back the chassis buffer's capacity.
    input.ChassisRaw.shrink_to_fit();
    if (settings.NoDiagnostics) record.Run.Diagnostics.clear();
    const library::Row& row = input.Row;
    // A vehicle is identified by its ID, hash and chassis hash together. A repeated one still
    // keeps its record in Results but is not added to Vehicles or parsed again.
    if (!vehicles.insert(row.ID + row.Hash + input.ChassisHash).second) continue;
    r.Vehicles.push_back(row);
    // An empty detail list means every vehicle gets details.
    if (details && (detailSet.empty() || detailSet.contains(row.ID))) r.AddDetail(row, raw);
  }
  r.Results = std::move(records);

  if (!settings.NoRankings) r.Rankings = benchmark::Rankings(r.Results);
  if (!settings.NoCharts) {
    r.Charts = ComparePlots(r.Results, linesPerChart);
    // The comparison charts come first, followed by the dyno charts.
    for (auto& plot : DynoPlots(r.Details, linesPerChart)) r.Charts.push_back(std::move(plot));
  }
  return r;
}

}  // namespace kelmor::reports
