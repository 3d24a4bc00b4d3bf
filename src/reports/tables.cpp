/*
 * Turns a ReportData into finished text tables: each section has a title, English headers and rows
 * of strings. tables() builds the results, performance, rankings, specifications, references,
 * observed and diagnostics sections, keeping those that have something to show, and in the
 * manufacturer layout moves the references to the front. Numbers use the report's precision, and a
 * dash marks a missing value. AddVehicleReferences fills report.References and
 * report.ReferenceProfiles, which references() and observed() read later, so it has to run before
 * tables() for those sections to appear.
 */
#include "reports/tables.h"

#include "base/json_fields.h"
#include "base/number.h"
#include "simulation/scenario.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace kelmor::reports {

namespace {

// Shown in any cell whose value is absent, unavailable or not meaningful, such as a mass of zero.
constexpr std::string_view missing = "—";

constexpr auto sectionFields = jsonFields(jsonField("Title", &section::Title), jsonFieldNullIfEmpty("Headers", &section::Headers),
                                          jsonFieldNullIfEmpty("Rows", &section::Rows));

std::string fixed(double v, int precision) { return formatFixed(v, precision); }

// A missing value still gets its unit appended: the dash followed by a space and the unit.
std::string resultText(const benchmark::Record& r, int precision) {
  const std::string value = r.Run.Value ? fixed(*r.Run.Value, precision) : std::string(missing);
  return value + " " + r.Run.Unit;
}

// Adds one row per result, in report order. The cells come from summary() and are moved in as the
// row.
section resultsTable(const ReportData& report, const labels& l) {
  section s{std::string(l.Results), {"Vehicle / configuration", "Test", "Strategy", "Conditions", "Result", "Unit", "Status"}, {}};
  s.Rows.reserve(report.Results.size());
  for (const auto& r : report.Results) {
    auto cells = summary(report.Options.Precision, r);
    s.Rows.emplace_back(std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  }
  return s;
}

section rankingsTable(const ReportData& report, const labels& l) {
  section s{std::string(l.Rankings), {"Test", "Rank", "Configuration", "Result"}, {}};
  const auto& results = report.Results;
  // Ranking entries are indices into report.Results. An index out of range yields null, and that
  // entry is skipped.
  auto at = [&](int i) -> const benchmark::Record* {
    return i >= 0 && std::size_t(i) < results.size() ? &results[std::size_t(i)] : nullptr;
  };
  for (const auto& rank : report.Rankings) {
    // position counts every ordered entry, including skipped ones. For example, Ordered {0, 99, 2}
    // with three results gives ranks 1 and 3.
    int position = 0;
    for (int i : rank.Ordered) {
      ++position;
      if (const auto* r = at(i))
        s.Rows.push_back({rank.Name, std::to_string(position), display(r->Job.Input.Row),
                          resultText(*r, report.Options.Precision)});
    }
    // Unavailable entries follow the ranked ones, with a dash as their rank and the Unavailable
    // label as their result.
    for (int i : rank.Unavailable) {
      if (const auto* r = at(i))
        s.Rows.push_back({rank.Name, std::string(missing), display(r->Job.Input.Row), std::string(l.Unavailable)});
    }
  }
  return s;
}

section specifications(const ReportData& report, const labels& l) {
  const int p = report.Options.Precision;
  section s{std::string(l.Specifications), {"Configuration", "Mass kg", "kW", "N·m", "kW/t", "M/A gears", "Redline"}, {}};
  for (const auto& row : report.Vehicles) {
    // Vehicles without specifications are left out, so this section can come back with no rows
    // even when there are vehicles.
    if (!row.Specs) continue;
    const auto& sp = *row.Specs;
    // A mass of zero or less puts a dash in the kW-per-tonne column as well as in the mass column.
    const bool mass = sp.MassKg > 0;
    s.Rows.push_back({display(row), mass ? fixed(sp.MassKg, p) : std::string(missing), fixed(sp.PeakKW, p),
                      fixed(sp.PeakNm, p), mass ? fixed(sp.KWPerTonne, p) : std::string(missing),
                      std::to_string(sp.Forward) + "/" + std::to_string(sp.AutoForward), std::to_string(sp.Redline)});
  }
  return s;
}

section references(const ReportData& report, const labels& l) {
  const int p = report.Options.Precision;
  section s{std::string(l.References),
            {"Configuration", "Metric", "Reference", "Simulation", "Delta", "Delta %", "Tolerance", "Source"},
            {}};
  for (const auto& ref : report.References) {
    const auto& m = ref.Match;
    // The metric name fills the Metric column when Test is empty. AddVehicleReferences leaves Test
    // empty exactly for metrics not tied to a test.
    s.Rows.push_back({ref.Car, ref.Test.empty() ? m.Metric.Name : ref.Test, fixed(m.Metric.Value, p) + " " + m.Metric.Unit,
                      fixed(m.Simulation, p), fixed(m.Difference, p),
                      m.Percent ? fixed(*m.Percent, p) : std::string(missing), fixed(m.Metric.Tolerance, p),
                      m.Metric.Source});
  }
  return s;
}

section observed(const ReportData& report, const labels& l) {
  const int p = report.Options.Precision;
  // Lists every metric of every attached profile, whether or not it matched a result.
  section s{std::string(l.References) + " · " + std::string(l.Observed), {"Vehicle", "Metric", "Observed value", "Source"}, {}};
  for (const auto& rp : report.ReferenceProfiles)
    for (const auto& m : rp.Profile.Metrics) s.Rows.push_back({rp.Car, m.Name, fixed(m.Value, p) + " " + m.Unit, m.Source});
  return s;
}

section diagnostics(const ReportData& report, const labels& l) {
  section s{std::string(l.Diagnostics), {"Source", "Test", "Message"}, {}};
  // Report-level diagnostics come first, with an empty test cell. Then come each result's own
  // lines, tagged with its configuration and test ID.
  for (const auto& d : report.Diagnostics) s.Rows.push_back({d.Path, "", d.Message});
  for (const auto& r : report.Results)
    for (const auto& line : r.Run.Diagnostics) s.Rows.push_back({display(r.Job.Input.Row), r.Job.Test.ID, line});
  return s;
}

// The identity of a performance row; empty when it cannot be encoded.
std::string performanceKey(const benchmark::Record& r) {
  // Encodes in one JSON array everything that must agree for two results to share a row:
  // configuration, chassis, strategy, card, conditions, shown launch RPM and straight speed,
  // track, model and step rate. The test itself is left out of the key, so the six tests of one
  // setup land in a single row. If the writer fails to finish, this returns empty and the caller
  // skips the result.
  const auto& in = r.Job.Input;
  const auto& c = in.Conditions;
  JsonWriter w;
  w.beginArray();
  w.value(in.Row.ID).value(in.Row.Hash).value(in.ChassisHash);
  w.write(r.Job.Strategy);
  w.value(r.Job.Card).value(c.GradePercent).value(c.Material).value(c.Weather).value(c.Seconds);
  w.value(c.GridCenterMeters).value(c.SprintStartOffset).value(c.EngineDamage);
  w.value(shownLaunchRPM(r)).value(shownStraightSpeed(r));
  w.value(c.TrackFRD).value(c.TrackHash).value(c.TrackReverse).value(r.Model).value(r.StepHz);
  w.endArray();
  auto text = w.finish();
  return text ? *text : std::string();
}

}  // namespace

section performanceTable(const ReportData& report) {
  // Sets the column order of the table. Each ID is looked up in the standard scenarios; an ID that
  // is not found leaves its column default-constructed.
  static const std::array<std::string_view, 6> ids = {"0-100", "0-200", "100-200", "1/4mile", "1000m", "top-speed"};
  section s{"Performance overview",
            {"Configuration / strategy", "0–100 [s]", "0–200 [s]", "100–200 [s]", "¼ mile [s]", "1000 m [s]", "Vmax [km/h]"},
            {}};
  std::array<simulation::Scenario, 6> columns;
  for (const auto& test : simulation::Standard()) {
    auto at = std::find(ids.begin(), ids.end(), test.ID);
    if (at != ids.end()) columns[std::size_t(at - ids.begin())] = test;
  }
  std::map<std::string, std::size_t> rows;
  for (const auto& r : report.Results) {
    // The column index is the position found here. Results whose test matches none of the columns
    // are skipped.
    auto column = std::find(columns.begin(), columns.end(), r.Job.Test);
    if (column == columns.end()) continue;
    std::string key = performanceKey(r);
    if (key.empty()) continue;
    // try_emplace keeps the first row index stored for a key, so later results with the same key
    // fill cells of that row instead of adding new rows.
    auto [at, added] = rows.try_emplace(std::move(key), s.Rows.size());
    if (added) {
      const auto cells = summary(report.Options.Precision, r);
      // The first cell joins summary cells 0, 2 and 3, which are the configuration, strategy and
      // conditions columns of the results table. The six value cells start as dashes.
      std::vector<std::string> row(7, std::string(missing));
      row[0] = cells[0] + " · " + cells[2] + " · " + cells[3];
      s.Rows.push_back(std::move(row));
    }
    // A failed result still creates its row, but only an OK result writes a value, so a failed
    // test leaves a dash in its column.
    if (r.Run.Status != simulation::StatusOK) continue;
    s.Rows[at->second][1 + std::size_t(column - columns.begin())] =
        r.Run.Value ? fixed(*r.Run.Value, report.Options.Precision) : std::string(missing);
  }
  return s;
}

std::vector<section> tables(const ReportData& report) {
  const labels& l = labelsFor(report.Options.Language);
  std::vector<section> out;
  if (!report.Results.empty()) out.push_back(resultsTable(report, l));
  // The printable layout leaves out the performance overview entirely.
  if (report.Options.Layout != LayoutPrintable) {
    section perf = performanceTable(report);
    if (!perf.Rows.empty()) out.push_back(std::move(perf));
  }
  if (!report.Rankings.empty()) out.push_back(rankingsTable(report, l));
  if (!report.Options.NoSpecs && !report.Vehicles.empty()) out.push_back(specifications(report, l));
  if (!report.References.empty()) out.push_back(references(report, l));
  // The observed section is added only when at least one attached profile has metrics.
  const bool anyMetric = std::any_of(report.ReferenceProfiles.begin(), report.ReferenceProfiles.end(),
                                     [](const RefProfile& p) { return !p.Profile.Metrics.empty(); });
  if (anyMetric) out.push_back(observed(report, l));
  // Diagnostics are built first and kept only if any rows came out.
  section diag = diagnostics(report, l);
  if (!diag.Rows.empty()) out.push_back(std::move(diag));

  // Moves the first references section to the front while the sections before it keep their order.
  // For example, results, performance, references becomes references, results, performance.
  if (report.Options.Layout == LayoutManufacturer && !report.References.empty()) {
    auto first = std::find_if(out.begin(), out.end(), [&](const section& s) { return s.Title == l.References; });
    if (first != out.end()) std::rotate(out.begin(), first, first + 1);
  }
  return out;
}

// Works in two passes. First, each result of a matching vehicle is compared with every metric.
// Then each matching vehicle, as a bare record, is compared with the metrics not tied to a test.
// The used set makes a test-free metric count once per row: the first result that matches it wins,
// and the vehicle pass skips it. Test-bound metrics are never deduplicated and add one reference
// per matching result.
void AddVehicleReferences(ReportData& report, std::string_view vehicleID, const reference::Profile& profile) {
  // Only the first vehicle with this ID gets the profile attached. An empty ID attaches it to no
  // vehicle, even though every vehicle is compared.
  if (!vehicleID.empty()) {
    for (const auto& v : report.Vehicles) {
      if (v.VehicleID != vehicleID) continue;
      report.ReferenceProfiles.push_back({v.VehicleID, v.Car, profile});
      break;
    }
  }
  auto belongs = [&](const library::Row& row) { return vehicleID.empty() || row.VehicleID == vehicleID; };
  std::set<std::string> used;
  auto keyOf = [](const library::Row& row, const reference::Metric& m) {
    std::string key = row.ID;
    for (const std::string* part : {&row.Hash, &m.Name, &m.Unit, &m.Source}) {
      // NUL separators keep parts from running together, so "ab"+"c" and "a"+"bc" give different
      // keys.
      key += '\0';
      key += *part;
    }
    return key;
  };

  for (const auto& r : report.Results) {
    const auto& row = r.Job.Input.Row;
    if (!belongs(row)) continue;
    for (const auto& m : profile.Metrics) {
      auto match = m.Compare(r);
      if (!match) continue;
      std::string key = keyOf(row, m);
      if (!m.Test && used.contains(key)) continue;
      used.insert(std::move(key));
      std::string test = m.Test ? r.Job.Test.ID + " / " + benchmark::StrategyLabel(r.Job.Strategy) : std::string();
      report.References.push_back({display(row), std::move(test), std::move(*match)});
    }
  }
  for (const auto& row : report.Vehicles) {
    if (!belongs(row)) continue;
    // A default record with only the vehicle's row filled in, so the comparison sees no run data.
    benchmark::Record bare;
    bare.Job.Input.Row = row;
    for (const auto& m : profile.Metrics) {
      if (m.Test) continue;
      std::string key = keyOf(row, m);
      if (used.contains(key)) continue;
      auto match = m.Compare(bare);
      if (!match) continue;
      used.insert(std::move(key));
      report.References.push_back({display(row), "", std::move(*match)});
    }
  }
}

// The keys match the names the Typst template reads: t.Title, t.Headers and t.Rows.
void writeJson(JsonWriter& w, const section& s) { writeJsonFields(w, s, sectionFields); }

}  // namespace kelmor::reports
