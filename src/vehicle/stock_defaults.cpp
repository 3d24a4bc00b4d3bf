/*
 * Holds the game's fallback values for multi-value CARP records in one map, built on the first
 * call, and looks them up by record number. StockOrDefault puts the text's own values first and
 * falls back to the map only when the text has none for that record.
 */
#include "vehicle/stock_defaults.h"

namespace kelmor::vehicle {

// The map is a function-local static, so it is built once and lives to the end of the program. It
// is never changed after that, and callers may keep references and pointers into it.
const std::map<int64_t, std::vector<double>>& StockDefaults() {
  // Record number and its values, as the game's own tables hold them.
  static const std::map<int64_t, std::vector<double>> defaults{
      {5, {300, 0, 275, 250, 200, 175, 150, 0}},
      {6, {300, 0, 275, 250, 200, 175, 150, 0}},
      {8, {1, 0, 1, 1, 1, 1, 1, 1}},
      {77, {1, 0, 1, 1, 1, 1, 1, 1}},
      {9, {1, 1, 1, 1, 1, 1, 1, 1}},
      {78, {1, 1, 1, 1, 1, 1, 1, 1}},
      {10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 90, 80, 70, 60, 50, 40, 30, 30, 30, 30}},
      {20, {16, 16, 16, 16, 16, 16, 16, 16}},
      {21, {16, 16, 16, 16, 16, 16, 16, 16}},
      {22, {1, 2, 3, 4, 5, 6, 7, 8}},
      {23, {64, 32, 16, 8, 4, 2, 1, 1}},
      {35, {275, 40, 19}},
      {36, {305, 40, 19}},
      {67, {40, 33.46, 17.689, 10.68, 7.64, 6.39, 6.14, 6.1, 5.99, 6.04, 6.2, 6.19, 6.04, 6.06}},
      {68, {6.09, 6.17, 6.4, 6.36, 6.25, 6.48, 7.3, 8.59, 9.65, 10.22, 10.18, 9.8, 9.1, 7.76}},
      {69, {6.74, 6.47, 6.41, 6.4, 6.28, 5.81, 5.25, 5.07, 5.08, 5.14, 5.3, 5.28, 5.21, 5.17}},
      {70, {5.07, 5, 4.97, 4.8, 4.4, 4.08, 4.01, 4.06, 4.23, 4.48, 4.56, 4.74, 5.49, 5.8}},
      {71, {5.39, 5.61, 5.84, 4.7, 3.2, 2.35, 2.19, 3.03, 4.3, 5.01, 5.33, 1.77}},
  };
  return defaults;
}

// Gives null for every record number outside the 18 keys, for example 7 or 72. A pointer it
// returns stays valid for the rest of the program.
const std::vector<double>* StockDefault(int64_t record) {
  const auto& defaults = StockDefaults();
  auto it = defaults.find(record);
  return it == defaults.end() ? nullptr : &it->second;
}

// A span from the fallback points into the static map, so it outlives `stock`. For record 10 with
// no entry in the text, this gives the 21 table values; for record 7 it gives nullopt.
std::optional<std::span<const double>> StockOrDefault(const carp::StockView& stock, int64_t record) {
  // Whenever find yields a value, even an empty span, the stock default is not looked at.
  if (std::optional<std::span<const double>> own = stock.find(record)) return own;
  if (const std::vector<double>* fallback = StockDefault(record)) return std::span<const double>(*fallback);
  return std::nullopt;
}

}  // namespace kelmor::vehicle
