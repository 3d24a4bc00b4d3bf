/*
 * Converts between Time (floored seconds plus a nanosecond part that is never negative), UTC
 * calendar fields and RFC 3339 text. toCivil and fromCivil rely on std::chrono's civil-day
 * arithmetic for the date and work out the time of day by hand. formatRFC3339 goes through
 * toCivil. parseRFC3339 reads fields by position, validates them through fromCivil, and only then
 * takes the offset away.
 */
#include "base/time.h"

#include "base/quote.h"

#include <chrono>
#include <limits>

namespace kelmor {
namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

// Division rounded toward negative infinity, unlike C++'s truncation: floorDiv(-1, 1000000000)
// first gives q = 0, then the nonzero remainder and differing signs turn it into -1, so the
// remainder a caller derives stays non-negative.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Pads with zeros up to width but never truncates, so year 12345 takes five digits.
void appendDigits(std::string& out, std::int64_t value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) out.append(width - s.size(), '0');
  out += s;
}

// Reads exactly `width` decimal digits at `pos`.
bool digits(std::string_view s, std::size_t pos, int width, int& value) {
  if (pos + width > s.size()) return false;
  value = 0;
  for (int i = 0; i < width; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

Time Time::now() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  return fromUnixNanos(ns.count());
}

Time Time::fromUnixNanos(std::int64_t nanos) {
  Time t;
  // Floored so that nanos stays in 0 to 999,999,999 before 1970: -1 ns becomes seconds -1, nanos
  // 999,999,999.
  t.seconds = floorDiv(nanos, kNanosPerSecond);
  t.nanos = static_cast<std::int32_t>(nanos - t.seconds * kNanosPerSecond);
  return t;
}

std::int64_t Time::unixNanos() const {
  // maxSeconds is 9,223,372,036, and at that value adding up to 999,999,999 nanos would pass the
  // int64 maximum, hence the minus one; at -maxSeconds the product still fits because nanos only
  // adds.
  constexpr std::int64_t maxSeconds = std::numeric_limits<std::int64_t>::max() / kNanosPerSecond;
  if (seconds > maxSeconds - 1) return std::numeric_limits<std::int64_t>::max();
  if (seconds < -maxSeconds) return std::numeric_limits<std::int64_t>::min();
  return seconds * kNanosPerSecond + nanos;
}

CivilTime toCivil(Time t) {
  using namespace std::chrono;
  // Floored for the same reason: seconds -1 gives day -1 and secondOfDay 86,399, that is
  // 1969-12-31T23:59:59.
  std::int64_t days = floorDiv(t.seconds, 86400);
  std::int64_t secondOfDay = t.seconds - days * 86400;
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(secondOfDay / 3600);
  c.minute = static_cast<int>(secondOfDay / 60 % 60);
  c.second = static_cast<int>(secondOfDay % 60);
  c.nanos = t.nanos;
  return c;
}

Result<Time> fromCivil(const CivilTime& c) {
  using namespace std::chrono;
  year_month_day ymd{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
  // ymd.ok() rejects days the month lacks, such as February 29 of 2025; the year bounds match the
  // range std::chrono::year accepts.
  if (c.year < -32767 || c.year > 32767 || c.month < 1 || c.month > 12 || c.day < 1 || !ymd.ok() || c.hour < 0 ||
      c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59 || c.nanos < 0 ||
      c.nanos >= kNanosPerSecond) {
    return fail(ErrorKind::Invalid, "invalid date or time");
  }
  std::int64_t days = sys_days{ymd}.time_since_epoch().count();
  Time t;
  t.seconds = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
  t.nanos = c.nanos;
  return t;
}

std::string formatRFC3339(Time t) {
  CivilTime c = toCivil(t);
  std::string out;
  out.reserve(30);
  // A negative year is written as a sign followed by its absolute value padded to four digits.
  if (c.year < 0) out += '-';
  appendDigits(out, c.year < 0 ? -std::int64_t(c.year) : c.year, 4);
  out += '-';
  appendDigits(out, c.month, 2);
  out += '-';
  appendDigits(out, c.day, 2);
  out += 'T';
  appendDigits(out, c.hour, 2);
  out += ':';
  appendDigits(out, c.minute, 2);
  out += ':';
  appendDigits(out, c.second, 2);
  if (c.nanos != 0) {
    std::string fraction;
    // Example: 123,400,000 ns pads to "123400000" and loses its trailing zeros, giving ".1234";
    // nanos is nonzero here, so at least one digit is kept.
    appendDigits(fraction, c.nanos, 9);
    while (fraction.back() == '0') fraction.pop_back();
    out += '.';
    out += fraction;
  }
  out += 'Z';
  return out;
}

Result<Time> parseRFC3339(std::string_view s) {
  auto invalid = [&] { return fail(ErrorKind::Invalid, fmt::format("invalid RFC 3339 time {}", quote(s))); };
  CivilTime c;
  // digits checks its own bounds, so it may run before the size test; once the size is at least 20
  // (19 characters plus "Z"), reading up to index 19 is in range.
  if (!digits(s, 0, 4, c.year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, c.month) || s[7] != '-' ||
      !digits(s, 8, 2, c.day) || s[10] != 'T' || !digits(s, 11, 2, c.hour) || s[13] != ':' ||
      !digits(s, 14, 2, c.minute) || s[16] != ':' || !digits(s, 17, 2, c.second)) {
    return invalid();
  }
  std::size_t pos = 19;
  if (s[pos] == '.') {
    ++pos;
    int count = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // More than nine fraction digits fail instead of being rounded.
      if (++count > 9) return invalid();
      c.nanos = c.nanos * 10 + (s[pos] - '0');
      ++pos;
    }
    if (count == 0) return invalid();
    // Scales to nanoseconds: ".5" reads 5 with count 1, then eight multiplications give
    // 500,000,000.
    for (int i = count; i < 9; ++i) c.nanos *= 10;
  }
  int offsetSeconds = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int hours = 0, minutes = 0;
    // The pos + 3 test keeps s[pos + 3] in range; digits bounds its own reads.
    if (!digits(s, pos + 1, 2, hours) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(s, pos + 4, 2, minutes) ||
        hours > 23 || minutes > 59) {
      return invalid();
    }
    offsetSeconds = (hours * 3600 + minutes * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return invalid();
  }
  if (pos != s.size()) return invalid();
  // The fields are validated as the written wall time, and fromCivil's error is replaced so the
  // message quotes the whole text.
  auto t = fromCivil(c);
  if (!t) return invalid();
  // Subtracting the offset gives UTC: 12:00:00+02:00 has offsetSeconds 7,200 and becomes
  // 10:00:00Z.
  t->seconds -= offsetSeconds;
  return t;
}

}  // namespace kelmor
