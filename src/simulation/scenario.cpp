/*
 * Lists the standard tests and maps a test's fields to JSON keys through one table used for both
 * writing and reading.
 */
#include "simulation/scenario.h"

#include "base/json_fields.h"

namespace kelmor::simulation {

// Each call builds the list afresh, so a caller may change its copy. 60 mph is 60 × 1.609344 =
// 96.56064 km/h, and the eighth, quarter and half miles come to 201.168, 402.336 and 804.672 m.
std::vector<Scenario> Standard() {
  // ID, from km/h, to km/h, metres, start km/h, top speed, hill; the mile
  // tests count the statute mile of 1609.344 m.
  return {
      {"0-60mph", 0, 96.56064, 0, 0, false, false},
      {"0-100", 0, 100, 0, 0, false, false},
      {"0-160", 0, 160, 0, 0, false, false},
      {"0-200", 0, 200, 0, 0, false, false},
      {"100-200", 100, 200, 0, 0, false, false},
      {"60-120", 60, 120, 0, 0, false, false},
      {"80-120", 80, 120, 0, 0, false, false},
      {"1/8mile", 0, 0, 201.168, 0, false, false},
      {"1/4mile", 0, 0, 402.336, 0, false, false},
      {"1/2mile", 0, 0, 804.672, 0, false, false},
      {"400m", 0, 0, 400, 0, false, false},
      {"1000m", 0, 0, 1000, 0, false, false},
      {"top-speed", 0, 0, 0, 0, true, false},
      {"hill-400m", 0, 0, 400, 0, false, true},
  };
}

// Only the ID is always written. Zero speeds and distances and false flags are left out, so a
// standing-start standard test stores just its ID and its one finish.
constexpr auto scenarioFields = jsonFields(
    jsonField("id", &Scenario::ID),
    jsonFieldOmitEmpty("from_kmh", &Scenario::FromKMH),
    jsonFieldOmitEmpty("to_kmh", &Scenario::ToKMH),
    jsonFieldOmitEmpty("meters", &Scenario::Meters),
    jsonFieldOmitEmpty("start_kmh", &Scenario::StartKMH),
    jsonFieldOmitEmpty("top_speed", &Scenario::Top),
    jsonFieldOmitEmpty("hill", &Scenario::Hill));

void writeJson(JsonWriter& w, const Scenario& s) { writeJsonFields(w, s, scenarioFields); }

Status readJsonRecord(const JsonIn& in, Scenario& s) { return readJsonFields(in, s, scenarioFields); }

}  // namespace kelmor::simulation
