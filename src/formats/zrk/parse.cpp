/*
 * Reads a ZRK profile text line by line: a line ending in "(digits)" opens a record, and the value
 * lines after it feed that record until the next such line. Parser keeps the open record in
 * current_ and its values in collected_. complete() turns them into profile fields or an override
 * when the next label arrives, and once more at the end. Torque and gear values are stored as they
 * are read, so complete only checks their counts. Mandatory records and the profile's Validate are
 * checked last.
 */
#include "formats/zrk/profile.h"

#include "base/number.h"
#include "base/quote.h"
#include "formats/zrk/overrides.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace kelmor::zrk {
namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

// The records the profile itself owns, beside the overridable CARP records.
bool engineRecord(int64_t record) {
  return record == 10 || (record >= 12 && record <= 15) || (record >= 1000 && record <= 1003) ||
         record == 1010 || record == 1011;
}

// Mandatory records, in the order their absence is reported.
constexpr int64_t kMandatory[] = {1000, 10, 12, 13, 14, 15, 1001, 1002, 1003, 1010, 1011};

// Line feeds never get here because lines are split on them; a CR before the LF is trimmed as a
// blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a label line: some text, then "(digits)" at the end.
std::optional<std::string_view> labelDigits(std::string_view line) {
  // "Mass (2)" gives "2". Fewer than four characters, or nothing before "(", fails, so "(2)" is
  // not a label but goes on as a value line.
  if (line.size() < 4 || line.back() != ')') return std::nullopt;
  std::size_t end = line.size() - 1;
  std::size_t begin = end;
  while (begin > 0 && isDigit(line[begin - 1])) --begin;
  // begin == end means there are no digits before ")".
  if (begin == end || begin < 2 || line[begin - 1] != '(') return std::nullopt;
  return line.substr(begin, end - begin);
}

// Plain decimal only: [+-] (digits [. digits] | . digits) [e [+-] digits].
// Anything a person could mistake for a number in another syntax (hex,
// "inf", "nan") is refused outright.
bool decimalSyntax(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // "5.", "-.5" and "1e-3" pass; ".", "e5", "1e", "0x10" and "inf" fail.
  if (digits() > 0) {
    if (i < s.size() && s[i] == '.') {
      ++i;
      digits();
    }
  } else {
    if (i >= s.size() || s[i] != '.') return false;
    ++i;
    if (digits() == 0) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

// A number of the text, as a double and rounded straight from its decimal
// digits to single precision. Going through the double would round twice
// and, for a few values, give a neighbour of the float that was written
// (7.038531e-26 is one), so single-precision fields take `single`.
struct Number {
  double value;
  float single;
};

class Parser {
 public:
  Result<Profile> run(std::string_view text);

 private:
  Status label(int64_t lineNo, std::string_view digits);
  Status valueLine(int64_t lineNo, std::string_view line);
  Status complete();
  Status gearValue(int64_t lineNo, int column, const Number& n, Gear& row);

  Profile profile_;
  // Record numbers already labelled; a repeat is refused, and the mandatory check reads this set
  // at the end.
  std::unordered_set<int64_t> seen_;
  // False until the first label: value lines before it fail, and complete has nothing to finish.
  bool haveRecord_ = false;
  int64_t current_ = 0;
  std::vector<double> collected_;  // values of the current record, for single-value and override records
  float collectedSingle_ = 0;      // its first value, rounded from the text straight to single precision
  // Set per label; torque and gear records ignore it, since their values go straight to the
  // profile.
  std::size_t limit_ = 0;          // how many values the current record may collect
};

Result<Profile> Parser::run(std::string_view text) {
  int64_t lineNo = 0;
  std::size_t pos = 0;
  // Lines split on LF only, and the last line may lack one. Blank lines still count, so errors
  // name the text's own line numbers.
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = trimBlanks(text.substr(pos, (lf == std::string_view::npos ? text.size() : lf) - pos));
    pos = next;
    ++lineNo;
    if (line.empty()) continue;
    if (auto digits = labelDigits(line)) {
      TRY(label(lineNo, *digits));
    } else {
      TRY(valueLine(lineNo, line));
    }
  }
  // The last record has no following label to finish it, so it is completed here, tagged with the
  // last line's number.
  TRY_WRAP(complete(), fmt::format("line {}", lineNo));
  for (int64_t record : kMandatory) {
    if (!seen_.contains(record)) return fail("missing mandatory ZRK record {}", record);
  }
  TRY(profile_.SimulationProfile().Validate());
  return std::move(profile_);
}

Status Parser::label(int64_t lineNo, std::string_view digits) {
  // The previous record is finished before the new number is even looked at, so its errors come
  // first, tagged with this label's line.
  TRY_WRAP(complete(), fmt::format("line {}", lineNo));
  int64_t record = 0;
  // A digit string too long for int64 gives an error code and is reported like a duplicate;
  // labelDigits guarantees only digits reach here.
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), record);
  if (ec != std::errc() || seen_.contains(record)) {
    return fail("line {}: invalid or duplicate record {}", lineNo, digits);
  }
  if (seen_.empty() && record != 1000) return fail("line {}: expected format version (1000) first", lineNo);
  OverrideShape shape = overrideShape(record);
  if (shape.count == 0 && !engineRecord(record)) {
    return fail("line {}: unknown or engine-owned record {}", lineNo, record);
  }
  seen_.insert(record);
  haveRecord_ = true;
  current_ = record;
  collected_.clear();
  // Engine records hold one value apart from 10, 1010 and 1011, which store their values directly.
  limit_ = engineRecord(record) ? 1 : static_cast<std::size_t>(shape.count);
  return {};
}

Status Parser::gearValue(int64_t lineNo, int column, const Number& n, Gear& row) {
  const double v = n.value;
  // Columns 0 and 1 take the single-rounded value; columns 2 and 3 need whole numbers within 20000
  // either way. A fifth value reaches the default case and fails, so a gear row holds four values
  // at most.
  switch (column) {
    case 0: row.VelocityRPM = n.single; return {};
    case 1: row.Efficiency = n.single; return {};
    case 2:
    case 3:
      if (v == std::trunc(v) && std::fabs(v) <= 20000) {
        (column == 2 ? row.ShiftBlip : row.BrakeBlip) = static_cast<int32_t>(v);
        return {};
      }
      break;
    default: break;
  }
  return fail("line {}: invalid gear row", lineNo);
}

Status Parser::valueLine(int64_t lineNo, std::string_view line) {
  if (!haveRecord_) return fail("line {}: expected a numbered record", lineNo);
  const bool gearRecord = current_ == 1010 || current_ == 1011;
  const std::size_t maxSamples = static_cast<std::size_t>(sim::MaxEngineTorqueSamples(255, 255));
  Gear row;
  int columns = 0;
  int valuesOnLine = 0;
  std::string_view rest = line;
  while (true) {
    std::size_t comma = rest.find(',');
    bool last = comma == std::string_view::npos;
    std::string_view item = trimBlanks(rest.substr(0, comma));
    // Only a comma after a value may trail: "1," ends cleanly, while "," or "1,,2" reach the
    // number check with an empty item and fail.
    if (last && item.empty() && valuesOnLine > 0) break;  // a trailing comma
    std::optional<double> value;
    if (decimalSyntax(item)) {
      // Syntax is checked first, so parseNumber never sees hex or infinities; the magnitude must
      // then fit single precision.
      if (auto r = parseNumber(item); r && std::fabs(*r) <= kMaxFloat32) value = *r;
    }
    if (!value) return fail("line {}: invalid number {}", lineNo, quote(item));
    ++valuesOnLine;
    // Within the single-precision range as a double, so it cannot fail.
    const Number n{*value, parseFloat32(item).value_or(static_cast<float>(*value))};
    if (current_ == 10) {
      if (profile_.Torque.size() >= maxSamples) return fail("line {}: too many torque samples", lineNo);
      profile_.Torque.push_back(n.single);
    } else if (gearRecord) {
      TRY(gearValue(lineNo, columns, n, row));
      ++columns;
    } else {
      // The cap spans every value line of the record, so record 8's eight values may be spread
      // over several lines.
      if (collected_.size() >= limit_) return fail("line {}: too many values for record {}", lineNo, current_);
      if (collected_.empty()) collectedSingle_ = n.single;
      collected_.push_back(n.value);
    }
    if (last) break;
    rest.remove_prefix(comma + 1);
  }
  if (gearRecord) {
    std::vector<Gear>& box = current_ == 1010 ? profile_.Manual : profile_.Automatic;
    // Each value line of a gear record is one row: fewer than four values, or a 256th row, fails.
    if (columns < 4 || box.size() >= 255) {
      return fail("line {}: expected a four-value gear row (max. 255 slots)", lineNo);
    }
    box.push_back(row);
  }
  return {};
}

Status Parser::complete() {
  if (!haveRecord_) return {};
  const int64_t record = current_;
  auto single = [&]() -> Result<double> {
    if (collected_.size() != 1) return fail("wrong number of values in ZRK record {}", record);
    return collected_[0];
  };
  auto integer = [&](double lower, double upper) -> Result<int32_t> {
    double v = TRY(single());
    if (!(v >= lower && v <= upper && v == std::trunc(v))) return fail("invalid integer in ZRK record {}", record);
    return static_cast<int32_t>(v);
  };
  switch (record) {
    case 10:
      // Torque needs at least two samples, and each gear box needs at least three rows.
      if (profile_.Torque.size() < 2) return fail("wrong number of values in ZRK record {}", record);
      return {};
    case 1010:
    case 1011:
      if ((record == 1010 ? profile_.Manual : profile_.Automatic).size() < 3) {
        return fail("wrong number of values in ZRK record {}", record);
      }
      return {};
    case 12: profile_.Idle = TRY(integer(0, 2147483647)); return {};
    case 13: profile_.Redline = TRY(integer(0, 2147483647)); return {};
    case 1002: profile_.CutoffRPM = TRY(integer(0, 2147483647)); return {};
    // The range 1..65535 makes the narrowing cast to uint16_t exact.
    case 1001: profile_.Step = static_cast<uint16_t>(TRY(integer(1, 65535))); return {};
    // These fields take collectedSingle_ rather than the double, avoiding the double rounding
    // Number describes.
    case 14: TRY(single()); profile_.Calibration = collectedSingle_; return {};
    case 15: TRY(single()); profile_.SpeedCap = collectedSingle_; return {};
    case 1003: TRY(single()); profile_.DriveCap = collectedSingle_; return {};
    case 1000: {
      double version = TRY(single());
      // "1", "1.0" and "1e0" all parse to 1 and pass.
      if (version != 1) return fail("unsupported ZRK format version {}", formatNumber(version));
      return {};
    }
    // Every other record is an override; SetOverride checks the values against the record's shape.
    default: return profile_.SetOverride(record, collected_);
  }
}

}  // namespace

Result<Profile> Parse(std::string_view bytes) {
  // Empty, oversized or NUL-bearing input is refused before any line is read. The size counts a
  // byte-order mark too.
  if (bytes.empty() || bytes.size() > MaxTextSize || bytes.find('\0') != std::string_view::npos) {
    return fail("invalid ZRK text size or NUL byte");
  }
  // Only one leading UTF-8 byte-order mark is dropped, before the first line, so line numbers are
  // unaffected.
  if (bytes.starts_with(kBOM)) bytes.remove_prefix(kBOM.size());
  return Parser().run(bytes);
}

}  // namespace kelmor::zrk
