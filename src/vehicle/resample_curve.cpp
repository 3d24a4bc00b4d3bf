#include "vehicle/document.h"

#include <algorithm>
#include <cmath>

namespace kelmor::vehicle {
namespace {

// The torque at an RPM, read linearly between the samples and held flat
// beyond both ends.
double sampledTorqueAt(const std::vector<float>& samples, double step, double rpm) {
  const double last = static_cast<double>(samples.size() - 1);
  const double x = step > 0 ? rpm / step : 0;
  if (x <= 0) return samples.front();
  if (x >= last) return samples.back();
  const auto i = static_cast<std::size_t>(x);
  const double lo = samples[i];
  const double hi = samples[i + 1];
  return lo + (x - static_cast<double>(i)) * (hi - lo);
}

}  // namespace

ValidatedDocument ResampleCurve(const Document& doc, int step) {
  const zrk::Profile* input = doc.ZRK();
  if (!input || step <= 0) return {Document(), fail("resampling requires ZRK and a positive interval")};
  if (step > 65535) return {Document(), fail("torque interval {} is above 65535", step)};
  // The clone is written and read back, so from here on the input is known
  // to pass the engine check: a step of 1 or more and at least 2 samples.
  auto clone = doc.Clone();
  if (!clone) return {Document(), tl::unexpected(clone.error())};

  // The new curve covers the redline, the old curve and the engine speed of
  // either top gear at the drag calibration speed.
  const double oldStep = input->Step;
  double range = std::max(static_cast<double>(input->Redline), oldStep * static_cast<double>(input->Torque.size() - 1));
  for (const auto* rows : {&input->Manual, &input->Automatic}) {
    if (!rows->empty()) range = std::max(range, static_cast<double>(rows->back().VelocityRPM) * input->Calibration);
  }
  const double last = std::ceil(range / step);
  if (!(last >= 0 && last + 1 <= static_cast<double>(input->MaxTorqueSamples())))
    return {Document(), fail("resampled curve exceeds the ZRK size limit")};

  zrk::Profile& out = *clone->ZRK();
  out.Step = static_cast<uint16_t>(step);
  out.Torque.resize(static_cast<std::size_t>(last) + 1);
  for (std::size_t i = 0; i < out.Torque.size(); ++i)
    out.Torque[i] = static_cast<float>(sampledTorqueAt(input->Torque, oldStep, static_cast<double>(i) * step));
  Status valid = clone->Validate();
  return {std::move(*clone), std::move(valid)};
}

}  // namespace kelmor::vehicle
