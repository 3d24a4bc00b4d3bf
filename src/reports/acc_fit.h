// The report of an AI acceleration-table fit: what was fitted against what,
// how well, and the table before and after, as JSON, as one HTML page and
// as a PDF (acc_fit_pdf.h). The calibration screen builds the report after
// a fit and hands it with the destination's writer to one of the writers.
//
// Index:
//   ACCFitSource, ACCFitReport         the report (value types)
//   accCurvePoint, accCurvePoints      one row per table bin
//   accCurvePlot, accTestPlots         the charts
//   accFitDescription, accFitSmoothness  the fixed sentences
//   WriteACCFitJSON / HTML             two of the three writers; the PDF is in acc_fit_pdf.h
#pragma once

#include "base/error.h"
#include "base/json_writer.h"
#include "base/time.h"
#include "charts/chart.h"
#include "simulation/acc_fit.h"
#include "vehicle/library/source.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::reports {

// A document the fit read or wrote, and the hash of its bytes.
struct ACCFitSource {
  library::Source Source;  // "source": path and entry
  std::string SHA256;      // "sha256": lower-case hexadecimal SHA-256 of the document's bytes

  std::string String() const { return Source.String(); }  // path, or path "::" entry
};

struct ACCFitReport {
  int Schema = 1;                        // "schema_version"
  Time Generated;                        // "generated": when the report was made (UTC)
  ACCFitSource Target;                   // "target": the CARP text whose table was fitted
  ACCFitSource Reference;                // "reference": what drove the player's reference runs
  std::optional<ACCFitSource> Chassis;   // "reference_chassis": a separate reference chassis; left out when absent
  simulation::ACCFitResult Result;       // "fit": the fit, without its document
};

// One bin of the table, 1 m/s (3.6 km/h) wide.
struct accCurvePoint {
  std::string Entry;             // "entry": "ACC%d[%d]" of the record and its index
  double FromKMH = 0;            // "speed_from_kmh"
  std::optional<double> ToKMH;   // "speed_to_kmh": absent (null) for the last, open-ended bin
  double Before = 0;             // "before_mps2"
  double After = 0;              // "after_mps2"
  int Observed = 0;              // "observing_tests"

  // "46.8–50.4", or "399.6+" for the last bin.
  std::string SpeedBin() const;
};

// The 112 bins of the result's tables, in bin order.
std::vector<accCurvePoint> accCurvePoints(const simulation::ACCFitResult& result);

// The curve chart: the table before (dashed) and fitted, over speed.
charts::Plot accCurvePlot(const simulation::ACCFitResult& result);
// The speed chart and the acceleration chart of one test: player, AI
// before and AI fitted, each over its whole trace from its start.
std::array<charts::Plot, 2> accTestPlots(const simulation::ACCFitTest& test);

// How the table was made: smoothed or direct.
std::string accFitDescription(const simulation::ACCFitResult& result);
// The largest step between observed neighbours before and after, and of
// the direct fit when smoothing followed it.
std::string accFitSmoothness(const simulation::ACCFitResult& result);

// "bias / MAE / RMSE / max" of a difference, three decimals each.
std::string accStatsText(const simulation::ACCStats& s);
// Whether a player's peak speed passed the destination's AI speed cap by
// more than a quarter km/h, which rounding of the peak could explain.
bool accAboveCap(double peakKMH, double capKMH);

// The colours of the three runs in every fit chart.
charts::RGBA accPlayerColor();
charts::RGBA accBeforeColor();
charts::RGBA accFittedColor();

// The report as one JSON document indented by two spaces, the curve's
// points last ("acc_curve"), with a final line break. An encoding error
// (a value that is not a finite number) writes nothing; the writer's error
// is returned as it is.
Status WriteACCFitJSON(const charts::Writer& writer, const ACCFitReport& report);

// The report as one English HTML page with its charts inline. The page is
// written in one piece: a chart that fails to render writes nothing.
Status WriteACCFitHTML(const charts::Writer& writer, const ACCFitReport& report);

// The SVG text of a chart, or its error.
using SVGRenderer = std::function<Result<std::string>(const charts::Plot&)>;
// WriteACCFitHTML with the charts rendered by `svg` (tests make it fail).
Status writeACCFitHTMLWith(const charts::Writer& writer, const ACCFitReport& report, const SVGRenderer& svg);

void writeJson(JsonWriter& w, const ACCFitSource& s);
void writeJson(JsonWriter& w, const accCurvePoint& p);
void writeJson(JsonWriter& w, const ACCFitReport& r);  // without the curve

}  // namespace kelmor::reports
