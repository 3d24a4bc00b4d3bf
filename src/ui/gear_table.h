// The analyzer's gear table: per forward gear of each configuration its
// RPM-per-speed coefficient, speed at the redline, shift RPM, RPM after the
// shift and drive force, the first configuration being the one open in the
// editor. With "Show deltas" on, the others show their difference to the
// same gear of that first one.
#pragma once

#include "ui/locales.h"
#include "ui/tables.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr Color deltaGreen{33, 129, 78, 255};  // a larger value, or a shorter time

// One configuration of the table: its row and the gears of the gearbox shown.
struct gearTableSource {
  const library::Row* row = nullptr;
  const std::vector<vehicle::GearAnalysis>* gears = nullptr;
};

const std::vector<std::string>& gearTableHeaders();
std::vector<std::int64_t> gearTableWidths(std::int64_t viewWidth);
// "car / entry": the label of a configuration in the analyzer's tables.
std::string gearTableLabel(const library::Row& row);
// One row per gear and configuration; the first configuration's rows are base rows.
std::vector<tableRow> gearTableRows(const std::vector<gearTableSource>& details, bool showDeltas,
                                    uiLanguage language);
// "Δ %+.*f" of the difference rounded to `digits` (halves away from zero), and its colour.
tableCell gearDelta(double value, double base, int digits);

// The help message of the table: its title and its six paragraphs, in
// Russian for a Russian interface and in English for every other language.
std::string gearTableHelpTitle(uiLanguage language, bool automatic);
std::string gearTableHelpText(uiLanguage language, bool automatic);

}  // namespace kelmor::ui
