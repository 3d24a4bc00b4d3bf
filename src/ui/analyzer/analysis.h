// The Analyzer's plain rules, free of the interface record: line identity
// of the edited configuration's variants, the chart keys, the help texts,
// the road-load curve of one configuration, the AI drivers and rows of a
// run set with the key of its inputs, and the points of an AI line.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "charts/chart.h"
#include "simulation/conditions.h"
#include "simulation/strategy.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr std::size_t kAnalyzerDynoLines = 16;   // cars the dyno chart draws; more stay listed
inline constexpr std::size_t kAnalyzerAIRuns = 16;      // runs a set aims at: rows = 16 / drivers, at least 1
inline constexpr int kAnalyzerEntryPitch = 47;           // list entries, top to top
inline constexpr int kAnalyzerColumn = 195;              // the chart area's offset from the pane's left

// Analyzer views by plotKind.
enum analyzerView : std::int64_t {
  analyzerPower = 0,
  analyzerTorque = 1,
  analyzerManual = 2,
  analyzerAutomatic = 3,
  analyzerRoad = 4,
  analyzerAI = 5,
};

// Whether `id` is the saved state ("#saved") or a session snapshot
// ("#snapshot…") of the edited configuration; never for an empty edited ID.
bool analyzerVariantID(std::string_view edited, std::string_view id);
// "analyzer/<edited ID>/<view>": names a view's user points, legend and window.
std::string analyzerChartKey(std::string_view edited, std::int64_t view);
// The help text of a view in English (empty for the gear tables, which have
// their own help). The Russian ones are in the Russian table under these keys.
std::string_view analyzerHelpText(std::int64_t view);
// Visible list rows of a pane whose top is `top` in a window `height` high.
std::int64_t analyzerVisibleRows(int height, int top);

// The road-load curve of one configuration over the manual gearbox. The
// chassis records come from the document's own CARP text, else `paired`,
// else the paired text read from the row's source; the mass is record 2
// (0 unless it holds one value), the front drive and grip shares records 16
// and 25 (0.5 unless they hold one value; a ZRK override alone decides).
Result<std::vector<vehicle::RoadPoint>> analyzerRoadWithPair(const vehicle::Document& doc,
                                                             const vehicle::Document* paired, const library::Row& row);

// What an AI run set is made for.
struct analyzerAIInputs {
  std::vector<library::Row> rows;               // the first rows of the comparison, as many as the drivers allow
  std::vector<simulation::Strategy> drivers;    // every one run as "ai"
  std::string key;                              // analyzerAIKey of them, the editor stamp and the conditions
};

// The drivers of an AI run set: the pairs, else the comparison's AI driver
// when it is one, else AI difficulty 2; every one run as "ai".
std::vector<simulation::Strategy> analyzerAIDrivers(const std::vector<simulation::Strategy>& pairs,
                                                    const simulation::Strategy& ai);
// How many rows a set runs for `drivers` drivers: 16 / drivers, at least 1.
std::size_t analyzerAIRowLimit(std::size_t drivers);
// The key of a set's inputs: the editor stamp, each row's ID and hash, and
// every field of the drivers and of the conditions.
std::string analyzerAIKey(std::string_view stamp, const std::vector<library::Row>& rows,
                          const std::vector<simulation::Strategy>& drivers, const simulation::Conditions& conditions);
// An AI run as (km/h, m/s²): samples at time 0 and samples no faster than
// the last kept one are left out, so the line rises strictly in speed.
std::vector<charts::XY> analyzerAIPoints(const benchmark::Record& record);
// Whether a set's records were cut short by a cancellation.
bool anyCancelled(const std::vector<benchmark::Record>& records);

}  // namespace kelmor::ui
