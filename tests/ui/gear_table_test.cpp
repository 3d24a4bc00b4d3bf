/*
 * Checks the gear table helpers. gearDelta turns a value's difference from a base into a rounded,
 * signed text, coloured by its sign. gearTableRows lays out one row per gear for the current
 * configuration and for each compared one. Deltas appear only when asked for, and only on compared
 * configurations, each measured against the current configuration's gear of the same number. The
 * widths, headers and help texts must fit the table and the chosen language.
 */
#include "ui/gear_table.h"
#include "ui/locales.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(GearTable, DeltasRoundToTheColumnDigitsAndColourBySign) {
  struct Case {
    double value, base;
    int digits;
    std::string text;
    Color colour;
  };
  // Rounding comes before the sign. 9.9996 - 10 = -0.0004 rounds to 0.00 and shows as a muted
  // "+0.00". 100.25 - 100 = 0.25 at one digit becomes +0.3, and 99.75 gives -0.3.
  const Case cases[] = {
      {10.004, 10, 2, "Δ +0.00", themeMuted},  {10.006, 10, 2, "Δ +0.01", deltaGreen},
      {9.994, 10, 2, "Δ -0.01", themeError},   {9.9996, 10, 2, "Δ +0.00", themeMuted},  // no "-0.00"
      {5850, 6000, 0, "Δ -150", themeError},   {1012.4, 1000, 0, "Δ +12", deltaGreen},
      {100.25, 100, 1, "Δ +0.3", deltaGreen},  {99.75, 100, 1, "Δ -0.3", themeError},  // halves go away from zero
  };
  for (const Case& c : cases) {
    const tableCell cell = gearDelta(c.value, c.base, c.digits);
    EXPECT_EQ(cell.delta, c.text) << c.value;
    EXPECT_EQ(cell.deltaFG, c.colour) << c.value;
  }
}

TEST(GearTable, RowsOfTheCurrentAndAComparedConfiguration) {
  library::Row current, other;
  current.Car = "Aster";
  current.Source = {"/cars/aster/CAR.VIV", "carp.txt"};
  other.Car = "Brio";
  other.Source = {"/cars/brio/carp1.zrk", ""};
  // The second configuration differs from the first only in its first gear, by +0.006, -150 and
  // +12.4 in three fields, and it adds a third gear the first lacks.
  std::vector<vehicle::GearAnalysis> a{{1, 100, 0, 0, 60, 6000, 4000, 5000, 0}, {2, 60, 0, 0, 100, 6000, 4500, 3000, 0}};
  std::vector<vehicle::GearAnalysis> b{{1, 100.006, 0, 0, 60, 5850, 4000, 5012.4, 0},
                                       {2, 60, 0, 0, 100, 6000, 4500, 3000, 0},
                                       {3, 40, 0, 0, 150, 6000, 0, 2000, 0}};
  const std::vector<gearTableSource> details{{&current, &a}, {&other, &b}};

  std::vector<tableRow> rows = gearTableRows(details, false, uiLanguage::english);
  // Two gears plus three give five rows, and only the first configuration's rows are base rows.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].base);
  EXPECT_FALSE(rows[2].base);
  EXPECT_EQ(rows[0].cells[0].text, "Aster / carp.txt · Current");
  EXPECT_EQ(rows[1].cells[0].text, "");
  EXPECT_EQ(rows[2].cells[0].text, "Brio / carp1.zrk");
  EXPECT_EQ(rows[2].cells[1].text, "G1");
  // 100.006 at two digits shows as 100.01.
  EXPECT_EQ(rows[2].cells[2].text, "100.01");
  EXPECT_EQ(rows[2].cells[3].text, "60.0");
  EXPECT_EQ(rows[2].cells[4].text, "5850");
  EXPECT_TRUE(rows[2].cells[2].delta.empty());  // deltas off
  EXPECT_FALSE(rows[2].click);

  rows = gearTableRows(details, true, uiLanguage::russian);
  EXPECT_EQ(rows[0].cells[0].text, "Aster / carp.txt · " + tr(uiLanguage::russian, "Current"));
  EXPECT_TRUE(rows[0].cells[2].delta.empty());  // the current configuration has none
  EXPECT_EQ(rows[2].cells[2].delta, "Δ +0.01");
  EXPECT_EQ(rows[2].cells[4].delta, "Δ -150");
  EXPECT_EQ(rows[2].cells[6].delta, "Δ +12");
  // Row 4 is the compared third gear. With no current third gear to measure against, it gets a
  // dash and no colour.
  EXPECT_EQ(rows[4].cells[2].delta, "—");  // a gear the current one lacks
  EXPECT_FALSE(rows[4].cells[2].deltaFG);
}

TEST(GearTable, WidthsAndHelp) {
  // The first column takes what the total width leaves: 300 more pixels of width give it 185 more.
  EXPECT_EQ(gearTableWidths(600)[0], 155);
  EXPECT_EQ(gearTableWidths(900)[0], 340);
  EXPECT_EQ(gearTableHeaders().size(), gearTableWidths(0).size());

  EXPECT_EQ(gearTableHelpTitle(uiLanguage::english, true), "Gear table help · Automatic");
  // Every language reads the help in its own words, paragraph by paragraph.
  struct helpCase {
    uiLanguage language;
    bool automatic;
    std::string_view starts;
  };
  for (const helpCase& c : std::initializer_list<helpCase>{
           {uiLanguage::english, false, "Uses the manual gearbox from the draft.\n\nGear — number"},
           {uiLanguage::german, false, "Verwendet das Schaltgetriebe aus dem Entwurf.\n\nGang — Nummer"},
           {uiLanguage::japanese, true, "下書きの AT ギアボックスを使います。"},
           {uiLanguage::russian, true, "Используется таблица АКПП"},
           {uiLanguageOf("xx"), true, "Uses the automatic gearbox"},
       }) {
    const std::string help = gearTableHelpText(c.language, c.automatic);
    EXPECT_EQ(help.rfind(c.starts, 0), 0u) << uiLanguageCode(c.language) << ": " << help;
    std::size_t paragraphs = 1;
    // Paragraphs are counted as blank-line separators plus one, so six paragraphs mean five
    // separators.
    for (std::size_t at = help.find("\n\n"); at != std::string::npos; at = help.find("\n\n", at + 2)) ++paragraphs;
    EXPECT_EQ(paragraphs, 6u) << uiLanguageCode(c.language);
    if (c.language != uiLanguage::english) {
      EXPECT_EQ(help.find("Shift RPM — the first"), std::string::npos) << uiLanguageCode(c.language) << " shows English";
    }
  }
}

}  // namespace
}  // namespace kelmor::ui
