/*
 * Builds CARP test texts. CarpBuilder appends labels, value lines, byte-order marks and raw bytes
 * to one string, using the line break chosen at construction. StockLikeCarp fills records 0 to 80
 * with generated values, and AwkwardCarpTexts gathers named texts with unusual bytes and layouts
 * for round-trip tests.
 */
#include "carp_builder.h"

namespace kelmor::testsupport {
namespace {

using namespace std::string_literals;

// Values per record of the stock-like text: the multi-value tables and a
// few plain records, the rest one value.
int valuesFor(int record) {
  // The counts are 8 values for records 5–9, 20–23 and 76–78, 21 for record 10, 3 for records
  // 35–36 and 14 for records 67–74. Every other record gets a single value.
  if ((record >= 5 && record <= 9) || (record >= 20 && record <= 23) || (record >= 76 && record <= 78)) return 8;
  if (record == 10) return 21;
  if (record == 35 || record == 36) return 3;
  if (record >= 67 && record <= 74) return 14;
  return 1;
}

}  // namespace

CarpBuilder& CarpBuilder::label(int64_t record, std::string_view text) {
  text_.append(text);
  // The result is "<text> (<record>)", for example "mass (2)".
  text_ += " (" + std::to_string(record) + ")";
  text_ += newline_;
  return *this;
}

CarpBuilder& CarpBuilder::line(std::string_view text) {
  text_.append(text);
  text_ += newline_;
  return *this;
}

CarpBuilder& CarpBuilder::bom() {
  // These are the UTF-8 byte-order mark bytes. No line break follows, so the mark prefixes
  // whatever line is written next.
  text_ += "\xEF\xBB\xBF";
  return *this;
}

CarpBuilder& CarpBuilder::raw(std::string_view bytes) {
  text_.append(bytes);
  return *this;
}

std::string CarpBuilder::withoutFinalNewline() const {
  std::string t = text_;
  // Only a trailing copy of this builder's own line break is removed. A text that ends in raw
  // bytes or in a different break is returned unchanged.
  if (t.ends_with(newline_)) t.resize(t.size() - newline_.size());
  return t;
}

std::string StockLikeCarp(std::string_view newline) {
  CarpBuilder b{std::string(newline)};
  for (int record = 0; record <= 80; ++record) {
    b.label(record, "parameter " + std::to_string(record) + " value");
    std::string values;
    int n = valuesFor(record);
    for (int i = 0; i < n; ++i) {
      if (i > 0) values += ',';
      // Small whole and fractional numbers as the game writes them.
      values += std::to_string(record * 10 + i);
      if (i % 3 == 1) values += ".5";
    }
    b.line(values);
  }
  return b.text();
}

std::vector<std::pair<std::string, std::string>> AwkwardCarpTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("stock CRLF", StockLikeCarp("\r\n"));
  out.emplace_back("stock LF", StockLikeCarp("\n"));
  out.emplace_back("BOM on a later line",
                   CarpBuilder("\r\n").label(0, "number of gears").line("6").bom().label(1, "mass").line("1500").text());
  out.emplace_back("BOM on the first line and a value line",
                   CarpBuilder("\n").bom().label(2, "mass").bom().line("1500.5").text());
  // The std::string literal keeps the embedded NUL and the bytes after it, which a plain C string
  // would cut at the NUL.
  out.emplace_back("NUL tail", CarpBuilder("\r\n").label(2, "mass").line("1500").raw("\0junk (2)\r\nzz"s).text());
  out.emplace_back("no final newline", CarpBuilder("\r\n").label(2, "mass").line("1500").withoutFinalNewline());
  out.emplace_back("label last without newline", CarpBuilder("\n").label(2, "mass").line("1").label(3, "x").withoutFinalNewline());
  out.emplace_back("trailing blanks", CarpBuilder("\r\n").label(2, "mass  ").line("  1500 ,  ").line(" \t ").label(4, "\tshift").line("1,2,").text());
  out.emplace_back("blank lines inside and between records",
                   CarpBuilder("\n").blank().label(5, "blips").blank().line("1,2,3,4").blank().line("5,6,7,8").blank().blank().label(6, "b").line(",").text());
  out.emplace_back("mixed line breaks",
                   CarpBuilder("\r\n").label(1, "a").raw("1\n").label(2, "b").raw("2\r\r\n").line("").text());
  // This is a single label with no value line and no line break.
  out.emplace_back("no line break at all", std::string("Mass (2)"));
  out.emplace_back("numbers in many forms",
                   CarpBuilder("\n").label(11, "x").line("+1.,-.5,1e3,0x1p-2,-0").label(12, "y").line("3.4028234663852886e38").text());
  return out;
}

}  // namespace kelmor::testsupport
