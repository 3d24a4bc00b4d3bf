// A strict reader of comma-separated text as RFC 4180 describes it: quoted
// fields with doubled quotes inside, CR LF or LF line ends, no comments and
// no trimming. Recordings can be long, so it hands out one record at a time
// and holds only the current record, which is bounded.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace kelmor::telemetry {

// The most bytes one record may take, its line ends included: a row of a
// recording is well under a hundred bytes, and input without line ends
// (/dev/zero, a file of zeros) must fail rather than fill the memory.
inline constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;

class CsvReader {
 public:
  explicit CsvReader(std::istream& in);  // reads from `in`; the stream must outlive the reader

  // Every later record must have exactly `count` fields ("record on line %d:
  // wrong number of fields"); 0 accepts any count.
  void requireFields(std::size_t count) { fields_ = count; }

  // Reads the next record into `record`. True when one was read, false at
  // the end of the input. Blank lines are skipped. Errors read "parse error
  // on line %d, column %d: bare \" in non-quoted field" (or "extraneous or
  // missing \" in quoted-field"), "record on line %d: wrong number of fields",
  // "line %d: record too long" (more than MaxRecordBytes, with the line
  // where the record passed the bound) and "read error".
  Result<bool> next(std::vector<std::string>& record);

  int line() const { return line_; }  // physical lines read so far

 private:
  enum class LineRead { Line, End, TooLong };
  // One line with its end normalised to "\n", taking at most `room` more
  // bytes of the input (TooLong beyond, the line counted); End at the end
  // of the input or on a read error (the stream is then bad).
  LineRead readLine(std::string& out, std::size_t& room);
  Error parseError(int startLine, int line, std::size_t column, std::string_view what) const;

  std::istream& in_;
  std::size_t fields_ = 0;
  int line_ = 0;
};

}  // namespace kelmor::telemetry
