/*
 * Turns the texts typed into the CARP and AI design forms into numbers, goals and specs, and turns
 * design checks back into readable lines. Decimal fields accept "," as ".", whole-number fields
 * must be positive, and gear ratio fields split on blanks, ";" and ",". Goal texts are matched to
 * `designTests()` by position, so the form's goal fields must be built from the same test list in
 * the same order. `designConditions` fills the time limit, body half size and model serial a
 * design run needs when the caller left them unset.
 */
#include "ui/designers/goals.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/conditions/labels.h"
#include "ui/editor/page.h"
#include "ui/locales.h"
#include "ui/reference/targets.h"
#include "ui/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace kelmor::ui {

void endCalculating(UI& ui) {
  // Only the calculating notice is cleared, so a message shown after the job started stays.
  if (ui.status == kCalculatingCARP) ui.message("");
}
namespace {

std::string commaAsPoint(std::string_view text) {
  std::string t(trimSpace(text));
  // For example " 1,5 " becomes "1.5".
  std::replace(t.begin(), t.end(), ',', '.');
  return t;
}

// "%+.2f": the sign always written.
std::string signedFixed(double v, int precision) {
  std::string t = formatFixed(v, precision);
  // For example 0.5 gives "+0.50". A text already starting with "-" keeps it, and infinities and
  // NaN get no "+".
  if (!t.empty() && t.front() != '-' && std::isfinite(v)) t.insert(t.begin(), '+');
  return t;
}

Result<int> positiveWhole(std::string_view text) {
  Result<int> n = readTypedInt<int>(trimSpace(text));
  // Zero and negative counts are refused with kWholeFigures, like unreadable text.
  if (!n || *n <= 0) return fail(Error(std::string(kWholeFigures)));
  return *n;
}

}  // namespace

std::vector<simulation::Scenario> designTests() {
  static constexpr std::array<std::string_view, 6> ids = {"0-100", "top-speed", "0-160", "80-120", "400m", "1000m"};
  const std::vector<simulation::Scenario> standard = simulation::Standard();
  std::vector<simulation::Scenario> tests;
  // The order comes from `ids`, not from the standard list. An id missing from the standard tests
  // is dropped, which shortens the goal fields.
  for (std::string_view id : ids)
    for (const simulation::Scenario& t : standard)
      if (t.ID == id) tests.push_back(t);
  return tests;
}

std::string_view designUnit(const simulation::Scenario& test) {
  return test.Top ? simulation::UnitKMH : simulation::UnitSeconds;
}

std::vector<option> designGoalFields(const speedSettings& s, const std::vector<simulation::Scenario>& tests) {
  std::vector<option> fields;
  for (const simulation::Scenario& t : tests)
    fields.push_back({tr(s.language, "Target") + " · " + testLabel(s, t) + " (" + tr(s.language, designUnit(t)) + ")", ""});
  return fields;
}

Result<std::vector<simulation::DesignGoal>> readDesignGoals(const speedSettings& s,
                                                            const std::vector<simulation::Scenario>& tests,
                                                            const std::vector<std::string>& texts) {
  std::vector<simulation::DesignGoal> goals;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    // Texts missing at the end count as blank; texts beyond the test count are ignored.
    const std::string_view text = i < texts.size() ? trimSpace(texts[i]) : std::string_view{};
    if (text.empty()) continue;
    Result<double> v = decimalField(text);
    // `!(v > 0)` refuses 0 and NaN alike.
    if (!v || !(*v > 0))
      return fail(Error(fillFormat(tr(s.language, "%s: enter a positive test target"), {testLabel(s, tests[i])})));
    goals.push_back({tests[i], *v});
  }
  return goals;
}

std::string designResults(const speedSettings& s, const std::vector<simulation::DesignCheck>& checks, bool ai) {
  std::string out;
  for (const simulation::DesignCheck& c : checks) {
    if (!out.empty()) out += "\n";
    const std::string unit = tr(s.language, designUnit(c.Test));
    std::string line = testLabel(s, c.Test);
    // A target of 0 or less means none was set; then neither the target nor the Δ is shown.
    if (c.Target > 0) line += " · " + tr(s.language, "Target") + " " + formatFixed(c.Target, 2) + " " + unit;
    const auto run = [&](const simulation::Run& r, std::string_view label) {
      std::string text = tr(s.language, "Not reached");
      if (r.Value) {
        text = formatFixed(*r.Value, 2) + " " + unit;
        if (c.Target > 0) text += " (Δ " + signedFixed(*r.Value - c.Target, 2) + ")";
      }
      line += " · " + tr(s.language, label) + " " + text;
    };
    // `Runs[0]` is the AI run on the AI form and the manual run on the CARP form, where `Runs[1]`
    // is the automatic one. For example: "0-100 · Target 6.50 s · Manual 6.62 s (Δ +0.12) ·
    // Automatic …".
    if (ai) {
      run(c.Runs[0], "AI");
    } else {
      run(c.Runs[0], "Manual");
      run(c.Runs[1], "Automatic");
    }
    out += line;
  }
  return out;
}

Result<double> decimalField(std::string_view text) { return nonnegative(commaAsPoint(text)); }

Result<std::vector<double>> readGearValues(std::string_view text) {
  std::vector<double> values;
  std::string piece;
  const auto flush = [&]() -> Status {
    // Repeated separators leave empty pieces, which are skipped rather than refused.
    if (piece.empty()) return {};
    Result<double> v = nonnegative(piece);
    piece.clear();
    if (!v || !(*v > 0)) return fail(Error(std::string(kGearValues)));
    values.push_back(*v);
    return {};
  };
  for (char c : text) {
    // "," separates values here, so "42.1, 28 19.5" gives {42.1, 28, 19.5} and a decimal comma
    // splits a number; 0 is refused.
    if (c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      TRY(flush());
    } else {
      piece += c;
    }
  }
  TRY(flush());
  return values;
}

Result<std::array<double, 2>> readAIMultipliers(std::string_view low, std::string_view high) {
  std::array<double, 2> m{};
  m[0] = TRY(decimalField(low));
  m[1] = TRY(decimalField(high));
  // Both fields are parsed before the range check; 0.2 and 4 pass, 0.1 fails.
  for (double v : m)
    if (v < 0.2 || v > 4) return fail(Error(std::string(kAIMultiplierRange)));
  return m;
}

Result<simulation::DesignSpec> readCARPDesign(const speedSettings& s, const std::vector<simulation::Scenario>& tests,
                                             const std::vector<std::string>& values) {
  const auto field = [&values](std::size_t i) -> std::string_view {
    return i < values.size() ? std::string_view(values[i]) : std::string_view{};
  };
  simulation::DesignSpec spec;
  // Checks run in a fixed order (mass, power, goals, redline, gear counts, ratios), so the first
  // failure in that order is the one reported.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
    Result<double> v = decimalField(field(i));
    if (!v || !(*v > 0)) return fail(Error(std::string(kPositiveFigures)));
    (i == 0 ? spec.Mass : spec.PowerKW) = *v;
  }
  // Goal texts start at index 7; the `min` keeps the start inside a shorter list.
  const std::vector<std::string> goalTexts(values.begin() + std::min<std::ptrdiff_t>(7, std::ssize(values)), values.end());
  spec.Goals = TRY(readDesignGoals(s, tests, goalTexts));
  spec.Redline = TRY(positiveWhole(field(2)));
  spec.Forward[0] = TRY(positiveWhole(field(3)));
  spec.Forward[1] = TRY(positiveWhole(field(4)));
  spec.Ratios[0] = TRY(readGearValues(field(5)));
  spec.Ratios[1] = TRY(readGearValues(field(6)));
  return spec;
}

std::string plainDecimal(double value) {
  std::array<char, 400> buf{};
  // `to_chars` in fixed form without a precision gives the shortest text that reads back; 400
  // bytes fit any double written this way, e.g. 1e20 gives "100000000000000000000".
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  if (ec != std::errc{}) return formatNumber(value);
  return std::string(buf.data(), end);
}

std::array<std::string, 7> carpDesignTexts(double massKg, double peakKW, int redline, int manualRows, int autoRows) {
  // The gear fields show the row counts less 2, e.g. 7 manual rows give "5"; a power of 0 or less
  // is replaced by kFallbackPowerKW.
  return {plainDecimal(massKg), plainDecimal(peakKW > 0 ? peakKW : kFallbackPowerKW), std::to_string(redline),
          std::to_string(manualRows - 2), std::to_string(autoRows - 2), "", ""};
}

std::string carpDesignFigures(uiLanguage language, const simulation::DesignSpec& spec) {
  return fillFormat(tr(language, "Mass: %.1f kg · peak power: %.1f kW · redline: %d RPM"),
                    {formatFixed(spec.Mass, 1), formatFixed(spec.PowerKW, 1), std::to_string(spec.Redline)});
}

library::Row newCARPRow(std::string carName) {
  library::Row row;
  row.Source.Path = "carp.txt";
  row.ID = std::string(kNewCARPID);
  row.VehicleID = std::string(kNewCARPID);
  row.Car = std::move(carName);
  row.Kind = vehicle::Kind::TXT;
  return row;
}

simulation::Conditions designConditions(simulation::Conditions c, const library::Row& row,
                                        const halfSizeReader& halfSize) {
  if (c.Seconds == 0) c.Seconds = simulation::DefaultSeconds;
  // The half size is read only for an existing row whose half size is all zeros and when a reader
  // is given; a failed read leaves the zeros.
  if (row.ID != kNewCARPID && c.HalfSize == std::array<float, 3>{} && halfSize) {
    if (Result<std::array<float, 3>> size = halfSize(row)) c.HalfSize = *size;
  }
  if (c.ModelSerial == 0 && row.Serial) c.ModelSerial = *row.Serial;
  return c;
}

}  // namespace kelmor::ui
