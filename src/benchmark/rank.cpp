#include "benchmark/rank.h"

#include "base/json_fields.h"
#include "base/number.h"
#include "simulation/conditions.h"

#include <algorithm>
#include <cstddef>

namespace kelmor::benchmark {
namespace {

// What makes two records comparable. Conditions left out here (the raw
// launch RPM and AI pace behind the effective ones, the override switches,
// half size, model serial, the top-speed cap) and the car itself do not
// split a group.
struct group {
  simulation::Scenario test;
  double grade = 0;
  double seconds = 0;
  double grid = 0;
  double sprintOffset = 0;
  std::uint8_t material = 0;
  std::uint8_t weather = 0;
  int launchRPM = 0;
  int aiSPD = 0;
  simulation::Strategy strategy;
  std::string model;
  bool damage = false;
  int hz = 0;
  std::string track;
  std::string trackHash;
  bool reverse = false;

  friend bool operator==(const group&, const group&) = default;
};

group groupOf(const Record& r) {
  const Job& job = r.Job;
  const simulation::Conditions& c = job.Input.Conditions;
  group g;
  g.test = job.Test;
  g.grade = c.GradePercent;
  g.seconds = c.Seconds;
  g.grid = c.GridCenterMeters;
  g.sprintOffset = c.SprintStartOffset;
  g.material = c.Material;
  g.weather = c.Weather;
  g.launchRPM = simulation::PlayerLaunchRPM(job.Test, c, job.Strategy);
  g.aiSPD = c.AISPD(job.Strategy);
  g.strategy = job.Strategy;
  g.model = r.Model;
  g.damage = c.EngineDamage;
  g.hz = r.StepHz;
  g.track = c.TrackFRD;
  g.trackHash = c.TrackHash;
  g.reverse = c.TrackReverse;
  return g;
}

std::string nameOf(const Record& r, const group& g) {
  const simulation::Conditions& c = r.Job.Input.Conditions;
  std::string name = g.test.ID + " · " + StrategyLabel(g.strategy) + " · grade " + formatNumber(g.grade) +
                     "% · surface " + std::to_string(g.material) + "/" + std::to_string(g.weather) + " · " +
                     formatNumber(g.seconds) + "s";
  if (!c.TrackFRD.empty()) name += " · " + c.TrackLabel();
  if (g.damage) name += " · engine damage";
  if (g.grid > 0) name += " · Game Grid " + formatFixed(g.grid, 3) + " m";
  if (g.launchRPM > 0) name += " · handbrake " + std::to_string(g.launchRPM) + " RPM";
  if (g.aiSPD > 0) name += " · SPD " + std::to_string(g.aiSPD) + " m/s";
  return name;
}

bool hasValue(const Record& r) { return r.Run.Status == simulation::StatusOK && r.Run.Value.has_value(); }

}  // namespace

std::vector<Rank> Rankings(const std::vector<Record>& records) {
  std::vector<group> keys;
  std::vector<Rank> ranks;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    group g = groupOf(r);
    auto it = std::find(keys.begin(), keys.end(), g);
    std::size_t at = static_cast<std::size_t>(it - keys.begin());
    if (it == keys.end()) {
      Rank rank;
      rank.Name = nameOf(r, g);
      rank.Unit = g.test.Top ? std::string(simulation::UnitKMH) : std::string(simulation::UnitSeconds);
      keys.push_back(std::move(g));
      ranks.push_back(std::move(rank));
    }
    const int index = static_cast<int>(i);
    if (hasValue(r)) ranks[at].Ordered.push_back(index);
    else ranks[at].Unavailable.push_back(index);
  }
  for (Rank& rank : ranks) {
    const bool highestFirst = rank.Unit == simulation::UnitKMH;
    std::stable_sort(rank.Ordered.begin(), rank.Ordered.end(), [&](int a, int b) {
      const double va = *records[static_cast<std::size_t>(a)].Run.Value;
      const double vb = *records[static_cast<std::size_t>(b)].Run.Value;
      return highestFirst ? va > vb : va < vb;
    });
  }
  return ranks;
}

constexpr auto rankFields = jsonFields(
    jsonField("name", &Rank::Name),
    jsonField("unit", &Rank::Unit),
    jsonFieldNullIfEmpty("ordered_result_indexes", &Rank::Ordered),
    jsonFieldOmitEmpty("unavailable_result_indexes", &Rank::Unavailable));

void writeJson(JsonWriter& w, const Rank& r) { writeJsonFields(w, r, rankFields); }

Status readJson(const JsonIn& in, Rank& r) { return readJsonFields(in, r, rankFields); }

}  // namespace kelmor::benchmark
