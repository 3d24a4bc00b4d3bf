// What the test-conditions form offers and how conditions read in one
// line: the 24 road materials with their base player grip, the shares of a
// loaded track, the weather list, the Sprint start offset reader, and the
// summaries of conditions and of a test under conditions that test lists,
// the picker, run details and the replay show.
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/track_course.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/speed.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// Base player grip of road materials 0 to 23, percent; only for the
// labels and details of the form.
inline constexpr std::array<int, 24> kBaseGrip = {100, 100, 75, 80, 98, 80, 75, 95, 75, 75, 98, 95,
                                                  95,  80,  100, 75, 98, 98, 80, 80, 80, 80, 80, 80};

// The English name of a material's grip class: "Asphalt" for 1, then by
// grip "Full grip", "High grip", "Reduced grip", "Low grip"; "Road
// surface" from 24 on.
std::string_view surfaceLabel(int material);
// One row per material: "Asphalt · 01" / "Base player grip: 100%.".
std::vector<option> surfaceChoices(uiLanguage language);
// One row per share in the given order: "Asphalt · 01 · 62.5%".
std::vector<option> trackSurfaceChoices(uiLanguage language, const std::vector<simulation::SurfaceShare>& shares);

// The weather list, weathers 0 to 2 (English; the prompt translates).
std::vector<option> weatherChoices();
// The title of a weather, "Weather" outside the list.
std::string_view weatherTitle(int weather);

// The Sprint start offset typed into the form: blank is 0; "invalid
// Sprint start offset" for what is not a number; any other value than 0
// needs a course ("a Sprint start offset requires a Sprint track") whose
// SprintGridAt accepts it (its error is handed on unchanged).
Result<double> readSprintStartOffset(std::string_view text, const simulation::TrackCourse* course);

// "Grade 0% · Asphalt (1) · Dry · 90 s", led by the track's label and
// followed by the handbrake launch where there are.
std::string conditionsSummary(uiLanguage language, const simulation::Conditions& c);
// The summary of the conditions as the test runs them (90 s for no limit,
// 8 % for a level hill test, no launch on a rolling start), what is timed
// and the start speed.
std::string testDescription(const speedSettings& s, const simulation::Scenario& test,
                            const simulation::Conditions& c);

}  // namespace kelmor::ui
