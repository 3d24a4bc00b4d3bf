// Instants in UTC with nanoseconds, and their RFC 3339 text.
#pragma once

#include "base/error.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmor {

inline constexpr std::int64_t kZeroTimeSeconds = -62135596800;  // 0001-01-01T00:00:00Z, the unset time

// An instant: whole seconds since 1970-01-01T00:00:00Z plus nanoseconds.
// A default Time is the unset time 0001-01-01T00:00:00Z (isZero()).
struct Time {
  std::int64_t seconds = kZeroTimeSeconds;  // seconds since the Unix epoch, UTC
  std::int32_t nanos = 0;                   // 0 to 999,999,999

  static Time now();                                // the system clock
  static Time fromUnixNanos(std::int64_t nanos);    // nanoseconds since the epoch
  std::int64_t unixNanos() const;                   // saturates outside the years 1678 to 2262
  bool isZero() const { return seconds == kZeroTimeSeconds && nanos == 0; }
  friend auto operator<=>(const Time&, const Time&) = default;
};

// Calendar fields of an instant in UTC.
struct CivilTime {
  int year = 1;     // 0 to 9999 for the text forms
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to the month's length
  int hour = 0;     // 0 to 23
  int minute = 0;   // 0 to 59
  int second = 0;   // 0 to 59
  int nanos = 0;    // 0 to 999,999,999
};

CivilTime toCivil(Time t);                       // the UTC calendar fields
Result<Time> fromCivil(const CivilTime& civil);  // fails with "invalid date or time" for a field out of range or a day the month lacks

// "2026-12-13T16:46:23.1234Z": UTC, up to nine fraction digits with the
// trailing zeros dropped, no fraction at all on a whole second.
std::string formatRFC3339(Time t);
// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" with one to nine
// fraction digits; an offset is taken away to give UTC. Anything else, or a
// field out of range, fails with "invalid RFC 3339 time %q".
Result<Time> parseRFC3339(std::string_view text);

}  // namespace kelmor
