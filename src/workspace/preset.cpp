/*
 * Checks, builds and stores benchmark presets as JSON. Validate returns the first failure: empty
 * lists or a worker count out of range, then a repeated test ID, then any test and strategy pair
 * that the simulation check refuses. writeJson and readJsonRecord share one field table, so the
 * keys they use stay the same in both directions.
 */
#include "workspace/preset.h"

#include "base/json_fields.h"
#include "base/quote.h"
#include "simulation/validate.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelmor::workspace {

Status Preset::Validate() const {
  if (Tests.empty() || Strategies.empty() || Workers < 1 || Workers > MaxWorkers) {
    return fail("preset requires tests, strategies and 1..{} workers", MaxWorkers);
  }
  // The check works on a copy with Seconds set to the effective limit from TimeLimit, because
  // Validate is const and must leave the stored conditions as they are.
  simulation::Conditions conditions = Conditions;
  conditions.Seconds = conditions.TimeLimit();
  for (std::size_t i = 0; i < Tests.size(); ++i) {
    const simulation::Scenario& test = Tests[i];
    // Each test is compared with the tests before it, so a duplicate is reported at its second
    // occurrence.
    for (std::size_t j = 0; j < i; ++j) {
      if (Tests[j].ID == test.ID) return fail("duplicate test ID {}", quote(test.ID));
    }
    for (const simulation::Strategy& strategy : Strategies) {
      // The first failing pair ends the check, and its error is wrapped with the test ID.
      if (auto s = simulation::Validate(test, conditions, strategy); !s) return fail(s.error().wrap(test.ID));
    }
  }
  return {};
}

Preset DefaultPreset() {
  static constexpr std::array<std::string_view, 6> kTests = {"0-100", "0-200", "100-200", "1/4mile", "1000m", "top-speed"};
  Preset p;
  // Tests are kept in the order Standard() gives them, not in kTests order. Any name in kTests
  // that Standard() lacks is simply missing from the preset.
  for (simulation::Scenario& test : simulation::Standard()) {
    if (std::find(kTests.begin(), kTests.end(), test.ID) != kTests.end()) p.Tests.push_back(std::move(test));
  }
  p.Conditions.Seconds = simulation::DefaultSeconds;
  p.Conditions.Material = 1;
  simulation::Strategy automatic;
  automatic.Mode = std::string(simulation::ModeAuto);
  p.Strategies.push_back(std::move(automatic));
  p.Workers = 2;
  return p;
}

// Only configuration_ids is left out when empty; the other keys are always written.
constexpr auto presetFields = jsonFields(
    jsonField("tests", &Preset::Tests),
    jsonField("conditions", &Preset::Conditions),
    jsonField("strategies", &Preset::Strategies),
    jsonFieldOmitEmpty("configuration_ids", &Preset::IDs),
    jsonField("workers", &Preset::Workers));

void writeJson(JsonWriter& w, const Preset& p) { writeJsonFields(w, p, presetFields); }

Status readJsonRecord(const JsonIn& in, Preset& p) { return readJsonFields(in, p, presetFields); }

}  // namespace kelmor::workspace
