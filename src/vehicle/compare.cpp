/*
 * Builds the difference table across documents. Each document's fields, plus nine derived figures
 * when its engine view builds, go into one byte-ordered map whose entries hold one optional value
 * list per document. Compare then keeps the entries where any document's list differs from the
 * first's. It copies their values and takes element-wise deltas against the first.
 */
#include "vehicle/compare.h"

#include "vehicle/engine.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace kelmor::vehicle {
namespace {

struct Entry {
  std::string label;                                 // from the first document that has the key
  std::vector<std::optional<std::vector<double>>> values;  // per document; none where it lacks the key
};

// One velocity-to-RPM figure per gear row, in row order, so gearboxes with different row counts
// always differ.
std::vector<double> rowRPMPerMPS(const std::vector<zrk::Gear>& rows) {
  std::vector<double> out;
  out.reserve(rows.size());
  for (const zrk::Gear& g : rows) out.push_back(g.VelocityRPM);
  return out;
}

// The figures of an engine view that are compared beside the fields.
std::vector<std::pair<std::string, std::vector<double>>> derived(const Engine& e) {
  const Specs s = e.Specs();
  std::vector<double> torque;
  torque.reserve(21);
  // 21 samples from 0 to 10,000 RPM inclusive, matching the reserve.
  for (int rpm = 0; rpm <= 10000; rpm += 500) torque.push_back(e.TorqueAt(rpm));
  return {
      {"idle", {static_cast<double>(e.Idle)}},
      {"redline", {static_cast<double>(e.Redline)}},
      {"torque grid RPM", {static_cast<double>(e.Step)}},
      {"peak power kW", {s.PeakKW}},
      {"peak torque N.m", {s.PeakNm}},
      {"drag calibration m/s", {static_cast<double>(e.Calibration)}},
      {"manual velocity-to-RPM", rowRPMPerMPS(e.Manual)},
      {"auto velocity-to-RPM", rowRPMPerMPS(e.Automatic)},
      {"torque at 0–10k by 500 RPM", std::move(torque)},
  };
}

// A key present in one document and absent in the other counts as a difference. Vectors compare by
// length and exact value.
bool differs(const std::optional<std::vector<double>>& a, const std::optional<std::vector<double>>& b) {
  if (a.has_value() != b.has_value()) return true;
  if (!a) return false;
  return *a != *b;
}

}  // namespace

std::vector<Difference> Compare(const std::vector<Document>& docs) {
  const std::size_t n = docs.size();
  std::map<std::string, Entry> entries;  // std::string orders by bytes
  // The first put of a key comes from the lowest-indexed document that has it. That put fixes the
  // label and creates one empty slot per document.
  auto put = [&](std::size_t doc, std::string key, const std::string& label, std::vector<double> values) {
    auto [it, added] = entries.try_emplace(std::move(key));
    if (added) {
      it->second.label = label;
      it->second.values.resize(n);
    }
    it->second.values[doc] = std::move(values);  // a later duplicate of the same document wins
  };

  for (std::size_t i = 0; i < n; ++i) {
    const Document& doc = docs[i];
    const std::string prefix = std::string(KindName(doc.Kind())) + ":";  // the key is shown and written
    for (Field& f : doc.Fields()) put(i, prefix + f.Key, f.Label, std::move(f.Values));
    // A document that cannot be analysed still has its fields compared.
    if (Result<Engine> engine = EngineOf(doc)) {
      // Derived keys carry no kind prefix, so they pair across TXT and ZRK documents, and the key
      // doubles as the label.
      for (auto& [key, values] : derived(*engine)) put(i, key, key, std::move(values));
    }
  }

  std::vector<Difference> out;
  for (auto& [key, entry] : entries) {
    bool different = false;
    // Each document is compared only with the first. With one document the loop never runs and
    // nothing is reported.
    for (std::size_t i = 1; i < n && !different; ++i) different = differs(entry.values[0], entry.values[i]);
    if (!different) continue;
    Difference d;
    d.Key = key;
    d.Label = std::move(entry.label);
    d.Values.resize(n);
    d.Delta.resize(n);
    const std::vector<double> none;
    // A first document that lacks the key gives empty deltas for every document.
    const std::vector<double>& first = entry.values[0] ? *entry.values[0] : none;
    for (std::size_t i = 0; i < n; ++i) {
      if (entry.values[i]) d.Values[i] = *entry.values[i];
      if (i == 0) continue;
      // Deltas cover only the shared prefix: a first value of {3000, 6000} against {3100} gives
      // {100}.
      const std::size_t common = std::min(first.size(), d.Values[i].size());
      d.Delta[i].reserve(common);
      for (std::size_t k = 0; k < common; ++k) d.Delta[i].push_back(d.Values[i][k] - first[k]);
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace kelmor::vehicle
