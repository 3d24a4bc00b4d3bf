#include "ui/text_fit.h"

#include "base/utf8.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// A face where every code point is 7 pixels wide.
std::int64_t mono(std::string_view s) { return 7 * static_cast<std::int64_t>(runeCount(s)); }

TEST(TextFit, CutWithDots) {
  EXPECT_EQ(cutText("abcdef", 42, mono), "abcdef");  // fits exactly
  EXPECT_EQ(cutText("abcdef", 41, mono), "ab...");   // one pixel narrower
  EXPECT_EQ(cutText("abcdef", 20, mono), "...");     // nothing fits but the dots
  EXPECT_EQ(cutText("äöüßéè", 35, mono), "äö...");     // whole code points
  EXPECT_EQ(cutText("äöüßéè", 34, mono), "ä...");
}

TEST(TextFit, DisplayTextTable) {
  const auto ascii = [](char32_t c) { return c < 0x80; };
  EXPECT_EQ(displayText("0–100 km/h", ascii), "0-100 km/h");
  EXPECT_EQ(displayText("a\tb\nc\rd", [](char32_t) { return true; }), "a b c d");
  EXPECT_EQ(displayText("m² · × — − … ‹ ← › → ▾ ↗ ◆ ж", ascii), "m2 / x - - . < < > > > ^ * ?");
  // One character out for each character in.
  EXPECT_EQ(runeCount(displayText("日本語", ascii)), 3u);
  EXPECT_EQ(displayText("日本", [](char32_t) { return true; }), "日本");
}

TEST(TextFit, WrapAtBlanksOrHard) {
  EXPECT_EQ(wrapText("one\ntwo\nthree", 100, mono), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(wrapText("aa\n\nbb", 100, mono), (std::vector<std::string>{"aa", "", "bb"}));
  EXPECT_EQ(wrapText("aaa bbb ccc", 56, mono), (std::vector<std::string>{"aaa bbb", "ccc"}));
  // The break looks at the fitting prefix only: a word that ends right at
  // the edge still moves down.
  EXPECT_EQ(wrapText("aaa bbb ccc", 49, mono), (std::vector<std::string>{"aaa", "bbb ccc"}));
  EXPECT_EQ(wrapText("abcdefghij", 28, mono), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // A blank at the very start is no break point.
  EXPECT_EQ(wrapText(" abcdefgh", 28, mono), (std::vector<std::string>{" abc", "defg", "h"}));
  EXPECT_EQ(wrapText("", 28, mono), (std::vector<std::string>{""}));
  // Less than one character of room still takes one.
  EXPECT_EQ(wrapText("ab", 3, mono), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace kelmor::ui
