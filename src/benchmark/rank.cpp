/*
 * Groups result records by RankKey in first-seen order. Each group is named and given a unit from
 * its first record. Records with an OK value are sorted into Ordered, and the rest are listed in
 * Unavailable. Both lists hold indexes into the records passed in.
 */
#include "benchmark/rank.h"

#include "base/json_fields.h"
#include "simulation/conditions.h"

#include <algorithm>
#include <cstddef>

namespace kelmor::benchmark {
namespace {

std::string nameOf(const Record& r) {
  return r.Job.Test.ID + " · " + StrategyLabel(r.Job.Strategy) + " · " + ConditionsLabel(r);
}

bool hasValue(const Record& r) { return r.Run.Status == simulation::StatusOK && r.Run.Value.has_value(); }

}  // namespace

std::vector<Rank> Rankings(const std::vector<Record>& records) {
  std::vector<RunKey> keys;
  std::vector<Rank> ranks;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    RunKey g = RankKey(r);
    auto it = std::find(keys.begin(), keys.end(), g);
    // When the key is new, at equals keys.size(), which is exactly where the push_back below
    // places its group.
    std::size_t at = static_cast<std::size_t>(it - keys.begin());
    if (it == keys.end()) {
      Rank rank;
      rank.Name = nameOf(r);
      // Top-speed tests are ranked in km/h and all others in seconds.
      rank.Unit = g.test.Top ? std::string(simulation::UnitKMH) : std::string(simulation::UnitSeconds);
      keys.push_back(std::move(g));
      ranks.push_back(std::move(rank));
    }
    const int index = static_cast<int>(i);
    if (hasValue(r)) ranks[at].Ordered.push_back(index);
    else ranks[at].Unavailable.push_back(index);
  }
  for (Rank& rank : ranks) {
    // Speeds rank highest first and times lowest first. stable_sort keeps ties in record order:
    // times of 12.1, 11.8 and 12.1 at indexes 0, 1 and 2 give 1, 0, 2.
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

Status readJsonRecord(const JsonIn& in, Rank& r) { return readJsonFields(in, r, rankFields); }

}  // namespace kelmor::benchmark
