/*
 * Builds the analyzer's gear table from the gear analyses of each configuration, along with its
 * headers, column widths and help text. The kValues table of member pointers drives every numeric
 * cell, so one loop fills the five value columns of a row. gearTableRows indexes the first
 * configuration's gears by gear number and passes each later value with its base value to
 * gearDelta. The help text is the gearbox paragraph followed by the kHelp paragraphs, each one
 * translated.
 */
#include "ui/gear_table.h"

#include "base/number.h"
#include "ui/locales.h"

#include <array>
#include <cmath>
#include <map>

namespace kelmor::ui {
namespace {

// The five value columns: what they show and their digits after the point.
struct valueColumn {
  // A pointer to a GearAnalysis member, read as g.*field, so every column is handled the same way.
  double vehicle::GearAnalysis::*field;
  int digits;
};
// The order must match the headers that follow "Configuration" and "Gear"; gearTableWidths gives
// seven widths for those seven columns.
constexpr std::array<valueColumn, 5> kValues{{
    {&vehicle::GearAnalysis::RPMPerMPS, 2},
    {&vehicle::GearAnalysis::RedlineKMH, 1},  // always km/h: a property of the gearing, not a measured speed
    {&vehicle::GearAnalysis::ShiftRPM, 0},
    {&vehicle::GearAnalysis::NextRPM, 0},
    {&vehicle::GearAnalysis::TractiveN, 0},
}};

// A '+' is put in front of any text that doesn't start with '-', so a rounded zero also shows a
// sign.
std::string signedFixed(double d, int digits) {
  std::string s = formatFixed(d, digits);
  if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
  return s;
}

// The help paragraphs are keys of the translation tables like any other
// text, so every language reads them in its own words.
constexpr std::string_view kHelpAutomatic =
    "Uses the automatic gearbox from the draft. The suggested shift RPM is an estimate; the actual automatic shift "
    "logic may choose another point.";
// gearTableHelpText puts this, or the automatic paragraph, before the kHelp paragraphs.
constexpr std::string_view kHelpManual = "Uses the manual gearbox from the draft.";
constexpr std::array<std::string_view, 5> kHelp{{
    "Gear — number of the forward gear. RPM / (m/s) — its RPM-per-speed coefficient k. With the clutch engaged, RPM "
    "≈ k × speed (m/s).",
    "km/h @ limit — theoretical speed at redline: 3.6 × redline RPM ÷ k. It does not account for drag or the speed "
    "cap.",
    "Shift RPM — the first tested point where the next gear gives at least as much force at the same speed. Search "
    "starts at the higher of idle and 55% of redline. If no better point is found, the table uses redline.",
    "Next RPM — Shift RPM × (next k ÷ current k), at unchanged road speed. The last gear has no next gear (0).",
    "Force (N) — estimated drive force at Shift RPM: interpolated engine torque × k × gear efficiency × 0.1. Drag, "
    "grip and drive limits are not included.",
}};

}  // namespace

const std::vector<std::string>& gearTableHeaders() {
  static const std::vector<std::string> h{"Configuration", "Gear",     "RPM / (m/s)", "km/h @ limit",
                                          "Shift RPM",     "Next RPM", "Force (N)"};
  return h;
}

// The first column gets what is left after 560 px, but at least 155: a 900 px view gives 340, and
// a 600 px view gives 155.
std::vector<std::int64_t> gearTableWidths(std::int64_t viewWidth) {
  return {std::max<std::int64_t>(155, viewWidth - 560), 70, 91, 94, 94, 94, 89};
}

std::string gearTableLabel(const library::Row& row) { return row.Car + " / " + row.Source.Name(); }

// For example, 3.456 against a base of 3.4 with 2 digits: 100 × 0.056 = 5.6 rounds to 6, so d =
// 0.06, shown as "Δ +0.06" in green.
tableCell gearDelta(double value, double base, int digits) {
  const double scale = std::pow(10.0, digits);
  double d = std::round(scale * (value - base)) / scale;  // std::round takes halves away from zero
  // The comparison is true for -0.0 as well, and the assignment turns it into positive zero.
  if (d == 0) d = 0;                                      // no "-0.00"
  tableCell c;
  c.delta = "Δ " + signedFixed(d, digits);
  // The colour follows only the sign of the difference, not whether a larger value is better.
  c.deltaFG = d > 0 ? deltaGreen : d < 0 ? themeError : themeMuted;
  return c;
}

std::vector<tableRow> gearTableRows(const std::vector<gearTableSource>& details, bool showDeltas,
                                    uiLanguage language) {
  std::vector<tableRow> rows;
  // Gears are matched by gear number, not by position, so gearboxes of different lengths still
  // line up. If the first source has no gears, the map stays empty and every delta is "—".
  std::map<int, const vehicle::GearAnalysis*> base;
  if (!details.empty() && details[0].gears)
    for (const vehicle::GearAnalysis& g : *details[0].gears) base[g.Gear] = &g;  // a repeated gear keeps the later row

  for (std::size_t j = 0; j < details.size(); ++j) {
    const gearTableSource& d = details[j];
    // A source without gears adds no rows, but it still counts in j, so only index 0 is ever the
    // base.
    if (!d.gears) continue;
    bool firstGear = true;
    for (const vehicle::GearAnalysis& g : *d.gears) {
      tableRow row;
      row.base = j == 0;
      tableCell label;
      // Only a configuration's first gear row carries its label; a null row leaves that label
      // empty.
      if (firstGear && d.row) {
        label.text = gearTableLabel(*d.row);
        if (j == 0) label.text += " · " + tr(language, "Current");
      }
      firstGear = false;
      row.cells.push_back(label);
      row.cells.push_back({"G" + std::to_string(g.Gear), {}, {}, {}});
      const auto b = base.find(g.Gear);
      for (const valueColumn& v : kValues) {
        tableCell c;
        // Base rows, and every row while deltas are off, get no delta text. A gear that the base
        // lacks gets "—".
        if (showDeltas && j > 0) {
          if (b != base.end()) c = gearDelta(g.*v.field, b->second->*v.field, v.digits);
          else c.delta = "—";
        }
        // The text is set after the delta because gearDelta returns a new cell, which would
        // overwrite it.
        c.text = formatFixed(g.*v.field, v.digits);
        row.cells.push_back(c);
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string gearTableHelpTitle(uiLanguage language, bool automatic) {
  return tr(language, "Gear table help") + " · " + tr(language, automatic ? "Automatic" : "Manual");
}

// Paragraphs are joined with blank lines.
std::string gearTableHelpText(uiLanguage language, bool automatic) {
  std::string text = tr(language, automatic ? kHelpAutomatic : kHelpManual);
  for (const std::string_view p : kHelp) {
    text += "\n\n";
    text += tr(language, p);
  }
  return text;
}

}  // namespace kelmor::ui
