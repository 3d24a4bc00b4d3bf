// Reference data of real cars as the screens edit and show it, as plain
// values: the number check of many forms, the profile a form starts from,
// the torque-curve rows, the reference curve and peak target of the power
// and torque charts, the store rule of one target, the peak target form,
// the test target of a benchmark record, and the reference profile file.
// The prompts themselves belong to the screen (reference/forms.cpp).
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "charts/chart.h"
#include "reference/profile.h"
#include "vehicle/library/row.h"
#include "ui/locales.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr std::string_view kNonNegative = "enter a non-negative number";
// Red 199, 33, 48: target guides and reference curves, drawn dashed.
inline constexpr Color kReferenceColor{199, 33, 48, 255};

// A form field read as a non-negative finite number (blanks around it
// allowed, decimal or exponent notation); kNonNegative otherwise.
Result<double> nonnegative(std::string_view text);

// The profile a form of the row's vehicle starts from: the stored one, or
// an empty one, with the car name as Model when the model is empty.
reference::Profile editedReference(const std::map<std::string, reference::Profile>& references,
                                   const library::Row& row);

// A value put into a form field: the shortest decimal that reads back.
std::string referenceFieldText(double value);

// One row of the torque curve form.
struct curveCells {
  std::string rpm;     // "Engine speed (RPM)"
  std::string torque;  // "Torque (N·m)"
};
// The form's cells as one profile's rows (one per point, then an empty one).
std::vector<curveCells> torqueCurveCells(const reference::Profile& profile);
// The points the rows give, sorted by RPM: a row with both cells blank is
// left out; a decimal comma reads as a point; "Point %d: invalid RPM",
// "Point %d: invalid torque" (rows counted from 1) and "Duplicate RPM %.0f"
// otherwise, in the interface language.
Result<std::vector<reference::CurvePoint>> readTorqueCurve(const std::vector<curveCells>& rows,
                                                           uiLanguage language = uiLanguage::english);

// The power in kW of a torque in N·m at an engine speed.
double referencePowerKW(double nm, double rpm);
// The reference curve of the power (kW) or torque (N·m) chart, named
// `name` ("Reference curve · <car>"); none without curve points.
std::optional<charts::Series> dynoReferenceSeries(const reference::Profile& profile, bool power, std::string name);
// The index of the peak power ("power", "kW") or peak torque ("torque",
// "N.m") target: the first metric without a test of that name and unit
// with a finite value; none without one.
std::optional<std::size_t> dynoPeakTarget(const reference::Profile& profile, bool power);
// "%s %.3g %s · %s" of the translated "Target", the value, the chart's
// y-axis title and the car name.
std::string dynoTargetName(std::string_view target, double value, std::string_view axis, std::string_view car);

// The store rule of one target: index ≥ 0 with a metric replaces it, index
// ≥ 0 without one removes it (the later ones move up), index −1 with a
// metric appends it; index −1 without one stores nothing (none). An index
// past the list is refused: the guide it came from is stale.
Result<std::optional<std::vector<reference::Metric>>> storeTarget(const std::vector<reference::Metric>& metrics,
                                                                  std::int64_t index,
                                                                  const std::optional<reference::Metric>& metric);
// The target form's Apply: a blank target removes it (none); otherwise the
// given metric with the typed value, tolerance and source.
Result<std::optional<reference::Metric>> targetFromForm(const reference::Metric& metric, std::string_view target,
                                                         std::string_view tolerance, std::string_view source);

// What a peak target of an analyzer view stands for.
struct peakQuantity {
  std::string_view name;  // "power", "torque", "road-force"
  std::string_view unit;  // "kW", "N.m", "N"
};
// Kind 4 road force, 1 torque, any other power.
peakQuantity peakQuantityOf(std::int64_t kind);
// The first metric without a test of that quantity; none without one.
std::optional<std::size_t> peakTargetIndex(const reference::Profile& profile, peakQuantity q);
// Every metric without a test of that quantity removed, the others in
// order, then (a target not blank) one new metric of that value and source.
Result<std::vector<reference::Metric>> peakTargetMetrics(const std::vector<reference::Metric>& metrics,
                                                         peakQuantity q, std::string_view target,
                                                         std::string_view source);

// The records offered by the test-target picker: the first of each vehicle
// among the given indexes, in their order (indexes outside the list left out).
std::vector<std::size_t> testReferenceRecords(const std::vector<benchmark::Record>& records,
                                              const std::vector<std::size_t>& indexes);
// The stored target of the record's test: the first metric that matches the
// record's test and conditions in "s" (a timed test) or "km/h" or "mph" (a
// top-speed test); none without one.
std::optional<std::size_t> findTestTarget(const reference::Profile& profile, const benchmark::Record& record);
// A new target of the record's test: named by the test, "km/h" or "s", with
// the record's grade, material, weather and effective launch RPM.
reference::Metric newTestTarget(const benchmark::Record& record);

inline constexpr std::string_view kReferenceFilter = "JSON document|*.json|All files|*.*";
// A reference profile file: exactly one JSON document whose keys the
// profile declares, read into a fresh profile; what is not a regular file
// is refused at once ("not a regular file: PATH").
Result<reference::Profile> readReferenceFile(const std::string& path);
// Writes the profile as the settings files are written (indented, atomic),
// with the mode the user's own new files get: it is the user's document.
Status writeReferenceFile(const std::string& path, const reference::Profile& profile);

}  // namespace kelmor::ui
