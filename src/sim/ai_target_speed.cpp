/*
 * Decides how fast the computer driver wants to go and how much of its pace it uses.
 * ShouldUpdateAiDecision gates decisions by tick and car slot and tracks holds in AiDecisionState.
 * UpdateAiTargetSpeed reads the profile speed of the current segment and caps it. It multiplies in
 * difficulty, driver, race-balance, track and surface factors and writes AiTargetSpeed and
 * AiSpeedScale. AiReferenceSpeed is a separate fixed table of speeds by track and segment.
 */
#include "sim/ai_target_speed.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "sim/track_ai_profile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelmor::sim {
namespace {

// Pace factor by road material (rows 0 to 23) and weather (columns 0 to 2).
constexpr std::array<std::array<float, 3>, 24> surfaceSpeedTable{{
    {1.0f, 0.87f, 0.75f},    // 0
    {1.0f, 0.87f, 0.75f},    // 1
    {1.0f, 0.87f, 0.75f},    // 2
    {0.9f, 0.783f, 0.675f},  // 3
    {1.0f, 0.87f, 0.75f},    // 4
    {1.0f, 0.87f, 0.75f},    // 5
    {0.8f, 0.696f, 0.6f},    // 6
    {1.0f, 0.87f, 0.75f},    // 7
    {0.6f, 0.522f, 0.45f},   // 8
    {0.9f, 0.783f, 0.675f},  // 9
    {1.0f, 0.87f, 0.75f},    // 10
    {1.0f, 0.87f, 0.75f},    // 11
    {1.0f, 0.87f, 0.75f},    // 12
    {0.9f, 0.783f, 0.675f},  // 13
    {1.0f, 0.87f, 0.75f},    // 14
    {0.9f, 0.783f, 0.675f},  // 15
    {1.0f, 0.87f, 0.75f},    // 16
    {1.0f, 0.87f, 0.75f},    // 17
    {1.0f, 0.87f, 0.75f},    // 18
    {1.0f, 0.87f, 0.75f},    // 19
    {1.0f, 0.87f, 0.75f},    // 20
    {1.0f, 0.87f, 0.75f},    // 21
    {1.0f, 0.87f, 0.75f},    // 22
    {1.0f, 0.87f, 0.75f},    // 23
}};

// Race balance by balance index: factor when ahead, gap when ahead, factor
// when behind, gap when behind (gaps in AiProgress units).
struct BalanceRow {
  float aheadFactor, aheadGap, behindFactor, behindGap;
};
// Gaps are multiplied by 0.21666… before comparison, so 80 becomes 17.
constexpr std::array<BalanceRow, 7> balanceTable{{
    {-0.3f, 80.0f, 0.0f, 150.0f},     // 0
    {-0.25f, 90.0f, 0.05f, 140.0f},   // 1
    {-0.2f, 100.0f, 0.1f, 130.0f},    // 2
    {-0.15f, 110.0f, 0.15f, 120.0f},  // 3
    {-0.1f, 120.0f, 0.2f, 100.0f},    // 4
    {-0.05f, 130.0f, 0.25f, 90.0f},   // 5
    {0.0f, 140.0f, 0.3f, 80.0f},      // 6
}};

// Only these two bits of the flag bytes matter here.
constexpr std::uint8_t kHoldBit = 0x01;       // AiHoldFlags: decisions on hold
constexpr std::uint8_t kDirectionBit = 0x02;  // AiDirectionFlags: against the track direction

// The top of the game's pace scale; faster profile speeds are stretched.
constexpr double kStretchBase = 67.0545;

double clampAi(double x, double b) { return max(-b, min(b, x)); }

// Track 18 gets its bonus only when not driving in reverse; unlisted tracks get 1.
double trackFactor(const AiStepInput& in) {
  switch (in.TrackNumber) {
    case 12:
    case 16: return fp(1.03f);
    case 15: return fp(1.06f);
    case 18: return in.Reverse ? 1.0 : fp(1.07f);
    default: return 1.0;
  }
}

// True for lo <= segment <= hi, compared as the game does, by one unsigned
// difference.
bool inRange(std::uint32_t segment, std::uint32_t lo, std::uint32_t hi) { return segment - lo <= hi - lo; }

}  // namespace

// State 2 returns true on the first unheld call and goes back to 1. Any other state is set to 1,
// and a hold then moves it to 2. Otherwise the result is true when tick/2 + CarIndex is a multiple
// of 4: two consecutive ticks out of every eight.
bool ShouldUpdateAiDecision(Runtime& rt, std::uint32_t tick) {
  const bool held = (rt.b(state::AiHoldFlags) & kHoldBit) != 0;
  const std::int32_t decision = rt.i(state::AiDecisionState);
  if (decision == 2) {
    if (held) return false;
    rt.si(state::AiDecisionState, 1);
    return true;
  }
  if (decision != 1) rt.si(state::AiDecisionState, 1);
  if (held) {
    rt.si(state::AiDecisionState, 2);
    return false;
  }
  // Example: CarIndex 1 decides at ticks 6, 7, 14 and 15.
  const std::int32_t half = static_cast<std::int32_t>(tick) / 2;
  return wrapAdd(half, rt.i(state::CarIndex)) % 4 == 0;
}

Result<double> AiDifficultySpeedScale(std::int32_t difficulty) {
  switch (difficulty) {
    case 0: return fp(0.83f);
    case 1: return fp(0.88f);
    case 2: return fp(0.95f);
    default: return fail("invalid AI difficulty {}", difficulty);
  }
}

double AiDriverSpeedScale(const AiDecisionInput& input) {
  const AiStepInput& in = input.StepInput;
  const bool raceMode2 = in.RaceMode == 2;
  double s;
  switch (in.EffectiveSkill) {
    case 0: s = raceMode2 ? fp(0.95f) : fp(0.91f); break;
    case 1: s = raceMode2 ? 1.0 : fp(0.95f); break;
    default: s = raceMode2 ? fp(1.1f) : fp(1.05f); break;
  }
  if (input.Traits.ControlStyle == 0) {
    // The pace swells and slackens in a cycle of 512 ticks.
    const std::uint32_t phase = (in.Tick >> 7) & 3;
    if (phase == 1) s = store(fmul(s, 1.05));
    if (phase == 3) s = store(fmul(s, 0.95));
  }
  if (input.Traits.Aggression == 0) return store(fmul(s, 0.95));
  if (input.Traits.Aggression == 1) return store(fmul(s, 0.97));
  return s;
}

Result<double> AiSurfaceSpeedScale(const Runtime& rt) {
  const std::int32_t surface = rt.i(state::SurfaceIndex);
  const std::int32_t weather = rt.i(state::Weather);
  if (static_cast<std::uint32_t>(surface) >= 24 || static_cast<std::uint32_t>(weather) >= 3)
    return fail("invalid AI speed surface {}/{}", surface, weather);
  double x = surfaceSpeedTable[static_cast<std::size_t>(surface)][static_cast<std::size_t>(weather)];
  // With GripAveraging set the factor moves halfway to 1, so 0.6 becomes 0.8.
  if (rt.u(state::GripAveraging) != 0) x = store(fmul(Round24(x + 1), 0.5));
  return x;
}

// A bad balance index is an error; no rival, balance off, fewer than 2 cars or an out-of-range own
// position give 1.
Result<double> AiRaceBalanceMultiplier(const Runtime& rt, const AiDecisionInput& input) {
  if (input.BalanceIndex < 0 || input.BalanceIndex > 6) return fail("invalid AI balance index");
  const std::int32_t own = rt.i(state::RacePosition);
  if (input.Rival == nullptr || input.BalanceEnabled == 0 || input.CarCount < 2 || own < 1 || own > input.CarCount)
    return 1.0;
  const Runtime& rival = *input.Rival;
  const BalanceRow& row = balanceTable[static_cast<std::size_t>(input.BalanceIndex)];

  // Closeness in the race: 1 for equal places, falling by 1/8 per place.
  const std::int32_t rivalPosition = rival.i(state::RacePosition);
  const double places = store(fmul(wrapSub(rivalPosition, own), 0.125));
  // Example: a rival 2 places away gives 0.25, so c is 0.75; 8 or more places apart give 0.
  const double c = store(Round24(1 - std::fabs(clampAi(places, 1))));

  const std::int32_t p = rt.i(state::AiProgress);
  const std::int32_t q = rival.i(state::AiProgress);
  double f = 0;
  // Ahead by at least the ahead gap uses the negative ahead factor; behind by at least the behind
  // gap uses the behind factor. Example: index 0 and c 0.75 ahead gives 1 - 0.225 = 0.775.
  if (q < p) {
    const std::int32_t gap = chop(fmul(row.aheadGap, 0.21666666666666667));
    if (p >= wrapAdd(q, gap)) f = store(fmul(row.aheadFactor, c));
  } else {
    const std::int32_t gap = chop(fmul(row.behindGap, 0.21666666666666667));
    if (p <= wrapSub(q, gap)) f = store(fmul(row.behindFactor, c));
  }
  // f is capped only from above, so large negative factors stay.
  if (rivalPosition == 1) f = store(fmul(f, 2));
  if (input.StepInput.HandlingLevel > 1) f = min(fp(0.05f), f);
  return store(Round24(1 + f));
}

// The profile speed is written first and capped by TopSpeed times k. AiSpeedScale is built from
// the driver, balance, k and track factors and capped at 1 (1.1 in race mode 2). Assist bit 0x10
// may force it to 1, then it is scaled by the surface. The scale multiplies the target, and
// direction flips come last, so caps act on the positive speed.
Status UpdateAiTargetSpeed(Runtime& rt, const AiDecisionInput& input) {
  const AiStepInput& in = input.StepInput;
  double k = TRY(AiDifficultySpeedScale(in.Difficulty));
  // Difficulty is still checked before FullPace replaces it, so a bad difficulty fails.
  if (in.FullPace) k = 1;
  if (in.RaceMode == 2) k = store(fmul(k, fp(1.05f)));
  if (input.Profile == nullptr) return fail("AI profile unavailable");
  const TrackAiProfile& profile = *input.Profile;

  const bool against = (rt.b(state::AiDirectionFlags) & kDirectionBit) != 0;
  double v;
  if (against) {
    // Against the track the driver takes the fastest pace of the whole profile.
    if (profile.Defaults) {
      v = 64;
    } else {
      const auto top = std::max_element(profile.SpeedBytes.begin(), profile.SpeedBytes.end());
      v = top == profile.SpeedBytes.end() ? 0 : *top;
    }
  } else {
    v = TRY(profile.At(rt.Contact.SegmentIndex)).Speed;
    const double stretch = rt.f(state::AiSpeedStretch);
    // Example: v 80 with stretch 1.5 gives 67.0545 + 12.9455·1.5 ≈ 86.47.
    if (v > kStretchBase && stretch > 1) v = store(Round24(kStretchBase + fmul(Round24(v - kStretchBase), stretch)));
  }
  rt.sf(state::AiTargetSpeed, v);

  const double cap = store(fmul(rt.Parameters.Float(param::TopSpeed), k));
  if (rt.f(state::AiTargetSpeed) > cap) rt.sf(state::AiTargetSpeed, cap);
  // This 5% comes after the cap, so the target can exceed it.
  if (in.RaceMode == 2) rt.sf(state::AiTargetSpeed, store(fmul(rt.f(state::AiTargetSpeed), fp(1.05f))));

  const double balance = TRY(AiRaceBalanceMultiplier(rt, input));
  const double t = trackFactor(in);
  rt.sf(state::AiSpeedScale, store(fmul(fmul(fmul(AiDriverSpeedScale(input), balance), k), t)));
  double limit = 1;
  if (in.RaceMode == 2) {
    rt.sf(state::AiSpeedScale, store(fmul(rt.f(state::AiSpeedScale), fp(1.05f))));
    limit = fp(1.1f);
  }
  rt.sf(state::AiSpeedScale, store(min(limit, rt.f(state::AiSpeedScale))));
  if ((in.AssistFlags & 0x10) != 0) rt.sf(state::AiSpeedScale, 1);
  const double surface = TRY(AiSurfaceSpeedScale(rt));
  rt.sf(state::AiSpeedScale, store(fmul(rt.f(state::AiSpeedScale), surface)));

  rt.sf(state::AiTargetSpeed, store(fmul(rt.f(state::AiSpeedScale), rt.f(state::AiTargetSpeed))));
  // Reverse and against-track each negate, so both together leave the target positive.
  if (in.Reverse) rt.sf(state::AiTargetSpeed, -rt.f(state::AiTargetSpeed));
  if (against) rt.sf(state::AiTargetSpeed, -rt.f(state::AiTargetSpeed));
  return {};
}

// Segment ranges include both ends; unknown tracks get 20.11635.
float AiReferenceSpeed(std::int32_t track, std::uint32_t segment) {
  switch (track) {
    case 0: return inRange(segment, 127, 675) ? 13.889f : 22.2224f;
    case 1: return inRange(segment, 27, 326) || inRange(segment, 394, 627) ? 27.778f : 13.889f;
    case 2: return 13.889f;
    case 3:
    case 5: return 22.2224f;
    case 4: return inRange(segment, 9, 236) ? 13.889f : 22.2224f;
    case 6: return 18.0557f;
    case 7:
    case 8:
    case 9: return 111.7575f;
    case 10: return inRange(segment, 489, 630) ? 13.4109f : 22.3515f;
    case 11:
      if (inRange(segment, 171, 790)) return 29.05695f;
      if (inRange(segment, 791, 1000)) return 31.2921f;
      return 24.58665f;
    case 12:
    case 15:
    case 16: return 22.3515f;
    case 13: return inRange(segment, 1321, 1390) ? 13.889f : 22.2224f;
    case 14: return inRange(segment, 296, 339) ? 8.9406f : 22.3515f;
    case 17: return inRange(segment, 1550, 1630) ? 13.889f : 22.2224f;
    case 18: return inRange(segment, 401, 1000) ? 15.64605f : 20.11635f;
    default: return 20.11635f;
  }
}

}  // namespace kelmor::sim
