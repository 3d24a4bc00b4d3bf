/*
 * Builds the test-results table: one row per record, with configuration, mode, formatted result,
 * an optional signed difference from the baseline configuration's run under the same delta key,
 * and status. Headers and column widths come in two matching layouts, with and without the Δ
 * column.
 */
#include "ui/run_table.h"

#include "base/number.h"
#include "ui/gear_table.h"
#include "ui/locales.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelmor::ui {
namespace {

// Three decimals with an explicit sign: 0.25 gives "+0.250" and -1 gives "-1.000".
std::string signedThree(double d) {
  std::string s = formatFixed(d, 3);
  if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
  return s;
}

}  // namespace

runDeltaKey deltaKey(const benchmark::Record& record) { return benchmark::DeltaKeyOf(record); }

const std::vector<std::string>& testTableHeaders(bool hideDelta) {
  static const std::vector<std::string> shown{"Configuration", "Mode", "Result", "Δ", "Status"};
  static const std::vector<std::string> hidden{"Configuration", "Mode", "Result", "Status"};
  return hideDelta ? hidden : shown;
}

std::vector<std::int64_t> testTableWidths(std::int64_t viewWidth, bool hideDelta) {
  // The first column takes what the fixed columns leave, at least 115; e.g. viewWidth 600 with Δ
  // shown gives 285.
  if (hideDelta) return {std::max<std::int64_t>(115, viewWidth - 255), 75, 83, 70};
  return {std::max<std::int64_t>(115, viewWidth - 315), 75, 83, 62, 70};
}

std::vector<tableRow> testTableRows(const testTableInput& in) {
  const std::vector<benchmark::Record>& records = *in.records;
  // Few runs per test, so a list searched in order does; a later baseline
  // run under the same key replaces an earlier one.
  std::vector<std::pair<runDeltaKey, double>> baseline;
  if (!in.baselineID.empty())
    for (const benchmark::Record& r : records) {
      // Only runs of the baseline configuration that have a value and status "ok" set a reference
      // value.
      if (r.Job.Input.Row.ID != in.baselineID || !r.Run.Value || r.Run.Status != "ok") continue;
      runDeltaKey k = deltaKey(r);
      auto it = std::find_if(baseline.begin(), baseline.end(), [&](const auto& e) { return e.first == k; });
      if (it != baseline.end()) it->second = *r.Run.Value;
      else baseline.emplace_back(std::move(k), *r.Run.Value);
    }

  std::vector<tableRow> rows;
  rows.reserve(records.size());
  for (const benchmark::Record& r : records) {
    const bool isBase = !in.baselineID.empty() && r.Job.Input.Row.ID == in.baselineID;
    std::string result = "—", diff = "—";
    double colour = 0;
    if (r.Run.Value) {
      result = resultText(in.speed, r.Run.Unit, 3, *r.Run.Value);
      const runDeltaKey k = deltaKey(r);
      auto it = std::find_if(baseline.begin(), baseline.end(), [&](const auto& e) { return e.first == k; });
      // Baseline rows and runs that are not "ok" get no difference and keep "—".
      if (it != baseline.end() && !isBase && r.Run.Status == "ok") {
        double d = *r.Run.Value - it->second;
        // A km/h difference is converted for an m/s display: 7.2 gives 2.000.
        if (r.Run.Unit == "km/h" && in.speed.metresPerSecond()) d /= 3.6;
        // Differences below half a thousandth become 0, so they print "+0.000" and not "-0.000".
        if (std::fabs(d) < 0.0005) d = 0;
        diff = signedThree(d);
        colour = r.Run.Unit == "s" ? -d : d;  // a shorter time is better
      }
    }

    tableRow row;
    row.base = isBase;
    const library::Row& cfg = r.Job.Input.Row;
    tableCell name{cfg.Car, cfg.Source.Name(), {}, {}};
    if (isBase) name.text += " · " + tr(in.speed.language, "Current");
    row.cells.push_back(std::move(name));
    row.cells.push_back({in.mode ? in.mode(r.Job.Strategy) : r.Job.Strategy.Mode, {}, {}, {}});
    row.cells.push_back({result, {}, {}, {}});
    if (!in.hideDelta)
      row.cells.push_back({diff, {}, colour > 0 ? deltaGreen : colour < 0 ? themeError : themeMuted, {}});
    row.cells.push_back({r.Run.Status, {}, {}, {}});
    // The click captures its own copy of the record, so it does not depend on `records` once the
    // table is built.
    if (in.details) row.click = [details = in.details, copy = r] { details(copy); };
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kelmor::ui
