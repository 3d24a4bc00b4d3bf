/*
 * Tests TrackAiProfile::At, which maps a segment to a band, a speed and a lateral target, together
 * with the free At over a possibly null profile and the GetAiDriverTraits table. Each speed byte
 * covers two segments, and the band is the high nibble of the segment's band byte.
 */
#include "sim/track_ai_profile.h"

#include "sim/ai_driver_traits.h"

#include <gtest/gtest.h>

namespace kelmor::sim {
namespace {

// A profile marked Defaults gives the same sample for any segment, including negative and very
// large ones.
TEST(TrackAiProfile, DefaultProfileReadsBandSevenAtSixtyFourEverywhere) {
  TrackAiProfile profile;
  profile.Defaults = true;
  for (std::int32_t segment : {0, 1, 7, 100000, -1}) {
    auto sample = profile.At(segment);
    ASSERT_TRUE(sample) << segment;
    EXPECT_EQ(*sample, (AiProfileSample{7, 64.0f, 0.0f})) << segment;
  }
}

TEST(TrackAiProfile, SpeedBytesCoverTwoSegmentsAndBandsTheHighNibble) {
  TrackAiProfile profile;
  profile.SpeedBytes = {10, 20, 30, 40, 50};
  profile.BandBytes = {0x70, 0x71, 0x20, 0x3f, 0x40, 0x50, 0x60, 0x7f, 0xf0};
  profile.LateralTargets = {0, 0.5f, 0, 0, 0, 0, 0, -1.25f, 0};
  struct Case {
    std::int32_t segment;
    AiProfileSample want;
  };
  // Segment 3 reads speed byte 3 / 2 = 1, which is 20, and band 0x3f gives 3. Segment 8 reads
  // speed byte 4, which is 50, and band 0xf0 gives 15.
  const Case cases[] = {
      {0, {7, 10, 0}}, {1, {7, 10, 0.5f}}, {3, {3, 20, 0}}, {7, {7, 40, -1.25f}}, {8, {15, 50, 0}},
  };
  for (const Case& c : cases) {
    auto sample = profile.At(c.segment);
    ASSERT_TRUE(sample) << c.segment;
    EXPECT_EQ(*sample, c.want) << c.segment;
  }
}

TEST(TrackAiProfile, RefusesSegmentsOutsideEveryList) {
  TrackAiProfile profile;
  profile.SpeedBytes = {10, 20};
  profile.BandBytes = {0x70, 0x70, 0x70, 0x70, 0x70};
  profile.LateralTargets = {0, 0, 0, 0, 0, 0};
  // -1 is below the lists; 4 has a band and a lateral target but its speed
  // byte (4 / 2 = 2) is missing; 5 has only a lateral target.
  for (std::int32_t segment : {-1, 4, 5, 6, INT32_MIN, INT32_MAX}) {
    auto sample = profile.At(segment);
    ASSERT_FALSE(sample) << segment;
    EXPECT_EQ(sample.error().message(), "invalid AI profile segment " + std::to_string(segment));
  }
  // A null profile gets its own error rather than a segment error.
  auto missing = At(nullptr, 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "AI speed profile unavailable");
  // Segment 3 reads speed byte 1, which is 20, and band 0x70 gives 7.
  EXPECT_EQ(*At(&profile, 3), (AiProfileSample{7, 20, 0}));
}

TEST(AiDriverTraits, TableRowsAndIndexBounds) {
  EXPECT_EQ(*GetAiDriverTraits(0), (AiDriverTraits{2, 2, 2}));
  EXPECT_EQ(*GetAiDriverTraits(2), (AiDriverTraits{2, 1, 5}));
  EXPECT_EQ(*GetAiDriverTraits(61), (AiDriverTraits{0, 1, 0}));
  EXPECT_EQ(*GetAiDriverTraits(71), (AiDriverTraits{0, 0, 2}));
  // Valid indices run from 0 to 71; the message carries the rejected index.
  for (std::int64_t index : {-1, 72, 1000}) {
    auto traits = GetAiDriverTraits(index);
    ASSERT_FALSE(traits);
    EXPECT_EQ(traits.error().message(), "invalid original AI driver index " + std::to_string(index));
  }
}

}  // namespace
}  // namespace kelmor::sim
