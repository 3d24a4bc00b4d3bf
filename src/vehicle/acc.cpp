#include "vehicle/document.h"

#include "vehicle/stock_defaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::vehicle {
namespace {

constexpr int kTableSize = 112;     // one entry per 1 m/s from 0 to 111 m/s
constexpr int kPerRecord = 14;      // entries per record
constexpr int64_t kFirstRecord = 67;  // ACC0; the table runs through record 74

}  // namespace

Result<std::vector<double>> Document::AIAcceleration() const {
  const carp::Document* txt = TXT();
  if (!txt) return fail("AI acceleration table requires a Legacy TXT");
  std::vector<double> table(kTableSize, 0.0);
  const carp::StockView stock = txt->Stock();
  for (int r = 0; r < kTableSize / kPerRecord; ++r) {
    const int64_t record = kFirstRecord + r;
    // No default for 72 to 74: their entries stay zero.
    const std::optional<std::span<const double>> values = StockOrDefault(stock, record);
    if (!values) continue;
    const std::size_t n = std::min<std::size_t>(values->size(), kPerRecord);
    std::copy_n(values->begin(), n, table.begin() + r * kPerRecord);
  }
  return table;
}

Status Document::SetAIAcceleration(const std::vector<double>& values) {
  if (values.size() != kTableSize) return fail("AI acceleration table requires {} values", kTableSize);
  const std::vector<double> current = TRY(AIAcceleration());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!(std::fabs(values[i]) <= std::numeric_limits<float>::max()))
      return fail("invalid AI acceleration value at position {}", i + 1);
  }
  // The records are written on a copy that replaces the document only when
  // every write succeeded: a text lacking one of the records must not be
  // left with the records before it rewritten.
  std::optional<carp::Document> edited;
  for (int r = 0; r < kTableSize / kPerRecord; ++r) {
    auto first = values.begin() + r * kPerRecord;
    if (std::equal(first, first + kPerRecord, current.begin() + r * kPerRecord)) continue;
    if (!edited) edited = *TXT();
    TRY(edited->Set(kFirstRecord + r, std::vector<double>(first, first + kPerRecord)));
  }
  if (edited) *TXT() = std::move(*edited);
  return {};
}

}  // namespace kelmor::vehicle
