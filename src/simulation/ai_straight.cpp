/*
 * Works out, tick by tick, how hard a computer driver accelerates on a flat straight, and which
 * pedals a ZRK car's computer driver presses. acceleration writes the speed and progress into the
 * runtime state, then runs the target-speed decision on the first call and whenever the runtime
 * asks for one, then updates the gear and reads back the low-speed or road force. It keeps decided
 * and profile across calls, so the first call also sets the speed stretch and, when none is set, a
 * one-byte ideal road profile. zrkPedals turns a difficulty-capped pace into throttle and brake
 * request bytes.
 */
#include "simulation/ai_straight.h"

#include "sim/ai_input.h"
#include "sim/ai_road_forces.h"
#include "sim/ai_target_speed.h"
#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"

#include <algorithm>
#include <cmath>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;

constexpr std::uint8_t idealBandByte = 0x70;  // band 7 in the high nibble

// The step input of the computer driver: the run's tick input, the
// difficulty as the caller passes it, race mode 1 and the traits.
sim::AiStepInput stepInput(std::int32_t difficulty, const sim::AiDriverTraits& traits, const sim::TickInput& in) {
  // The effective skill depends on the difficulty: for example, skill 2 at difficulty 0 becomes 1.
  sim::AiStepInput s = sim::aiStepInput(in);
  s.Difficulty = difficulty;
  s.RaceMode = 1;
  s.EffectiveSkill = clampAISkill(difficulty, traits.Skill);
  s.Traits = traits;
  return s;
}

// The decision takes the fourth difficulty as the third at full pace.
sim::AiDecisionInput decisionInput(sim::AiStepInput step, const sim::AiDriverTraits& traits,
                                   const sim::TrackAiProfile* profile) {
  // step is a copy, so the caller's difficulty 3 stays unchanged; only the decision sees 2 with
  // full pace.
  if (step.Difficulty == 3) {
    step.Difficulty = 2;
    step.FullPace = true;
  }
  sim::AiDecisionInput d;
  d.StepInput = step;
  d.Traits = traits;
  d.Profile = profile;
  return d;
}

}  // namespace

// Difficulty 0 caps skill at 1, and 2 and 3 raise skill 0 to 1. Difficulty 1 and any other value
// keep the full 0 to 2 range.
std::int32_t clampAISkill(std::int32_t difficulty, std::int32_t skill) {
  switch (difficulty) {
    case 0: return std::clamp(skill, 0, 1);
    case 2:
    case 3: return std::clamp(skill, 1, 2);
    default: return std::clamp(skill, 0, 2);
  }
}

sim::TrackAiProfile idealRoadProfile(int spd) {
  sim::TrackAiProfile p;
  // Only the low byte of spd is kept; for example, 300 becomes 44.
  p.SpeedBytes = {static_cast<std::uint8_t>(spd & 0xFF)};
  p.BandBytes = {idealBandByte};
  p.LateralTargets = {0};
  // Defaults is false, and acceleration replaces a profile only when it is empty and not marked as
  // defaults.
  p.Defaults = false;
  return p;
}

const frd::Track& standVirtualRoad() {
  // Built once on first use and shared by every run: three blocks, each with Right set to (1, 0,
  // 0).
  static const frd::Track road = [] {
    frd::Track t;
    t.VRoad.resize(3);
    for (auto& block : t.VRoad) block.Right = {1, 0, 0};
    return t;
  }();
  return road;
}

Result<double> aiStraight::acceleration(sim::Runtime& rt, std::int32_t difficulty, const sim::AiDriverTraits& traits,
                                        double v, double distance, const sim::TickInput& input) {
  const sim::AiStepInput step = stepInput(difficulty, traits, input);
  // A standing start reports progress from the distance over 5; any other run sits at 101.
  rt.si(state::AiProgress, standingStart ? sim::chop(distance / 5) : 101);
  // The same speed goes into the decision speed, the road speed and the forward velocity, so the
  // calls below all read v.
  rt.sf(state::AiSpeed, v);
  rt.sf(state::AiRoadSpeed, v);
  sim::Vector local = rt.vec(state::LocalVelocity);
  local.z = static_cast<float>(v);
  rt.sv(state::LocalVelocity, local);

  // First call only. A later change to spd or profile does not reach the stretch or the ideal
  // profile.
  if (!decided) {
    rt.sf(state::AiSpeedStretch, (rt.Parameters.Float(param::TopSpeed) - AIPaceScaleTop) * AIPaceStretch);
    if (profile.SpeedBytes.empty() && !profile.Defaults) profile = idealRoadProfile(spd);
  }
  if (!decided || sim::ShouldUpdateAiDecision(rt, input.Tick)) {
    // The segment index is set only for the decision. It goes back to 0 before the error check, so
    // a failed decision also leaves 0.
    rt.Contact.SegmentIndex = segment;
    const Status decision = sim::UpdateAiTargetSpeed(rt, decisionInput(step, traits, &profile));
    rt.Contact.SegmentIndex = 0;
    if (!decision) return tl::unexpected(decision.error());
    decided = true;
  }

  sim::UpdateAiGearAndRPMForDriver(rt, 1, traits, sim::AiReferenceSpeed(-1, 0), input);
  // Below the low-speed limit, the result is read back from the runtime's forward acceleration
  // after the low-speed forces. Above it, the result is the longitudinal road force.
  if (v < AILowSpeedLimit) {
    TRY(sim::GenerateAiLowSpeedForces(rt, 0, step));
    return rt.vec(state::LocalAcceleration).z;
  }
  const sim::AiForces forces = TRY(sim::GenerateAiRoadForces(rt, &standVirtualRoad(), 0, step));
  return forces.Longitudinal;
}

Status aiStraight::zrkPedals(sim::Runtime& rt, std::int32_t difficulty, const sim::AiDriverTraits& traits, double v,
                             const sim::TickInput& input) {
  const double surface = TRY(sim::AiSurfaceSpeedScale(rt));
  const sim::AiDecisionInput decision = decisionInput(stepInput(difficulty, traits, input), traits, nullptr);

  const double top = rt.Parameters.Float(param::TopSpeed);
  double pace = spd;
  const double stretch = AIPaceStretch * (top - AIPaceScaleTop);
  // The pace is stretched only above AIPaceScaleTop, and only when the stretch would enlarge it.
  if (pace > AIPaceScaleTop && stretch > 1) pace = (pace - AIPaceScaleTop) * stretch + AIPaceScaleTop;
  double w;
  switch (difficulty) {
    case 0: w = sim::fp(0.83f); break;
    case 1: w = sim::fp(0.88f); break;
    case 2: w = sim::fp(0.95f); break;
    case 3: w = 1; break;
    default: return fail("invalid AI difficulty {}", difficulty);
  }
  // Below difficulty 3 the pace cannot pass the weighted top speed; for example, top 80 at
  // difficulty 1 caps it near 70.4.
  if (difficulty != 3) pace = std::min(pace, top * w);
  const double f = std::min(1.0, sim::AiDriverSpeedScale(decision) * w);
  const double target = pace * f * surface;

  // A NaN (from hostile car data) gives no pedal rather than an undefined
  // conversion.
  auto pedal = [](double x) {
    // The gap is multiplied by 4, so a gap of 0.25 or more gives 255; a gap of 0.1 gives 102. Only
    // one of the throttle and brake requests can be non-zero.
    const double c = std::clamp(x * 4, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::isnan(c) ? 0 : 255 * c);
  };
  rt.sb(state::ThrottleRequest, pedal(target - v));
  rt.sb(state::BrakeRequest, pedal(v - target));
  return {};
}

}  // namespace kelmor::simulation
