// The rules of user points: colours, typed coordinates and colours, the
// dialog's choice lists and the table's names.
#include "ui/chart/points.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// Colour names are trimmed and case-blind, and hex is accepted as #RRGGBB in any case. Empty text
// falls back to purple and still counts as valid. An unknown name, a wrong digit count, a bad
// digit or a missing "#" also gives purple, but reports failure.
TEST(GraphPoints, ColourTexts) {
  const Color purple{148, 62, 145, 255};
  struct Case {
    const char* text;
    Color color;
    bool ok;
  };
  const Case cases[] = {
      {"blue", {24, 103, 173, 255}, true},
      {"  Gray ", {77, 85, 103, 255}, true},
      {"GOLD", {126, 104, 12, 255}, true},
      {"#A0b1C2", {160, 177, 194, 255}, true},
      {" #000000 ", {0, 0, 0, 255}, true},
      {"", purple, true},
      {"teal", purple, false},
      {"#12345", purple, false},
      {"#12345g", purple, false},
      {"#1234567", purple, false},
      {"123456", purple, false},
  };
  for (const Case& c : cases) {
    const auto [color, ok] = pointColor(c.text);
    EXPECT_EQ(color, c.color) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // colorHex writes lower case and drops alpha: {0, 15, 255, 0} gives "#000fff".
  EXPECT_EQ(colorHex({160, 177, 194, 255}), "#a0b1c2");
  EXPECT_EQ(colorHex({0, 15, 255, 0}), "#000fff");
}

// customPointColor accepts only a trimmed #RRGGBB, stores it in lower case, and refuses everything
// else with one message.
TEST(GraphPoints, CustomColoursAreStoredInLowerCase) {
  EXPECT_EQ(customPointColor(" #ABCDEF "), "#abcdef");
  for (const char* bad : {"blue", "#abcde", "abcdef", "", "#ggffee"}) {
    const Result<std::string> got = customPointColor(bad);
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error().message(), "Enter a color as #RRGGBB.");
  }
  // A custom colour comes back as the ninth row; a name or a bad text does not.
  EXPECT_EQ(pointColorValues("#ABCDEF").size(), 9u);
  // The added ninth row holds the lower-cased text, not the text as typed.
  EXPECT_EQ(pointColorValues("#ABCDEF").back(), "#abcdef");
  EXPECT_EQ(pointColorValues("blue").size(), 8u);
  EXPECT_EQ(pointColorValues("teal").size(), 8u);
  EXPECT_EQ(pointColorValues("").front(), "blue");
}

// A coordinate may be surrounded by spaces and carry a "+". It must lie within ±1e12, both ends
// included. Overflow such as "1e999", inf, nan, a decimal comma and empty text all fail with the
// same message.
TEST(GraphPoints, TypedCoordinates) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"-1e12", -1e12}, {"1e12", 1e12}, {" 2.5 ", 2.5}, {"+7", 7},
      {"1e13", std::nullopt}, {"-1.0000001e12", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1e999", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const Case& c : cases) {
    const Result<double> got = readPointCoordinate(c.text);
    if (c.want) {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error().message(), "enter a finite coordinate");
    }
  }
}

// choiceRow trims and ignores case, so " DOTTED" gives row 2. Empty or unknown text gives the
// default row; for colours, "teal" lands on row 3.
TEST(GraphPoints, ChoiceRows) {
  // The dialog starts at the named row, else at its default.
  EXPECT_EQ(choiceRow(kPointLines, " DOTTED", kDefaultPointLine), 2u);
  EXPECT_EQ(choiceRow(kPointLines, "", kDefaultPointLine), 1u);
  EXPECT_EQ(choiceRow(kPointMarkers, "Square", kDefaultPointMarker), 3u);
  EXPECT_EQ(choiceRow(kPointColors, "teal", kDefaultPointColor), 3u);
  EXPECT_EQ(kPointColors[kDefaultPointColor].title, "Purple");
  // A choice field's text outside its list takes the first row.
  struct Case {
    const char* text;
    std::size_t want;
  };
  // chosenRow(text, 3) accepts only an integer from 0 to 2. "3", negative numbers, fractions,
  // letters and empty text all give 0.
  for (const Case& c : {Case{"2", 2}, Case{"3", 0}, Case{"-1", 0}, Case{"1.5", 0}, Case{"x", 0}, Case{"", 0}})
    EXPECT_EQ(chosenRow(c.text, 3), c.want) << c.text;
}

// A label wins. Without one, the name gets the 1-based position: index 2 gives "Punkt 3".
TEST(GraphPoints, TableNames) {
  workspace::ChartPoint named;
  named.Label = "Shift";
  EXPECT_EQ(pointName(named, 0, "Point"), "Shift");
  EXPECT_EQ(pointName({}, 2, "Punkt"), "Punkt 3");
}

}  // namespace
}  // namespace kelmor::ui
