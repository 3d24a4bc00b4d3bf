// Comparison lines: one configuration driven by one driver on one card, and
// the identity that a line's colour, style, launch and place in the order
// belong to. Plain values and pure functions: the run task calls key()
// on its own copy of the lines.
#pragma once

#include "benchmark/record.h"
#include "simulation/strategy.h"
#include "ui/theme.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The classes of drivers by their strategy's mode; "fixed" (and any mode
// not named) belongs to none.
enum class driverClass { none, automatic, manual, ai };
driverClass classOfMode(std::string_view mode);
inline bool isAutomaticDriver(const simulation::Strategy& s) { return classOfMode(s.Mode) == driverClass::automatic; }
inline bool isManualDriver(const simulation::Strategy& s) { return classOfMode(s.Mode) == driverClass::manual; }
inline bool isAIDriver(const simulation::Strategy& s) { return classOfMode(s.Mode) == driverClass::ai; }
inline bool isPlayerDriver(const simulation::Strategy& s) { return isAutomaticDriver(s) || isManualDriver(s); }

// No colour of its own (the interface's Color is opaque unless told).
inline constexpr Color kNoColor{0, 0, 0, 0};

// The identity of a line. Every manual variant and shift schedule of one
// configuration on one card is one identity; an AI line is its mode,
// difficulty, profile and seed.
struct comparisonLineKey {
  std::string id;               // configuration ID
  simulation::Strategy driver;  // the driver, normalised
  std::int64_t card = 0;        // 0: the configuration's main card

  friend bool operator==(const comparisonLineKey&, const comparisonLineKey&) = default;
  friend bool operator<(const comparisonLineKey& a, const comparisonLineKey& b);  // field by field, for maps
};

struct comparisonLine {
  library::Row row;             // the configuration
  simulation::Strategy driver;  // its driver
  std::int64_t card = 0;        // 0: main card, else an extra card's number

  comparisonLineKey key() const;
  friend bool operator==(const comparisonLine&, const comparisonLine&) = default;
};

// A line's display overrides; a line without an entry has the zero style,
// which is never stored.
struct comparisonLineStyle {
  bool hidden = false;   // left out of the charts
  Color color = kNoColor;  // alpha 0: no colour of its own
  std::string pattern;   // "", "solid", "dashed" or "dotted"
  float width = 0;       // pixels; 0: the default width
  std::int64_t launch = 0;  // 0 the conditions' launch, 1 from idle, n ≥ 2 a handbrake launch at n − 1 RPM

  bool zero() const { return *this == comparisonLineStyle{}; }
  friend bool operator==(const comparisonLineStyle&, const comparisonLineStyle&) = default;
};

using comparisonLineStyles = std::map<comparisonLineKey, comparisonLineStyle>;

// The driver as a line's identity holds it.
simulation::Strategy normalizedDriver(const simulation::Strategy& driver);
// The key of the line a benchmark record belongs to.
comparisonLineKey recordLineKey(const benchmark::Record& record);

// Key → 1-based position of the first record of that key.
std::map<comparisonLineKey, std::size_t> comparisonRecordIndexes(const std::vector<benchmark::Record>& records);

// A run a chart can draw: two samples or more that reach past the timing
// start (or past the test's from-speed when it has none).
bool chartableRun(const benchmark::Record& record);

// The style stored for a key, or the zero style.
const comparisonLineStyle& lineStyle(const comparisonLineStyles& styles, const comparisonLineKey& key);

// Dashed and dotted, from the style's pattern, else from the driver.
struct linePatternFlags {
  bool dashed = false;
  bool dotted = false;
  friend bool operator==(const linePatternFlags&, const linePatternFlags&) = default;
};
linePatternFlags linePattern(const comparisonLineStyles& styles, const comparisonLine& line);

}  // namespace kelmor::ui
