#include "vehicle/conversions.h"
#include "vehicle/engine.h"
#include "vehicle/rounding.h"
#include "vehicle/validated.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelmor::vehicle {
namespace {

constexpr std::size_t kLegacySlots = 8;    // slots of every gearbox table of the CARP text
constexpr int kLegacyTorqueSamples = 21;   // record 10 as the game reads it
constexpr double kLegacyTorqueStep = 500;  // RPM between those samples

// One gearbox of the profile and where it goes in the CARP text.
struct Box {
  const std::vector<zrk::Gear>* rows;
  int count;                                    // wanted forward gears; 0 for the profile's own, at most 6
  int64_t countRecord, rpmRecord, ratioRecord, efficiencyRecord;
  bool blips;                                   // records 5 and 6 serve both gearboxes; the manual one writes them
};

Result<Document> legacy(const Document& source, const Document& pair, int manual, int automatic) {
  const zrk::Profile* profile = source.ZRK();
  if (!profile || !pair.TXT()) return fail("ZRK source and its paired TXT are required");
  TRY(source.Validate());
  TRY(pair.Validate());
  if (manual < 0 || manual > 6 || automatic < 0 || automatic > 6)
    return fail("legacy forward gear count must be 1..6 (0 = auto)");

  carp::Document target = std::move(*TRY(source.EffectiveLegacy(pair.TXT())));
  // The pair's own top gear relates RPM per m/s to mechanical ratio.
  const Engine pairEngine = TRY(EngineOf(pair));
  const double pairTopRatio = std::fabs(pairEngine.LegacyRatios[pairEngine.Manual.size() - 1]);
  const double pairTopRPMPerMPS = pairEngine.Manual.back().VelocityRPM;

  // The game reads 21 samples from 0 to 10,000 RPM, and its drag lookup
  // must land on them at the calibration speed; g squeezes the RPM range
  // into that while keeping the power (RPM times g, torque divided by g).
  double g = std::min(1.0, 10000.0 / profile->Redline);
  for (const auto* rows : {&profile->Manual, &profile->Automatic})
    g = std::min(g, 10200.0 / (static_cast<double>(profile->Calibration) * rows->back().VelocityRPM));
  if (profile->Idle * g < 1) return fail("RPM compression would reduce idle below 1 RPM");

  const Engine curve(*profile);  // torque read on the profile's own samples
  std::vector<double> torque;
  torque.reserve(kLegacyTorqueSamples);
  for (int i = 0; i < kLegacyTorqueSamples; ++i) torque.push_back(curve.TorqueAt(i * kLegacyTorqueStep / g) / g);
  TRY(target.Set(10, torque));
  TRY(target.Set(12, {static_cast<double>(roundHalfAwayInt32(profile->Idle * g))}));
  TRY(target.Set(13, {static_cast<double>(roundHalfAwayInt32(profile->Redline * g))}));
  TRY(target.Set(14, {static_cast<double>(profile->Calibration)}));
  TRY(target.Set(15, {static_cast<double>(profile->SpeedCap)}));

  for (const Box& box : {Box{&profile->Manual, manual, 3, 7, 8, 9, true},
                         Box{&profile->Automatic, automatic, 75, 76, 77, 78, false}}) {
    const int n = box.count > 0 ? box.count : std::min(static_cast<int>(box.rows->size()) - 2, 6);
    const std::vector<zrk::Gear> rows = resizeGears(*box.rows, n);
    std::vector<double> rpm(kLegacySlots, 0), ratio(kLegacySlots, 0), efficiency(kLegacySlots, 0);
    std::vector<double> shift(kLegacySlots, 0), brake(kLegacySlots, 0);
    for (std::size_t k = 0; k < rows.size() && k < kLegacySlots; ++k) {
      const double v = rows[k].VelocityRPM;
      rpm[k] = v * g;
      ratio[k] = pairTopRatio / pairTopRPMPerMPS * std::fabs(v);
      efficiency[k] = rows[k].Efficiency;
      shift[k] = roundHalfAwayInt32(rows[k].ShiftBlip * g);
      brake[k] = roundHalfAwayInt32(rows[k].BrakeBlip * g);
    }
    TRY(target.Set(box.countRecord, {static_cast<double>(rows.size())}));
    TRY(target.Set(box.rpmRecord, rpm));
    TRY(target.Set(box.ratioRecord, ratio));
    TRY(target.Set(box.efficiencyRecord, efficiency));
    if (box.blips) {
      TRY(target.Set(5, shift));
      TRY(target.Set(6, brake));
    }
  }
  return Document(std::move(target));
}

}  // namespace

ValidatedDocument ToLegacyGears(const Document& source, const Document& pair, int manual, int automatic) {
  return validated(legacy(source, pair, manual, automatic));
}

}  // namespace kelmor::vehicle
