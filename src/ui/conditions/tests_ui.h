// Test names, the test picker and the custom-test dialogs as the screens
// open them, in the interface's language and speed unit. The comparison,
// the replay, the detached charts, the tuning panel and the AI-table fit
// use them; what they list and read is plain code (labels.h, summary.h).
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"

#include <functional>
#include <string>
#include <vector>

namespace kelmor::ui {

class UI;

// --- test names (tests_ui.cpp) -----------------------------------------------
std::string testLabel(const UI& ui, const simulation::Scenario& test);  // short display name of a test
std::string conditionsSummary(const UI& ui, const simulation::Conditions& c);  // one line of conditions
std::string testDescription(const UI& ui, const simulation::Scenario& test, const simulation::Conditions& c);

// --- the test picker and custom tests (tests_ui.cpp) ---------------------------
void pickTestList(UI& ui, std::string title, std::vector<simulation::Scenario> selection, bool allowEmpty,
                  std::function<Status(std::vector<simulation::Scenario>)> apply,
                  simulation::Conditions conditions);  // the multi-select test list; the caller may adjust it
void customTest(UI& ui, std::function<Status(simulation::Scenario)> add);  // gate type, then its form

}  // namespace kelmor::ui
