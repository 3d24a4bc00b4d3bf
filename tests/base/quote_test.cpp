#include "base/quote.h"

#include <gtest/gtest.h>

namespace kelmor {
namespace {

TEST(Quote, EscapesLikeTheMessagesShowThem) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"carp1.txt", R"("carp1.txt")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"nul\0x"s, R"("nul\x00x")"},
      {"\x1b[1m\x7f", R"("\x1b[1m\x7f")"},
      {"Citroën ½ € 日本", R"("Citroën ½ € 日本")"},
      {"\xe9t\xe9", R"("\xe9t\xe9")"},                  // Windows-1252 bytes are not UTF-8
      {"\xc0\xaf", R"("\xc0\xaf")"},                    // overlong slash
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},            // encoded surrogate
      {"\xe2\x82", R"("\xe2\x82")"},                    // cut short
      {"\xc2\x85|\xc2\xa0|\xc2\xad", R"("\u0085|\u00a0|\u00ad")"},
      {"a\u2028b\ufeff", R"("a\u2028b\ufeff")"},
      {"\U000F0000", R"("\U000f0000")"},
      {"\U0001F600", "\"\U0001F600\""},
      {"\ufffd", "\"\ufffd\""},                          // a real replacement character is kept
  };
  for (const Case& c : cases) EXPECT_EQ(quote(c.text), c.want) << c.want;
}

// isPrintable accepts letters, symbols and marks such as a variation selector, and the ASCII
// space. It rejects tab, other space separators, private-use and noncharacter code points, and any
// value past U+10FFFF.
TEST(Quote, PrintableClasses) {
  EXPECT_TRUE(isPrintable(U' '));
  EXPECT_TRUE(isPrintable(U'~'));
  EXPECT_TRUE(isPrintable(U'é'));
  EXPECT_TRUE(isPrintable(0xE0100));  // variation selector, a mark
  EXPECT_FALSE(isPrintable(U'\t'));
  EXPECT_FALSE(isPrintable(0x3000));  // ideographic space
  EXPECT_FALSE(isPrintable(0xE000));  // private use
  EXPECT_FALSE(isPrintable(0x1FFFF)); // noncharacter
  EXPECT_FALSE(isPrintable(0x110000));
}

}  // namespace
}  // namespace kelmor
