#include "simulation/execute.h"

#include "base/number.h"
#include "sim/ai_driver_traits.h"
#include "sim/parameter_layout.h"
#include "sim/player_tick.h"
#include "sim/state_layout.h"
#include "simulation/ai_straight.h"
#include "simulation/gear_rules.h"
#include "simulation/launch.h"
#include "simulation/resolve.h"
#include "simulation/run_car.h"
#include "simulation/stand_runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;

constexpr int ticksPerSecond = 32;
constexpr double dt = 1.0 / ticksPerSecond;
constexpr double gravity = 9.81;
constexpr double maxSpeed = 300;           // m/s; anything faster is a broken car
constexpr int maxGearChangeDelay = 4096;   // ticks
constexpr double defaultHalfLength = 2.5;  // m, for a body without a usable half length
constexpr std::uint8_t carpAICarFlags = 9;

RunResult failed(Error e) { return RunResult{Run{}, tl::unexpected(std::move(e))}; }

// The half length of the body for the grid setback.
double halfLengthOf(const Conditions& c) {
  const double h = c.HalfSize[2];
  return h > 0 && h < 15 ? h : defaultHalfLength;
}

// The start: the release of the launch and who made it.
struct Launch {
  Release release;
  std::string_view label;  // the diagnostic's name of the launch
};

// Everything the diagnostics and the tick loop read that the set-up decided,
// but the car on its stand.
struct RunSetup {
  bool ai = false;           // a computer driver
  bool zrkAI = false;        // a computer driver of a ZRK profile
  bool carpAI = false;       // a computer driver of a CARP-only car
  bool automatic = false;    // the automatic gearbox is in use
  bool trackPaced = false;   // a computer driver paced by the course's speed file
  bool zrkPaced = false;     // a ZRK computer driver that holds a pace with its pedals
  sim::AiDriverTraits traits;  // the computer driver's; all 0 for a player
  double startMPS = 0;
  double nose = 0;           // nose setback behind the line, m
  double startDistance = 0;  // course position of the start
  double startOffset = 0;    // offset of the car's centre from it, m
  GearRules rules;           // the gearbox in use and its upshift points
  sim::TickInput in;         // the input of every physics tick
  Launch launch;             // the start
  aiStraight driver;         // the computer driver's state
};

std::vector<float> rowsOf(const std::vector<zrk::Gear>& gears) {
  std::vector<float> rows;
  rows.reserve(gears.size());
  for (const zrk::Gear& g : gears) rows.push_back(g.VelocityRPM);
  return rows;
}

// The driver of the set-up: who drives and which gearbox. A search's
// driver keeps the resolved one's computer-driver profile, so the traits
// looked up at resolution are its own.
RunSetup driverOf(const RunCar& car, const ResolvedConditions& resolved, std::string_view mode) {
  RunSetup s;
  s.ai = IsAIMode(mode);
  s.zrkAI = s.ai && car.zrk;
  s.carpAI = s.ai && !car.zrk;
  if (s.ai) s.traits = resolved.traits();
  s.automatic = automaticGearbox(mode, car.zrk, s.traits.Aggression);
  return s;
}

// The rest of the set-up once the car stands on its stand: the start gear,
// the launch, the manual gearbox's upshift points, the computer driver, the
// grid and the course. An error here ends the run before its first tick.
Status setUp(const Context& ctx, const RunCar& car, const ResolvedConditions& resolved, const Strategy& strategy,
             std::string_view mode, std::span<const int> thresholds, bool detailed, const TrackCourse* course,
             RunSetup& s, sim::Runtime& rt) {
  const Scenario& test = resolved.test();
  const Conditions& conditions = resolved.conditions();
  const vehicle::Engine& engine = car.engine;
  if (car.zrk) rt.Driver.ZRKOpenDrivetrain = true;

  GearRules& rules = s.rules;
  rules.mode = mode;
  rules.automatic = s.automatic;
  rules.zrkDocument = car.zrk;
  rules.zrkAI = s.zrkAI;
  rules.carpAI = s.carpAI;
  rules.fixedGear = strategy.Gear;
  rules.shiftFraction = strategy.ShiftFraction;
  rules.idle = engine.Idle;
  rules.redline = engine.Redline;
  rules.rows = rowsOf(s.automatic ? engine.Automatic : engine.Manual);
  rules.thresholds.assign(thresholds.begin(), thresholds.end());
  rules.difficulty = strategy.Difficulty;
  rules.seed = strategy.AISeed;
  rules.detailed = detailed;

  s.startMPS = test.StartKMH / 3.6;
  const int startSlot = TRY(startGearSlot(rt, rules, s.startMPS));
  {
    const double row = static_cast<std::size_t>(startSlot) < rules.rows.size() ? rules.rows[startSlot] : 0;
    double rpm = s.startMPS * row;
    if (!car.zrk) rpm = std::min(rpm, static_cast<double>(engine.Redline));
    rpm = std::max(rpm, static_cast<double>(engine.Idle));
    rt.si(state::EngineRPM, sim::chop(rpm));
  }

  sim::TickInput& in = s.in;
  in.ControlsLive = true;
  in.DamageMode = conditions.EngineDamage ? 0 : 1;
  in.WeatherActive = conditions.Weather != 0;
  in.WeatherCode = conditions.Weather;
  for (auto& surface : in.WheelSurfaces) surface = conditions.Material;

  // The launch.
  const int launchRPM = PlayerLaunchRPM(test, conditions, strategy);
  if (launchRPM > 0) {
    if (s.carpAI) {
      const std::int32_t rpm = std::max(engine.Idle, std::min(engine.Redline, launchRPM));
      rt.si(state::EngineRPM, rpm);
      s.launch = {{0, rpm}, "TXT AI tachometer at release (drive from ACC)"};
    } else {
      const Release release = TRY(preparePlayerLaunch(ctx, rt, conditions.Material, startSlot, launchRPM, in));
      s.launch = {release, "Handbrake launch"};
    }
  } else if (s.zrkAI && test.StartKMH == 0 && !conditions.AILaunchOverride) {
    s.launch = {prepareAILaunch(rt, strategy, startSlot), "Seeded AI grid launch"};
  }
  in.StartTick = s.launch.release.tick;

  // The manual gearbox's upshift points.
  if (rules.wantsZRKUpshiftTable()) {
    rules.zrkUpshift = zrkUpshiftTable(rt, rules.thresholds);
  } else if (rules.force() && !car.zrk) {
    for (const vehicle::GearAnalysis& g : engine.Gears(false)) rules.forceShiftRPM.push_back(g.ShiftRPM);
  }

  // The computer driver.
  aiStraight& driver = s.driver;
  driver.standingStart = test.StartKMH == 0;
  driver.spd = conditions.StraightSPD();
  if (s.carpAI) rt.sb(state::CarFlags, carpAICarFlags);

  // The grid and the course.
  const double halfLength = halfLengthOf(conditions);
  if (conditions.GridCenterMeters > 0) s.nose = std::max(0.0, conditions.GridCenterMeters - halfLength);
  s.trackPaced = s.ai && course != nullptr && conditions.UsesTrackSPD();
  if (s.trackPaced) {
    s.startOffset = course->sprint() && conditions.GridCenterMeters == 0 && test.StartKMH == 0
                        ? -halfLength
                        : -conditions.GridCenterMeters;
    s.startDistance = TRY(course->startAt(conditions.SprintStartOffset));
    driver.profile = course->profile();
  }
  s.zrkPaced = s.zrkAI && (s.trackPaced || conditions.AIStraightSPD != 0);
  return {};
}

// The diagnostics of the set-up, in the order a person reads them: the
// computer driver's gearbox, the upshift table, the course, the pace, the
// launch and the grid.
void describeSetup(const RunSetup& s, const ResolvedConditions& resolved, const TrackCourse* course,
                   std::vector<std::string>& diag) {
  const Scenario& test = resolved.test();
  const Conditions& conditions = resolved.conditions();
  const GearRules& rules = s.rules;
  if (s.zrkAI) {
    diag.push_back(fmt::format("ZRK AI: shared player drivetrain and {} gearbox ({} forward gears)",
                               s.automatic ? "automatic" : "manual", static_cast<int>(rules.rows.size()) - 2));
  }
  if (rules.zrkUpshift.size() > 3) {
    const std::vector<int> nominal(rules.zrkUpshift.begin() + 2, rules.zrkUpshift.end() - 1);
    diag.push_back("ZRK nominal upshift RPM (1→2 onward): " + Schedule(nominal).Text);
  }
  if (course != nullptr) {
    // The grade in its shortest exact form: a typed 1.2345678 % reads back
    // as typed, not cut to six digits.
    diag.push_back(fmt::format("FRD course: {}; selected surface {}; test grade {}%", course->Path(),
                               static_cast<int>(conditions.Material), formatNumber(conditions.GradePercent)));
    if (course->sprint()) {
      diag.push_back(fmt::format("Sprint start offset: {:+.3f} m from the authored line", conditions.SprintStartOffset));
    }
  }
  if (s.trackPaced) {
    diag.push_back(course->profile().Defaults ? "No directional SPD file; using native 64 m/s pace fallback"
                                              : "AI pace sampled from the directional SPD file");
  } else if (s.ai && conditions.AIStraightSPD == 0) {
    diag.push_back(s.zrkAI ? "ZRK open straight: full throttle, no AI pace constraint"
                           : "AI open straight: no track pace constraint; vehicle, difficulty, driver, surface and "
                             "weather still apply");
  } else if (s.ai) {
    diag.push_back(fmt::format(
        "AI track pace: SPD {} m/s before difficulty, driver, surface and weather adjustments", conditions.AIStraightSPD));
  }
  if (s.carpAI && test.StartKMH == 0) diag.push_back("Race-grid launch: first gear at idle, native low-speed AI forces");
  if (s.launch.release.rpm > 0) {
    diag.push_back(fmt::format("{}: {} RPM at release", s.launch.label, s.launch.release.rpm));
  } else if (s.ai && conditions.AILaunchOverride) {
    diag.push_back("AI launch override: idle");
  }
  if (conditions.GridCenterMeters > 0) {
    diag.push_back(fmt::format(
        "Game Grid: center {:.3f} m and nose {:.3f} m behind the line; distance-test clock starts at the line",
        conditions.GridCenterMeters, s.nose));
  }
}

// The clocks of the gates: -1 while they wait.
struct Clocks {
  double distance = 0;  // when the nose crossed the start line
  double speed = 0;     // when the car passed the test's FromKMH
};

// The gates of one tick from q to p, each crossing interpolated inside the
// tick: the clocks start, and a finish gate crossed gives the run its value
// and moves p back onto the gate.
void crossGates(const Scenario& test, double nose, const Point& q, Point& p, Clocks& clocks, Run& run) {
  if (clocks.distance < 0 && p.Meters >= nose) {
    clocks.distance = q.Time + (nose - q.Meters) / (p.Meters - q.Meters) * dt;
    if (test.Meters > 0) {
      run.TimingStartSeconds = clocks.distance;
      run.TimingStartMeters = nose;
    }
  }
  if (clocks.speed < 0 && p.KMH >= test.FromKMH) {
    clocks.speed = q.Time + (test.FromKMH - q.KMH) / (p.KMH - q.KMH) * dt;
  }
  if (test.Meters > 0 && p.Meters >= test.Meters + nose) {
    const double goal = test.Meters + nose;
    const double tf = q.Time + (goal - q.Meters) / (p.Meters - q.Meters) * dt;
    p.KMH = q.KMH + (p.KMH - q.KMH) * (tf - q.Time) * ticksPerSecond;
    p.Meters = goal;
    p.Time = tf;
    run.Value = tf - clocks.distance;
    run.Status = StatusOK;
  }
  if (test.ToKMH > 0 && clocks.speed >= 0 && p.KMH >= test.ToKMH) {
    const double tf = q.Time + (test.ToKMH - q.KMH) / (p.KMH - q.KMH) * dt;
    p.Meters = q.Meters + (p.Meters - q.Meters) * (tf - q.Time) * ticksPerSecond;
    p.KMH = test.ToKMH;
    p.Time = tf;
    run.Value = tf - clocks.speed;
    run.Status = StatusOK;
  }
}

// The run from the set-up on: the start point and the set-up's
// diagnostics, then tick after tick until a finish gate is crossed or the
// time runs out, then the closing diagnostics. An error inside the loop
// keeps the run as far as it got.
RunResult tickAndGate(const Context& ctx, RunSetup& s, Stand& stand, const ResolvedConditions& resolved,
                      const Strategy& strategy, bool detailed, const TrackCourse* course) {
  const Scenario& test = resolved.test();
  const Conditions& conditions = resolved.conditions();
  sim::Runtime& rt = stand.runtime;
  const double sinA = stand.sin;
  const double cosA = stand.cos;
  sim::TickInput& in = s.in;
  aiStraight& driver = s.driver;

  RunResult result;
  Run& run = result.run;
  run.Status = StatusUnreached;
  run.Unit = test.Top ? UnitKMH : UnitSeconds;
  run.PeakKMH = test.StartKMH;
  run.FinishKMH = test.StartKMH;
  Point q{0, 0, test.StartKMH, 0, rt.RPM(), rt.Gear() - 1};
  const int ticks = static_cast<int>(std::ceil(ticksPerSecond * conditions.Seconds));
  // The series grows as the run goes rather than being reserved for the
  // whole time limit: most runs end at their gate long before it, and a
  // block sized for the limit (115 kB at 90 s) is mostly never touched yet
  // stays with the record, so a batch's heap keeps growing and being handed
  // back to the system between jobs.
  if (detailed) run.Series.push_back(q);
  describeSetup(s, resolved, course, run.Diagnostics);

  Clocks clocks{s.nose > 0 ? -1.0 : 0.0, test.FromKMH > test.StartKMH ? -1.0 : 0.0};
  double v = s.startMPS;
  std::uint32_t upshifts = 0;
  std::int32_t lateWait = 0;

  auto stop = [&](Error e) {
    if (!detailed) run.Series.assign(1, q);
    result.status = tl::unexpected(std::move(e));
    return std::move(result);
  };

  for (int i = 1; i <= ticks; ++i) {
    if (ctx.cancelled()) return stop(ErrCanceled());
    in.Tick = 2 * static_cast<std::uint32_t>(i) + s.launch.release.tick;

    // A computer driver paced by the course takes its segment's pace.
    if (s.trackPaced) {
      driver.segment = course->segmentAt(s.startDistance, q.Meters + s.startOffset);
      if (s.zrkAI) {
        auto sample = driver.profile.At(driver.segment);
        if (!sample) return stop(sample.error());
        driver.spd = static_cast<int>(sample->Speed);
      }
    }

    // The car moves by the game's computer-driver model (a CARP-only car's
    // computer driver) or by the player physics with its pedals and upshift
    // request.
    rt.sv(state::Velocity, {0, static_cast<float>(v * sinA), static_cast<float>(v * cosA)});
    double next;
    if (s.carpAI) {
      auto a = driver.acceleration(rt, strategy.Difficulty, s.traits, v, q.Meters, in);
      if (!a) return stop(a.error());
      next = v + (*a - gravity * sinA) / ticksPerSecond;
    } else {
      rt.sb(state::ThrottleRequest, 255);
      if (s.zrkPaced) {
        if (Status pedals = driver.zrkPedals(rt, strategy.Difficulty, s.traits, v, in); !pedals) {
          return stop(pedals.error());
        }
      }
      requestUpshift(rt, s.rules, v, upshifts, lateWait);
      if (Status ticked = sim::UpdateHumanPhysics32Hz(rt, in); !ticked) return stop(ticked.error());
      const sim::Vector vel = rt.Velocity();
      next = static_cast<double>(vel.y) * sinA + static_cast<double>(vel.z) * cosA - gravity * sinA / ticksPerSecond;
      holdFixedGear(rt, s.rules);
    }
    if (next < 0) next = 0;
    if (!(next >= 0 && next <= maxSpeed)) return stop(errorf("non-finite or out-of-range speed at tick {}", i));

    Point p;
    p.Time = static_cast<double>(i) / ticksPerSecond;
    p.Meters = q.Meters + (q.KMH / 3.6 + next) / (2 * ticksPerSecond);
    p.KMH = 3.6 * next;
    p.Acceleration = (next - q.KMH / 3.6) * ticksPerSecond;
    p.RPM = rt.RPM();
    p.Gear = rt.Gear() - 1;

    if (p.Gear != q.Gear) {
      run.Shifts.push_back(Shift{p.Time, q.Gear, p.Gear, p.RPM});
      if (p.Gear > q.Gear && q.Gear >= 1) ++upshifts;
      lateWait = 0;
    }

    crossGates(test, s.nose, q, p, clocks, run);

    run.PeakKMH = std::max(run.PeakKMH, p.KMH);
    run.FinishKMH = p.KMH;
    if (detailed) run.Series.push_back(p);
    q = p;
    v = next;
    if (run.Value) break;
  }

  auto& diag = run.Diagnostics;
  if (conditions.EngineDamage) {
    run.EngineDamage = rt.EngineDamage();
    diag.push_back(fmt::format("Final engine damage: {:.6f}", run.EngineDamage));
  }
  if (test.Top) {
    run.Value = run.PeakKMH;
    run.Status = StatusOK;
    diag.push_back("maximum observed speed over the configured duration");
  }
  if (!run.Value) diag.push_back("finish gate not reached within the configured duration");
  if (!detailed) run.Series.assign(1, q);
  return result;
}

// The course checks of ExecuteOnCourse, in their order.
Status checkCourse(const Conditions& c, const TrackCourse* course) {
  if ((course != nullptr) != !c.TrackFRD.empty() || (course != nullptr && course->reverse() != c.TrackReverse)) {
    return fail("loaded road does not match the test conditions");
  }
  if (course != nullptr) {
    if (!course->HasSurface(c.Material)) return fail("surface {} is not present on this track", static_cast<int>(c.Material));
    TRY(course->startAt(c.SprintStartOffset));
  }
  return {};
}

// The run of resolved conditions whose course has been checked: the shift
// search where the driver asks for one, else one detailed run.
RunResult executeChecked(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                         const ResolvedConditions& resolved, const TrackCourse* course) {
  const Conditions& conditions = resolved.conditions();
  const Strategy& strategy = resolved.strategy();
  bool search = strategy.Mode == ModeManualOptimized;
  if (IsAIMode(strategy.Mode) && doc.ZRK() != nullptr && conditions.AIStraightSPD == 0 && !conditions.UsesTrackSPD()) {
    search = strategy.Mode == ModeAIManual || resolved.traits().Aggression >= ZRKAIManualAggression;
  }
  if (search) return optimizeManual(ctx, doc, chassis, resolved, course);

  std::vector<int> thresholds;
  if (auto parsed = strategy.ShiftRPM.RPM(); parsed) thresholds = std::move(*parsed);
  RunResult result = executeResolved(ctx, doc, chassis, resolved, thresholds, true, course);
  if (result.ok()) result.run.ShiftRPM = strategy.ShiftRPM;
  return result;
}

}  // namespace

Result<RunCar> makeRunCar(const vehicle::Document& doc, const carp::Document* chassis) {
  Result<RunCar> car{tl::in_place};
  vehicle::CarImage image = TRY(vehicle::PhysicsAndEngine(doc, chassis));
  car->params = std::move(image.Parameters);
  car->engine = std::move(image.Engine);
  car->zrk = doc.ZRK() != nullptr;
  return car;
}

RunResult executeCar(const Context& ctx, const RunCar& car, const ResolvedConditions& resolved,
                     const Strategy& strategy, std::span<const int> thresholds, bool detailed,
                     const TrackCourse* course) {
  // The stages: the shift delay the physics can take, the driver, the car
  // on its stand, the rest of the set-up, then the ticks to the gate.
  const std::int32_t delay = car.params.Int(param::GearChangeDelay);
  if (delay < 0 || delay > maxGearChangeDelay) return failed(Error("unsafe shift delay in CARP record 4"));
  const std::string_view mode = strategy.Mode.empty() ? ModeAuto : std::string_view(strategy.Mode);
  RunSetup setup = driverOf(car, resolved, mode);
  Result<Stand> stand = standRuntime(setup.automatic, !car.zrk, car.params, resolved.conditions());
  if (!stand) return failed(stand.error());
  if (Status ready = setUp(ctx, car, resolved, strategy, mode, thresholds, detailed, course, setup, stand->runtime);
      !ready) {
    return failed(ready.error());
  }
  return tickAndGate(ctx, setup, *stand, resolved, strategy, detailed, course);
}

RunResult executeResolved(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const ResolvedConditions& resolved, std::span<const int> thresholds, bool detailed,
                          const TrackCourse* course) {
  auto car = makeRunCar(doc, chassis);
  if (!car) return failed(car.error());
  return executeCar(ctx, *car, resolved, resolved.strategy(), thresholds, detailed, course);
}

RunResult ExecuteOnCourse(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const Scenario& test, const Conditions& conditions, const Strategy& strategy,
                          const TrackCourse* course) {
  if (Status checked = checkCourse(conditions, course); !checked) return failed(checked.error());
  Result<ResolvedConditions> resolved = ResolveConditions(doc, chassis, test, conditions, strategy);
  if (!resolved) return failed(resolved.error());
  return executeChecked(ctx, doc, chassis, *resolved, course);
}

RunResult ExecuteOnCourse(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const ResolvedConditions& resolved, const TrackCourse* course) {
  if (Status checked = checkCourse(resolved.conditions(), course); !checked) return failed(checked.error());
  return executeChecked(ctx, doc, chassis, resolved, course);
}

RunResult Execute(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                  const Conditions& conditions, const Strategy& strategy) {
  if (conditions.TrackFRD.empty()) return ExecuteOnCourse(ctx, doc, chassis, test, conditions, strategy, nullptr);
  auto course = LoadTrackCourse(conditions.TrackFRD, conditions.TrackReverse);
  if (!course) return failed(course.error());
  return ExecuteOnCourse(ctx, doc, chassis, test, conditions, strategy, &*course);
}

}  // namespace kelmor::simulation
