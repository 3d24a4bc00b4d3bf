/*
 * Reads the rows of one slot within a time window from a telemetry CSV and turns them into points.
 * The header is read first and mapped to column indexes, and every later row must have as many
 * fields as the header, so indexing by those columns stays in range. Rows are then streamed one at
 * a time. Each row is filtered by slot, time and the active flag, then parsed and shifted so that
 * the first kept row sits at time 0 and distance 0. It is also checked for increasing time and
 * given an acceleration from the previous point.
 */
#include "telemetry/studio.h"

#include "base/number.h"
#include "base/quote.h"
#include "telemetry/csv.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace kelmor::telemetry {

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

// Column indexes of the header, in the order their absence is reported.
enum Column { Slot, TimeS, DistanceM, SpeedKPH, RPM, Gear, RequiredColumns };
// Indexed by Column, so h.at[TimeS] and kRequired[TimeS] refer to the same column.
constexpr std::array<std::string_view, RequiredColumns> kRequired = {"slot", "time_s", "distance_m",
                                                                       "speed_kph", "rpm", "gear"};

struct Header {
  std::array<std::size_t, RequiredColumns> at{};
  std::optional<std::size_t> active;
  std::optional<std::size_t> name;
};

Result<Header> readHeader(std::vector<std::string>& names) {
  // The kBOM prefix is stripped before the duplicate check, so a prefixed first column still
  // matches its name.
  if (!names.empty() && std::string_view(names[0]).starts_with(kBOM)) names[0].erase(0, kBOM.size());
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : names)
    if (!seen.insert(name).second) return fail("duplicate telemetry column {}", quote(name));
  auto find = [&](std::string_view name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return i;
    return std::nullopt;
  };
  Header h;
  for (std::size_t c = 0; c < RequiredColumns; ++c) {
    std::optional<std::size_t> at = find(kRequired[c]);
    if (!at) return fail("missing telemetry column {}", quote(kRequired[c]));
    h.at[c] = *at;
  }
  h.active = find("active");
  h.name = find("name");
  return h;
}

// A finite number of a measured column; anything else names the column.
Result<double> measured(std::string_view text, std::string_view column) {
  auto v = parseNumber(text);
  if (!v || !std::isfinite(*v)) return fail("invalid telemetry {}", quote(column));
  return *v;
}

}  // namespace

Result<Recording> ReadStudio(const Context& ctx, std::istream& in, std::int64_t slot, double from, double to) {
  if (!(from >= 0 && from < to && to - from <= MaxWindowSeconds) || slot < 0)
    return fail("select a slot and a segment of at most 300 seconds");

  CsvReader csv(in);
  std::vector<std::string> row;
  if (!TRY(csv.next(row))) return fail("telemetry file has no header");
  const Header h = TRY(readHeader(row));
  csv.requireFields(row.size());

  Recording rec;
  double originTime = 0, originMeters = 0;
  for (;;) {
    TRY(ctx.err());
    if (!TRY(csv.next(row))) break;
    // Every row's slot must parse as an integer, rows of other slots included, since the slot is
    // parsed before those rows are skipped.
    if (TRY(parseInt<std::int64_t>(row[h.at[Slot]])) != slot) continue;
    const double time = TRY(measured(row[h.at[TimeS]], kRequired[TimeS]));
    if (time < from || time > to) continue;
    if (h.active && row[*h.active] == "false") continue;
    const double meters = TRY(measured(row[h.at[DistanceM]], kRequired[DistanceM]));
    const double kmh = TRY(measured(row[h.at[SpeedKPH]], kRequired[SpeedKPH]));
    const std::int32_t rpm = TRY(parseInt<std::int32_t>(row[h.at[RPM]]));
    // Gear is read unsigned and shifted down by one: a recorded 0 becomes -1, and a recorded 1
    // becomes 0.
    const std::uint8_t gear = TRY(parseInt<std::uint8_t>(row[h.at[Gear]]));

    if (rec.Points.empty()) {
      originTime = time;
      originMeters = meters;
      if (h.name) rec.Name = row[*h.name];
    }
    simulation::Point p;
    p.Time = time - originTime;
    p.Meters = meters - originMeters;
    p.KMH = kmh;
    p.RPM = rpm;
    p.Gear = int(gear) - 1;  // the recorded gear slot, counted as a run counts gears
    if (!rec.Points.empty()) {
      const simulation::Point& prev = rec.Points.back();
      if (!(p.Time > prev.Time) || p.Meters < prev.Meters)
        return fail("telemetry time must increase and distance must not decrease");
      // Speed is turned into m/s: 36 to 54 km/h over 0.5 s gives 5 m/s / 0.5 s = 10 m/s²; the
      // first point keeps the default.
      p.Acceleration = (p.KMH - prev.KMH) / 3.6 / (p.Time - prev.Time);
    }
    // The limit is checked before the push, so at most MaxSamples points are kept.
    if (rec.Points.size() == MaxSamples) return fail("telemetry sample limit exceeded");
    rec.Points.push_back(p);
  }
  if (rec.Points.size() < 2) return fail("telemetry segment has fewer than two samples");
  return rec;
}

}  // namespace kelmor::telemetry
