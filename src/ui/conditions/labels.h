// The names of tests and the plain parts of the test picker and the
// custom-test form: what every button, title and table heading calls a
// test, which rows the picker lists and ticks, and how the custom-test
// fields become a test. The prompts themselves are UI's (tests_ui.cpp).
#pragma once

#include "base/error.h"
#include "simulation/scenario.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/speed.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The short display name of a test, decided on its ID alone: standard
// tests by their gates or distances in the chosen unit, any other ID as
// it is (so a custom test always shows its own name).
std::string testLabel(const speedSettings& s, const simulation::Scenario& test);

// The picker's rows: the 14 standard tests, then every test of the
// selection that is not among them yet, in selection order, each once.
// A row is ticked when it equals a test of the selection in every field.
struct testPickerRows {
  std::vector<simulation::Scenario> tests;  // one per row
  std::map<std::int64_t, bool> ticks;       // ticked rows
};
testPickerRows testPickerRowsOf(const std::vector<simulation::Scenario>& selection);

// The tests of the ticked rows in row order; "Select at least one test."
// when none is ticked and an empty selection is not allowed.
Result<std::vector<simulation::Scenario>> pickedTests(const std::vector<simulation::Scenario>& rows,
                                                      const std::vector<std::int64_t>& ticked, bool allowEmpty);
inline constexpr std::string_view kSelectOneTest = "Select at least one test.";

// The two kinds of custom test, by the row of the first dialog.
enum class customGate : int { speed = 0, distance = 1 };
std::vector<option> customGateChoices();  // "Speed gate", "Distance gate"
// The form's fields with their initial texts; the default name is already
// in the interface language.
std::vector<option> customTestFields(customGate kind, uiLanguage language);
// The test the form's texts describe. The numbers are read exactly as
// typed, so a blank around one is the number reader's error; a distance
// that is not above 0 is "distance must be positive". Whether the test is
// acceptable is the caller's business.
Result<simulation::Scenario> readCustomTest(customGate kind, const std::vector<std::string>& values);

}  // namespace kelmor::ui
