#include "simulation/resolve.h"

#include "simulation/validate.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kelmor::simulation {
namespace {

// Record numbers of the CARP values read here.
constexpr std::int64_t recordSerial = 0;
constexpr std::int64_t recordWheelbase = 24;

// A double narrowed to single precision, to nearest. Beyond the float range
// the rounding is spelled out (to the largest float up to half an ulp above
// it, an infinity from there on) so that no conversion out of range happens;
// Validate then refuses the infinity.
float narrow(double v) {
  constexpr double top = std::numeric_limits<float>::max();
  const double roundsToInfinity = top + std::ldexp(1.0, 103);  // half an ulp above the largest float; the tie goes up
  if (std::fabs(v) > top && !std::isnan(v)) {
    const float magnitude = std::fabs(v) >= roundsToInfinity ? std::numeric_limits<float>::infinity()
                                                             : std::numeric_limits<float>::max();
    return v < 0 ? -magnitude : magnitude;
  }
  return static_cast<float>(v);
}

}  // namespace

Conditions Resolve(const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                   Conditions conditions) {
  Conditions c = ResolveCourse(test, std::move(conditions));
  if (c.HalfSize[0] == 0 && c.HalfSize[1] == 0 && c.HalfSize[2] == 0) {
    const std::vector<double> wheelbase = doc.CARPRecord(chassis, recordWheelbase);
    if (wheelbase.size() == 1) c.HalfSize = {0.88f, 0.55f, narrow(0.8 * wheelbase[0])};
  }
  if (c.ModelSerial == 0) {
    const std::vector<double> serial = doc.CARPRecord(chassis, recordSerial);
    if (serial.size() == 1 && serial[0] >= 0 && serial[0] <= 4294967295.0)
      c.ModelSerial = static_cast<std::uint32_t>(serial[0]);
  }
  return c;
}

Result<ResolvedConditions> ResolveConditions(const vehicle::Document& doc, const carp::Document* chassis,
                                             const Scenario& test, const Conditions& conditions,
                                             const Strategy& strategy) {
  Conditions resolved = Resolve(doc, chassis, test, conditions);
  const sim::AiDriverTraits traits = TRY(validatedTraits(test, resolved, strategy));
  return ResolvedConditions(test, std::move(resolved), strategy, traits);
}

}  // namespace kelmor::simulation
