// Outside input of the simulation package that is not a file of its own
// format: track geometry turned into road distances and surface shares,
// runs read back from cache entries, and typed shift schedules. The first
// byte picks which; nothing may crash, and what reads must write and read
// back the same.
#include "frd/track.h"
#include "simulation/run.h"
#include "simulation/shift_schedule.h"
#include "simulation/track_course_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kelmor;
using namespace kelmor::simulation;

namespace {

void track(const std::uint8_t* data, size_t size) {
  auto t = frd::Parse({data, size});
  if (!t) return;
  if (auto d = roadDistances(t->VRoad); d) {
    for (std::size_t i = 1; i < d->size(); ++i)
      if (!((*d)[i] >= (*d)[i - 1])) std::abort();
    if (!((*d).back() > 0) || !std::isfinite(d->back())) std::abort();
    (void)gridOnSprintRoute(*d, false, d->back() / 2);
    (void)gridOnSprintRoute(*d, true, d->back() / 2);
  }
  auto mesh = t->Mesh();
  if (!mesh) return;
  const std::vector<SurfaceShare> shares = trackSurfaces(**mesh);
  double sum = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (shares[i].Material >= 24 || !(shares[i].Percent > 0 && shares[i].Percent <= 100)) std::abort();
    if (i > 0 && shares[i].Percent > shares[i - 1].Percent) std::abort();
    sum += shares[i].Percent;
  }
  if (!shares.empty() && std::fabs(sum - 100) > 1e-6) std::abort();
}

void run(std::string_view text) {
  simulation::Run r;
  if (!decodeJsonLenient(text, r)) return;
  // Whatever reads holds finite numbers and valid text, so it writes.
  auto written = encodeJson(r);
  if (!written) std::abort();
  simulation::Run back;
  if (!decodeJsonStrict(*written, back) || !(back == r)) std::abort();
}

void schedule(std::string_view text) {
  auto rpm = ShiftSchedule(std::string(text)).RPM();
  if (!rpm) return;
  const ShiftSchedule canonical = Schedule(*rpm);
  auto again = canonical.RPM();
  if (!again || *again != *rpm || Schedule(*again) != canonical) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: track(data + 1, size - 1); break;
    case 1: run(rest); break;
    default: schedule(rest); break;
  }
  return 0;
}
