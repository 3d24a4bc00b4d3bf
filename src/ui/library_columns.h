// The library table's optional columns, the text of every cell and the
// order of the vehicles for a sort column. Car, Class and Source are always
// shown; the user picks further columns from a fixed list of seven.
#pragma once

#include "vehicle/library/row.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// One vehicle of the library: its representative configuration and all of them.
struct vehicleGroup {
  library::Row row;
  std::vector<library::Row> rows;
};

struct libraryColumn {
  std::string_view name;  // English header, also the stored name
  std::int64_t min = 0;   // narrowest the library draws it
};
inline constexpr std::array<libraryColumn, 7> kLibraryColumns{{
    {"Files", 49}, {"kW", 55}, {"N·m", 60}, {"Mass kg", 66}, {"Gears", 65}, {"RPM", 53}, {"Status", 63}}};

// The chosen columns as stored: the ticked table rows, in table order.
std::vector<std::string> columnsOf(const std::vector<std::int64_t>& ticked);
// Which table rows a stored list ticks; unknown and repeated names drop out.
std::vector<std::int64_t> tickedColumns(const std::vector<std::string>& stored);
bool hasColumn(const std::vector<std::string>& stored, std::string_view name);

// What the sort and the cells look at besides the vehicle.
struct librarySort {
  std::string_view sortBy;    // column name; empty sorts by "Car"
  bool desc = false;
  std::string_view scanRoot;  // the Source column is shown relative to it
};

std::string libraryCell(std::string_view column, const vehicleGroup& v, std::string_view scanRoot);
// The value a numeric column sorts by; none for a text column, without
// specifications, for a mass that is not positive and for not-a-number.
std::optional<double> libraryNumber(std::string_view column, const vehicleGroup& v);
// Numbers first (missing values last in both directions), then the
// lower-cased cell texts, then the lower-cased car name ascending.
bool libraryLess(const vehicleGroup& a, const vehicleGroup& b, const librarySort& s);

// What libraryLess compares of one vehicle, worked out once for a sort.
struct librarySortKey {
  std::optional<double> number;  // libraryNumber
  std::string text;              // sortKey of the cell text
  std::string car;               // sortKey of the car name
};
librarySortKey librarySortKeyOf(std::string_view column, const vehicleGroup& v, std::string_view scanRoot);
bool librarySortLess(const librarySortKey& a, const librarySortKey& b, bool desc);

}  // namespace kelmor::ui
