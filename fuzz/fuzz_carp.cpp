// Whatever parses must rewrite to its own bytes, and an edit must read
// back as written without disturbing any other record.
#include "formats/carp/document.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelmor::carp::Parse;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto doc = Parse(input);
  if (!doc) return 0;
  if (doc->Bytes() != input) std::abort();

  // The edit mixes a fraction, a negative number and a large magnitude.
  const std::vector<double> edit{1.5, -2, 1e6};
  const auto& fields = doc->Fields();
  // The middle field is the one edited; with 5 fields that is index 2.
  const int64_t target = fields[fields.size() / 2].ID;
  if (!doc->Set(target, edit)) std::abort();
  const std::string rewritten = doc->Bytes();
  // The edited bytes are parsed afresh, so the checks below compare a second parse with the field
  // list taken before the edit.
  auto again = Parse(rewritten);
  if (!again) std::abort();
  if (again->Bytes() != rewritten) std::abort();
  if (again->Fields().size() != fields.size()) std::abort();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& before = fields[i];
    const auto& after = again->Fields()[i];
    if (before.ID != after.ID || before.Label != after.Label) std::abort();
    // Only the target must read back as the edit; every other field keeps its position, ID, label
    // and values.
    const std::span<const double> want = before.ID == target ? std::span<const double>(edit) : before.Values;
    if (!std::ranges::equal(after.Values, want)) std::abort();
  }
  return 0;
}
