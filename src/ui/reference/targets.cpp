/*
 * Holds the interface-free rules behind the reference forms and charts. It reads form fields as
 * non-negative numbers and turns a torque curve into form rows and back. It derives power from
 * torque for the reference curve, and locates, replaces or removes targets in a profile's metric
 * list. It also builds or finds the target of a benchmark test. A metric without a test counts as
 * a peak target, matched by name and unit, while a metric with a test is matched against a record.
 * Callers start from editedReference, change a copy through these functions and hand the result
 * back to be stored.
 */
#include "ui/reference/targets.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/locales.h"
#include "simulation/conditions.h"
#include "base/json_writer.h"
#include "base/publish.h"
#include "workspace/settings_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace kelmor::ui {
namespace {

// Both name and unit must match, and any metric carrying a test is excluded even if its name is
// the same.
bool staticMetric(const reference::Metric& m, peakQuantity q) {
  return !m.Test && m.Name == q.name && m.Unit == q.unit;
}

// peakQuantityOf gives power for kind 0 and torque for kind 1.
peakQuantity dynoQuantity(bool power) { return power ? peakQuantityOf(0) : peakQuantityOf(1); }

std::string withPoints(std::string_view text) {
  std::string out(text);
  // Each comma becomes a point, so "1,5" reads as 1.5.
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

}  // namespace

Result<double> nonnegative(std::string_view text) {
  Result<double> v = readTypedNumber(text);
  // A parse failure, NaN, infinity and negatives all give the same kNonNegative message.
  if (!v || !std::isfinite(*v) || *v < 0) return fail(Error(std::string(kNonNegative)));
  return *v;
}

reference::Profile editedReference(const std::map<std::string, reference::Profile>& references,
                                   const library::Row& row) {
  reference::Profile p;
  if (auto it = references.find(row.VehicleID); it != references.end()) p = it->second;
  // Model is filled in only when empty, so a stored model name is kept.
  if (p.Model.empty()) p.Model = row.Car;
  return p;
}

std::string referenceFieldText(double value) { return formatNumber(value); }

std::vector<curveCells> torqueCurveCells(const reference::Profile& profile) {
  std::vector<curveCells> out;
  for (const reference::CurvePoint& p : profile.TorqueCurve)
    out.push_back({referenceFieldText(p.RPM), referenceFieldText(p.Nm)});
  // The trailing empty row gives the form a blank point; it is skipped when read back.
  out.push_back({});
  return out;
}

Result<std::vector<reference::CurvePoint>> readTorqueCurve(const std::vector<curveCells>& rows,
                                                           uiLanguage language) {
  const auto refuse = [language](std::string_view format, const std::string& value) {
    return fail(Error(fillFormat(tr(language, format), {value})));
  };
  std::vector<reference::CurvePoint> points;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string_view rpm = trimSpace(rows[k].rpm), torque = trimSpace(rows[k].torque);
    // A skipped row still counts in the numbering, so messages name rows as the form shows them.
    if (rpm.empty() && torque.empty()) continue;
    Result<double> r = nonnegative(withPoints(rpm));
    if (!r) return refuse("Point %d: invalid RPM", std::to_string(k + 1));
    Result<double> t = nonnegative(withPoints(torque));
    if (!t) return refuse("Point %d: invalid torque", std::to_string(k + 1));
    points.push_back({*r, *t});
  }
  // After sorting, equal RPMs sit next to each other, so one pass over neighbours finds every
  // duplicate. For example, rows of 1500, 3000 and 1500 sort to 1500, 1500, 3000 and are refused.
  std::stable_sort(points.begin(), points.end(),
                   [](const reference::CurvePoint& a, const reference::CurvePoint& b) { return a.RPM < b.RPM; });
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].RPM == points[i - 1].RPM) return refuse("Duplicate RPM %.0f", formatFixed(points[i].RPM, 0));
  return points;
}

// Power is torque times angular speed: 2π·rpm/60 rad/s, divided by 1000 for kW, which gives
// nm·π·rpm/30000. So 200 N·m at 3000 rpm gives about 62.8 kW.
double referencePowerKW(double nm, double rpm) { return nm * (std::numbers::pi * rpm / 30000); }

std::optional<charts::Series> dynoReferenceSeries(const reference::Profile& profile, bool power, std::string name) {
  if (profile.TorqueCurve.empty()) return std::nullopt;
  charts::Series s;
  s.Name = std::move(name);
  s.Color = kReferenceColor;
  s.Dashed = true;
  for (const reference::CurvePoint& p : profile.TorqueCurve)
    s.Points.push_back({p.RPM, power ? referencePowerKW(p.Nm, p.RPM) : p.Nm});
  return s;
}

std::optional<std::size_t> dynoPeakTarget(const reference::Profile& profile, bool power) {
  const peakQuantity q = dynoQuantity(power);
  for (std::size_t i = 0; i < profile.Metrics.size(); ++i)
    if (staticMetric(profile.Metrics[i], q) && std::isfinite(profile.Metrics[i].Value)) return i;
  return std::nullopt;
}

std::string dynoTargetName(std::string_view target, double value, std::string_view axis, std::string_view car) {
  std::string out(target);
  // Three significant digits, so a value of 123.456 shows as 123.
  out += " " + formatGeneral(value, 3) + " ";
  out += axis;
  out += " · ";
  out += car;
  return out;
}

Result<std::optional<std::vector<reference::Metric>>> storeTarget(const std::vector<reference::Metric>& metrics,
                                                                  std::int64_t index,
                                                                  const std::optional<reference::Metric>& metric) {
  if (index < 0) {
    // A new target without a metric adds nothing, and the empty result tells the caller to store
    // nothing.
    if (!metric) return std::optional<std::vector<reference::Metric>>{};
    std::vector<reference::Metric> out = metrics;
    out.push_back(*metric);
    return std::optional{std::move(out)};
  }
  // The cast to size_t comes after the sign check above.
  if (std::size_t(index) >= metrics.size()) return fail("no reference target {}", index);
  std::vector<reference::Metric> out = metrics;
  if (metric) out[std::size_t(index)] = *metric;
  else out.erase(out.begin() + index);
  return std::optional{std::move(out)};
}

Result<std::optional<reference::Metric>> targetFromForm(const reference::Metric& metric, std::string_view target,
                                                         std::string_view tolerance, std::string_view source) {
  // A blank target means removal, whatever the other two fields hold.
  if (trimSpace(target).empty()) return std::optional<reference::Metric>{};
  // Copying the given metric keeps its name, unit, test and conditions; only the value, tolerance
  // and source are replaced.
  reference::Metric m = metric;
  m.Value = TRY(nonnegative(target));
  m.Tolerance = TRY(nonnegative(tolerance));
  m.Source = std::string(source);
  return std::optional{std::move(m)};
}

peakQuantity peakQuantityOf(std::int64_t kind) {
  if (kind == 4) return {"road-force", "N"};
  if (kind == 1) return {"torque", "N.m"};
  return {"power", "kW"};
}

std::optional<std::size_t> peakTargetIndex(const reference::Profile& profile, peakQuantity q) {
  for (std::size_t i = 0; i < profile.Metrics.size(); ++i)
    if (staticMetric(profile.Metrics[i], q)) return i;
  return std::nullopt;
}

Result<std::vector<reference::Metric>> peakTargetMetrics(const std::vector<reference::Metric>& metrics,
                                                         peakQuantity q, std::string_view target,
                                                         std::string_view source) {
  std::vector<reference::Metric> out;
  // Every peak target of the quantity is dropped, not just the first, so several collapse into at
  // most one new metric, appended at the end.
  for (const reference::Metric& m : metrics)
    if (!staticMetric(m, q)) out.push_back(m);
  if (!trimSpace(target).empty()) {
    reference::Metric m;
    m.Name = std::string(q.name);
    m.Unit = std::string(q.unit);
    // The new metric's tolerance keeps its default.
    m.Value = TRY(nonnegative(target));
    m.Source = std::string(source);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::size_t> testReferenceRecords(const std::vector<benchmark::Record>& records,
                                              const std::vector<std::size_t>& indexes) {
  std::vector<std::size_t> out;
  std::set<std::string> seen;
  for (std::size_t i : indexes) {
    if (i >= records.size()) continue;
    // insert reports whether the vehicle ID is new, so only the first index of each vehicle is
    // kept. All runs with an empty ID share one slot.
    if (seen.insert(records[i].Job.Input.Row.VehicleID).second) out.push_back(i);
  }
  return out;
}

std::optional<std::size_t> findTestTarget(const reference::Profile& profile, const benchmark::Record& record) {
  const bool top = record.Job.Test.Top;
  for (std::size_t i = 0; i < profile.Metrics.size(); ++i) {
    const reference::Metric& m = profile.Metrics[i];
    // A top-speed record matches only speed units and a timed one only seconds, so a metric of the
    // same test in the other kind of unit is never picked.
    const bool unit = top ? m.Unit == "km/h" || m.Unit == "mph" : m.Unit == "s";
    if (unit && m.MatchesTest(record)) return i;
  }
  return std::nullopt;
}

reference::Metric newTestTarget(const benchmark::Record& record) {
  const benchmark::Job& job = record.Job;
  const simulation::Conditions& c = job.Input.Conditions;
  reference::Metric m;
  m.Name = job.Test.ID;
  // New top-speed targets are always in km/h; mph targets are found by findTestTarget but never
  // created here.
  m.Unit = job.Test.Top ? "km/h" : "s";
  m.Test = job.Test;
  m.GradePercent = c.GradePercent;
  m.Material = c.Material;
  m.Weather = c.Weather;
  m.LaunchRPM = simulation::PlayerLaunchRPM(job.Test, c, job.Strategy);
  return m;
}

Result<reference::Profile> readReferenceFile(const std::string& path) {
  reference::Profile p;
  TRY(workspace::ReadJSON(path, p, FileSource::Regular));
  return p;
}

Status writeReferenceFile(const std::string& path, const reference::Profile& profile) {
  // An encoding failure returns before the file is touched; replace=true lets an existing file be
  // overwritten.
  std::string text = TRY(encodeJsonLine(profile, JsonStyle::Indented));
  return PublishBytes(path, /*replace=*/true, text, NewFile::UserMode);
}

}  // namespace kelmor::ui
