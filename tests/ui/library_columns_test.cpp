/*
 * Tests the library table's column helpers: turning column indices into names and ticked names
 * back into indices, the text of each cell for a group of configuration rows, and the order
 * libraryLess gives when groups are sorted by a column. Two builders make a row that has specs
 * only when a power is given, and a group whose lead row is also its first member.
 */
#include "ui/library_columns.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// Specs stay empty when kw is nullopt, so every spec cell of such a row reads as the dash; the
// source path is built from the car name.
library::Row row(std::string car, vehicle::Kind kind, int level, std::optional<double> kw, int gears = 5,
                 std::string issue = {}) {
  library::Row r;
  r.Car = std::move(car);
  r.Kind = kind;
  r.Level = level;
  r.Source = {"/games/q/DATA/CARS/" + r.Car + "/CAR.VIV", "carp.txt"};
  if (kw) {
    r.Specs = vehicle::Specs{};
    r.Specs->PeakKW = *kw;
    r.Specs->Forward = gears;
    r.Specs->Redline = 7000;
  }
  r.Issue = std::move(issue);
  return r;
}

vehicleGroup group(library::Row r, std::vector<library::Row> more = {}) {
  vehicleGroup g{r, {r}};
  for (auto& m : more) g.rows.push_back(m);
  return g;
}

TEST(LibraryColumns, StoredInTableOrderWithoutRepeats) {
  EXPECT_EQ(columnsOf({6, 0}), (std::vector<std::string>{"Files", "Status"}));
  // Gears ticked twice comes back as a single index, and mapping that index back gives a single
  // name.
  EXPECT_EQ(tickedColumns({"Gears", "Speed", "Gears"}), (std::vector<std::int64_t>{4}));
  EXPECT_EQ(columnsOf(tickedColumns({"Gears", "Speed", "Gears"})), (std::vector<std::string>{"Gears"}));
}

TEST(LibraryColumns, CellTexts) {
  const vehicleGroup v =
      group(row("Aster", vehicle::Kind::TXT, 1, 150.25),
            {row("Aster", vehicle::Kind::ZRK, 1, 160, 6), row("Aster", vehicle::Kind::TXT, 0, 100, 4, "bad record")});
  EXPECT_EQ(libraryCell("Class", v, ""), "—");
  EXPECT_EQ(libraryCell("Source", v, "/games/q"), "DATA/CARS/Aster/CAR.VIV::carp.txt");
  EXPECT_EQ(libraryCell("Files", v, ""), "3");
  // The level-0 row with 4 gears adds nothing to 5/6.
  EXPECT_EQ(libraryCell("Gears", v, ""), "5/6");
  EXPECT_EQ(libraryCell("Status", v, ""), "Check");  // an issue at another level counts
  // 150.25 prints with one decimal as 150.2, taken from the lead row and not from the 160 kW
  // member.
  EXPECT_EQ(libraryCell("kW", v, ""), "150.2");
  EXPECT_EQ(libraryCell("RPM", v, ""), "7000");
  EXPECT_EQ(libraryCell("Mass kg", v, ""), "—");
  EXPECT_EQ(libraryCell("Gears", group(row("Brio", vehicle::Kind::TXT, 0, 90)), ""), "5");
  EXPECT_EQ(libraryCell("kW", group(row("Cord", vehicle::Kind::TXT, 0, std::nullopt)), ""), "—");
}

// A stable sort keeps the input order for groups libraryLess leaves tied; the result is the lead
// car names, each followed by a space.
std::string sorted(std::vector<vehicleGroup> v, std::string_view by, bool desc) {
  std::stable_sort(v.begin(), v.end(),
                   [&](const vehicleGroup& a, const vehicleGroup& b) { return libraryLess(a, b, {by, desc, ""}); });
  std::string s;
  for (const auto& g : v) s += g.row.Car + " ";
  return s;
}

TEST(LibraryColumns, SortPutsMissingValuesLastAndBreaksTiesByName) {
  std::vector<vehicleGroup> v{group(row("none", vehicle::Kind::TXT, 0, std::nullopt)),
                              group(row("b", vehicle::Kind::TXT, 0, 100)), group(row("A", vehicle::Kind::TXT, 0, 100)),
                              group(row("c", vehicle::Kind::TXT, 0, 300))};
  EXPECT_EQ(sorted(v, "kW", false), "A b c none ");
  EXPECT_EQ(sorted(v, "kW", true), "c A b none ");  // equal power: names ascending even descending
  // With no column only names decide, here descending, and uppercase A lands after the lowercase
  // names.
  EXPECT_EQ(sorted(v, "", true), "none c b A ");

  v[1].row.Class = "B";
  v[2].row.Class = "aaa";
  EXPECT_EQ(sorted(v, "Class", false), "A b c none ");  // "—" sorts by its bytes, after letters
}

}  // namespace
}  // namespace kelmor::ui
