/*
 * Sorts drivers into classes by their strategy's mode, then cuts each driver down to the parts
 * that make up a line's identity. key(), recordLineKey and the style lookups therefore all compare
 * the same normalised values. comparisonRecordIndexes maps those keys to records, and chartableRun
 * filters out runs a chart cannot draw. linePattern turns a stored pattern, or else the driver's
 * class, into dash and dot flags.
 */
#include "ui/comparison/lines.h"

#include <tuple>

namespace kelmor::ui {

driverClass classOfMode(std::string_view mode) {
  // An empty mode counts as automatic, so a strategy with no mode set is an automatic driver.
  if (mode.empty() || mode == simulation::ModeAuto) return driverClass::automatic;
  if (mode == simulation::ModeManualOptimized || mode == simulation::ModeManualPreset ||
      mode == simulation::ModeRedline || mode == simulation::ModeForce)
    return driverClass::manual;
  if (mode == simulation::ModeAI || mode == simulation::ModeAIManual) return driverClass::ai;
  return driverClass::none;
}

// For keys made by key() or recordLineKey, an automatic or manual driver has only its mode left.
// For them the order rests on id, card and mode.
bool operator<(const comparisonLineKey& a, const comparisonLineKey& b) {
  const auto fields = [](const comparisonLineKey& k) {
    const simulation::Strategy& s = k.driver;
    return std::tie(k.id, k.card, s.Mode, s.Gear, s.ShiftFraction, s.Difficulty, s.AIProfile, s.AISeed,
                    s.ShiftRPM.Text);
  };
  return fields(a) < fields(b);
}

simulation::Strategy normalizedDriver(const simulation::Strategy& driver) {
  switch (classOfMode(driver.Mode)) {
    // Every automatic or manual variant collapses to one mode. For example, a redline or
    // forced-shift driver becomes the optimised manual driver, so they all share one key.
    case driverClass::automatic: return simulation::Strategy{.Mode = std::string(simulation::ModeAuto)};
    case driverClass::manual: return simulation::Strategy{.Mode = std::string(simulation::ModeManualOptimized)};
    case driverClass::ai: {
      // An AI driver keeps its mode, difficulty, profile and seed, and every other field returns
      // to its default.
      simulation::Strategy s;
      s.Mode = driver.Mode;
      s.Difficulty = driver.Difficulty;
      s.AIProfile = driver.AIProfile;
      s.AISeed = driver.AISeed;
      return s;
    }
    case driverClass::none: break;
  }
  // A mode of no class is kept whole, so every field of its strategy counts in the key.
  return driver;
}

comparisonLineKey comparisonLine::key() const { return {row.ID, normalizedDriver(driver), card}; }

comparisonLineKey recordLineKey(const benchmark::Record& record) {
  return {record.Job.Input.Row.ID, normalizedDriver(record.Job.Strategy), record.Job.Card};
}

std::map<comparisonLineKey, std::size_t> comparisonRecordIndexes(const std::vector<benchmark::Record>& records) {
  std::map<comparisonLineKey, std::size_t> out;
  // try_emplace keeps the first record of each key, and positions start at 1 so that 0 can mean
  // none. For example, records keyed A, B, A give A→1 and B→2.
  for (std::size_t i = 0; i < records.size(); ++i) out.try_emplace(recordLineKey(records[i]), i + 1);
  return out;
}

bool chartableRun(const benchmark::Record& record) {
  const simulation::Run& run = record.Run;
  const auto& series = run.Series;
  if (series.size() < 2) return false;
  // With a timing start, the last sample only has to come after it, and the from-speed is not
  // checked.
  if (run.TimingStartSeconds > 0) return series.back().Time > run.TimingStartSeconds;
  const double from = record.Job.Test.FromKMH;
  // Any sample before the last at or above the from-speed is enough; otherwise the last sample has
  // to exceed it.
  for (std::size_t i = 0; i + 1 < series.size(); ++i)
    if (series[i].KMH >= from) return true;
  return series.back().KMH > from;
}

const comparisonLineStyle& lineStyle(const comparisonLineStyles& styles, const comparisonLineKey& key) {
  // A static zero style, so the returned reference stays valid after the call.
  static const comparisonLineStyle none;
  auto it = styles.find(key);
  return it == styles.end() ? none : it->second;
}

linePatternFlags linePattern(const comparisonLineStyles& styles, const comparisonLine& line) {
  const std::string& pattern = lineStyle(styles, line.key()).pattern;
  if (pattern == "solid") return {false, false};
  if (pattern == "dashed") return {true, false};
  if (pattern == "dotted") return {false, true};
  // With an empty or unknown pattern, manual lines are dashed, AI lines dotted, and the rest
  // solid.
  return {isManualDriver(line.driver), isAIDriver(line.driver)};
}

}  // namespace kelmor::ui
