// The forms and pick lists of the reference data of real cars that several
// screens open: storing a vehicle's profile with undo, the torque curve
// form, the target form, the test-target picker and a vehicle's reference
// profile file. The comparison, the analyzer and the detached charts use
// them; their rules live in targets.h. A stored target on a chart is a guide
// whose tag opens its form.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "reference/profile.h"
#include "ui/chart/payload.h"
#include "vehicle/library/row.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

class UI;

// --- profiles and their forms (reference/forms.cpp) ---------------------------------
Status storeReference(UI& ui, const std::string& vehicleID, reference::Profile profile);  // saved; undo step "Edit reference"
Status putReference(UI& ui, const std::string& vehicleID,
                    const std::optional<reference::Profile>& profile);  // saved or put back
void editReferenceCurve(UI& ui, const library::Row& row);  // the torque curve form
void editReferenceTarget(UI& ui, std::int64_t index, const library::Row& row,
                         const reference::Metric& metric);  // −1: new
// The test-target picker over the first record of each vehicle among the
// indexes (the comparison's results and its detached chart).
void chooseTestReference(UI& ui, const std::vector<benchmark::Record>& records,
                         const std::vector<std::size_t>& indexes);
// A stored target drawn on a chart: red, dashed, its tag opening the target
// form (the analyzer's dyno and road-load charts, the comparison's results).
chartGuide targetGuide(UI& ui, std::int64_t index, bool horizontal, std::string name, double value,
                       const library::Row& row, const reference::Metric& metric);
// "Save ref…" or "Load ref…" of the row's vehicle's reference file (the
// analyzer's and the comparison's).
void analyzerReferenceFileFor(UI& ui, bool save, const library::Row& row);

}  // namespace kelmor::ui
