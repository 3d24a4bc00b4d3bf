// A strict reader of comma-separated text as RFC 4180 describes it: quoted
// fields with doubled quotes inside, CR LF or LF line ends, no comments and
// no trimming. Recordings can be long, so it hands out one record at a time
// and holds only the current line.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace kelmor::telemetry {

class CsvReader {
 public:
  explicit CsvReader(std::istream& in);  // reads from `in`; the stream must outlive the reader

  // Every later record must have exactly `count` fields ("record on line %d:
  // wrong number of fields"); 0 accepts any count.
  void requireFields(std::size_t count) { fields_ = count; }

  // Reads the next record into `record`. True when one was read, false at
  // the end of the input. Blank lines are skipped. Errors read "parse error
  // on line %d, column %d: bare \" in non-quoted field" (or "extraneous or
  // missing \" in quoted-field"), "record on line %d: wrong number of fields"
  // and "read error".
  Result<bool> next(std::vector<std::string>& record);

  int line() const { return line_; }  // physical lines read so far

 private:
  bool readLine(std::string& out);  // one line with its end normalised to "\n"; false at the end
  Error parseError(int startLine, int line, std::size_t column, std::string_view what) const;

  std::istream& in_;
  std::size_t fields_ = 0;
  int line_ = 0;
};

}  // namespace kelmor::telemetry
