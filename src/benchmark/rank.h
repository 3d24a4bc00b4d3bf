// Rankings of benchmark records: the records of one RankKey form one group,
// its results ordered best first. A group compares different cars.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "benchmark/record.h"
#include "benchmark/run_key.h"
#include "simulation/strategy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::benchmark {

// One ranking group.
struct Rank {
  std::string Name;                  // "name": test · strategy · grade · surface · time limit, and what else applies
  std::string Unit;                  // "unit": "km/h" for a top-speed test, else "s"
  std::vector<int> Ordered;          // "ordered_result_indexes": records with a value, best first; null when none
  std::vector<int> Unavailable;      // "unavailable_result_indexes": records without a usable value, in order; left out when none

  friend bool operator==(const Rank&, const Rank&) = default;
};

// The groups of the records, in the order of each group's first record.
std::vector<Rank> Rankings(const std::vector<Record>& records);

void writeJson(JsonWriter& w, const Rank& r);
Status readJsonRecord(const JsonIn& in, Rank& r);

}  // namespace kelmor::benchmark
