// The HTML page of a fit report. The page is put together in memory and
// handed to the writer once, so a chart that fails leaves nothing behind.
#include "base/number.h"
#include "benchmark/run_key.h"
#include "reports/acc_fit.h"

#include <fmt/format.h>

#include <string_view>

namespace kelmor::reports {
namespace {

using simulation::ACCError;
using simulation::Run;

std::string esc(std::string_view text) { return charts::escapeText(text); }

// An optional number with four decimals, a dash when absent.
std::string num(const std::optional<double>& v) { return v ? formatFixed(*v, 4) : "—"; }

// Cells go in unescaped, so callers pass report text through esc first; row({"a", "b"}, "th")
// gives "<tr><th>a</th><th>b</th></tr>" and a line break.
std::string row(std::initializer_list<std::string_view> cells, std::string_view tag = "td") {
  std::string out = "<tr>";
  for (std::string_view c : cells) out += fmt::format("<{0}>{1}</{0}>", tag, c);
  return out + "</tr>\n";
}

// The hash sits in a code element, which the style sheet lets break anywhere, so a 64-character
// hash fits narrow pages.
std::string sourceItem(std::string_view label, const ACCFitSource& s) {
  return fmt::format("<dt>{}</dt><dd>{}<br><code>{}</code></dd>\n", esc(label), esc(s.String()), esc(s.SHA256));
}

// The style sheet is inlined in the page's head, so the saved page needs no other file.
constexpr std::string_view styleSheet =
    "body{font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;font-size:16px;max-width:1000px;"
    "margin:0 auto;padding:0 16px;color:#1f2635}\n"
    "table{width:100%;border-collapse:collapse;margin:12px 0}\n"
    "th,td{border:1px solid #d2dce7;padding:4px 8px;text-align:right}\n"
    "th:first-child,td:first-child{text-align:left}\n"
    "th{background:#eef3fa}\n"
    "svg{max-width:100%;height:auto}\n"
    "code{word-break:break-all}\n";

// The three fixed texts go into the page unescaped, so they must stay free of HTML markup
// characters.
constexpr std::string_view seedingText =
    "The fit starts from a table seeded by the player runs: each 1 m/s speed bin that a reference run crossed gets "
    "the average acceleration the player reached in it, adjusted for how the stock computer driver responds to its "
    "table on the chosen road. Candidate tables are then scored by complete computer-driver runs. The loss is the "
    "mean over the tests of the squared speed RMSE, normalised by the test's speed range, plus twice the squared "
    "relative error of the test result, with a penalty when the computer driver misses the finish. Traces are "
    "compared on common time from the start of the run; a timed result uses the test's gates.";

constexpr std::string_view deviationText =
    "Deviations are the computer driver minus the player. Bias, MAE, RMSE and the largest absolute error are taken "
    "over equally spaced samples at the stand's rate across the part of the two traces that both cover. A dash "
    "stands for a result that is not available.";

constexpr std::string_view curveText =
    "The graph connects all 112 samples in speed order; each sample stands for the speed bin listed below. Bins "
    "that no reference run observed keep the values they had before the fit.";

// Writes one test's section from charts already rendered, so it cannot fail; out is appended to in
// place.
void testSection(std::string& out, const simulation::ACCFitTest& t, double cap, const std::string& speedSVG,
                 const std::string& accelSVG) {
  const simulation::Scenario& s = t.Scenario;
  const simulation::Conditions& c = t.TargetSetup;
  // The player's unit labels the result rows of both tables, for the AI runs too.
  const std::string& unit = t.Reference.Unit;
  out += fmt::format("<section>\n<h2>{}</h2>\n", esc(s.ID));
  out += fmt::format(
      "<p>Start {} km/h · gates {} → {} km/h · distance {} m · {}</p>\n", formatNumber(s.StartKMH),
      formatNumber(s.FromKMH), formatNumber(s.ToKMH), formatNumber(s.Meters), benchmark::RoadLabel(c));
  const std::string& shifts = t.Reference.ShiftRPM.Text;
  // An empty shift text shows as a dash, and any other shift text is escaped.
  out += fmt::format("<p>Player launch target {} RPM (0 means idle or default) · upshift thresholds from 1st to 2nd gear on: {} RPM</p>\n",
                     t.ReferenceSetup.LaunchRPM, shifts.empty() ? "—" : esc(shifts));
  // Warns when the player's peak passes the cap by more than accAboveCap's quarter km/h margin.
  if (accAboveCap(t.Reference.PeakKMH, cap)) {
    out += "<p><strong>The player reached a higher speed than the destination TXT's AI speed cap; fitting the ACC "
           "table alone cannot close that part of the gap.</strong></p>\n";
  }

  // The columns follow the header row: player, AI before, AI fitted.
  const Run* runs[] = {&t.Reference, &t.Before, &t.After};
  out += "<table>\n" + row({"Metric", "Player", "AI before", "AI fitted"}, "th");
  // Each run's status text is escaped before it goes into its cell.
  out += row({"Status", esc(runs[0]->Status), esc(runs[1]->Status), esc(runs[2]->Status)});
  out += row({"Test result (" + esc(unit) + ")", num(runs[0]->Value), num(runs[1]->Value), num(runs[2]->Value)});
  out += row({"Peak speed (km/h)", formatFixed(runs[0]->PeakKMH, 3), formatFixed(runs[1]->PeakKMH, 3),
              formatFixed(runs[2]->PeakKMH, 3)});
  out += "</table>\n";

  const ACCError& b = t.BeforeError;
  const ACCError& a = t.AfterError;
  out += "<table>\n" + row({"Error vs player", "AI before", "AI fitted"}, "th");
  out += row({"Result difference (" + esc(unit) + ")", num(b.ResultDelta), num(a.ResultDelta)});
  out += row({"Result difference (%)", num(b.ResultPercent), num(a.ResultPercent)});
  out += row({"Peak difference (km/h)", formatFixed(b.PeakDeltaKMH, 3), formatFixed(a.PeakDeltaKMH, 3)});
  out += row({"Common trace (s)", formatFixed(b.SharedSeconds, 3), formatFixed(a.SharedSeconds, 3)});
  out += row({"Speed error (km/h): bias / MAE / RMSE / max |Δ|", accStatsText(b.Speed), accStatsText(a.Speed)});
  out += row({"Acceleration error (m/s²): bias / MAE / RMSE / max |Δ|", accStatsText(b.Acceleration),
              accStatsText(a.Acceleration)});
  out += "</table>\n";
  // The SVG text is inserted as rendered, without escaping.
  out += speedSVG + "\n" + accelSVG + "\n</section>\n";
}

}  // namespace

Status writeACCFitHTMLWith(const charts::Writer& writer, const ACCFitReport& report, const SVGRenderer& svg) {
  const simulation::ACCFitResult& r = report.Result;
  const std::vector<accCurvePoint> points = accCurvePoints(r);
  // Every chart first: a failure must come before the first byte is written.
  const std::string curve = TRY(svg(accCurvePlot(r)));
  // plots[i] holds test i's speed and acceleration charts, matched to r.Tests by index in the loop
  // further down.
  std::vector<std::array<std::string, 2>> plots;
  for (const simulation::ACCFitTest& t : r.Tests) {
    const std::array<charts::Plot, 2> p = accTestPlots(t);
    // Any failing test chart returns its error here, with nothing yet written.
    std::string speed = TRY(svg(p[0]));
    std::string accel = TRY(svg(p[1]));
    plots.push_back({std::move(speed), std::move(accel)});
  }

  const CivilTime when = toCivil(report.Generated);
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>TXT AI acceleration fit</title>\n<style>\n" + std::string(styleSheet) + "</style>\n</head>\n<body>\n";
  out += "<h1>TXT AI acceleration fit</h1>\n";
  // The UTC parts are zero-padded, so month 3 prints as 03 and the year always has at least four
  // digits.
  out += fmt::format("<p>{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC · {}</p>\n", when.year, when.month, when.day, when.hour,
                     when.minute, when.second, esc(r.Model));
  out += "<dl>\n" + sourceItem("Destination TXT", report.Target) +
         sourceItem("Player drivetrain reference", report.Reference);
  if (report.Chassis) out += sourceItem("Reference chassis", *report.Chassis);
  out += "</dl>\n";
  out += fmt::format(
      "<p>AI difficulty {} (0 Amateur, 1 Pro, 2 Champion, 3 Legend) · AI profile {} · destination AI speed cap {} km/h "
      "· player strategy {}</p>\n",
      r.Driver.Difficulty, r.Driver.AIProfile, formatFixed(r.SpeedCapKMH, 2), esc(r.Player.Mode));
  // Both losses use six significant digits, with the arrow running from the loss before the fit to
  // the loss after it.
  out += fmt::format("<p><strong>Fit loss:</strong> {} → {} after {} candidate tables (lower is better).</p>\n",
                     formatGeneral(r.LossBefore, 6), formatGeneral(r.LossAfter, 6), r.Trials);
  // Both fixed sentences are escaped, unlike the constant paragraphs on the next line.
  out += fmt::format("<p>{} {}</p>\n", esc(accFitDescription(r)), esc(accFitSmoothness(r)));
  out += fmt::format("<p>{}</p>\n<p>{}</p>\n", seedingText, deviationText);

  // Tests keep the order of r.Tests, each with the charts rendered for it above.
  for (std::size_t i = 0; i < r.Tests.size(); ++i) testSection(out, r.Tests[i], r.SpeedCapKMH, plots[i][0], plots[i][1]);

  // The curve chart comes after the test sections, although it was rendered first.
  out += "<h2>ACC0…ACC7</h2>\n" + curve + "\n" + fmt::format("<p>{}</p>\n", curveText);
  // The 112 rows sit inside a closed details element, so they show only when opened.
  out += "<details>\n<summary>Show all 112 values</summary>\n<table>\n";
  out += row({"Entry", "Speed (km/h)", "Before (m/s²)", "Fitted (m/s²)", "Tests observing bin"}, "th");
  for (const accCurvePoint& p : points) {
    // Before and fitted values show seven significant digits, and Observed is printed as a plain
    // integer.
    out += row({esc(p.Entry), esc(p.SpeedBin()), formatGeneral(p.Before, 7), formatGeneral(p.After, 7),
                std::to_string(p.Observed)});
  }
  out += "</table>\n</details>\n</body>\n</html>\n";
  // The page reaches the writer in one call, and the writer's status is returned as it is.
  return writer(std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
}

Status WriteACCFitHTML(const charts::Writer& writer, const ACCFitReport& report) {
  // Each chart is rendered with charts::SVGText.
  return writeACCFitHTMLWith(writer, report,
                         [](const charts::Plot& plot) -> Result<std::string> { return charts::SVGText(plot); });
}

}  // namespace kelmor::reports
