// Rows, drivers and records of the comparison tests, built in code.
#pragma once

#include "benchmark/record.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/library/row.h"

#include <string>
#include <vector>

namespace kelmor::ui::comparisontest {

// An empty car name falls back to "car " plus the ID, so rowOf("a") gets Car "car a"; every row
// built here is of Kind TXT.
inline library::Row rowOf(std::string id, std::string car = "") {
  library::Row r;
  r.ID = std::move(id);
  r.Car = car.empty() ? "car " + r.ID : std::move(car);
  r.Kind = vehicle::Kind::TXT;
  return r;
}

// Only the mode is set, so comparing against automatic() or manual() also compares every other
// field at its default.
inline simulation::Strategy driver(std::string mode) {
  simulation::Strategy s;
  s.Mode = std::move(mode);
  return s;
}
inline simulation::Strategy automatic() { return driver("auto"); }
inline simulation::Strategy manual() { return driver("manual-optimized"); }
// Called with no arguments this gives ai(2, 0, 0), the AI driver the model tests expect as the
// default.
inline simulation::Strategy ai(int difficulty = 2, int profile = 0, unsigned seed = 0) {
  simulation::Strategy s = driver("ai");
  s.Difficulty = difficulty;
  s.AIProfile = profile;
  s.AISeed = seed;
  return s;
}

// Every scenario runs to 100 km/h, and FromKMH keeps its default unless a test sets it.
inline simulation::Scenario test(std::string id, bool hill = false) {
  simulation::Scenario t;
  t.ID = std::move(id);
  t.ToKMH = 100;
  t.Hill = hill;
  return t;
}

// The default scenario is named "0-100", which is the test the import collects for records built
// without one.
inline benchmark::Record record(const library::Row& row, const simulation::Strategy& s, int card = 0,
                                const simulation::Scenario& t = test("0-100")) {
  benchmark::Record r;
  r.Job.Input.Row = row;
  r.Job.Strategy = s;
  r.Job.Card = card;
  r.Job.Test = t;
  return r;
}

// A run of n samples from 0 up, one a second, 10 km/h apart.
inline benchmark::Record runOf(const library::Row& row, const simulation::Strategy& s, int samples) {
  // For samples 3 the series is (0 s, 0), (1 s, 10), (2 s, 20), on card 0 with scenario "0-100".
  benchmark::Record r = record(row, s);
  for (int i = 0; i < samples; ++i) {
    simulation::Point p;
    p.Time = i;
    p.KMH = 10.0 * i;
    r.Run.Series.push_back(p);
  }
  return r;
}

inline std::vector<std::string> idsOf(const std::vector<library::Row>& rows) {
  std::vector<std::string> out;
  for (const library::Row& r : rows) out.push_back(r.ID);
  return out;
}

}  // namespace kelmor::ui::comparisontest
