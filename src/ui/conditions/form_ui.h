// The "Test conditions" form as a screen opens it: the caller hands in its
// conditions and workers and gets the edited ones back through `apply`.
// The comparison opens it today (comparisonPage::editComparisonConditions);
// its fields and rules are plain code (form.h, summary.h).
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"

#include <functional>

namespace kelmor::ui {

class UI;

// --- the form (form_ui.cpp) --------------------------------------------------
void editConditions(UI& ui, int workers, std::function<Status(int, simulation::Conditions)> apply,
                    simulation::Conditions conditions);  // "Test conditions"; the caller's value never changes

}  // namespace kelmor::ui
