// Which runs are comparable, and how runs are labelled: the one place that
// says what of a record's test, driver and conditions takes effect, so the
// rankings, the reports and the interface's tables agree.
//
// Index:
//   RunKey / RunKeyOf          every fact that changes a run's result, effective values resolved
//   RankKey / DeltaKeyOf      the facts a ranking groups by, and a table compares with its baseline
//   StrategyLabel / StrategySummary / AIDifficultyName   driver texts
//   ConditionsLabel / SummarizeConditions / RoadLabel      condition texts
#pragma once

#include "benchmark/record.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"

#include <cstdint>
#include <string>

namespace kelmor::benchmark {

struct RunKey {
  simulation::Scenario test;        // all fields
  simulation::Strategy strategy;    // all fields
  double grade = 0;                 // percent
  double seconds = 0;               // time limit
  double grid = 0;                  // game-grid setback, m
  double sprintOffset = 0;          // m
  std::uint8_t material = 0, weather = 0;
  int launchRPM = 0;                // the player launch RPM in effect (PlayerLaunchRPM)
  int aiSPD = 0;                    // the computer driver's straight-road pace in effect (AISPD)
  bool damage = false;              // engine damage simulated
  bool preserveCap = false;         // the top-speed cap kept
  std::string track, trackHash;
  bool reverse = false;
  std::string unit;                 // the run's unit
  std::string model;                // the record's model identifier
  int hz = 0;                      // the record's step rate

  friend bool operator==(const RunKey&, const RunKey&) = default;
};

// Every field of the record's key.
RunKey RunKeyOf(const Record& record);
// The key of a ranking group: a group compares cars on one test, so the
// top-speed cap switch and the run's unit do not split it.
RunKey RankKey(const Record& record);
// The key under which a run is compared with the baseline car's run of the
// same test: the test, model and step rate (one comparison's runs share
// them) are left out.
RunKey DeltaKeyOf(const Record& record);

// The display label of a driver strategy: "Automatic", "Fixed gear 3",
// "Manual redline · 95%", "AI · Pro · #12" ...
std::string StrategyLabel(const simulation::Strategy& strategy);
// The short form of report tables: the mode, "difficulty/profile" of a
// computer driver and " G<gear>" of a fixed gear ("ai 2/0", "fixed G3").
std::string StrategySummary(const simulation::Strategy& strategy);
// The name of a computer-driver difficulty: "Amateur", "Pro", "Champion",
// "Legend", or "AI" for any other value.
std::string AIDifficultyName(std::int32_t difficulty);

// The conditions of a ranking's name: "grade 8% · surface 0/0 · 90s", then
// the track, " · engine damage", " · Game Grid 4.444 m", " · handbrake 4000
// RPM" and " · SPD 255 m/s" where they apply.
std::string ConditionsLabel(const Record& record);
// The conditions cell of report tables: "track · " where there is one,
// "8% · 0/0 · 90s", then " · 4000 RPM", " · SPD 255 m/s" and " · Game Grid
// 4.444 m" where they apply.
std::string SummarizeConditions(const Record& record);
// The road of a fit report: "grade 8% · material 0 · weather 0 · max 90 s",
// with a capital first letter when asked.
std::string RoadLabel(const simulation::Conditions& conditions, bool capital = false);

}  // namespace kelmor::benchmark
