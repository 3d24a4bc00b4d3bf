/*
 * Builds the texts of the test-conditions form and the one-line summaries of conditions and tests.
 * Material rows take their class names from surfaceLabel and their details from the kBaseGrip
 * table, with the material number zero-padded beside the name. readSprintStartOffset checks a
 * typed offset against the loaded course before accepting it. testDescription resolves the
 * conditions for the test first and then reuses conditionsSummary, so both show the same parts.
 */
#include "ui/conditions/summary.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/locales.h"

namespace kelmor::ui {
namespace {

// Pads 0 to 9 to two digits: 7 gives "07" and 12 stays "12"; negatives are not padded.
std::string twoDigits(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

std::string gripDetail(uiLanguage language, int material) {
  // A material outside 0 to 23 reports 0% grip.
  const int grip = material >= 0 && material < 24 ? kBaseGrip[static_cast<std::size_t>(material)] : 0;
  return fillFormat(tr(language, "Base player grip: %d%%."), {std::to_string(grip)});
}

}  // namespace

std::string_view surfaceLabel(int material) {
  // Material 1 is checked before the grip table, so it never takes the class name of its 100%
  // grip. Material 0, also 100%, is "Full grip", and material 2, at 75%, falls to "Low grip".
  if (material == 1) return "Asphalt";
  if (material < 0 || material >= 24) return "Road surface";
  switch (kBaseGrip[static_cast<std::size_t>(material)]) {
    case 100: return "Full grip";
    case 95:
    case 98: return "High grip";
    case 80: return "Reduced grip";
    default: return "Low grip";
  }
}

std::vector<option> surfaceChoices(uiLanguage language) {
  std::vector<option> out;
  const std::string format = tr(language, "%s · %02d");
  for (int m = 0; m < 24; ++m)
    out.push_back({fillFormat(format, {tr(language, surfaceLabel(m)), twoDigits(m)}), gripDetail(language, m)});
  return out;
}

std::vector<option> trackSurfaceChoices(uiLanguage language, const std::vector<simulation::SurfaceShare>& shares) {
  std::vector<option> out;
  const std::string format = tr(language, "%s · %02d · %.1f%%");
  for (const simulation::SurfaceShare& s : shares) {
    const int m = s.Material;
    out.push_back({fillFormat(format, {tr(language, surfaceLabel(m)), twoDigits(m), formatFixed(s.Percent, 1)}),
                   gripDetail(language, m)});
  }
  return out;
}

std::vector<option> weatherChoices() {
  return {{"Dry", "Standard grip, with no weather penalty."},
          {"Wet", "Mild grip reduction. Wet-road rolling losses apply."},
          {"Very slippery", "Stronger grip reduction. Wet-road rolling losses apply."}};
}

std::string_view weatherTitle(int weather) {
  switch (weather) {
    case 0: return "Dry";
    case 1: return "Wet";
    case 2: return "Very slippery";
    default: return "Weather";
  }
}

Result<double> readSprintStartOffset(std::string_view text, const simulation::TrackCourse* course) {
  const std::string_view body = trimSpace(text);
  // Blank means no offset and needs no course.
  if (body.empty()) return 0.0;
  Result<double> offset = readTypedNumber(body);
  if (!offset) return fail("invalid Sprint start offset");
  // An offset of 0 is accepted even without a course.
  if (*offset == 0) return *offset;
  if (!course) return fail("a Sprint start offset requires a Sprint track");
  // Only the error of SprintGridAt matters; its value is discarded.
  TRY(course->SprintGridAt(*offset));
  return *offset;
}

std::string conditionsSummary(uiLanguage language, const simulation::Conditions& c) {
  std::string out;
  // The track label leads only when TrackFRD is set.
  if (!c.TrackFRD.empty()) out = c.TrackLabel() + " · ";
  out += fillFormat(tr(language, "Grade %g%% · %s (%d) · %s · %g %s"),
                    {formatNumber(c.GradePercent), tr(language, surfaceLabel(c.Material)), std::to_string(c.Material),
                     tr(language, weatherTitle(c.Weather)), formatNumber(c.Seconds), tr(language, "s")});
  if (c.LaunchRPM > 0)
    out += " · " + fillFormat(tr(language, "Player: handbrake at %d RPM"), {std::to_string(c.LaunchRPM)});
  return out;
}

std::string testDescription(const speedSettings& s, const simulation::Scenario& test, const simulation::Conditions& c) {
  const simulation::Conditions run = simulation::ResolveCourse(test, c);
  std::string timed;
  // Top is checked before Meters, so a top-speed test that also has a distance is still described
  // as top speed.
  if (test.Top) {
    timed = tr(s.language, "Maximum speed within the test time");
  } else if (test.Meters > 0) {
    timed = fillFormat(tr(s.language, "Timed distance · %.3g m"), {formatGeneral(test.Meters, 3)});
  } else {
    timed = tr(s.language, "Timed acceleration") + " · " + gateLabel(s, test);
  }
  return conditionsSummary(s.language, run) + " · " + timed + " · " +
         fillFormat(tr(s.language, "Start: %s"), {speedText(s, 1, test.StartKMH)});
}

}  // namespace kelmor::ui
