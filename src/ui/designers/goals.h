// What the CARP designer and the AI designer share, as plain values: the
// goal tests, their form fields, the reading of typed targets, multipliers,
// figures and gear values, the conditions a design runs under, and the
// text of the design checks. The prompts belong to the screens
// (designers/carp_designer.cpp, designers/ai_designer.cpp).
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/design.h"
#include "simulation/scenario.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/speed.h"
#include "vehicle/library/row.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

class UI;

inline constexpr std::string_view kDraftChanged = "The draft changed. Run the calculation again.";
inline constexpr std::string_view kCalculatingCARP = "Calculating CARP…";
inline constexpr std::string_view kPositiveFigures = "Enter a positive number for mass, power and any time target.";
inline constexpr std::string_view kWholeFigures = "Enter positive whole numbers for RPM and gear counts.";
inline constexpr std::string_view kGearValues = "Enter gear values separated by spaces, with a decimal point.";
inline constexpr std::string_view kAIMultiplierRange = "AI multipliers must be between 0.2 and 4";
inline constexpr double kFallbackPowerKW = 150;  // offered when the car's figures give no power

// Clears the footer when it still says a design is being calculated: the
// design's answer has come (a newer message is left alone).
void endCalculating(UI& ui);

// The six goal tests in their fixed order: "0-100", "top-speed", "0-160",
// "80-120", "400m", "1000m".
std::vector<simulation::Scenario> designTests();
// "km/h" for a top-speed test, else "s".
std::string_view designUnit(const simulation::Scenario& test);
// One blank field per test: "Target · <label> (<unit>)", words translated.
std::vector<option> designGoalFields(const speedSettings& s, const std::vector<simulation::Scenario>& tests);
// The goals of the typed targets, matched to the tests by position; a
// blank text gives no goal, a text that is not a positive number fails
// with "<label>: enter a positive test target".
Result<std::vector<simulation::DesignGoal>> readDesignGoals(const speedSettings& s,
                                                            const std::vector<simulation::Scenario>& tests,
                                                            const std::vector<std::string>& texts);
// One line per check; the CARP form shows the manual and automatic runs,
// the AI form the AI run alone.
std::string designResults(const speedSettings& s, const std::vector<simulation::DesignCheck>& checks, bool ai);

// A typed decimal: blanks around removed, every "," read as "."; the
// error of `nonnegative` otherwise.
Result<double> decimalField(std::string_view text);
// The RPM per m/s values of a ratio field: pieces between blanks, ";" and
// ","; each a positive number, else kGearValues. Blank gives none.
Result<std::vector<double>> readGearValues(std::string_view text);
// The two AI multipliers, each 0.2 to 4 with both bounds allowed.
Result<std::array<double, 2>> readAIMultipliers(std::string_view low, std::string_view high);

// The seven figure fields of the CARP designer (mass, power, redline,
// manual and automatic gears, manual and automatic ratios) and the goal
// fields after them, read in the form's order of checks.
Result<simulation::DesignSpec> readCARPDesign(const speedSettings& s, const std::vector<simulation::Scenario>& tests,
                                             const std::vector<std::string>& values);
// The initial texts of those seven fields.
std::array<std::string, 7> carpDesignTexts(double massKg, double peakKW, int redline, int manualRows, int autoRows);
// The shortest decimal that reads back, never in exponent form.
std::string plainDecimal(double value);
// "Mass: %.1f kg · peak power: %.1f kW · redline: %d RPM", translated.
std::string carpDesignFigures(uiLanguage language, const simulation::DesignSpec& spec);

// The row of a car designed from scratch: "carp.txt", ID "@new-carp".
library::Row newCARPRow(std::string carName);

// Reads the body half size of a configuration file (library::HalfSize).
using halfSizeReader = std::function<Result<std::array<float, 3>>(const library::Row&)>;
// The conditions of a design: a time limit of 0 becomes 90; the body half
// size from the row's files when all three are 0 (not for a new car; a
// failed read leaves zeros); the row's serial when none is set.
simulation::Conditions designConditions(simulation::Conditions c, const library::Row& row,
                                        const halfSizeReader& halfSize);

}  // namespace kelmor::ui
