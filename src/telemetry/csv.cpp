#include "telemetry/csv.h"

#include <fmt/format.h>

#include <ios>
#include <streambuf>
#include <string_view>

namespace kelmor::telemetry {

namespace {

constexpr std::string_view kBareQuote = "bare \" in non-quoted field";
constexpr std::string_view kQuote = "extraneous or missing \" in quoted-field";

// True when what is left of the line from `pos` is nothing or only its end.
bool atLineEnd(const std::string& line, std::size_t pos) {
  return pos == line.size() || (pos + 1 == line.size() && line[pos] == '\n');
}

}  // namespace

CsvReader::CsvReader(std::istream& in) : in_(in) {}

CsvReader::LineRead CsvReader::readLine(std::string& out, std::size_t& room) {
  out.clear();
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) {
    in_.setstate(std::ios::badbit);
    return LineRead::End;
  }
  // Byte by byte from the buffer, so that a line without an end is never
  // read further than the record may reach.
  bool newline = false;
  try {
    for (;;) {
      const int c = buf->sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      if (room == 0) {
        ++line_;
        return LineRead::TooLong;
      }
      --room;
      if (c == '\n') {
        newline = true;
        break;
      }
      out.push_back(static_cast<char>(c));
    }
  } catch (...) {
    // A stream buffer reports a failed read by throwing, as a stream
    // would take it: the stream is bad and the reading ends.
    in_.setstate(std::ios::badbit);
    return LineRead::End;
  }
  if (!newline) {
    in_.setstate(std::ios::eofbit);
    if (out.empty()) return LineRead::End;
  }
  // A CR before the line feed, or before the end of the input, belongs to
  // the line end, not to the last field.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (newline) out.push_back('\n');
  ++line_;
  return LineRead::Line;
}

Error CsvReader::parseError(int startLine, int line, std::size_t column, std::string_view what) const {
  if (startLine != line)
    return errorf("record on line {}; parse error on line {}, column {}: {}", startLine, line, column, what);
  return errorf("parse error on line {}, column {}: {}", line, column, what);
}

Result<bool> CsvReader::next(std::vector<std::string>& record) {
  record.clear();
  std::string line;
  std::size_t room = 0;  // the bytes of input the record may still take
  const auto tooLong = [this] { return errorf("line {}: record too long", line_); };
  for (;;) {
    room = MaxRecordBytes;  // blank lines carry no record and take none of its room
    const LineRead read = readLine(line, room);
    if (read == LineRead::TooLong) return fail(tooLong());
    if (read == LineRead::End) {
      if (in_.bad()) return fail("read error");
      return false;
    }
    if (!atLineEnd(line, 0)) break;
  }
  const int startLine = line_;
  std::size_t pos = 0;
  for (bool more = true; more;) {
    if (pos >= line.size() || line[pos] != '"') {
      std::size_t end = line.find(',', pos);
      more = end != std::string::npos;
      if (!more) end = line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0);
      std::string_view field(line.data() + pos, end - pos);
      if (std::size_t q = field.find('"'); q != std::string_view::npos)
        return fail(parseError(startLine, line_, pos + q + 1, kBareQuote));
      record.emplace_back(field);
      pos = end + 1;
      continue;
    }
    // A quoted field: runs to the quote that is followed by a comma or the
    // end of the line, and may span lines.
    std::string field;
    ++pos;
    for (;;) {
      const std::size_t q = line.find('"', pos);
      if (q != std::string::npos) {
        field.append(line, pos, q - pos);
        pos = q + 1;
        if (pos < line.size() && line[pos] == '"') {
          field.push_back('"');
          ++pos;
          continue;
        }
        if (pos < line.size() && line[pos] == ',') {
          ++pos;
          break;
        }
        if (atLineEnd(line, pos)) {
          more = false;
          break;
        }
        return fail(parseError(startLine, line_, pos + 1, kQuote));
      }
      if (line.empty()) return fail(parseError(startLine, line_, 1, kQuote));
      field.append(line, pos, std::string::npos);
      const std::size_t column = line.size() - (line.back() == '\n' ? 1 : 0) + 1;  // just past the line's text
      const LineRead read = readLine(line, room);
      if (read == LineRead::TooLong) return fail(tooLong());
      if (read == LineRead::End) {
        if (in_.bad()) return fail("read error");
        return fail(parseError(startLine, line_, column, kQuote));  // the input ends inside the quotes
      }
      pos = 0;
    }
    record.push_back(std::move(field));
  }
  if (fields_ != 0 && record.size() != fields_)
    return fail("record on line {}: wrong number of fields", startLine);
  return true;
}

}  // namespace kelmor::telemetry
