/*
 * Checks the Settings helpers: languages listed in their own names, unknown codes such as "fr"
 * falling back to English, speed-unit lookups, and which typed history limits parse.
 */
#include "ui/settings.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(Settings, LanguagesInTheirOwnNames) {
  EXPECT_EQ(languageLabels(), (std::vector<std::string>{"English", "Русский", "Deutsch", "日本語"}));
  EXPECT_EQ(languageName("fr"), "English");
  EXPECT_EQ(languageItem("fr"), 1);
  // Items count from one while codes take a zero-based index, so Deutsch is item 3 but code 2.
  EXPECT_EQ(languageItem("de"), 3);
  EXPECT_EQ(languageCode(2), "de");
  EXPECT_EQ(speedUnitName(speedUnitOf(1)), "m/s");
  EXPECT_EQ(speedUnitItem(speedUnitNamed("M/S")), 1);
}

TEST(Settings, HistoryLimitAsTyped) {
  EXPECT_EQ(parseHistoryLimit(" 5 ").value(), 5);
  EXPECT_EQ(parseHistoryLimit("0").value(), 0);
  EXPECT_EQ(parseHistoryLimit("+7").value(), 7);
  // Signs only as a single plus, inner spaces and out-of-range numbers are all refused.
  for (std::string_view bad : {"-1", "five", "", "5 5", "++5", "99999999999"}) {
    auto r = parseHistoryLimit(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().message(), "Enter a non-negative integer.");
  }
}

}  // namespace
}  // namespace kelmor::ui
