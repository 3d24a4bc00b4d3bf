/*
 * Checks CsvReader on string inputs. readAll drains the reader into records or stops at the first
 * error message, and the tables compare either the records or the exact message. The last tests
 * bound how much input one record may take, also on a stream that never ends a line, and check
 * that error lines count physical lines.
 */
#include "telemetry/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

namespace kelmor::telemetry {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Every record of the text, or the first error's message.
struct ReadAll {
  Records records;
  std::string error;
};

ReadAll readAll(const std::string& text, std::size_t fields = 0) {
  std::istringstream in(text);
  CsvReader csv(in);
  // A count of 0 lets rows differ in length, as the "empty fields" case shows with two fields and
  // then three.
  csv.requireFields(fields);
  ReadAll out;
  std::vector<std::string> record;
  for (;;) {
    // next gives an error, false at the end of input, or true with the record filled in; the
    // reused vector is copied out on each true.
    auto more = csv.next(record);
    if (!more) {
      out.error = more.error().message();
      return out;
    }
    if (!*more) return out;
    out.records.push_back(record);
  }
}

TEST(TelemetryCsv, ReadsStandardCsv) {
  struct Case {
    const char* name;
    std::string text;
    Records want;
  };
  const Case cases[] = {
      {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"cr before the end of input", "a,b\n1,2\r", {{"a", "b"}, {"1", "2"}}},
      {"empty fields", ",\n,x,\n", {{"", ""}, {"", "x", ""}}},
      {"quoted comma and quotes", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
      {"quoted line break", "\"two\nlines\",x\n", {{"two\nlines", "x"}}},
      {"quoted crlf becomes lf", "\"two\r\nlines\",x\r\n", {{"two\nlines", "x"}}},
      {"empty quoted", "\"\",\"\"\n", {{"", ""}}},
      {"blank lines skipped", "\na,b\n\n\r\n1,2\n\n", {{"a", "b"}, {"1", "2"}}},
      {"blanks are data", " a , b \n", {{" a ", " b "}}},
      {"lone cr is data", "a\rb,c\n", {{"a\rb", "c"}}},
      {"empty input", "", {}},
  };
  for (const Case& c : cases) {
    ReadAll got = readAll(c.text);
    EXPECT_EQ(got.error, "") << c.name;
    EXPECT_EQ(got.records, c.want) << c.name;
  }
}

TEST(TelemetryCsv, RefusesLooseQuotesAndRaggedRows) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t fields;
    std::string error;
  };
  const Case cases[] = {
      {"bare quote", "a,b\n1,x\"y\n", 0, "parse error on line 2, column 4: bare \" in non-quoted field"},
      {"text after closing quote", "\"a\"b,c\n", 0, "parse error on line 1, column 4: extraneous or missing \" in quoted-field"},
      {"unterminated quote", "a,b\n\"1,2\n", 0,
       "parse error on line 2, column 5: extraneous or missing \" in quoted-field"},
      {"unterminated over lines", "\"1\n2\n", 0,
       "record on line 1; parse error on line 2, column 2: extraneous or missing \" in quoted-field"},
      {"too few fields", "a,b,c\n1,2,3\n1,2\n", 3, "record on line 3: wrong number of fields"},
      {"too many fields", "a,b\n1,2,3\n", 2, "record on line 2: wrong number of fields"},
      {"trailing comma counts", "a,b\n1,2,\n", 2, "record on line 2: wrong number of fields"},
  };
  for (const Case& c : cases) {
    ReadAll got = readAll(c.text, c.fields);
    EXPECT_EQ(got.error, c.error) << c.name;
  }
}

// Input that never ends a line, with a count of what was taken from it.
class zeros : public std::streambuf {
 public:
  explicit zeros(std::size_t total) : left_(total) {}
  std::size_t taken = 0;

 protected:
  // Hands out zero bytes in blocks of up to 4096 until total is used; with no line end, no record
  // ever closes.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, sizeof block_);
    left_ -= n;
    taken += n;
    setg(block_, block_, block_ + n);
    return 0;
  }

 private:
  std::size_t left_;
  char block_[4096] = {};
};

// A record may take MaxRecordBytes bytes of input, line ends included; the
// reading stops one byte past that, naming the line it was on.
TEST(TelemetryCsv, ARecordBeyondTheBoundFailsWithoutReadingOn) {
  // Exactly MaxRecordBytes bytes with its CR LF. The blank line before it is skipped, so it is the
  // second of three records and comes back without the line end.
  const std::string full = std::string(MaxRecordBytes - 2, 'x') + "\r\n";
  ReadAll fits = readAll("a\n\n" + full + "b\n");
  EXPECT_EQ(fits.error, "");
  ASSERT_EQ(fits.records.size(), 3u);
  EXPECT_EQ(fits.records[1][0].size(), MaxRecordBytes - 2);

  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // Each case builds a record of at least MaxRecordBytes + 1 bytes: over and a line end, over and
  // one more byte, or a quoted field of half the bound, a line end, then over.
  const std::string over(MaxRecordBytes, 'x');
  const Case cases[] = {
      {"one line", "a,b\n\n" + over + "\n", "line 3: record too long"},
      {"at the end of the input", "a\n" + over + "y", "line 2: record too long"},
      {"a quoted field over lines", "a\n\"" + std::string(MaxRecordBytes / 2, 'x') + "\n" + over + "\"\n",
       "line 3: record too long"},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.text).error, c.error) << c.name;

  zeros endless(std::size_t{64} << 20);
  std::istream in(&endless);
  CsvReader csv(in);
  std::vector<std::string> record;
  auto read = csv.next(record);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "line 1: record too long");
  // The reader may take at most one 4096-byte block past the bound out of the 64 MiB on offer.
  EXPECT_LE(endless.taken, MaxRecordBytes + 4096);
}

TEST(TelemetryCsv, CountsPhysicalLinesAcrossBlankAndQuotedLines) {
  ReadAll got = readAll("a,b\n\n\"x\ny\",1\n2,\"3\n", 2);
  EXPECT_EQ(got.records.size(), 2u);
  EXPECT_EQ(got.error, "parse error on line 5, column 5: extraneous or missing \" in quoted-field");
}

}  // namespace
}  // namespace kelmor::telemetry
