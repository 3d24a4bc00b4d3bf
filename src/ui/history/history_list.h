// What the History tab shows of the listing, as plain texts and measures:
// dates in the user's own time zone, car texts, and how many car lines each
// row gets. The comparison's history picker shows the same dates.
#pragma once

#include "base/time.h"
#include "benchmark/history.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr int kHistoryCarLinesMax = 4;  // car lines of a row before "  ·  +N"

// "2024-05-17 09:03:41": the moment in the local time zone.
std::string historyDate(Time when);
std::string historyDate(const benchmark::HistoryEntry& entry);
// The entry's name, or "Snapshot" (English; translated where drawn).
std::string_view historyName(std::string_view name);
// "name / carp", or the CARP name alone when the car name adds nothing.
std::string historyCarText(const benchmark::HistoryCar& car);
// Car lines of every row: the most cars of any entry, 1 to 4.
int historyCarLines(const std::vector<benchmark::HistoryEntry>& entries);
// The car lines of a row with `lines` lines: the first cars, the last one
// followed by "  ·  +N" for the N cars not shown.
std::vector<std::string> historyCarRows(const benchmark::HistoryEntry& entry, int lines);
// Every car of the entry, one per line (the row's hover text).
std::string historyCarList(const benchmark::HistoryEntry& entry);
// Row pitch in pixels for that many car lines.
inline int historyRowPitch(int carLines) { return 31 + 16 * (carLines - 1); }

}  // namespace kelmor::ui
