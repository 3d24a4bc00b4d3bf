// A track's computer-driver speed profile: what a computer driver looks up
// for its road segment when it re-plans its pace.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <vector>

namespace kelmor::sim {

// What the profile gives for one road segment.
struct AiProfileSample {
  int Band = 0;              // the segment's band, 0 to 15
  float Speed = 0;           // target speed, m/s
  float LateralTarget = 0;   // lateral target across the road

  friend bool operator==(const AiProfileSample&, const AiProfileSample&) = default;
};

struct TrackAiProfile {
  std::vector<std::uint8_t> SpeedBytes;  // one byte per two segments: speed of segments 2i and 2i + 1, m/s
  std::vector<std::uint8_t> BandBytes;   // one byte per segment; the high nibble is the band
  std::vector<float> LateralTargets;     // one per segment
  bool Defaults = false;                 // no speed file: band 7, 64 m/s, lateral target 0 everywhere

  Result<AiProfileSample> At(std::int32_t segment) const;  // the segment's band, speed and lateral target

  friend bool operator==(const TrackAiProfile&, const TrackAiProfile&) = default;
};

// As TrackAiProfile::At, for a profile that may be missing: a null profile
// fails with "AI speed profile unavailable".
Result<AiProfileSample> At(const TrackAiProfile* profile, std::int32_t segment);

}  // namespace kelmor::sim
