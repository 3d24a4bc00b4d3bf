#include "simulation/conditions.h"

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
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 3);
  std::string text(buf, ec == std::errc() ? end : buf);
  if (text.empty() || text.front() != '-') text.insert(text.begin(), '+');
  return text;
}

}  // namespace

int Conditions::StraightSPD() const { return AIStraightSPD == 0 ? OpenStraightSPD : AIStraightSPD; }

bool Conditions::UsesTrackSPD() const { return !TrackFRD.empty() && !TrackSPDOverride; }

int Conditions::AISPD(const Strategy& strategy) const {
  if (!IsAIMode(strategy.Mode) || UsesTrackSPD()) return 0;
  return StraightSPD();
}

std::string Conditions::TrackLabel() const {
  if (TrackFRD.empty()) return {};
  std::string label = std::string(pathBase(pathDir(TrackFRD))) + " / " + std::string(pathBase(TrackFRD));
  if (TrackReverse) label += " (reverse)";
  if (SprintStartOffset != 0) label += " · Sprint " + signedThreeDigits(SprintStartOffset) + " m";
  return label;
}

Conditions ResolveCourse(const Scenario& test, Conditions c) {
  if (c.Seconds == 0) c.Seconds = DefaultSeconds;
  if (test.Hill && c.GradePercent == 0) c.GradePercent = DefaultHillGrade;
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

void writeJson(JsonWriter& w, const Conditions& c) {
  w.beginObject();
  w.field("grade_percent", c.GradePercent);
  w.field("max_seconds", c.Seconds);
  w.fieldOmitEmpty("engine_damage", c.EngineDamage);
  w.field("material", c.Material);
  w.field("weather", c.Weather);
  w.fieldOmitEmpty("ai_straight_spd_mps", c.AIStraightSPD);
  w.fieldOmitEmpty("player_launch_rpm", c.LaunchRPM);
  w.fieldOmitEmpty("ai_launch_override", c.AILaunchOverride);
  w.fieldOmitEmpty("game_grid_center_m", c.GridCenterMeters);
  w.fieldOmitEmpty("track_frd", c.TrackFRD);
  w.fieldOmitEmpty("track_reverse", c.TrackReverse);
  w.fieldOmitEmpty("track_hash", c.TrackHash);
  w.fieldOmitEmpty("sprint_start_offset_m", c.SprintStartOffset);
  w.fieldOmitEmpty("track_spd_override", c.TrackSPDOverride);
  w.field("half_size_m", c.HalfSize);
  w.field("model_serial", c.ModelSerial);
  w.fieldOmitEmpty("preserve_top_speed_cap", c.PreserveTopSpeedCap);
  w.endObject();
}

Status readJson(const JsonIn& in, Conditions& c) {
  JsonFields f(in);
  f.field("grade_percent", c.GradePercent);
  f.field("max_seconds", c.Seconds);
  f.field("engine_damage", c.EngineDamage);
  f.field("material", c.Material);
  f.field("weather", c.Weather);
  f.field("ai_straight_spd_mps", c.AIStraightSPD);
  f.field("player_launch_rpm", c.LaunchRPM);
  f.field("ai_launch_override", c.AILaunchOverride);
  f.field("game_grid_center_m", c.GridCenterMeters);
  f.field("track_frd", c.TrackFRD);
  f.field("track_reverse", c.TrackReverse);
  f.field("track_hash", c.TrackHash);
  f.field("sprint_start_offset_m", c.SprintStartOffset);
  f.field("track_spd_override", c.TrackSPDOverride);
  f.field("half_size_m", c.HalfSize);
  f.field("model_serial", c.ModelSerial);
  f.field("preserve_top_speed_cap", c.PreserveTopSpeedCap);
  return f.done();
}

}  // namespace kelmor::simulation
