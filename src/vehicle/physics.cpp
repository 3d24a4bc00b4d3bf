#include "vehicle/document.h"

#include "vehicle/legacy_image.h"
#include "vehicle/stock_defaults.h"

#include <algorithm>

#include <fmt/format.h>

namespace kelmor::vehicle {
namespace {

constexpr std::size_t kStockTorqueSamples = 21;  // record 10 as stock TXT physics reads it

// The CARP document the physics sees, without copying the chassis when
// there is nothing to apply to it.
struct Effective {
  std::optional<carp::Document> owned;       // the chassis re-parsed with the overrides applied
  const carp::Document* chassis = nullptr;   // the chassis as given, or none

  const carp::Document* doc() const { return owned ? &*owned : chassis; }  // what the physics reads
};

Result<Effective> effective(const zrk::Profile* profile, const carp::Document* chassis) {
  Effective out{std::nullopt, chassis};
  if (!profile || profile->Overrides.empty() || !chassis) return out;
  // A copy, so the chassis itself never sees the overrides. A run takes this
  // path every time, so the chassis is not written out and parsed again:
  // the copy reads exactly as that round trip would, edits included.
  out.owned = *chassis;
  for (const auto& [record, values] : profile->Overrides) TRY(out.owned->Set(record, values));
  return out;
}

}  // namespace

Result<std::optional<carp::Document>> Document::EffectiveLegacy(const carp::Document* chassis) const {
  Effective e = TRY(effective(ZRK(), chassis));
  if (e.owned) return std::move(e.owned);
  if (e.chassis) return std::optional<carp::Document>(*e.chassis);
  return std::optional<carp::Document>();
}

Result<sim::PhysicsParameters> Document::Physics(const carp::Document* chassis) const {
  if (const carp::Document* txt = TXT()) {
    if (chassis) return fail("Legacy uses its own chassis");
    sim::PhysicsParameters image = TRY(legacyImage(txt));
    TRY(legacyEngineCheck(image));
    return image;
  }
  const zrk::Profile* profile = ZRK();
  if (!profile && chassis) return fail("empty document");
  Effective e = TRY(effective(profile, chassis));
  sim::PhysicsParameters image = TRY(legacyImage(e.doc()));
  TRY(image.SetEngineProfile(profile->SimulationProfile()));
  return image;
}

std::vector<double> Document::CARPRecord(const carp::Document* chassis, int64_t record) const {
  if (const zrk::Profile* profile = ZRK()) {
    if (auto it = profile->Overrides.find(record); it != profile->Overrides.end()) return it->second;
  }
  const carp::Document* txt = TXT() ? TXT() : chassis;
  if (!txt) return {};
  for (const carp::Field& f : txt->Fields()) {
    if (f.ID == record) return std::vector<double>(f.Values.begin(), f.Values.end());
  }
  return {};
}

std::map<int64_t, std::vector<double>> Document::LegacyGearTables() const {
  const carp::Document* txt = TXT();
  if (!txt) return {};
  const carp::StockView stock = txt->Stock();
  std::map<int64_t, std::vector<double>> tables;
  for (int64_t record : {5, 6, 7, 8, 9, 76, 77, 78}) {
    std::vector<double> row(8, 0.0);
    const std::optional<std::span<const double>> values = StockOrDefault(stock, record);
    if (values) std::copy_n(values->begin(), std::min<std::size_t>(values->size(), 8), row.begin());
    tables.emplace(record, std::move(row));
  }
  return tables;
}

std::string Document::LegacyTorqueWarning() const {
  const carp::Document* txt = TXT();
  if (!txt) return {};
  for (const carp::Field& f : txt->Fields()) {
    if (f.ID != 10) continue;
    if (f.Values.size() <= kStockTorqueSamples) return {};
    return fmt::format(
        "Torque curve (record 10): {} samples in the file. Stock TXT physics uses only the first {}; conversion to ZRK "
        "preserves all samples.",
        f.Values.size(), kStockTorqueSamples);
  }
  return {};
}

Status Document::Validate() const {
  if (const zrk::Profile* profile = ZRK()) {
    TRY(profile->Bytes());
    return {};
  }
  TRY(Physics(nullptr));
  return {};
}

}  // namespace kelmor::vehicle
