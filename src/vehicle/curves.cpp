/*
 * Builds new configurations from one document's torque curve, either scaled by a factor or blended
 * with another document's curve, and returns them with their validation. Both read the curve
 * through EngineOf, which for a TXT document holds every sample of record 10, and write the new
 * samples into a clone through Apply. The original document is never touched.
 */
#include "vehicle/conversions.h"
#include "vehicle/engine.h"
#include "vehicle/validated.h"

#include <utility>

namespace kelmor::vehicle {
namespace {

// Where a document keeps its torque curve for Apply.
const char* torqueKey(const Document& doc) { return doc.ZRK() ? "torque" : "10"; }

Result<Document> scaled(const Document& doc, double factor) {
  // The negated form also rejects NaN, which fails every comparison.
  if (!(factor > 0 && factor <= 100)) return fail("invalid curve factor");
  Document clone = TRY(doc.Clone());
  const Engine engine = TRY(EngineOf(clone));
  std::vector<double> torque;
  torque.reserve(engine.Torque.size());
  // A factor of 1.1 turns a 200 N·m sample into 220.
  for (float sample : engine.Torque) torque.push_back(sample * factor);
  TRY(clone.Apply(torqueKey(clone), torque));
  return clone;
}

Result<Document> blended(const Document& doc, const Document& other, double fraction) {
  // The negated form rejects NaN as well.
  if (!(fraction >= 0 && fraction <= 1)) return fail("blend fraction must be between 0 and 1");
  const Engine engine = TRY(EngineOf(doc));
  const Engine otherEngine = TRY(EngineOf(other));
  Document clone = TRY(doc.Clone());
  std::vector<double> torque;
  torque.reserve(engine.Torque.size());
  for (std::size_t i = 0; i < engine.Torque.size(); ++i) {
    // With a step of 500, sample 3 lies at 1500 RPM. The other curve is read there even when its
    // step differs, and it is held flat past its end.
    const double rpm = static_cast<double>(i) * engine.Step;
    // For example, fraction 0.25, own sample 200 and other 300 give 0.75 × 200 + 0.25 × 300 = 225.
    torque.push_back((1 - fraction) * engine.Torque[i] + fraction * otherEngine.TorqueAt(rpm));
  }
  TRY(clone.Apply(torqueKey(clone), torque));
  return clone;
}

}  // namespace

ValidatedDocument ScaleCurve(const Document& doc, double factor) { return validated(scaled(doc, factor)); }

ValidatedDocument BlendCurve(const Document& doc, const Document& other, double fraction) {
  return validated(blended(doc, other, fraction));
}

}  // namespace kelmor::vehicle
