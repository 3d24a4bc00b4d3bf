/*
 * Builds the pieces that a fit report's writers share: one row per table bin, the curve chart and
 * each test's two charts, the fixed summary sentences, and the JSON form. writeReportFields writes
 * the report's own keys for both the nested writeJson and the standalone WriteACCFitJSON.
 * WriteACCFitJSON then appends the per-bin rows after those keys.
 */
#include "reports/acc_fit.h"

#include "base/json_fields.h"
#include "base/number.h"

#include <fmt/format.h>

namespace kelmor::reports {

using simulation::ACCBins;

// Fixed palette slots keep player, before and fitted in the same colours across every chart made
// here.
charts::RGBA accPlayerColor() { return charts::Palette[0]; }
charts::RGBA accBeforeColor() { return charts::Palette[7]; }
charts::RGBA accFittedColor() { return charts::Palette[1]; }

std::string accCurvePoint::SpeedBin() const {
  if (!ToKMH) return formatFixed(FromKMH, 1) + "+";
  return formatFixed(FromKMH, 1) + "–" + formatFixed(*ToKMH, 1);
}

std::vector<accCurvePoint> accCurvePoints(const simulation::ACCFitResult& result) {
  // Bin i belongs to record i / 14 at index i % 14, so bin 20 is ACC1[6].
  constexpr int perRecord = 14;  // bins of one ACC record
  std::vector<accCurvePoint> points;
  points.reserve(ACCBins);
  for (int i = 0; i < ACCBins; ++i) {
    accCurvePoint p;
    p.Entry = fmt::format("ACC{}[{}]", i / perRecord, i % perRecord);
    // Tenths of km/h in whole numbers first, so that bin 14 is exactly 50.4.
    p.FromKMH = static_cast<double>(i * 36) / 10;
    if (i + 1 < ACCBins) p.ToKMH = static_cast<double>(i * 36 + 36) / 10;
    // Before, After and Observations are indexed up to ACCBins − 1, so each must hold at least
    // ACCBins entries.
    p.Before = result.Before[i];
    p.After = result.After[i];
    p.Observed = result.Observations[i];
    points.push_back(std::move(p));
  }
  return points;
}

charts::Plot accCurvePlot(const simulation::ACCFitResult& result) {
  charts::Series before{"Before", {}, accBeforeColor(), true};
  charts::Series fitted{"Fitted", {}, accFittedColor()};
  for (const accCurvePoint& p : accCurvePoints(result)) {
    // Both series use the bin's lower edge as x, so each value plots at the speed where its bin
    // starts.
    before.Points.push_back({p.FromKMH, p.Before});
    fitted.Points.push_back({p.FromKMH, p.After});
  }
  return charts::Plot{"Full ACC0–ACC7 curve", "km/h", "m/s²", {std::move(before), std::move(fitted)}};
}

std::array<charts::Plot, 2> accTestPlots(const simulation::ACCFitTest& test) {
  const std::string& id = test.Scenario.ID;
  charts::Plot speed{id + " · Speed from start", "s", "km/h", {}};
  charts::Plot accel{id + " · Acceleration from start", "s", "m/s²", {}};
  struct Line {
    const simulation::Run& run;
    const char* name;
    charts::RGBA color;
    bool dashed;
  };
  // This order sets the series order in both charts.
  const Line lines[] = {
      {test.Reference, "Player (manual)", accPlayerColor(), false},
      {test.Before, "AI before", accBeforeColor(), true},
      {test.After, "AI fitted", accFittedColor(), false},
  };
  for (const Line& l : lines) {
    charts::Series s{l.name, {}, l.color, l.dashed};
    // The copy is made while s is still empty, so the acceleration series shares name, colour and
    // dash with the speed series.
    charts::Series a = s;
    for (std::size_t i = 0; i < l.run.Series.size(); ++i) {
      const simulation::Point& p = l.run.Series[i];
      s.Points.push_back({p.Time, p.KMH});
      // The first sample's acceleration is the state before any step.
      if (i > 0) a.Points.push_back({p.Time, p.Acceleration});
    }
    speed.Series.push_back(std::move(s));
    // A run with n samples gives n − 1 acceleration points, one fewer than speed; an empty run
    // gives two empty series.
    accel.Series.push_back(std::move(a));
  }
  return {std::move(speed), std::move(accel)};
}

std::string accFitDescription(const simulation::ACCFitResult& result) {
  if (result.Smooth) return "Smoothed in observed speed bins; retuned using the simulated test results.";
  return "Direct fit; smoothing off.";
}

std::string accFitSmoothness(const simulation::ACCFitResult& result) {
  std::string out = fmt::format("Largest adjacent change within observed bins: {} → {} m/s².",
                                formatFixed(result.StepBefore, 3), formatFixed(result.StepAfter, 3));
  // The raw step and loss appear only when both are set.
  if (result.StepRaw && result.LossRaw) {
    out += fmt::format(" Direct fit before smoothing: {} m/s²; loss {}.", formatFixed(*result.StepRaw, 3),
                       formatGeneral(*result.LossRaw, 6));
  }
  return out;
}

std::string accStatsText(const simulation::ACCStats& s) {
  return fmt::format("{} / {} / {} / {}", formatFixed(s.Bias, 3), formatFixed(s.MAE, 3), formatFixed(s.RMSE, 3),
                     formatFixed(s.MaxAbs, 3));
}

// With a cap of 250, a peak of 250.25 is not above it and a peak of 250.3 is.
bool accAboveCap(double peakKMH, double capKMH) { return peakKMH > capKMH + 0.25; }

constexpr auto accFitSourceFields = jsonFields(
    jsonField("source", &ACCFitSource::Source),
    jsonField("sha256", &ACCFitSource::SHA256));

void writeJson(JsonWriter& w, const ACCFitSource& s) { writeJsonFields(w, s, accFitSourceFields); }

constexpr auto accCurvePointFields = jsonFields(
    jsonField("entry", &accCurvePoint::Entry),
    jsonField("speed_from_kmh", &accCurvePoint::FromKMH),
    jsonField("speed_to_kmh", &accCurvePoint::ToKMH),
    jsonField("before_mps2", &accCurvePoint::Before),
    jsonField("after_mps2", &accCurvePoint::After),
    jsonField("observing_tests", &accCurvePoint::Observed));

void writeJson(JsonWriter& w, const accCurvePoint& p) { writeJsonFields(w, p, accCurvePointFields); }

namespace {

void writeReportFields(JsonWriter& w, const ACCFitReport& r) {
  w.field("schema_version", r.Schema);
  w.field("generated", r.Generated);
  w.field("target", r.Target);
  w.field("reference", r.Reference);
  if (r.Chassis) w.field("reference_chassis", *r.Chassis);
  w.field("fit", r.Result);
}

}  // namespace

void writeJson(JsonWriter& w, const ACCFitReport& r) {
  w.beginObject();
  writeReportFields(w, r);
  w.endObject();
}

Status WriteACCFitJSON(const charts::Writer& writer, const ACCFitReport& report) {
  JsonWriter w(JsonStyle::Indented);
  w.beginObject();
  writeReportFields(w, report);
  // Added after the shared fields, so acc_curve is the last key; the nested writeJson never writes
  // it.
  w.field("acc_curve", accCurvePoints(report.Result));
  w.endObject();
  // An encoding failure returns here, before the writer sees any byte.
  std::string text = TRY(w.finish());
  text += '\n';
  // The whole document goes to the writer in one call.
  return writer(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace kelmor::reports
