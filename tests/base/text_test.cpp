#include "base/text.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace kelmor {
namespace {

using namespace std::string_literals;

TEST(Utf8, DecodesValidRunesAndOneInvalidByteAtATime) {
  struct Case {
    std::string text;
    char32_t rune;
    int width;
  };
  const Case cases[] = {
      {"a", 'a', 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe2\x82\xac", 0x20AC, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xef\xbf\xbd", 0xFFFD, 3},
      {"", kReplacementRune, 0},
      {"\x80", kReplacementRune, 1},          // stray continuation byte
      {"\xc1\xbf", kReplacementRune, 1},      // overlong
      {"\xe0\x9f\xbf", kReplacementRune, 1},  // overlong
      {"\xed\xa0\x80", kReplacementRune, 1},  // surrogate
      {"\xf4\x90\x80\x80", kReplacementRune, 1},  // beyond U+10FFFF
      {"\xe2\x82", kReplacementRune, 1},      // cut short
      {"\xff", kReplacementRune, 1},
  };
  for (const Case& c : cases) {
    DecodedRune r = decodeRune(c.text);
    EXPECT_EQ(r.rune, c.rune) << c.text;
    EXPECT_EQ(r.width, c.width) << c.text;
  }
  EXPECT_TRUE(validUtf8("plain ascii"));
  EXPECT_TRUE(validUtf8("Citroën € 日本 \U0001F600"));
  EXPECT_FALSE(validUtf8("caf\xe9"));
  EXPECT_FALSE(validUtf8("\xe2\x82"));
  EXPECT_EQ(runeCount("a\xc3\xa9\xff"), 3u);
  EXPECT_EQ(toValidUtf8("a\xff\xe2\x82z"), "a\ufffd\ufffd\ufffdz");
  std::string out;
  for (char32_t r : {U'A', U'é', U'€', U'\U0001F600', char32_t(0xD800), char32_t(0x110000)}) appendRune(out, r);
  EXPECT_EQ(out, "Aé€\U0001F600\ufffd\ufffd");
}

TEST(Windows1252, DecodesTheWholeCodePage) {
  EXPECT_EQ(decodeWindows1252("\x80"), "€");
  EXPECT_EQ(decodeWindows1252("Citro\xebn \x93GT\x94 \x85 \x9f"), "Citroën “GT” … Ÿ");
  EXPECT_EQ(decodeWindows1252("\x8a\x8e\x9a\x9e\x99"), "ŠŽšž™");
  EXPECT_EQ(decodeWindows1252("\xa0\xff"), "\u00a0ÿ");
  // The five undefined bytes stay distinguishable: each becomes the C1
  // control character of its own value, never a lost or merged byte.
  EXPECT_EQ(decodeWindows1252("\x81\x8d\x8f\x90\x9d"), "\u0081\u008d\u008f\u0090\u009d");
  EXPECT_EQ(decodeWindows1252("plain\0text"s), "plain\0text"s);
  // Every byte decodes to exactly one valid rune.
  for (int b = 0; b < 256; ++b) {
    std::string s = decodeWindows1252(std::string(1, static_cast<char>(b)));
    EXPECT_TRUE(validUtf8(s)) << b;
    EXPECT_EQ(runeCount(s), 1u) << b;
  }
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"  Ferrari\t\r\n", "Ferrari"},
      {"\u00a0\u3000Név\u2003\u0085", "Név"},
      {"\v\fx y\u202f", "x y"},
      {" \t ", ""},
      {"", ""},
      {"\xa0 x \xa0", "\xa0 x \xa0"},  // a lone Windows-1252 blank is not UTF-8 white space
      {" \u200bx", "\u200bx"},          // zero width space is a format character
      {"x\xc2", "x\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimSpace(c.text), c.want) << c.text;
}

// Names in a list: marks are set aside first, then break ties; other
// scripts and bytes that are no UTF-8 keep their own order.
TEST(Text, SortKeysPlaceMarkedLettersBesideTheirBase) {
  const std::vector<std::string> sorted = {"alpha", "Emile", "émile", "Ézio", "Łódź", "Zeta", "Ярослав", "\xff"};
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
    EXPECT_LT(sortKey(sorted[i]), sortKey(sorted[i + 1])) << sorted[i] << " before " << sorted[i + 1];
  EXPECT_EQ(sortKey("Émile"), sortKey("émile"));
  EXPECT_EQ(sortKey("ß×").substr(0, 2), "s\xc3");  // a letter folds; the sign does not
}

TEST(Text, CaseInsensitiveNames) {
  EXPECT_TRUE(equalFold("CARP.TXT", "carp.txt"));
  EXPECT_TRUE(equalFold("Car.Viv", "CAR.VIV"));
  EXPECT_TRUE(equalFold("ÉTÉ", "été"));
  EXPECT_TRUE(equalFold("МАШИНА", "машина"));
  EXPECT_TRUE(equalFold("ΣΟΦΟΣ", "σοφος"));
  EXPECT_TRUE(equalFold("ΣΟΦΟΣ", "σοφoς") == false);  // Latin o is not omicron
  EXPECT_TRUE(equalFold("\u212a", "k"));               // kelvin sign
  EXPECT_TRUE(equalFold("Straße", "STRAßE"));
  EXPECT_TRUE(equalFold("ĞÜŞÖÇ", "ğüşöç"));
  EXPECT_FALSE(equalFold("carp.txt", "carp1.txt"));
  EXPECT_FALSE(equalFold("carp.tx", "carp.txt"));
  EXPECT_FALSE(equalFold("\xe9", "\xc9"));  // invalid bytes match only themselves
  EXPECT_TRUE(equalFold("\xe9x", "\xe9X"));

  EXPECT_EQ(toLower("/Games/QRX5/Data/CARS/Diablo/CAR.VIV"), "/games/qrx5/data/cars/diablo/car.viv");
  EXPECT_EQ(toLower("ÀÉÎÕÜ ŸŁŃ İ"), "àéîõü ÿłń i");
  EXPECT_EQ(toLower("ÆØÅ×"), "æøå×");
  EXPECT_EQ(toLower("ПРИВЕТ Ёж"), "привет ёж");
  EXPECT_EQ(toLower("ＡＢＣ"), "ａｂｃ");
  EXPECT_EQ(toLower("A\xffZ"), "a\xffz");
}

}  // namespace
}  // namespace kelmor

namespace kelmor {
namespace {

TEST(CutRunes, KeepsShortTextsAndCutsAtCodePoints) {
  EXPECT_EQ(cutRunes("abc", 3, "…"), "abc");
  EXPECT_EQ(cutRunes("abcd", 3, "…"), "ab…");
  EXPECT_EQ(cutRunes("ЖЖЖЖ", 3, "…"), "ЖЖ…");
  EXPECT_EQ(cutRunes("", 0, "…"), "");
  EXPECT_EQ(firstRunes("aЖb", 2), "aЖ");
  EXPECT_EQ(firstRunes("a", 5), "a");
}

}  // namespace
}  // namespace kelmor
