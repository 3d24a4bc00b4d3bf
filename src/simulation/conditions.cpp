/*
 * Works out the values a test's conditions actually use, where a 0 or empty field stands for a
 * default: the time limit, the computer driver's pace, the launch RPM and a readable track label.
 * ResolveCourse applies the defaults that depend on the test alone to a copy of the conditions.
 * One field table drives both JSON writing and reading.
 */
#include "simulation/conditions.h"

#include "base/json_fields.h"
#include "base/path.h"

#include <charconv>
#include <cmath>

namespace kelmor::simulation {
namespace {

// A number with a sign always and three significant digits, in the shorter
// of plain and exponent form: "+12.5", "-250", "+1.23e+04".
std::string signedThreeDigits(double v) {
  if (std::isnan(v)) return "+NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // With precision 3 in general format, 12.5 gives "12.5" and 12345 gives "1.23e+04". If the
  // conversion fails, the text stays empty and the result is just "+".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 3);
  std::string text(buf, ec == std::errc() ? end : buf);
  if (text.empty() || text.front() != '-') text.insert(text.begin(), '+');
  return text;
}

}  // namespace

double Conditions::TimeLimit() const { return Seconds == 0 ? DefaultSeconds : Seconds; }

// An unset pace of 0 becomes 255, the open straight.
int Conditions::StraightSPD() const { return AIStraightSPD == 0 ? OpenStraightSPD : AIStraightSPD; }

bool Conditions::UsesTrackSPD() const { return !TrackFRD.empty() && !TrackSPDOverride; }

int Conditions::AISPD(const Strategy& strategy) const {
  // A player strategy gets 0. So does a course that paces by its own file: TrackFRD set without
  // TrackSPDOverride gives 0 even in AI mode.
  if (!IsAIMode(strategy.Mode) || UsesTrackSPD()) return 0;
  return StraightSPD();
}

std::string Conditions::TrackLabel() const {
  if (TrackFRD.empty()) return {};
  std::string label = std::string(pathBase(pathDir(TrackFRD))) + " / " + std::string(pathBase(TrackFRD));
  if (TrackReverse) label += " (reverse)";
  // An offset of 12.5 adds " · Sprint +12.5 m".
  if (SprintStartOffset != 0) label += " · Sprint " + signedThreeDigits(SprintStartOffset) + " m";
  return label;
}

Conditions ResolveCourse(const Scenario& test, Conditions c) {
  // The 90-second default is written into Seconds, so later users of the copy never see a 0.
  c.Seconds = c.TimeLimit();
  if (test.Hill && c.GradePercent == 0) c.GradePercent = DefaultHillGrade;
  // A rolling start drops any launch RPM, launch override and grid setback.
  if (test.StartKMH > 0) {
    c.LaunchRPM = 0;
    c.AILaunchOverride = false;
    c.GridCenterMeters = 0;
  }
  return c;
}

int PlayerLaunchRPM(const Scenario& test, const Conditions& conditions, const Strategy& strategy) {
  if (test.StartKMH != 0) return 0;
  if (IsAIMode(strategy.Mode) && !conditions.AILaunchOverride) return 0;
  return conditions.LaunchRPM;
}

// Writer and reader share this table, so each field keeps the same JSON name in both directions.
constexpr auto conditionsFields = jsonFields(
    jsonField("grade_percent", &Conditions::GradePercent),
    jsonField("max_seconds", &Conditions::Seconds),
    jsonFieldOmitEmpty("engine_damage", &Conditions::EngineDamage),
    jsonField("material", &Conditions::Material),
    jsonField("weather", &Conditions::Weather),
    jsonFieldOmitEmpty("ai_straight_spd_mps", &Conditions::AIStraightSPD),
    jsonFieldOmitEmpty("player_launch_rpm", &Conditions::LaunchRPM),
    jsonFieldOmitEmpty("ai_launch_override", &Conditions::AILaunchOverride),
    jsonFieldOmitEmpty("game_grid_center_m", &Conditions::GridCenterMeters),
    jsonFieldOmitEmpty("track_frd", &Conditions::TrackFRD),
    jsonFieldOmitEmpty("track_reverse", &Conditions::TrackReverse),
    jsonFieldOmitEmpty("track_hash", &Conditions::TrackHash),
    jsonFieldOmitEmpty("sprint_start_offset_m", &Conditions::SprintStartOffset),
    jsonFieldOmitEmpty("track_spd_override", &Conditions::TrackSPDOverride),
    jsonField("half_size_m", &Conditions::HalfSize),
    jsonField("model_serial", &Conditions::ModelSerial),
    jsonFieldOmitEmpty("preserve_top_speed_cap", &Conditions::PreserveTopSpeedCap));

void writeJson(JsonWriter& w, const Conditions& c) { writeJsonFields(w, c, conditionsFields); }

Status readJsonRecord(const JsonIn& in, Conditions& c) { return readJsonFields(in, c, conditionsFields); }

}  // namespace kelmor::simulation
