/*
 * Builds the keys that decide which records are comparable, and the driver and condition texts
 * shown for them. RunKeyOf gathers every result-changing fact from the record, its job and its
 * conditions. RankKey and DeltaKeyOf start from that key and blank some fields, so records that
 * differ only there compare equal. The condition labels read most values from the conditions but
 * take the launch RPM and the AI pace from the key, so they show the values in effect.
 */
#include "benchmark/run_key.h"

#include "base/number.h"

namespace kelmor::benchmark {

RunKey RunKeyOf(const Record& r) {
  const Job& job = r.Job;
  const simulation::Conditions& c = job.Input.Conditions;
  RunKey k;
  k.test = job.Test;
  k.strategy = job.Strategy;
  k.grade = c.GradePercent;
  k.seconds = c.Seconds;
  k.grid = c.GridCenterMeters;
  k.sprintOffset = c.SprintStartOffset;
  k.material = c.Material;
  k.weather = c.Weather;
  // Computed from test, conditions and strategy rather than copied, so the key holds the value in
  // effect.
  k.launchRPM = simulation::PlayerLaunchRPM(job.Test, c, job.Strategy);
  k.aiSPD = c.AISPD(job.Strategy);
  k.damage = c.EngineDamage;
  k.preserveCap = c.PreserveTopSpeedCap;
  k.track = c.TrackFRD;
  k.trackHash = c.TrackHash;
  k.reverse = c.TrackReverse;
  k.unit = r.Run.Unit;
  k.model = r.Model;
  k.hz = r.StepHz;
  return k;
}

// With the cap switch and unit blanked, a capped top-speed run and an uncapped one of the same
// cars and conditions fall into one group.
RunKey RankKey(const Record& r) {
  RunKey k = RunKeyOf(r);
  k.preserveCap = false;
  k.unit.clear();
  return k;
}

// Test, model and step rate are reset to defaults, so two runs of one comparison can match however
// those fields differ.
RunKey DeltaKeyOf(const Record& r) {
  RunKey k = RunKeyOf(r);
  k.test = {};
  k.model.clear();
  k.hz = 0;
  return k;
}

// Values 0 to 3 have names; any other value, negative ones included, gives "AI".
std::string AIDifficultyName(std::int32_t difficulty) {
  switch (difficulty) {
    case 0: return "Amateur";
    case 1: return "Pro";
    case 2: return "Champion";
    case 3: return "Legend";
    default: return "AI";
  }
}

// Checks run in order, and an empty mode counts as automatic. For force or redline, a
// ShiftFraction of 0.95 gives formatFixed(95, 0), so "Manual redline · 95%"; zero or below drops
// the percentage. An unknown mode is returned as it stands.
std::string StrategyLabel(const simulation::Strategy& s) {
  const std::string& mode = s.Mode;
  if (mode.empty() || mode == simulation::ModeAuto) return "Automatic";
  if (mode == simulation::ModeFixed) return "Fixed gear " + std::to_string(s.Gear);
  if (mode == simulation::ModeForce || mode == simulation::ModeRedline) {
    if (s.ShiftFraction > 0) return "Manual " + mode + " · " + formatFixed(100 * s.ShiftFraction, 0) + "%";
    return "Manual " + mode;
  }
  if (mode == simulation::ModeManualPreset) return "Manual (preset)";
  if (mode == simulation::ModeManualOptimized) return "Manual (optimized)";
  // The driver text is built even for modes that end up not using it.
  const std::string driver = AIDifficultyName(s.Difficulty) + " · #" + std::to_string(s.AIProfile);
  if (mode == simulation::ModeAI) return "AI · " + driver;
  if (mode == simulation::ModeAIManual) return "AI (manual) · " + driver;
  return mode;
}

// The gear is appended whenever it is positive, whatever the mode: mode "ai" with difficulty 2,
// profile 0 and gear 0 gives "ai 2/0".
std::string StrategySummary(const simulation::Strategy& s) {
  std::string out = s.Mode;
  if (simulation::IsAIMode(s.Mode)) out += " " + std::to_string(s.Difficulty) + "/" + std::to_string(s.AIProfile);
  if (s.Gear > 0) out += " G" + std::to_string(s.Gear);
  return out;
}

std::string ConditionsLabel(const Record& r) {
  const simulation::Conditions& c = r.Job.Input.Conditions;
  const RunKey k = RunKeyOf(r);
  // Material and Weather are uint8_t; std::to_string promotes them to int, so they print as
  // numbers rather than characters.
  std::string out = "grade " + formatNumber(c.GradePercent) + "% · surface " + std::to_string(c.Material) + "/" +
                    std::to_string(c.Weather) + " · " + formatNumber(c.Seconds) + "s";
  if (!c.TrackFRD.empty()) out += " · " + c.TrackLabel();
  if (c.EngineDamage) out += " · engine damage";
  if (c.GridCenterMeters > 0) out += " · Game Grid " + formatFixed(c.GridCenterMeters, 3) + " m";
  if (k.launchRPM > 0) out += " · handbrake " + std::to_string(k.launchRPM) + " RPM";
  if (k.aiSPD > 0) out += " · SPD " + std::to_string(k.aiSPD) + " m/s";
  return out;
}

// Unlike ConditionsLabel, the track comes first, engine damage is not shown, and the grid setback
// follows the RPM and pace parts.
std::string SummarizeConditions(const Record& r) {
  const simulation::Conditions& c = r.Job.Input.Conditions;
  const RunKey k = RunKeyOf(r);
  std::string out;
  if (!c.TrackFRD.empty()) out = c.TrackLabel() + " · ";
  out += formatNumber(c.GradePercent) + "% · " + std::to_string(c.Material) + "/" + std::to_string(c.Weather) + " · " +
         formatNumber(c.Seconds) + "s";
  if (k.launchRPM > 0) out += " · " + std::to_string(k.launchRPM) + " RPM";
  if (k.aiSPD > 0) out += " · SPD " + std::to_string(k.aiSPD) + " m/s";
  if (c.GridCenterMeters > 0) out += " · Game Grid " + formatFixed(c.GridCenterMeters, 3) + " m";
  return out;
}

// Reads only the conditions and builds no RunKey, so launch RPM and AI pace never appear.
std::string RoadLabel(const simulation::Conditions& c, bool capital) {
  return std::string(capital ? "Grade " : "grade ") + formatNumber(c.GradePercent) + "% · material " +
         std::to_string(c.Material) + " · weather " + std::to_string(c.Weather) + " · max " +
         formatNumber(c.Seconds) + " s";
}

}  // namespace kelmor::benchmark
