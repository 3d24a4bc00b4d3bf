// The test-conditions form as plain code: its twelve fields, their first
// texts, and the apply checks that turn the typed texts into conditions and
// a worker count. The prompt, its road source and its choosers are UI's
// (form_ui.cpp).
#pragma once

#include "base/error.h"
#include "simulation/conditions.h"
#include "simulation/track_course.h"
#include "ui/locales.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The fields in form order.
enum conditionsField : std::int64_t {
  fieldGrade,       // "Grade (%)"
  fieldSeconds,     // "Time limit (s)"
  fieldSurface,     // "Road surface": a material, or a position among a track's shares
  fieldWeather,     // "Weather"
  fieldWorkers,     // "Parallel workers"
  fieldLaunch,      // "Player launch": 0 from idle, 1 handbrake
  fieldLaunchRPM,   // "Handbrake target RPM"
  fieldAISPD,       // "AI SPD (m/s; blank = track, 0 = open)"
  fieldGrid,        // "Game Grid setback (m; 0 = Bench Run)"
  fieldDamage,      // "Engine damage": 0 off, 1 on
  fieldCap,         // "Preserve CARP.TXT speed cap (15)": 0 off, 1 on
  fieldSprint,      // "Sprint start offset (m; 0 = track line)"
  conditionsFieldCount
};
extern const std::array<std::string_view, conditionsFieldCount> kConditionsLabels;

inline constexpr std::string_view kChooseValidTrack = "Choose a valid track or switch to ideal conditions.";
inline constexpr std::string_view kRequiresSprint = "Requires a Sprint track";

// The texts the form opens with; `surface` is what field 3 holds (the
// material on the ideal road, the share's position on a track).
std::array<std::string, conditionsFieldCount> conditionsFieldTexts(const simulation::Conditions& c, int workers,
                                                                   std::int64_t surface);

// The position of the first share of the material, 0 when none has it.
std::int64_t sharePosition(const std::vector<simulation::SurfaceShare>& shares, int material);

// The apply step over the twelve texts, checks in form order, the first
// failure ending it: `working` is the form's copy of the conditions (its
// track fields already set by the road source), `course` the loaded
// course or none. The final conditions pass the checks every run makes.
struct appliedConditions {
  int workers = 0;
  simulation::Conditions conditions;
};
Result<appliedConditions> applyConditionsFields(uiLanguage language, const std::vector<std::string>& fields,
                                                simulation::Conditions working, const simulation::TrackCourse* course);

}  // namespace kelmor::ui
