// A telemetry file of any bytes reads into a valid series or fails with an
// error; every series it gives measures on every standard test without a
// crash, and its times rise and its distances never fall.
#include "simulation/scenario.h"
#include "telemetry/measure.h"
#include "telemetry/studio.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelmor;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  auto rec = telemetry::ReadStudio(Context(), in, 1, 0, 300);
  if (!rec) return 0;
  const auto& points = rec->Points;
  if (points.size() < 2 || points.size() > telemetry::MaxSamples) std::abort();
  for (size_t i = 1; i < points.size(); ++i)
    if (!(points[i].Time > points[i - 1].Time) || points[i].Meters < points[i - 1].Meters) std::abort();
  for (const simulation::Scenario& test : simulation::Standard()) {
    telemetry::Measurement m = telemetry::Measure(points, test);
    if (m.run.Series.size() > points.size()) std::abort();
  }
  return 0;
}
