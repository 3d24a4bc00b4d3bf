// User points on charts as plain rules: the colour a point's text names,
// the checks of the point dialog, its choice lists and the texts of the
// point table. The interface record stores and edits the points
// (chart/points_ui.cpp); everything it decides by is here.
#pragma once

#include "base/color.h"
#include "base/error.h"
#include "workspace/project.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::ui {

// A chart holds at most this many points.
inline constexpr std::size_t kMaxGraphPoints = 128;
// A point coordinate lies within ±this.
inline constexpr double kMaxPointCoordinate = 1e12;

inline constexpr std::string_view kPointLimitMessage = "remove a point before adding another";
inline constexpr std::string_view kPointCoordinateMessage = "enter a finite coordinate";

// One row of a choice list of the point dialog.
struct pointChoice {
  std::string_view title;  // shown, translated
  std::string_view value;  // stored
};

// The palette's colours by name, in palette order.
inline constexpr std::array<pointChoice, 8> kPointColors = {{{"Blue", "blue"},
                                                             {"Orange", "orange"},
                                                             {"Green", "green"},
                                                             {"Purple", "purple"},
                                                             {"Gold", "gold"},
                                                             {"Cyan", "cyan"},
                                                             {"Pink", "pink"},
                                                             {"Gray", "gray"}}};
inline constexpr std::array<pointChoice, 3> kPointLines = {{{"Solid", "solid"}, {"Dashed", "dashed"}, {"Dotted", "dotted"}}};
inline constexpr std::array<pointChoice, 4> kPointMarkers = {
    {{"Circle", "circle"}, {"Cross", "cross"}, {"Plus", "plus"}, {"Square", "square"}}};
// Where each list starts when the point's text names none of its rows.
inline constexpr std::size_t kDefaultPointLine = 1;    // "Dashed"
inline constexpr std::size_t kDefaultPointMarker = 0;  // "Circle"
inline constexpr std::size_t kDefaultPointColor = 3;   // "Purple"

// The colour a point's colour text names: one of the eight names, or "#"
// and six hexadecimal digits (opaque); anything else is purple, which
// counts as chosen only for an empty text. Blanks around it and case do not
// matter.
std::pair<Color, bool> pointColor(std::string_view text);

// "#rrggbb" in lower case.
std::string colorHex(Color c);

// A colour typed into the custom-colour box, as it is stored: trimmed and
// lower-cased; refused with the picker's kCustomColorHint unless it is "#"
// and six hexadecimal digits.
Result<std::string> customPointColor(std::string_view typed);

// A typed coordinate: a number, finite and within ±1e12; else "enter a
// finite coordinate".
Result<double> readPointCoordinate(std::string_view typed);

// The row of a choice list whose value equals the point's text without
// regard to case or surrounding blanks; `fallback` when none does.
std::size_t choiceRow(std::span<const pointChoice> rows, std::string_view text, std::size_t fallback);

// The colour rows of a point's dialog: the eight names, and a ninth row of
// its own custom colour when it has one that pointColor accepts.
std::vector<std::string> pointColorValues(std::string_view color);

// A choice field's text as a row of a list of `count` rows: the first row
// for a text that is not a whole number or lies outside the list.
std::size_t chosenRow(std::string_view text, std::size_t count);

// A point's name in the point table: its label, else `pointWord` (the
// translated "Point") and its position from 1.
std::string pointName(const workspace::ChartPoint& p, std::size_t index, std::string_view pointWord);

}  // namespace kelmor::ui
