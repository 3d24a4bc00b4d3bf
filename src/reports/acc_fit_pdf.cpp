// The fit report as PDF: its tables and charts laid out by the page writer
// of the benchmark reports, so both kinds of report look alike.
#include "base/number.h"
#include "base/time.h"
#include "benchmark/rank.h"
#include "reports/acc_fit_pdf.h"

#include <fmt/format.h>

namespace kelmor::reports {
namespace {

// Placeholder for any cell without a value: a missing optional result, and the player column of
// the deviation rows.
constexpr std::string_view dash = "—";

// Prints a present value to `decimals` places; an empty optional gives the dash, so a run without
// a result still fills its cell.
std::string fixedOr(const std::optional<double>& v, int decimals) {
  return v ? formatFixed(*v, decimals) : std::string(dash);
}

// Two-column table from the report's target, reference and fit result. The AI driver row joins the
// difficulty name, its number and the profile. The loss row prints both losses to six significant
// digits, e.g. "0.5 → 0.1 (40 trials)".
section summaryTable(const ACCFitReport& report) {
  const simulation::ACCFitResult& r = report.Result;
  section t{"Fit summary", {"Item", "Value"}, {}};
  t.Rows = {
      {"Destination TXT", report.Target.String()},
      {"Reference drivetrain", report.Reference.String()},
      {"Player strategy", r.Player.Mode},
      {"AI driver", fmt::format("{} (difficulty {}), profile {}", benchmark::AIDifficultyName(r.Driver.Difficulty),
                                r.Driver.Difficulty, r.Driver.AIProfile)},
      {"TXT AI speed cap", formatFixed(r.SpeedCapKMH, 2) + " km/h"},
      {"Method", accFitDescription(r)},
      {"Fit loss", fmt::format("{} → {} ({} trials)", formatGeneral(r.LossBefore, 6), formatGeneral(r.LossAfter, 6),
                               r.Trials)},
      {"Curve smoothness", accFitSmoothness(r)},
  };
  // The chassis row exists only when the report carries a reference chassis, and then it comes
  // after all fixed rows.
  if (report.Chassis) t.Rows.push_back({"Reference chassis", report.Chassis->String()});
  return t;
}

// Titled by the scenario ID; `cap` is the fit's speed cap and only decides whether the warning row
// appears.
section conditionsTable(const simulation::ACCFitTest& test, double cap) {
  const simulation::Scenario& s = test.Scenario;
  const simulation::Conditions& c = test.TargetSetup;
  section t{s.ID, {"Conditions and gates", "Value"}, {}};
  t.Rows = {
      {"Road", benchmark::RoadLabel(c, true)},
      {"Start and finish gates", fmt::format("Start {} km/h · {} → {} km/h · distance {} m", formatNumber(s.StartKMH),
                                             formatNumber(s.FromKMH), formatNumber(s.ToKMH), formatNumber(s.Meters))},
      {"Player launch and upshifts (RPM)",
       fmt::format("{} · {}", test.ReferenceSetup.LaunchRPM, test.Reference.ShiftRPM.Text)},
  };
  // Judged on the player's reference run alone, by its peak speed against the cap.
  if (accAboveCap(test.Reference.PeakKMH, cap)) {
    t.Rows.push_back({"Speed cap", "The player exceeded the destination TXT AI speed cap."});
  }
  return t;
}

// Columns are player, AI before and AI fitted. The first three rows give each run's own status,
// result and peak. The rest are the before and after errors measured against the player, so the
// player's cell there is the dash.
section resultsTable(const simulation::ACCFitTest& test) {
  const simulation::Run& p = test.Reference;
  const simulation::Run& b = test.Before;
  const simulation::Run& a = test.After;
  const simulation::ACCError& eb = test.BeforeError;
  const simulation::ACCError& ea = test.AfterError;
  const std::string d(dash);
  section t{"Results and deviations from player", {"Metric", "Player", "AI before", "AI fitted"}, {}};
  t.Rows = {
      {"Status", p.Status, b.Status, a.Status},
      {"Result (" + p.Unit + ")", fixedOr(p.Value, 4), fixedOr(b.Value, 4), fixedOr(a.Value, 4)},
      {"Peak (km/h)", formatFixed(p.PeakKMH, 3), formatFixed(b.PeakKMH, 3), formatFixed(a.PeakKMH, 3)},
      {"Result Δ (" + p.Unit + ")", d, fixedOr(eb.ResultDelta, 4), fixedOr(ea.ResultDelta, 4)},
      {"Result Δ (%)", d, fixedOr(eb.ResultPercent, 3), fixedOr(ea.ResultPercent, 3)},
      {"Peak Δ (km/h)", d, formatFixed(eb.PeakDeltaKMH, 3), formatFixed(ea.PeakDeltaKMH, 3)},
      {"Common trace (s)", d, formatFixed(eb.SharedSeconds, 3), formatFixed(ea.SharedSeconds, 3)},
      {"Speed error (km/h)\nBias / MAE / RMSE / max |Δ|", d, accStatsText(eb.Speed), accStatsText(ea.Speed)},
      {"Acceleration error (m/s²)\nBias / MAE / RMSE / max |Δ|", d, accStatsText(eb.Acceleration),
       accStatsText(ea.Acceleration)},
  };
  return t;
}

// One row per curve point, in the order accCurvePoints returns them; seven significant digits keep
// small fitted changes visible.
section curveTable(const simulation::ACCFitResult& r) {
  section t{"ACC0–ACC7 · all 112 points",
            {"Entry", "Speed bin (km/h)", "Before (m/s²)", "Fitted (m/s²)", "Tests observing bin"},
            {}};
  for (const accCurvePoint& p : accCurvePoints(r)) {
    t.Rows.push_back({p.Entry, p.SpeedBin(), formatGeneral(p.Before, 7), formatGeneral(p.After, 7),
                      std::to_string(p.Observed)});
  }
  return t;
}

}  // namespace

// Section order: the summary with the curve chart, then one section per test in the order of
// r.Tests with its two tables and two plots, then the curve table with no chart.
std::vector<reportSection> accFitSections(const ACCFitReport& report) {
  const simulation::ACCFitResult& r = report.Result;
  std::vector<reportSection> out;
  out.push_back({{summaryTable(report)}, {accCurvePlot(r)}});
  for (const simulation::ACCFitTest& t : r.Tests) {
    std::array<charts::Plot, 2> plots = accTestPlots(t);
    out.push_back({{conditionsTable(t, r.SpeedCapKMH), resultsTable(t)}, {std::move(plots[0]), std::move(plots[1])}});
  }
  out.push_back({{curveTable(r)}, {}});
  return out;
}

// `settings` is taken by value, so setting the title and paper does not change the caller's
// options.
Status WriteACCFitPDF(const pdf::Writer& writer, const ACCFitReport& report, Options settings) {
  settings.Title = "TXT AI acceleration fit";
  // Only an empty paper name is replaced; a named size is kept.
  if (settings.Paper.empty()) settings.Paper = "A4";
  ReportData data;
  data.Generated = report.Generated;
  data.Options = std::move(settings);
  // Built from the generation time's whole seconds, with the sub-second part set to 0, followed by
  // the model name.
  const std::string subtitle = formatRFC3339(Time{report.Generated.seconds, 0}) + " | " + report.Result.Model;
  return writePDF(writer, {}, subtitle, data, accFitSections(report));
}

}  // namespace kelmor::reports
