#include "vehicle/conversions.h"
#include "vehicle/engine.h"

#include <cmath>
#include <string>
#include <utility>

namespace kelmor::vehicle {
namespace {

constexpr std::size_t kLegacySlots = 8;  // slots of every gearbox table of the CARP text

// The TXT records of a resized gearbox, written through Apply in this
// order: slot count, RPM per m/s, ratios, efficiencies.
Status resizeLegacy(Document& doc, const Engine& engine, bool automatic, int forward) {
  const std::vector<zrk::Gear>& current = automatic ? engine.Automatic : engine.Manual;
  const std::vector<double>& ratios = automatic ? engine.AutomaticLegacyRatios : engine.LegacyRatios;
  const std::vector<zrk::Gear> rows = resizeGears(current, forward);
  // The game's drag lookup must stay on its 21 torque samples.
  if (static_cast<double>(rows.back().VelocityRPM) * engine.Calibration >= 10499)
    return fail("reduce drag calibration speed before shortening the gearbox");

  const double topRatio = ratios[current.size() - 1];
  const double topRPMPerMPS = current.back().VelocityRPM;
  std::vector<double> rpm(kLegacySlots, 0), ratio(kLegacySlots, 0), efficiency(kLegacySlots, 0);
  for (std::size_t k = 0; k < rows.size() && k < kLegacySlots; ++k) {
    rpm[k] = rows[k].VelocityRPM;
    efficiency[k] = rows[k].Efficiency;
    ratio[k] = k < 2 ? ratios[k] : rpm[k] * topRatio / topRPMPerMPS;
  }
  const int first = automatic ? 75 : 3;
  const int tables = automatic ? 76 : 7;
  TRY(doc.Apply(std::to_string(first), {static_cast<double>(forward + 2)}));
  TRY(doc.Apply(std::to_string(tables), rpm));
  TRY(doc.Apply(std::to_string(tables + 1), ratio));
  TRY(doc.Apply(std::to_string(tables + 2), efficiency));
  return {};
}

}  // namespace

Result<Document> CopyGearbox(const Document& doc, bool automaticOntoManual) {
  Document clone = TRY(doc.Clone());
  if (zrk::Profile* p = clone.ZRK()) {
    if (automaticOntoManual) {
      p->Manual = p->Automatic;
    } else {
      p->Automatic = p->Manual;
    }
    return clone;
  }
  // The blips (records 5 and 6) serve both gearboxes and stay.
  for (auto [manual, automatic] : {std::pair{3, 75}, {7, 76}, {8, 77}, {9, 78}, {11, 79}}) {
    const int from = automaticOntoManual ? automatic : manual;
    const int to = automaticOntoManual ? manual : automatic;
    TRY(clone.Apply(std::to_string(to), clone.TXT()->Get(from)));
  }
  return clone;
}

Status ResizeForwardGears(Document& doc, bool automatic, int forward) {
  const int most = doc.ZRK() ? 253 : 6;
  if (forward < 1 || forward > most) return fail("forward gear count must be 1–{}", most);
  const Engine engine = TRY(EngineOf(doc));
  const std::vector<zrk::Gear>& current = automatic ? engine.Automatic : engine.Manual;
  if (current.size() == static_cast<std::size_t>(forward) + 2) return {};

  if (zrk::Profile* p = doc.ZRK()) {
    (automatic ? p->Automatic : p->Manual) = resizeGears(current, forward);
    return {};
  }
  // Four records are written one after another; a later one can still fail
  // (a text without that record), and a half-resized gearbox would pass the
  // checks and be saved. The edit goes to a copy that replaces the
  // document only when every write succeeded.
  Document edited = doc;
  TRY(resizeLegacy(edited, engine, automatic, forward));
  doc = std::move(edited);
  return {};
}

}  // namespace kelmor::vehicle
