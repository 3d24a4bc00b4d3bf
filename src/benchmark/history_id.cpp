/*
 * Converts between history IDs and times, using fixed-width stamps such as
 * "20261213T164623.123456789Z". parseID checks the length and the three separators, then reads
 * each digit run with digitsAt and lets fromCivil reject impossible dates. ValidHistoryID and
 * HistoryIDTime both go through parseID. HistoryID formats in the other direction, with
 * zero-padded widths that match the runs parseID reads.
 */
#include "benchmark/history.h"

#include <fmt/format.h>

namespace kelmor::benchmark {

namespace {

// The positions of the separators in "20261213T164623.123456789Z".
constexpr std::size_t kT = 8, kDot = 15, kZ = 25;

// Reads id[from, to) as a decimal number and sets out only on success. The longest run is the nine
// nanosecond digits, which fit in an int.
bool digitsAt(std::string_view id, std::size_t from, std::size_t to, int& out) {
  int v = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
    v = v * 10 + (id[i] - '0');
  }
  out = v;
  return true;
}

Result<Time> parseID(std::string_view id) {
  auto invalid = [] { return fail(ErrorKind::Invalid, "invalid history ID"); };
  // The length is checked first, so indexing at kZ and reading every digit run stays in range.
  if (id.size() != HistoryIDLength || id[kT] != 'T' || id[kDot] != '.' || id[kZ] != 'Z') return invalid();
  CivilTime c;
  if (!digitsAt(id, 0, 4, c.year) || !digitsAt(id, 4, 6, c.month) || !digitsAt(id, 6, 8, c.day) ||
      !digitsAt(id, 9, 11, c.hour) || !digitsAt(id, 11, 13, c.minute) || !digitsAt(id, 13, 15, c.second) ||
      !digitsAt(id, 16, 25, c.nanos))
    return invalid();
  auto t = fromCivil(c);  // refuses February 30, hour 24, second 60 and the like
  if (!t) return invalid();
  return *t;
}

}  // namespace

bool ValidHistoryID(std::string_view id) { return parseID(id).has_value(); }

Result<Time> HistoryIDTime(std::string_view id) { return parseID(id); }

std::string HistoryID(Time when) {
  const CivilTime c = toCivil(when);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}.{:09}Z", c.year, c.month, c.day, c.hour, c.minute, c.second,
                     c.nanos);
}

}  // namespace kelmor::benchmark
