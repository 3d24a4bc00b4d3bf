// A test: what is measured on a run and where the clock starts and stops.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <string>
#include <vector>

namespace kelmor::simulation {

// One test. A test has exactly one kind of finish: a speed gate (ToKMH,
// with an optional FromKMH), a distance (Meters), or Top. A gated test
// answers a time in seconds, a top-speed test a speed in km/h.
struct Scenario {
  std::string ID;         // "id": the test name, never empty
  double FromKMH = 0;     // "from_kmh": the clock starts when this speed is crossed; 0 = with the run
  double ToKMH = 0;       // "to_kmh": the clock stops when this speed is crossed
  double Meters = 0;      // "meters": distance gate
  double StartKMH = 0;    // "start_kmh": speed at the start of the run; 0 = standing start
  bool Top = false;       // "top_speed": no gate; the result is the highest speed within the time limit
  bool Hill = false;      // "hill": uphill; a grade of 8 % when the conditions give none

  friend bool operator==(const Scenario&, const Scenario&) = default;
};

// The 14 standard tests in their fixed order, a new list on every call.
std::vector<Scenario> Standard();

void writeJson(JsonWriter& w, const Scenario& s);  // zero gates and false flags left out
Status readJsonRecord(const JsonIn& in, Scenario& s);

}  // namespace kelmor::simulation
