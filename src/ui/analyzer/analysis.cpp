/*
 * Holds the Analyzer's stateless rules, which the pane calls while drawing and while preparing AI
 * runs. The ID and key helpers decide which comparison rows are variants of the edited
 * configuration and name each view's chart state. analyzerRoadWithPair finds the chassis records
 * for one document and turns its engine into a road-load curve. For an AI run set,
 * analyzerAIDrivers picks the drivers and sets their mode, analyzerAIRowLimit caps the rows by
 * driver count, analyzerAIKey names all those inputs as one string, and analyzerAIPoints and
 * anyCancelled read the finished records.
 */
#include "ui/analyzer/analysis.h"

#include "base/json_writer.h"
#include "vehicle/library/read.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelmor::ui {

// The text after the edited ID must be exactly "#saved" or must begin with "#snapshot". For edited
// "car", "car#snapshot2" passes, while "car#saved1" and "car" fail. The empty check stops every ID
// that begins with "#saved" from matching.
bool analyzerVariantID(std::string_view edited, std::string_view id) {
  if (edited.empty() || !id.starts_with(edited)) return false;
  const std::string_view rest = id.substr(edited.size());
  return rest == "#saved" || rest.starts_with("#snapshot");
}

std::string analyzerChartKey(std::string_view edited, std::int64_t view) {
  return "analyzer/" + std::string(edited) + "/" + std::to_string(view);
}

namespace {

// The help of the Power, Torque, Road load and AI views. Russian readers
// get these through the Russian table; German and Japanese readers read
// them in English, so the German and Japanese table holds no row for them.
constexpr std::array<std::string_view, 4> kAnalyzerHelp{{
    "Power (kW) versus engine RPM. The peak shows maximum power, not maximum acceleration in every gear. The curves "
    "are calculated from CARP torque, not measured at the wheels.",
    "Torque (N·m) versus engine RPM. This is engine torque from the CARP or ZRK curve, before the transmission and "
    "tires.",
    "Road load shows force (N) versus road speed for the current draft. Tractive force: best manual gear at full "
    "throttle. Drag: estimated aerodynamic and rolling resistance. Traction: estimated limit of tire grip on a dry, "
    "level road. Available force is limited by traction; when it equals drag, acceleration is approximately zero.",
    "AI results show acceleration for the selected driver profile and difficulty. Choose AI settings to change the "
    "model or driver.",
}};

}  // namespace

std::string_view analyzerHelpText(std::int64_t view) {
  switch (view) {
    case analyzerPower: return kAnalyzerHelp[0];
    case analyzerTorque: return kAnalyzerHelp[1];
    case analyzerRoad: return kAnalyzerHelp[2];
    case analyzerAI: return kAnalyzerHelp[3];
    default: return {};
  }
}

// The result is (height − top − 149) / 47, truncated. For example, height 800 and top 100 give 551
// / 47 = 11 rows, and a window too short still reports 1.
std::int64_t analyzerVisibleRows(int height, int top) {
  return std::max<std::int64_t>(1, (std::int64_t(height) - top - 149) / kAnalyzerEntryPitch);
}

Result<std::vector<vehicle::RoadPoint>> analyzerRoadWithPair(const vehicle::Document& doc,
                                                             const vehicle::Document* paired, const library::Row& row) {
  vehicle::Engine engine = TRY(vehicle::EngineOf(doc));
  const carp::Document* chassis = doc.TXT();
  if (chassis == nullptr && paired != nullptr) chassis = paired->TXT();
  // Holds a document parsed from the row's source. chassis points into it, so it must live until
  // RoadLoad returns.
  std::optional<vehicle::Document> read;
  if (chassis == nullptr) {
    const std::string bytes = TRY(library::ReadPair(row.Source.Path, row.Source.Entry));
    read = TRY(vehicle::Parse(vehicle::Kind::TXT, bytes));
    chassis = read->TXT();
  }
  // A record counts only when it holds exactly one value.
  const auto value = [&](std::int64_t record, double fallback) {
    const std::vector<double> v = doc.CARPRecord(chassis, record);
    return v.size() == 1 ? v.front() : fallback;
  };
  // MassKg is overwritten even when record 2 is missing, which leaves 0 rather than the engine's
  // own value.
  engine.MassKg = value(2, 0);
  return engine.RoadLoad(false, value(16, 0.5), value(25, 0.5));
}

std::vector<simulation::Strategy> analyzerAIDrivers(const std::vector<simulation::Strategy>& pairs,
                                                    const simulation::Strategy& ai) {
  std::vector<simulation::Strategy> drivers = pairs;
  if (drivers.empty()) {
    if (ai.Mode == simulation::ModeAI || ai.Mode == simulation::ModeAIManual)
      drivers.push_back(ai);
    else
      drivers.push_back(simulation::Strategy{.Mode = std::string(simulation::ModeAI), .Difficulty = 2});
  }
  // This loop runs after the fallback too, so an ai strategy in ModeAIManual is pushed and then
  // renamed to ModeAI, and every pair's mode is overwritten.
  for (simulation::Strategy& d : drivers) d.Mode = std::string(simulation::ModeAI);
  return drivers;
}

std::size_t analyzerAIRowLimit(std::size_t drivers) {
  // 3 drivers give 16 / 3 = 5 rows, 20 drivers give 0, which is raised to 1, and 0 drivers count
  // as 1, giving 16.
  return std::max<std::size_t>(1, kAnalyzerAIRuns / std::max<std::size_t>(drivers, 1));
}

std::string analyzerAIKey(std::string_view stamp, const std::vector<library::Row>& rows,
                          const std::vector<simulation::Strategy>& drivers, const simulation::Conditions& conditions) {
  std::string key(stamp);
  // Each row adds "/ID hash", so a changed file hash or a different row order changes the key.
  for (const library::Row& r : rows) key += "/" + r.ID + " " + r.Hash;
  // Every field, through the records' own writers: a field added later
  // changes the key without anyone remembering to list it here.
  JsonWriter w;
  w.beginObject();
  w.field("drivers", drivers);
  w.field("conditions", conditions);
  w.endObject();
  Result<std::string> text = w.finish();
  key += "/";
  // A serialisation failure still yields a key, with the error message in place of the JSON.
  key += text ? *text : "error: " + text.error().message();
  return key;
}

std::vector<charts::XY> analyzerAIPoints(const benchmark::Record& record) {
  std::vector<charts::XY> out;
  double last = -1;
  for (const simulation::Point& p : record.Run.Series) {
    // last starts at −1, so the first kept sample is the first one whose time is not 0. Speeds 0
    // at time 0, then 5, 5, 4, 8 keep only 5 and 8; a NaN speed fails the comparison and is
    // dropped.
    if (p.Time == 0 || !(p.KMH > last)) continue;
    out.push_back({p.KMH, p.Acceleration});
    last = p.KMH;
  }
  return out;
}

bool anyCancelled(const std::vector<benchmark::Record>& records) {
  return std::any_of(records.begin(), records.end(),
                     [](const benchmark::Record& r) { return r.Run.Status == benchmark::StatusCancelled; });
}

}  // namespace kelmor::ui
