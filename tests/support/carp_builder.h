// Builds CARP texts byte by byte, independent of the reader, so that tests
// can put awkward bytes exactly where they want them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::testsupport {

// Appends lines of a CARP text; every line ends with the chosen line break
// unless the text is taken without a final one.
class CarpBuilder {
 public:
  explicit CarpBuilder(std::string newline = "\r\n") : newline_(std::move(newline)) {}

  CarpBuilder& label(int64_t record, std::string_view text = "Record");  // "<text> (<record>)"
  CarpBuilder& line(std::string_view text);  // any line as written, e.g. "1,2,3" or "  "
  CarpBuilder& blank() { return line(""); }  // an empty line
  CarpBuilder& bom();                        // a byte-order mark in front of the next line
  CarpBuilder& raw(std::string_view bytes);  // bytes without a line break

  std::string text() const { return text_; }  // everything, final line break included
  std::string withoutFinalNewline() const;    // the last line break dropped

 private:
  std::string newline_;
  std::string text_;
};

// A complete text shaped like the game's stock files: records 0 to 80, each
// with a descriptive label and as many values as the game's reader takes.
std::string StockLikeCarp(std::string_view newline = "\r\n");

// Texts that an unedited parse must give back byte for byte: a BOM on a
// later line, a NUL tail, LF and CRLF files, no final line break, trailing
// blanks, blank lines inside records and the single-comma line.
std::vector<std::pair<std::string, std::string>> AwkwardCarpTexts();  // name, bytes

}  // namespace kelmor::testsupport
