/*
 * Formats telemetry CSV text: ShortestNumber writes the numbers, and CsvLine joins and quotes the
 * fields. StudioCsv sends a header and then one row per sample through CsvLine, using its default
 * "\n" line end.
 */
#include "telemetry_builder.h"

#include <charconv>

namespace kelmor::testsupport {

std::string ShortestNumber(double v) {
  char buf[64];
  // to_chars without a precision gives the shortest form that reads back exactly; 64 chars holds
  // any double, and the error code is not checked.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  return std::string(buf, end);
}

std::string CsvLine(const std::vector<std::string>& fields, std::string_view lineEnd) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      // Inside quotes each quote is doubled, so a"b is written "a""b".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += lineEnd;
  return out;
}

std::string StudioCsv(const std::vector<StudioSample>& samples, bool withActive, bool withName) {
  std::vector<std::string> header = {"slot", "time_s", "distance_m", "speed_kph", "rpm", "gear"};
  if (withActive) header.push_back("active");
  if (withName) header.push_back("name");
  std::string out = CsvLine(header);
  for (const StudioSample& s : samples) {
    std::vector<std::string> row = {std::to_string(s.slot), ShortestNumber(s.time), ShortestNumber(s.meters),
                                    ShortestNumber(s.kmh),  std::to_string(s.rpm),  std::to_string(s.gear)};
    if (withActive) row.push_back(s.active);
    if (withName) row.push_back(s.name);
    out += CsvLine(row);
  }
  return out;
}

}  // namespace kelmor::testsupport
