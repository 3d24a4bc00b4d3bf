// The value texts and item labels the editor shows for a field.
#include "ui/editor/field_text.h"

#include "support/carp_car.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using vehicle::Document;
using vehicle::Field;

// Sample CARP document the text cases read their labels from.
Document carp() { return *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text()); }
Document zrkDoc() { return vehicle::EmptyExtended(6, 4).document; }

// fieldSummary gives one line per field: labelled switch values read "Label (n)", 1 and 0 on flags
// read On and Off, single numbers print in shortest form with at most eight significant digits,
// the AI curve counts its points, and longer records point to the table.
TEST(FieldText, Summaries) {
  const Document c = carp(), z = zrkDoc();
  const struct {
    const Document* draft;
    Field field;
    uiLanguage language;
    const char* want;
  } cases[] = {
      {&c, {"47", "", "", {8}}, uiLanguage::english, "Special (8)"},
      {&c, {"47", "", "", {3}}, uiLanguage::english, "3"},
      {&c, {"17", "", "", {1}}, uiLanguage::english, "On"},
      {&c, {"26", "", "", {0}}, uiLanguage::english, "Off"},
      {&c, {"17", "", "", {0.5}}, uiLanguage::english, "0.5"},
      {&c, {"2", "", "", {123456789.25}}, uiLanguage::english, "1.2345679e+08"},
      {&c, {"2", "", "", {0.123456789}}, uiLanguage::english, "0.12345679"},
      {&z, {"redline", "", "", {7000}}, uiLanguage::english, "7000"},
      {&z, {"txt:47", "", "", {8}}, uiLanguage::english, "Special (8)"},
      {&c, {"ai.acceleration", "", "", std::vector<double>(112, 1)}, uiLanguage::english, "112 points"},
      {&c, {"10", "", "", std::vector<double>(21, 1)}, uiLanguage::english, "21 values · open table"},
      {&c, {"10", "", "", {}}, uiLanguage::english, "No values"},
  };
  for (const auto& k : cases) EXPECT_EQ(fieldSummary(*k.draft, k.field, k.language), k.want) << k.field.Key;
  // A ZRK key has no switch labels.
  EXPECT_EQ(fieldSummary(z, {"47", "", "", {8}}, uiLanguage::english), "8");

  // overrideValueSummary shows a dash for no values, keeps switch labels on txt: keys and joins
  // several values with commas at six significant digits, so 17.123456789 prints as 17.123457.
  EXPECT_EQ(overrideValueSummary(z, {"txt:30", "", "", {}}, uiLanguage::english), "—");
  EXPECT_EQ(overrideValueSummary(z, {"txt:47", "", "", {1}}, uiLanguage::english), "Active with speed (1)");
  EXPECT_EQ(overrideValueSummary(z, {"txt:35", "", "", {225, 45, 17.123456789}}, uiLanguage::english), "225, 45, 17.123457");
}

// fieldItemLabel names one entry by key and index: torque entries are index × step in RPM (3 × 500
// = 1500), gear rows and slots name their parts, columns and gear records use slot labels, txt:
// and other lists fall back to Point n counting from 1.
TEST(FieldText, ItemLabels) {
  const Document c = carp(), z = zrkDoc();
  const std::vector<double> eight(8, 1), four(4, 1), five(5, 1), three(3, 1);
  const struct {
    const Document* draft;
    Field field;
    std::size_t index;
    const char* want;
  } cases[] = {
      {&c, {"2", "", "", {1500}}, 0, "Value"},
      {&c, {"10", "", "", std::vector<double>(21, 1)}, 3, "1500 RPM · N·m"},
      {&z, {"torque", "", "", std::vector<double>(17, 1)}, 2, "1000 RPM · N·m"},
      {&z, {"manual.3", "", "", four}, 1, "Efficiency"},
      {&z, {"auto.0", "", "", four}, 3, "Brake blip (RPM)"},
      {&c, {"txtgear.0.3", "", "", five}, 1, "Gear ratio"},
      {&c, {"txtgear.1.2", "", "", five}, 4, "Shared brake blip (RPM)"},
      {&z, {"column.manual.0", "", "", eight}, 0, "Reverse"},
      {&z, {"column.auto.1", "", "", eight}, 4, "Forward gear 3"},
      {&c, {"8", "", "", eight}, 0, "Reverse"},
      {&c, {"8", "", "", eight}, 4, "Forward gear 3"},
      {&c, {"78", "", "", eight}, 1, "Neutral"},
      {&z, {"txt:8", "", "", eight}, 2, "Point 3"},
      {&c, {"35", "", "", three}, 1, "Aspect ratio (%)"},
      {&c, {"36", "", "", three}, 2, "Rim diameter (in)"},
      {&c, {"22", "", "", eight}, 6, "Point 7"},
  };
  for (const auto& k : cases) EXPECT_EQ(fieldItemLabel(*k.draft, k.index, k.field, uiLanguage::english), k.want) << k.field.Key;
  // With the step of the profile.
  Document stepped = zrkDoc();
  stepped.ZRK()->Step = 250;
  EXPECT_EQ(fieldItemLabel(stepped, 4, {"torque", "", "", std::vector<double>(17, 1)}, uiLanguage::english), "1000 RPM · N·m");
}

// Labels filled from a format are translated by that format; a label that
// only looks like one is left as it is.
TEST(FieldText, FilledLabelsReadInTheLanguage) {
  // "CARP record (" lacks its number and bracket, so it is returned untranslated; English returns
  // every label as is.
  const struct {
    const char* label;
    uiLanguage language;
    const char* want;
  } cases[] = {
      {"Forward gear 3", uiLanguage::german, "Vorwärtsgang 3"},
      {"Forward gear 3", uiLanguage::russian, "Передача 3"},
      {"CARP record (30)", uiLanguage::russian, "Запись CARP (30)"},
      {"CARP record (30)", uiLanguage::german, "CARP-Eintrag (30)"},
      {"CARP record (30)", uiLanguage::japanese, "CARP レコード (30)"},
      {"CARP record (30)", uiLanguage::english, "CARP record (30)"},
      {"CARP record (", uiLanguage::russian, "CARP record ("},
      {"Reverse", uiLanguage::german, "Rückwärtsgang"},
  };
  for (const auto& c : cases) EXPECT_EQ(gearLabelText(c.label, c.language), c.want) << c.label << " " << uiLanguageCode(c.language);
}

// overrideComparisonCells interleaves TXT and ZRK values two cells per row, with as many rows as
// the longer list, and puts a dash where the shorter side has no value.
TEST(FieldText, OverrideComparisonCells) {
  std::vector<double> txt(21), zrk(14);
  for (int i = 0; i < 21; ++i) txt[i] = i + 0.5;
  for (int i = 0; i < 14; ++i) zrk[i] = 1e6 * (i + 1);
  const std::vector<std::string> cells = overrideComparisonCells(txt, zrk);
  // 21 rows give 42 cells; row 13 is 13.5 beside 1.4e+07, and rows 14–20 have a dash in the ZRK
  // cell only.
  ASSERT_EQ(cells.size(), 42u);
  EXPECT_EQ(cells[0], "0.5");
  EXPECT_EQ(cells[1], "1e+06");
  EXPECT_EQ(cells[26], "13.5");
  EXPECT_EQ(cells[27], "1.4e+07");
  for (int j = 14; j < 21; ++j) {
    EXPECT_EQ(cells[2 * j + 1], "—") << j;
    EXPECT_NE(cells[2 * j], "—") << j;
  }
  // An empty TXT side still yields one row: a dash, then "2".
  EXPECT_EQ(overrideComparisonCells({}, {2}), (std::vector<std::string>{"—", "2"}));
}

}  // namespace
}  // namespace kelmor::ui
