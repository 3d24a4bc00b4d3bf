/*
 * Turns history entries into the texts and line counts that the History tab draws.
 */
#include "ui/history/history_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

namespace kelmor::ui {

std::string historyDate(Time when) {
  const std::time_t t = std::time_t(when.seconds);
  std::tm local{};
  // A null result means the C library could not convert the time.
  if (localtime_r(&t, &local) == nullptr) {
    // Outside what the C library converts: the UTC fields are still a date.
    const CivilTime c = toCivil(when);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
  }
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec);
}

std::string historyDate(const benchmark::HistoryEntry& entry) { return historyDate(entry.When); }

std::string_view historyName(std::string_view name) { return name.empty() ? std::string_view("Snapshot") : name; }

std::string historyCarText(const benchmark::HistoryCar& car) {
  // An empty car name, or one equal to the CARP name, shows the CARP name alone.
  if (car.Name.empty() || car.Name == car.CARP) return car.CARP;
  return car.Name + " / " + car.CARP;
}

std::vector<std::string> historyCarRows(const benchmark::HistoryEntry& entry, int lines) {
  // A negative `lines` counts as 0, which gives no rows and no "+N".
  const std::size_t shown = std::min(entry.Cars.size(), std::size_t(std::max(lines, 0)));
  std::vector<std::string> rows;
  for (std::size_t c = 0; c < shown; ++c) rows.push_back(historyCarText(entry.Cars[c]));
  // For example, 6 cars with 4 lines give four rows, the last ending in "  ·  +2".
  if (shown > 0 && entry.Cars.size() > shown) rows.back() += fmt::format("  ·  +{}", entry.Cars.size() - shown);
  return rows;
}

std::string historyCarList(const benchmark::HistoryEntry& entry) {
  std::string all;
  for (std::size_t c = 0; c < entry.Cars.size(); ++c) all += (c ? "\n" : "") + historyCarText(entry.Cars[c]);
  return all;
}

int historyCarLines(const std::vector<benchmark::HistoryEntry>& entries) {
  // Starting at 1 gives an empty listing, or one whose entries have no cars, a row one line high.
  std::size_t most = 1;
  for (const benchmark::HistoryEntry& e : entries) most = std::max(most, e.Cars.size());
  return int(std::min<std::size_t>(most, kHistoryCarLinesMax));
}

}  // namespace kelmor::ui
