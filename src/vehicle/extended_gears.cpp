#include "vehicle/conversions.h"
#include "vehicle/engine.h"
#include "vehicle/validated.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelmor::vehicle {
namespace {

Result<Document> extended(const Document& doc, int manual, int automatic) {
  if (!doc.TXT()) return fail("conversion requires Legacy input");
  const Engine engine = TRY(EngineOf(doc));

  zrk::Profile p;
  p.Idle = engine.Idle;
  p.Redline = engine.Redline;
  p.Calibration = engine.Calibration;
  p.SpeedCap = engine.SpeedCap;
  p.Step = 500;
  p.DriveCap = 0;
  p.Manual = engine.Manual;
  p.Automatic = engine.Automatic;
  // Every sample of the file survives, also those the game never reads.
  p.Torque = engine.Torque.empty() ? engine.StockTorque() : engine.Torque;
  // A curve that ends at 0 N·m cuts the fuel at its end; the profile says
  // so explicitly at the redline.
  p.CutoffRPM = p.Torque.back() > 0 ? 0 : p.Redline;

  for (auto [count, rows] : {std::pair{manual, &p.Manual}, std::pair{automatic, &p.Automatic}}) {
    if (count < 0 || count > 253) return fail("extended forward gear count must be 1..253");
    if (count > 0) *rows = resizeGears(*rows, count);
  }

  // The physics reads the torque at the top gear's engine speed at the drag
  // calibration speed, so the grid must reach that far.
  const double top = std::max(p.Manual.back().VelocityRPM, p.Automatic.back().VelocityRPM);
  const double reach = std::max(static_cast<double>(p.Redline), static_cast<double>(p.Calibration) * top);
  const double last = std::ceil(reach / p.Step);
  const double budget = p.MaxTorqueSamples();
  if (!(last + 1 <= budget) || static_cast<double>(p.Torque.size()) > budget)
    return fail("extended torque table too large");
  if (const auto wanted = static_cast<std::size_t>(last) + 1; p.Torque.size() < wanted)
    p.Torque.resize(wanted, p.Torque.back());
  return Document(std::move(p));
}

}  // namespace

ValidatedDocument ToExtendedGears(const Document& doc, int manual, int automatic) {
  return validated(extended(doc, manual, automatic));
}

}  // namespace kelmor::vehicle
