#include "ui/conditions/form.h"

#include "base/number.h"
#include "base/text.h"
#include "simulation/validate.h"
#include "ui/comparison/pickers.h"
#include "ui/conditions/summary.h"
#include "ui/locales.h"

namespace kelmor::ui {

const std::array<std::string_view, conditionsFieldCount> kConditionsLabels = {
    "Grade (%)",
    "Time limit (s)",
    "Road surface",
    "Weather",
    "Parallel workers",
    "Player launch",
    "Handbrake target RPM",
    "AI SPD (m/s; blank = track, 0 = open)",
    "Game Grid setback (m; 0 = Bench Run)",
    "Engine damage",
    "Preserve CARP.TXT speed cap (15)",
    "Sprint start offset (m; 0 = track line)",
};

std::array<std::string, conditionsFieldCount> conditionsFieldTexts(const simulation::Conditions& c, int workers,
                                                                   std::int64_t surface) {
  const bool spd = c.TrackSPDOverride || (c.TrackFRD.empty() && c.AIStraightSPD != 0);
  return {formatNumber(c.GradePercent),
          formatNumber(c.Seconds),
          std::to_string(surface),
          std::to_string(c.Weather),
          std::to_string(workers),
          c.LaunchRPM > 0 ? "1" : "0",
          std::to_string(c.LaunchRPM),
          spd ? std::to_string(c.AIStraightSPD) : "",
          formatNumber(c.GridCenterMeters),
          c.EngineDamage ? "1" : "0",
          c.PreserveTopSpeedCap ? "1" : "0",
          formatNumber(c.SprintStartOffset)};
}

std::int64_t sharePosition(const std::vector<simulation::SurfaceShare>& shares, int material) {
  for (std::size_t i = 0; i < shares.size(); ++i)
    if (shares[i].Material == material) return static_cast<std::int64_t>(i);
  return 0;
}

Result<appliedConditions> applyConditionsFields(uiLanguage language, const std::vector<std::string>& fields,
                                                simulation::Conditions c, const simulation::TrackCourse* course) {
  const auto text = [&fields](conditionsField f) -> std::string_view {
    // Both arms are views: a std::string arm against "" would make the result
    // a temporary string, and the view would outlive it.
    return static_cast<std::size_t>(f) < fields.size() ? std::string_view(fields[static_cast<std::size_t>(f)])
                                                       : std::string_view();
  };
  // 1. A track that did not load can only be replaced or given up.
  if (!c.TrackFRD.empty() && !course) return fail("{}", kChooseValidTrack);
  // 2, 3. Grade and time limit; their ranges are the run's own checks below.
  Result<double> grade = readTypedNumber(text(fieldGrade));
  if (!grade) return fail("invalid grade");
  c.GradePercent = *grade;
  Result<double> seconds = readTypedNumber(text(fieldSeconds));
  if (!seconds) return fail("invalid time limit");
  c.Seconds = *seconds;
  // 4, 5. Surface (a material, or a share of the track) and weather.
  Result<std::int64_t> surface = readTypedInt<std::int64_t>(text(fieldSurface));
  if (!surface || *surface < 0) return fail("surface ID must be 0–23");
  std::uint8_t material = 0;
  if (course) {
    const std::vector<simulation::SurfaceShare>& shares = course->Surfaces();
    if (*surface >= static_cast<std::int64_t>(shares.size())) return fail("surface ID must be 0–23");
    material = shares[static_cast<std::size_t>(*surface)].Material;
  } else {
    if (*surface > 23) return fail("surface ID must be 0–23");
    material = static_cast<std::uint8_t>(*surface);
  }
  Result<unsigned> weather = readTypedInt<unsigned>(text(fieldWeather));
  if (!weather || *weather > 2) return fail("weather must be 0–2");
  c.Material = material;
  c.Weather = static_cast<std::uint8_t>(*weather);
  // 6. Workers.
  Result<int> workers = readTypedInt<int>(text(fieldWorkers));
  if (!workers || *workers < 1 || *workers > 64) return fail("workers must be 1–64");
  // 7. The handbrake target counts only with the handbrake launch.
  c.LaunchRPM = 0;
  if (text(fieldLaunch) == "1") {
    Result<int> rpm = readTypedInt<int>(text(fieldLaunchRPM));
    if (!rpm || *rpm < 0 || *rpm > simulation::MaxLaunchRPM)
      return fail("{}", fillFormat(tr(language, kLaunchRPMFormat), {std::to_string(simulation::MaxLaunchRPM)}));
    c.LaunchRPM = *rpm;
  }
  // 8. On a track a blank pace uses the track's pace file, a number
  // overrides it; on the ideal road blank and 0 both leave the straight open.
  const std::string_view spd = trimSpace(text(fieldAISPD));
  c.AIStraightSPD = 0;
  c.TrackSPDOverride = course != nullptr && !spd.empty();
  if (!spd.empty()) {
    Result<int> pace = readTypedInt<int>(spd);
    if (!pace || *pace < 0 || *pace > simulation::OpenStraightSPD)
      return fail("{}", tr(language, "AI straight SPD must be 0–255 m/s."));
    c.AIStraightSPD = *pace;
  }
  // 9. Grid setback.
  Result<double> grid = readTypedNumber(text(fieldGrid));
  if (!grid) return fail("invalid Game Grid setback");
  c.GridCenterMeters = *grid;
  // 10. The two switches.
  c.EngineDamage = text(fieldDamage) == "1";
  c.PreserveTopSpeedCap = text(fieldCap) == "1";
  // 11. Sprint start offset.
  c.SprintStartOffset = TRY(readSprintStartOffset(text(fieldSprint), course));
  // 12. What every run checks, on the plain "0-100".
  TRY(simulation::Validate(simulation::Standard()[1], c,
                           simulation::Strategy{.Mode = std::string(simulation::ModeAuto)}));
  return appliedConditions{*workers, std::move(c)};
}

}  // namespace kelmor::ui
