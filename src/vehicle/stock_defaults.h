// The stock defaults: values the game itself falls back on for a
// multi-value CARP record that a text lacks, used when the parameter image,
// the gear tables or the AI acceleration table are built.
#pragma once

#include "formats/carp/document.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kelmor::vehicle {

// The 18 entries, by record number. Record 71 has 12 values (two fewer than
// its place in the image); records 7, 72 to 74 and 76 have none.
const std::map<int64_t, std::vector<double>>& StockDefaults();

// The stock default of a record, or null when it has none.
const std::vector<double>* StockDefault(int64_t record);

// The values stock physics reads for a multi-value record: the text's own,
// else its stock default; none when it has neither.
std::optional<std::span<const double>> StockOrDefault(const carp::StockView& stock, int64_t record);

}  // namespace kelmor::vehicle
