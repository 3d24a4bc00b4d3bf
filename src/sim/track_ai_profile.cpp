/*
 * Gives a road segment's band, speed and lateral target from the profile, failing on a null
 * profile or an out-of-range segment; a profile marked Defaults gives the fixed sample even for a
 * negative segment.
 */
#include "sim/track_ai_profile.h"

namespace kelmor::sim {

Result<AiProfileSample> At(const TrackAiProfile* profile, std::int32_t segment) {
  if (profile == nullptr) return fail("AI speed profile unavailable");
  return profile->At(segment);
}

Result<AiProfileSample> TrackAiProfile::At(std::int32_t segment) const {
  if (Defaults) return AiProfileSample{7, 64.0f, 0.0f};
  if (segment < 0) return fail("invalid AI profile segment {}", segment);
  const auto index = static_cast<std::size_t>(segment);
  if (index >= BandBytes.size() || index >= LateralTargets.size() || index / 2 >= SpeedBytes.size())
    return fail("invalid AI profile segment {}", segment);
  // Two segments share one speed byte (segment 5 reads SpeedBytes[2]), and the band is the high
  // nibble of its byte.
  return AiProfileSample{BandBytes[index] >> 4, static_cast<float>(SpeedBytes[index / 2]), LateralTargets[index]};
}

}  // namespace kelmor::sim
