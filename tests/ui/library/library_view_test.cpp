#include "ui/library/library_view.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

constexpr std::string_view kRoot = "/games/q";

// One configuration of the vehicle `car`; every vehicle lives in its own archive.
library::Row config(std::string car, int level, vehicle::Kind kind, std::optional<double> kw = 100,
                    std::string issue = {}) {
  library::Row r;
  r.Car = car;
  r.VehicleID = "v-" + car;
  r.ID = car + "/" + std::to_string(level) + std::string(vehicle::KindName(kind));
  r.Level = level;
  r.Kind = kind;
  r.Class = "A";
  r.Source = {std::string(kRoot) + "/DATA/CARS/" + car + "/CAR.VIV", library::Name(level, kind)};
  if (kw) {
    r.Specs = vehicle::Specs{};
    r.Specs->PeakKW = *kw;
    r.Specs->MassKg = 1200;
    r.Specs->Forward = 5;
    r.Specs->Redline = 7000;
  }
  r.Issue = std::move(issue);
  return r;
}

// Levels 0 to 3 in both formats, listed from the top level down so that
// the representative is not simply the first row.
std::vector<library::Row> eightConfigurations(std::string car, double kw = 100) {
  std::vector<library::Row> rows;
  for (int level = 3; level >= 0; --level)
    for (vehicle::Kind kind : {vehicle::Kind::ZRK, vehicle::Kind::TXT})
      rows.push_back(config(car, level, kind, kw + level));
  return rows;
}

std::string names(const std::vector<vehicleGroup>& groups) {
  std::string s;
  for (const vehicleGroup& g : groups) s += (s.empty() ? "" : " ") + g.row.Car;
  return s;
}

libraryViewCache view(const std::vector<library::Row>& rows, std::string filter, std::string sort = {},
                      bool desc = false) {
  return buildLibraryView({std::move(filter), std::move(sort), uiLanguage::english, desc, rows.size()}, {&rows, kRoot});
}

TEST(LibraryView, EightConfigurationsMakeOneLineOfTheLevelZeroText) {
  std::vector<library::Row> rows = eightConfigurations("Aster");
  rows.push_back(config("Brio", 0, vehicle::Kind::TXT));
  rows.insert(rows.begin() + 3, config("Cord", 1, vehicle::Kind::ZRK));

  const std::vector<vehicleGroup> groups = groupVehicles(rows);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(names(groups), "Aster Cord Brio");  // in the order the vehicles first occur
  EXPECT_EQ(groups[0].row.ID, "Aster/0txt");
  ASSERT_EQ(groups[0].rows.size(), 8u);
  EXPECT_EQ(groups[0].rows.front().ID, "Aster/3zrk");  // all rows, in catalogue order
  EXPECT_EQ(groups[0].rows.back().ID, "Aster/0txt");

  const libraryViewCache extended = view(rows, "extended");
  ASSERT_EQ(extended.groups.size(), 2u);  // Brio has no ZRK configuration
  EXPECT_EQ(extended.groups[0].row.ID, "Aster/0zrk");
  EXPECT_EQ(extended.total, 3u);
  EXPECT_EQ(libraryCell("Files", extended.groups[0], kRoot), "8");  // still every configuration
}

TEST(LibraryView, ConfigurationsWithIssuesRepresentOnlyWhenNothingElseIs) {
  const std::vector<library::Row> rows = {config("Aster", 0, vehicle::Kind::TXT, 100, "redline below idle"),
                                          config("Aster", 3, vehicle::Kind::ZRK),
                                          config("Aster", 2, vehicle::Kind::TXT, 100, "broken")};
  const std::vector<vehicleGroup> groups = groupVehicles(rows);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].row.ID, "Aster/3zrk");  // score 7 beats 10 and 14
  EXPECT_EQ(libraryCell("Status", groups[0], kRoot), "Check");

  // Equal scores: the earlier row stays.
  library::Row twin = config("Aster", 0, vehicle::Kind::TXT);
  twin.ID = "twin";
  const std::vector<vehicleGroup> tie = groupVehicles({config("Aster", 0, vehicle::Kind::TXT), twin});
  EXPECT_EQ(tie[0].row.ID, "Aster/0txt");
}

TEST(LibraryView, FilterWords) {
  std::vector<library::Row> rows = {config("Aster", 0, vehicle::Kind::TXT, 250),
                                    config("Aster", 1, vehicle::Kind::TXT, 280),
                                    config("Brio", 0, vehicle::Kind::TXT, 150),
                                    config("Brio", 1, vehicle::Kind::ZRK, 210),
                                    config("Cord", 0, vehicle::Kind::ZRK, std::nullopt),
                                    config("Dart", 0, vehicle::Kind::TXT, std::numeric_limits<double>::quiet_NaN())};
  rows[2].Class = "Traffic";
  struct Case {
    std::string filter;
    std::string shown;
  };
  const Case cases[] = {
      {"", "Aster Brio Cord Dart"},
      {"   ", "Aster Brio Cord Dart"},
      {"kw>200 level=0", "Aster"},  // Brio's 210 kW are at level 1
      {"kw>200", "Aster Brio"},
      {"kw<200", "Brio"},           // no specifications and not-a-number match no bound
      {"KW<1e9", "Aster Brio"},
      {"kw>abc", ""},
      {"kw<", ""},
      {"kw>", ""},
      {"level=", ""},
      {"level=00", ""},
      {"level=1", "Aster Brio"},
      {"Legacy", "Aster Brio Dart"},
      {"extended level=0", "Cord"},
      {"traffic", "Brio"},
      {"bri   LEGACY", "Brio"},
      {"cars/cord/car.viv::carp.zrk", "Cord"},  // the source as displayed, lower-cased
      {"games", ""},                             // the scan root is not part of the display
      {"aster brio", ""},                        // every word must match the same row
  };
  for (const Case& c : cases) {
    const libraryViewCache v = view(rows, c.filter);
    EXPECT_EQ(names(v.groups), c.shown) << "filter " << c.filter;
    EXPECT_EQ(v.total, 4u) << "filter " << c.filter;
  }
}

TEST(LibraryView, FilterPicksTheRepresentativeAmongMatchingRows) {
  const std::vector<library::Row> rows = eightConfigurations("Aster", 100);  // level n has 100 + n kW
  const libraryViewCache v = view(rows, "kw>101.5");
  ASSERT_EQ(v.groups.size(), 1u);
  EXPECT_EQ(v.groups[0].row.ID, "Aster/2txt");
  EXPECT_EQ(v.groups[0].rows.size(), 8u);
  EXPECT_EQ(filtered(rows, "kw>101.5 legacy", uiLanguage::english, kRoot).size(), 2u);
}

TEST(LibraryView, SortsStablyWithMissingValuesLast) {
  auto car = [](std::string name, std::optional<double> kw, double mass = 1200) {
    library::Row r = config(std::move(name), 0, vehicle::Kind::TXT, kw);
    if (r.Specs) r.Specs->MassKg = mass;
    return r;
  };
  const std::vector<library::Row> rows = {
      car("delta", 300),   car("Bravo", 200, 0),   car("none", std::nullopt),
      car("alpha", 200),   car("nan", std::numeric_limits<double>::quiet_NaN()), car("Charlie", 100, -5),
      car("Ézio", 150),    car("émile", 150),      car("Émile", 150),  car("zeta", 150), car("emile", 150)};
  struct Case {
    std::string sort;
    bool desc;
    std::string order;
  };
  const Case cases[] = {
      {"kW", false, "Charlie emile émile Émile Ézio zeta alpha Bravo delta nan none"},
      // Ties by name ascending in both directions; the missing values by their cell text.
      {"kW", true, "delta alpha Bravo emile émile Émile Ézio zeta Charlie none nan"},
      {"Mass kg", false, "alpha delta emile émile Émile Ézio nan zeta Bravo Charlie none"},
      {"Mass kg", true, "alpha delta emile émile Émile Ézio nan zeta Bravo Charlie none"},
      // Names compare by their lower case with marks set aside first: "É" meets
      // "é" beside "e", and the bare "emile" leads its equals.
      {"", false, "alpha Bravo Charlie delta emile émile Émile Ézio nan none zeta"},
      {"Car", true, "zeta none nan Ézio émile Émile emile delta Charlie Bravo alpha"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(view(rows, "", c.sort, c.desc).groups), c.order) << c.sort << (c.desc ? " desc" : "");
  }
}

TEST(LibraryView, SortKeysAgreeWithTheComparison) {
  const std::vector<vehicleGroup> groups =
      groupVehicles({config("b", 0, vehicle::Kind::TXT, 90), config("A", 0, vehicle::Kind::TXT, 90),
                     config("c", 0, vehicle::Kind::TXT, std::nullopt)});
  for (const char* column : {"Car", "kW", "Source", "Status"}) {
    for (bool desc : {false, true}) {
      const librarySort by{column, desc, kRoot};
      for (const vehicleGroup& a : groups)
        for (const vehicleGroup& b : groups)
          EXPECT_EQ(libraryLess(a, b, by),
                    librarySortLess(librarySortKeyOf(column, a, kRoot), librarySortKeyOf(column, b, kRoot), desc))
              << column << " " << a.row.Car << " " << b.row.Car;
    }
  }
}

TEST(LibraryView, CachedUntilItsKeyChanges) {
  std::vector<library::Row> rows = {config("Aster", 0, vehicle::Kind::TXT), config("Brio", 0, vehicle::Kind::TXT)};
  libraryViewCache cache;
  libraryViewKey key{"", "", uiLanguage::english, false, rows.size()};
  EXPECT_EQ(names(libraryGroups(cache, key, {&rows, kRoot}).groups), "Aster Brio");

  rows[0].Car = "Zora";  // same count, cache not cleared: the old view stays
  EXPECT_EQ(names(libraryGroups(cache, key, {&rows, kRoot}).groups), "Aster Brio");

  struct Change {
    const char* what;
    void (*apply)(libraryViewKey&);
  };
  const Change changes[] = {
      {"filter", [](libraryViewKey& k) { k.filter = "u"; }},
      {"sort", [](libraryViewKey& k) { k.sort = "kW"; }},
      {"language", [](libraryViewKey& k) { k.language = uiLanguage::german; }},
      {"direction", [](libraryViewKey& k) { k.desc = true; }},
      {"rows", [](libraryViewKey& k) { k.rows = 3; }},
  };
  for (const Change& c : changes) {
    std::vector<library::Row> more = {config("Aster", 0, vehicle::Kind::TXT), config("Brio", 0, vehicle::Kind::TXT)};
    libraryViewCache stale;
    libraryGroups(stale, key, {&more, kRoot});
    more[0].Car = "Yuri";
    libraryViewKey changed = key;
    c.apply(changed);
    const libraryViewCache& v = libraryGroups(stale, changed, {&more, kRoot});
    EXPECT_TRUE(v.key == changed) << c.what;
    EXPECT_NE(names(v.groups).find("Yuri"), std::string::npos) << c.what;
  }

  cache.valid = false;  // what a scan or an insertion does
  EXPECT_EQ(names(libraryGroups(cache, key, {&rows, kRoot}).groups), "Brio Zora");
}

TEST(LibraryView, ColumnWidthsAndPages) {
  const MeasureFn measure = [](std::string_view s) { return std::int64_t(s.size()) * 7; };
  const std::vector<std::string> all = {"Status", "Files", "kW", "N·m", "Mass kg", "Gears", "RPM"};

  // The defaults fit: the spare goes a third to Car, the rest to Source.
  libraryTable t = libraryColumnLayout(1016, {}, 0, {}, measure);
  EXPECT_EQ(t.names, (std::vector<std::string>{"Car", "Class", "Source"}));
  EXPECT_EQ(t.widths, (std::vector<std::int64_t>{198 + 555 / 3, 108, 155 + 555 - 555 / 3}));
  EXPECT_FALSE(t.page.paged);

  // Chosen columns keep the table's order whatever the stored order; each
  // is at least its minimum or its heading + 22.
  t = libraryColumnLayout(400, all, 0, {}, measure);
  EXPECT_EQ(t.names, (std::vector<std::string>{"Car", "Class", "Source", "Files", "kW", "N·m", "Mass kg", "Gears",
                                               "RPM", "Status"}));
  EXPECT_EQ(std::vector<std::int64_t>(t.widths.begin() + 3, t.widths.end()),
            (std::vector<std::int64_t>{57, 55, 60, 71, 65, 53, 64}));
  EXPECT_TRUE(t.page.paged);
  EXPECT_EQ(t.page.first, 0u);
  EXPECT_EQ(t.page.end, 2u);  // 198 + 108 fit in 400, Source does not

  // Asking past the end pulls the page back while the tail still fits.
  t = libraryColumnLayout(400, all, 99, {}, measure);
  EXPECT_EQ(t.page.first, 4u);
  EXPECT_EQ(t.page.end, t.names.size());

  // A stored width replaces the computed one; every width stays within the page.
  t = libraryColumnLayout(1016, {}, 0, {{"library/Class", 300}, {"library/Car", 5000}, {"table/Source", 20}}, measure);
  EXPECT_EQ(t.widths[1], 300);
  EXPECT_EQ(t.widths[0], 1016);
  EXPECT_TRUE(t.page.paged);
}

}  // namespace
}  // namespace kelmor::ui
