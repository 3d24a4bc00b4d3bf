// The car pickers' orders and lines, and the car files beside a loose one.
#include "ui/editor/pickers.h"

#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using testsupport::TempDir;

// The ID is built from the vehicle, level and kind name, so rows with the same vehicle but a
// different level or kind stay distinct.
library::Row row(std::string car, std::string vehicle, int level = 0, vehicle::Kind kind = vehicle::Kind::TXT) {
  library::Row r;
  r.Car = std::move(car);
  r.VehicleID = std::move(vehicle);
  r.ID = r.VehicleID + "/" + std::to_string(level) + std::string(vehicle::KindName(kind));
  r.Level = level;
  r.Kind = kind;
  r.Source = {"/cars/" + r.Car + "/carp.txt", ""};
  return r;
}

// All rows in the group are copies of one row; their count is what the picker reports as "N
// files".
vehicleGroup group(std::string car, std::string vehicle, int files = 1) {
  vehicleGroup g;
  g.row = row(std::move(car), std::move(vehicle));
  g.rows.assign(files, g.row);
  return g;
}

std::vector<std::string> cars(const std::vector<vehicleGroup>& groups) {
  std::vector<std::string> out;
  for (const vehicleGroup& g : groups) out.push_back(g.row.Car);
  return out;
}

// Cars sort alphabetically ignoring case ("alfa", "Audi", "bmw"). A preferred vehicle ID moves its
// group to the front, and an unknown preference is ignored. Names equal up to case keep their
// input order.
TEST(Pickers, VehicleOrder) {
  const struct {
    std::vector<const char*> names;
    const char* preferred;
    std::vector<std::string> want;
  } cases[] = {
      {{"zeta", "Beta", "alpha"}, "", {"alpha", "Beta", "zeta"}},
      {{"bmw", "Audi", "alfa"}, "", {"alfa", "Audi", "bmw"}},
      {{"zeta", "Beta", "alpha"}, "v0", {"zeta", "alpha", "Beta"}},
      {{"zeta", "Beta", "alpha"}, "unknown", {"alpha", "Beta", "zeta"}},
      {{"Same", "same", "SAME"}, "", {"Same", "same", "SAME"}},
  };
  // IDs follow input position, so "v0" names the first car, "zeta".
  for (const auto& c : cases) {
    std::vector<vehicleGroup> groups;
    for (std::size_t i = 0; i < c.names.size(); ++i) groups.push_back(group(c.names[i], "v" + std::to_string(i)));
    sortVehicleGroups(groups, c.preferred);
    EXPECT_EQ(cars(groups), c.want);
  }
}

// The detail reads "class · N files · path", with a blank class leaving a leading " · ". The path
// is relative to the root when under it, otherwise absolute. For an archive it is the container's
// path, not the inner name.
TEST(Pickers, VehicleLines) {
  vehicleGroup classless = group("alpha", "v1", 3);
  classless.row.Source = {"/root/cars/alpha/car.viv", "carp1.txt"};
  vehicleGroup classy = group("beta", "v2", 1);
  classy.row.Class = "AAA";
  classy.row.Source = {"/elsewhere/beta/carp.txt", ""};
  const std::vector<option> lines = vehicleOptions({classless, classy}, "/root");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].title, "alpha");
  EXPECT_EQ(lines[0].detail, " · 3 files · cars/alpha/car.viv");
  EXPECT_EQ(lines[1].detail, "AAA · 1 files · /elsewhere/beta/carp.txt");
}

// Without a preference, level 0 comes before level 2, and at level 2 TXT precedes ZRK. The title
// is the inner name or file name.
TEST(Pickers, CarpOrderAndLines) {
  std::vector<library::Row> rows = {row("a", "v", 2, vehicle::Kind::ZRK), row("a", "v", 0, vehicle::Kind::TXT),
                                    row("a", "v", 2, vehicle::Kind::TXT)};
  rows[0].Source = {"/root/a/car.viv", "carp2.zrk"};
  rows[1].Source = {"/root/a/carp.txt", ""};
  rows[2].Source = {"/root/a/car.viv", "carp2.txt"};
  std::vector<library::Row> sorted = rows;
  sortCarpRows(sorted, "");
  std::vector<option> lines = carpOptions(sorted, "/root");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].title, "carp.txt");
  EXPECT_EQ(lines[1].title, "carp2.txt");
  EXPECT_EQ(lines[2].title, "carp2.zrk");
  EXPECT_EQ(lines[1].detail, "a/car.viv");
  sorted = rows;
  // Preferring the ZRK row's ID puts it first, and the others keep their earlier order.
  sortCarpRows(sorted, rows[0].ID);
  EXPECT_EQ(carpOptions(sorted, "/root")[0].title, "carp2.zrk");
  EXPECT_EQ(carpOptions(sorted, "/root")[1].title, "carp.txt");
}

// Only car files directly in the opened file's folder come back, and the opened file itself is
// left out. Upper-case names count, while the other text file, the subfolder and the VIV are
// skipped.
TEST(Pickers, SiblingDocuments) {
  TempDir dir("siblings");
  const std::string carp = testsupport::CarpCar().text();
  dir.Write("carp.txt", carp);
  dir.Write("carp2.txt", carp);
  dir.Write("CARP1.ZRK", *vehicle::EmptyExtended(6, 4).document.Bytes());
  dir.Write("notes.txt", "not a car");
  dir.Write("sub/carp3.txt", carp);
  dir.Write("CAR.VIV", "not read");
  library::Row opened;
  opened.Source = {dir.path("carp2.txt"), ""};
  const std::vector<library::Row> rows = siblingDocuments(opened);
  std::vector<std::string> names;
  for (const library::Row& r : rows) names.push_back(r.Source.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"CARP1.ZRK", "carp.txt"}));
  // A folder that cannot be listed gives nothing.
  opened.Source = {dir.path("missing/carp.txt"), ""};
  // A folder that cannot be listed yields an empty list rather than an error.
  EXPECT_TRUE(siblingDocuments(opened).empty());
}

}  // namespace
}  // namespace kelmor::ui
