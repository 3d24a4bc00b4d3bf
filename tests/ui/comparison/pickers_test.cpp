/*
 * Tests the comparison tab's pickers and the small helpers behind its forms. Only the first test
 * drives the harness: each rowClick either replaces t.ui.prompt with the next stage of the
 * vehicle-then-configuration chooser, or applies a row and clears the prompt. The other tests are
 * tables that feed a pure helper and compare what it returns: highlighted items, chosen
 * strategies, toggle labels and targets, option lists, parsed form values, refusal texts, or
 * labels for runs and history entries.
 */
#include "ui/comparison/pickers.h"

#include "ui/comparison/fixtures.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// Turns a Result into its error text, or "" when it holds a value, so a table can check success
// and refusal in one column.
std::string errorOf(const auto& r) { return r ? "" : r.error().message(); }

// Lists the titles of a prompt's pick items in order; pick() is dereferenced unchecked, so it only
// suits prompts that are pickers.
std::vector<std::string> titlesOf(const prompt& p) {
  std::vector<std::string> out;
  for (const option& o : p.pick()->items) out.push_back(o.title);
  return out;
}

// "Add car…" and "Change CARP…" choose through the editor's two pickers:
// vehicles with their pictures, each standing by the configuration the
// editor would open, then that vehicle's configurations.
TEST(ComparisonCARPPicker, VehiclesThenConfigurationsThroughTheEditorsPickers) {
  Harness t;
  // Builds a catalogue row whose ID joins vehicle and level, e.g. "volt/1", with a Source path
  // ending in library::Name for that level and kind, so two levels of one vehicle are separate
  // configurations sharing a VehicleID.
  const auto row = [](std::string vehicle, std::string car, int level, vehicle::Kind kind) {
    library::Row r;
    r.VehicleID = vehicle;
    r.Car = std::move(car);
    r.Level = level;
    r.Kind = kind;
    r.ID = vehicle + "/" + std::to_string(level);
    r.Source = {"/cars/" + vehicle + "/" + library::Name(level, kind), ""};
    return r;
  };
  // Volt has two configurations (levels 1 and 0) and alpha has one; the editor holds volt1, which
  // the "Add car…" title is expected to list first.
  const library::Row volt1 = row("volt", "Volt", 1, vehicle::Kind::TXT), volt0 = row("volt", "Volt", 0, vehicle::Kind::TXT),
                     alpha = row("alpha", "alpha", 0, vehicle::Kind::ZRK);
  t.ui.library.cat.Rows = {volt1, volt0, alpha};
  t.ui.editor.row = volt1;
  std::string applied;
  // Records the ID it is handed and succeeds, so the test sees which row the last stage applied.
  const auto apply = [&](library::Row r) -> Status {
    applied = r.ID;
    return {};
  };

  t.ui.comparison.chooseComparisonCARP(t.ui, "Add car…", apply);
  ASSERT_TRUE(t.ui.prompt);
  const std::shared_ptr<prompt> vehicles = t.ui.prompt;
  EXPECT_EQ(vehicles->title, "Add car…");
  EXPECT_EQ(vehicles->detail, "Choose a vehicle from the library.");
  EXPECT_EQ(vehicles->aux, "Open CARP…");
  EXPECT_TRUE(vehicles->pick()->portraits);
  EXPECT_EQ(titlesOf(*vehicles), (std::vector<std::string>{"Volt", "alpha"}));  // the editor's vehicle first
  // The vehicle item's detail is expected to show volt0's path, not the editor's volt1, after a
  // count of its 2 files.
  const library::Source representative{volt0.Source.Path, ""};
  EXPECT_EQ(vehicles->pick()->items[0].detail, " · 2 files · " + representative.Display(t.ui.library.scanRoot));
  // Volt has two configurations, so clicking it opens a second prompt, titled by the car, instead
  // of applying.
  t.ui.rowClick(vehicles, 0);
  ASSERT_TRUE(t.ui.prompt);
  ASSERT_NE(t.ui.prompt, vehicles);
  EXPECT_EQ(t.ui.prompt->title, "Volt");
  EXPECT_EQ(titlesOf(*t.ui.prompt), (std::vector<std::string>{"carp1.txt", "carp.txt"}));  // the editor's first
  // The temporary copy keeps the current prompt alive for the whole call, even while rowClick
  // replaces or clears t.ui.prompt.
  t.ui.rowClick(std::shared_ptr<prompt>(t.ui.prompt), 1);
  EXPECT_EQ(applied, volt0.ID);

  // Another title prefers nothing; a vehicle of one configuration applies it at once.
  t.ui.comparison.chooseComparisonCARP(t.ui, "Change CARP…", apply);
  // With no preferred vehicle, alpha precedes Volt. Alpha has a single configuration, so clicking
  // it applies alpha at once and leaves no prompt open.
  EXPECT_EQ(titlesOf(*t.ui.prompt), (std::vector<std::string>{"alpha", "Volt"}));
  t.ui.rowClick(std::shared_ptr<prompt>(t.ui.prompt), 0);
  EXPECT_EQ(applied, alpha.ID);
  EXPECT_FALSE(t.ui.prompt);
  t.ui.comparison.chooseComparisonCARP(t.ui, "Change CARP…", apply);
  t.ui.rowClick(std::shared_ptr<prompt>(t.ui.prompt), 1);
  // Nor is a configuration preferred here: carp.txt now comes before carp1.txt.
  EXPECT_EQ(titlesOf(*t.ui.prompt), (std::vector<std::string>{"carp.txt", "carp1.txt"}));
}

TEST(ComparisonPickers, DriverPicker) {
  // A manual-preset driver with its own schedule, to check that a pick keeps the variant and
  // schedule instead of replacing them with the default.
  simulation::Strategy preset = driver("manual-preset");
  preset.ShiftRPM = simulation::ShiftSchedule("6500 6800");
  struct Case {
    simulation::Strategy current;
    std::int64_t item;
    simulation::Strategy manualPick;
  } cases[] = {
      {simulation::Strategy{}, 1, driver("redline")},  // "Add car…" opens with no driver
      {automatic(), 1, driver("redline")},
      {preset, 2, preset},  // the manual variant and its schedule stay
      {driver("redline"), 2, driver("redline")},
      {ai(), 3, driver("redline")},
      {driver("fixed"), 1, driver("redline")},
  };
  // driverPickerCurrent answers a one-based item: 1 for no driver, automatic or "fixed", 2 for a
  // manual driver, 3 for AI. pickedPlayerDriver takes a zero-based choice: 1 keeps a current
  // manual driver and otherwise falls back to the given redline, while 0 always yields automatic.
  for (const Case& c : cases) {
    EXPECT_EQ(driverPickerCurrent(c.current), c.item) << c.current.Mode;
    EXPECT_EQ(pickedPlayerDriver(1, c.current, driver("redline")), c.manualPick) << c.current.Mode;
    EXPECT_EQ(pickedPlayerDriver(0, c.current, driver("redline")), automatic());
  }
}

// 72 profiles at four difficulties give the 288 options.
TEST(ComparisonPickers, TwoHundredEightyEightAIOptionsInOrder) {
  const std::vector<simulation::AIProfile> profiles = simulation::AIProfiles();
  ASSERT_EQ(profiles.size(), 72u);
  const aiChoices fromPlayer = comparisonAIChoices(automatic(), ai(1, profiles[5].ID, 42));
  ASSERT_EQ(fromPlayer.options.size(), 288u);
  // Options run from difficulty 3 down to 0 in blocks of 72, each block listing the profiles in
  // order; e.g. i = 150 is difficulty 3 - 2 = 1 with profile 150 % 72 = 6, and the seed 42 comes
  // from the comparison's AI.
  for (std::size_t i = 0; i < 288; ++i) {
    const simulation::Strategy& s = fromPlayer.options[i];
    EXPECT_EQ(s.Mode, "ai");
    EXPECT_EQ(s.Difficulty, 3 - std::int32_t(i / 72));
    EXPECT_EQ(s.AIProfile, profiles[i % 72].ID);
    EXPECT_EQ(s.AISeed, 42u);
    EXPECT_EQ(fromPlayer.profiles[i], profiles[i % 72]);
  }
  // The one-based current item for ai(1, profiles[5], 42) is block 3 - 1 = 2, offset 5: 2 * 72 + 5
  // + 1 = 150.
  EXPECT_EQ(fromPlayer.current, 2 * 72 + 5 + 1);
  simulation::Strategy aiManual = ai(0, profiles[71].ID, 7);
  aiManual.Mode = "ai-manual";
  aiManual.Gear = 3;
  // When the player strategy is already AI ("ai-manual", difficulty 0, profile 71), its mode is
  // kept with Gear reset to 0, and the current item is the last one, 3 * 72 + 71 + 1 = 288.
  const aiChoices own = comparisonAIChoices(aiManual, ai());
  for (const simulation::Strategy& s : own.options) {
    EXPECT_EQ(s.Mode, "ai-manual");
    EXPECT_EQ(s.Gear, 0);
  }
  EXPECT_EQ(own.current, 288);
  // Difficulty 9 matches no block, so the current item is 0.
  EXPECT_EQ(comparisonAIChoices(automatic(), ai(9)).current, 0);
}

TEST(ComparisonPickers, GearboxToggle) {
  struct Case {
    bool linked;
    simulation::Strategy d;
    simulation::Strategy comparisonManual;
    std::string label;
    std::optional<simulation::Strategy> target;
  } cases[] = {
      {true, automatic(), manual(), "", std::nullopt},
      {false, driver("redline"), manual(), "Auto", automatic()},
      {false, automatic(), driver("force"), "Manual", driver("force")},
      {false, driver(""), ai(), "Manual", manual()},
      {false, ai(), manual(), "", std::nullopt},
      {false, driver("fixed"), manual(), "", std::nullopt},
  };
  // A linked gearbox, an AI driver and "fixed" get no toggle. A manual driver offers "Auto",
  // targeting automatic. Automatic offers "Manual", targeting the stored comparison manual, or
  // plain manual() when that stored strategy is AI.
  for (const Case& c : cases) {
    const gearboxToggle t = comparisonGearboxToggle(c.linked, c.d, c.comparisonManual);
    EXPECT_EQ(t.label, c.label) << c.d.Mode;
    EXPECT_EQ(t.target, c.target) << c.d.Mode;
  }
}

TEST(ComparisonPickers, CardCARPChoicesOfTheVehicle) {
  const auto slot = [](std::string id, std::string vehicle, int level, vehicle::Kind kind) {
    library::Row r = rowOf(std::move(id));
    r.VehicleID = std::move(vehicle);
    r.Level = level;
    r.Kind = kind;
    return r;
  };
  // Catalogue order is own, c2, c1, c3. "other" belongs to vehicle w, and c1 is both compared and
  // catalogued.
  comparisonLine line{slot("own", "v", 1, vehicle::Kind::TXT), automatic(), 0};
  const std::vector<library::Row> compared{slot("c1", "v", 0, vehicle::Kind::TXT),
                                           slot("other", "w", 0, vehicle::Kind::TXT)};
  const std::vector<library::Row> catalogue{
      slot("own", "v", 1, vehicle::Kind::TXT), slot("c2", "v", 0, vehicle::Kind::ZRK),
      slot("c1", "v", 0, vehicle::Kind::TXT), slot("c3", "v", 1, vehicle::Kind::ZRK)};
  const std::vector<library::Row> siblings{slot("s1", "v", 2, vehicle::Kind::TXT)};
  // The result holds the vehicle's other configurations once each (c1 is not repeated, "other" is
  // left out), then the line's own row, then the siblings.
  EXPECT_EQ(idsOf(cardCARPChoices(line, compared, catalogue, siblings)),
            (std::vector<std::string>{"c2", "c1", "c3", "own", "s1"}));
  // Once the source names an archive entry, the sibling s1 is no longer offered.
  line.row.Source.Entry = "carp1.txt";  // an archive entry has no siblings
  EXPECT_EQ(idsOf(cardCARPChoices(line, compared, catalogue, siblings)),
            (std::vector<std::string>{"c2", "c1", "c3", "own"}));
  line.row.VehicleID.clear();
  // Without a VehicleID, only the line's own row remains.
  EXPECT_EQ(idsOf(cardCARPChoices(line, compared, catalogue, siblings)), std::vector<std::string>{"own"});
}

TEST(ComparisonPickers, LineActionMenu) {
  // With both flags set the menu is exactly these five; with both clear it runs from "Change
  // driver…" to "Remove line", and the second flag alone puts "Launch…" last.
  EXPECT_EQ(lineActionTitles(true, true), (std::vector<std::string>{"Change CARP…", "Line color", "Line style",
                                                                    "Line width…", "Launch…"}));
  EXPECT_EQ(lineActionTitles(false, false).front(), "Change driver…");
  EXPECT_EQ(lineActionTitles(false, false).back(), "Remove line");
  EXPECT_EQ(lineActionTitles(false, true).back(), "Launch…");
}

TEST(ComparisonPickers, LaunchForm) {
  struct Init {
    std::int64_t launch;
    int conditions;
    std::int64_t choice;
    std::string rpm;
  } inits[] = {{0, 0, 0, "3000"}, {0, 4500, 0, "4500"}, {1, 0, 1, "3000"}, {2, 0, 2, "1"}, {6001, 0, 2, "6000"}};
  for (const Init& c : inits) {
    const launchFormFields f = launchFormOf(c.launch, c.conditions);
    EXPECT_EQ(f.choice, c.choice) << c.launch;
    EXPECT_EQ(f.rpm, c.rpm) << c.launch;
  }
  const std::string refused = "Enter launch RPM from 0 to 30000 (0 = idle).";
  struct Apply {
    std::string choice, rpm;
    std::int64_t launch;
    std::string error;
  } applies[] = {
      {"2", "0", 1, ""},       {"2", " 30000 ", 30001, ""}, {"2", "30001", 0, refused}, {"2", "-1", 0, refused},
      {"2", "3000.5", 0, refused}, {"1", "junk", 1, ""},   {"0", "junk", 0, ""},        {"x", "5000", 0, ""},
  };
  // Choice "2" trims the RPM, accepts whole numbers 0..30000 and stores them plus one (" 30000 "
  // gives 30001, "0" gives 1). Choices "1" and "0" store 1 and 0 whatever the text, and an unknown
  // choice gives 0.
  for (const Apply& c : applies) {
    const Result<std::int64_t> r = launchFromForm(c.choice, c.rpm);
    EXPECT_EQ(errorOf(r), c.error) << c.choice << " " << c.rpm;
    if (r) {
      EXPECT_EQ(*r, c.launch) << c.choice << " " << c.rpm;
    }
  }
}

TEST(ComparisonPickers, LineWidth) {
  // Values above 8, negatives, fractions, empty text and words are all refused; 0 stands for the
  // default.
  for (const char* bad : {"9", "-1", "2.5", "", "two"})
    EXPECT_EQ(errorOf(parseLineWidth(bad)), "Enter a width from 1 to 8 pixels, or 0 for the default.") << bad;
  EXPECT_EQ(*parseLineWidth("0"), 0.0f);
  // Surrounding spaces are trimmed before the width is read.
  EXPECT_EQ(*parseLineWidth(" 8 "), 8.0f);
}

TEST(ComparisonPickers, LineColour) {
  // green is the third palette entry; custom matches no palette colour.
  const Color green = kLinePalette[2].color, custom{1, 2, 3, 255};
  EXPECT_EQ(colorPickerTitles(true).size(), 10u);
  EXPECT_EQ(colorPickerTitles(false).front(), "Blue");
  struct Case {
    Color current;
    bool offerAuto;
    std::string highlighted;
    std::string prefill;
  } cases[] = {
      {green, true, "Green", "#2B854D"},
      {custom, true, "Custom color…", "#010203"},
      {kNoColor, true, "Auto", "#000000"},
      {kNoColor, false, "Custom color…", "#000000"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> titles = colorPickerTitles(c.offerAuto);
    // colorPickerCurrent is one-based, hence the minus one. A palette colour highlights its name
    // and any other colour "Custom color…"; no colour highlights "Auto" only when it is offered.
    // The prefill is upper-case #RRGGBB, black for no colour.
    EXPECT_EQ(titles[std::size_t(colorPickerCurrent(c.current, c.offerAuto) - 1)], c.highlighted);
    EXPECT_EQ(customColorText(c.current), c.prefill);
  }
  // Spaces are trimmed and lower-case hex is accepted. A leading '#' and exactly six hex digits
  // are required, so a sign or non-hex letters are refused.
  EXPECT_EQ(*parseCustomColor(" #1867ad "), kLinePalette[0].color);
  for (const char* bad : {"blue", "1867ad", "#1867a", "#1867adf", "#+867ad", "#GG67AD"})
    EXPECT_EQ(errorOf(parseCustomColor(bad)), "Enter a color as #RRGGBB.") << bad;
}

TEST(ComparisonPickers, RunAndHistoryTexts) {
  library::Row row = rowOf("a", " Alpha");
  row.Source.Path = "/cars/alpha/CAR.VIV";
  row.Source.Entry = "carp1.txt";
  // The car name's leading space is dropped, and the archive entry stands for the file.
  EXPECT_EQ(runLabel(record(row, automatic())), "Alpha / carp1.txt");
  row.Source.Entry.clear();
  row.Source.Path = "/cars/beta/carp.txt";
  row.Car = "";
  // Without an entry the file name of the path is used, and an empty car name still leaves the "/
  // " separator.
  EXPECT_EQ(runLabel(record(row, automatic())), "/ carp.txt");

  benchmark::HistoryEntry e;
  EXPECT_EQ(historyCarsDetail(e), "");
  e.Cars = {{"Alpha", "carp.txt", "x"}, {"B", "carp1.txt", "y"}, {"C", "carp2.txt", "z"}};
  // Only the first car is named; the other two are counted as "+2".
  EXPECT_EQ(historyCarsDetail(e), " · Alpha / carp.txt +2");
  e.Cars = {{"carp.txt", "carp.txt", "x"}};
  // A car whose name equals its file is shown once, as the file alone.
  EXPECT_EQ(historyCarsDetail(e), " · carp.txt");
}

}  // namespace
}  // namespace kelmor::ui
