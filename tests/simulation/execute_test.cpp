#include "simulation/execute.h"

#include "run_cars.h"
#include "simulation/ai_profile.h"
#include "support/standard_test.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

namespace kelmor::simulation {
namespace {

using testsupport::CarpCar;
using testsupport::testNamed;

Strategy mode(std::string_view m) {
  Strategy s;
  s.Mode = std::string(m);
  return s;
}

// A run of the CARP test car that must succeed.
simulation::Run runTxt(const Scenario& test, const Conditions& c = {}, const Strategy& s = mode(ModeRedline),
           const vehicle::Document& doc = testcars::txtCar()) {
  RunResult r = ExecuteOnCourse(Context(), doc, nullptr, test, c, s, nullptr);
  EXPECT_TRUE(r.ok()) << test.ID << ": " << r.status.error().message();
  return r.run;
}

bool hasLine(const simulation::Run& run, const std::string& line) {
  return std::find(run.Diagnostics.begin(), run.Diagnostics.end(), line) != run.Diagnostics.end();
}

TEST(SimulationRun, TicksOfTheTimeLimit) {
  const Scenario top = testNamed("top-speed");
  const simulation::Run full = runTxt(top);
  ASSERT_EQ(full.Series.size(), 2881u);  // 90 s: the start point and 2,880 ticks
  EXPECT_EQ(full.Series.back().Time, 90);
  for (std::size_t i = 0; i < full.Series.size(); ++i) ASSERT_EQ(full.Series[i].Time, static_cast<double>(i) / 32);

  Conditions c;
  c.Seconds = 1.01;  // ceil(32.32) = 33 ticks
  const simulation::Run short1 = runTxt(top, c);
  ASSERT_EQ(short1.Series.size(), 34u);
  EXPECT_EQ(short1.Series.back().Time, 33.0 / 32);
}

TEST(SimulationRun, TopSpeedUsesItsWholeLimit) {
  Conditions c;
  c.Seconds = 20;
  const simulation::Run run = runTxt(testNamed("top-speed"), c);
  EXPECT_EQ(run.Status, "ok");
  EXPECT_EQ(run.Unit, "km/h");
  ASSERT_TRUE(run.Value);
  EXPECT_EQ(*run.Value, run.PeakKMH);
  double peak = 0;
  for (const Point& p : run.Series) peak = std::max(peak, p.KMH);
  EXPECT_EQ(run.PeakKMH, peak);
  EXPECT_EQ(run.FinishKMH, run.Series.back().KMH);
  EXPECT_EQ(run.Series.back().Time, 20);
  EXPECT_EQ(run.Diagnostics.back(), "maximum observed speed over the configured duration");
}

TEST(SimulationRun, UnreachedGate) {
  Conditions c;
  c.Seconds = 5;
  const simulation::Run run = runTxt(testNamed("0-200"), c);
  EXPECT_EQ(run.Status, "unreached");
  EXPECT_FALSE(run.Value);
  EXPECT_EQ(run.Unit, "s");
  EXPECT_EQ(run.Series.size(), 161u);
  EXPECT_EQ(run.Diagnostics.back(), "finish gate not reached within the configured duration");
  EXPECT_GT(run.PeakKMH, 50);
}

TEST(SimulationRun, SpeedGateInterpolatedInsideTheTick) {
  const simulation::Run run = runTxt(testNamed("0-100"));
  // The same car past 100 km/h: its points are the raw ticks.
  const simulation::Run longer = runTxt(testNamed("0-160"));
  ASSERT_EQ(run.Status, "ok");
  const std::size_t n = run.Series.size();
  ASSERT_GE(n, 3u);
  ASSERT_GT(longer.Series.size(), n);
  const Point& q = run.Series[n - 2];
  const Point& last = run.Series[n - 1];
  const Point& raw = longer.Series[n - 1];
  EXPECT_EQ(q, longer.Series[n - 2]);
  ASSERT_LT(q.KMH, 100);
  ASSERT_GE(raw.KMH, 100);

  EXPECT_EQ(last.KMH, 100);
  const double tf = q.Time + (100 - q.KMH) / (raw.KMH - q.KMH) / 32;
  EXPECT_DOUBLE_EQ(last.Time, tf);
  EXPECT_GT(last.Time, q.Time);
  EXPECT_LE(last.Time, raw.Time);
  EXPECT_DOUBLE_EQ(last.Meters, q.Meters + (raw.Meters - q.Meters) * (tf - q.Time) * 32);
  ASSERT_TRUE(run.Value);
  EXPECT_EQ(*run.Value, last.Time);
  EXPECT_EQ(run.FinishKMH, 100);
  EXPECT_EQ(run.PeakKMH, 100);
  EXPECT_EQ(last.RPM, raw.RPM);
}

TEST(SimulationRun, RollingClockStartsAtTheLowerGate) {
  // 100-200 starts from standstill; its clock starts when 100 km/h is crossed.
  const simulation::Run run = runTxt(testNamed("100-200"));
  ASSERT_EQ(run.Status, "ok");
  const auto cross = std::find_if(run.Series.begin(), run.Series.end(), [](const Point& p) { return p.KMH >= 100; });
  ASSERT_NE(cross, run.Series.end());
  const Point& q = *(cross - 1);
  const double t0 = q.Time + (100 - q.KMH) / (cross->KMH - q.KMH) / 32;
  EXPECT_DOUBLE_EQ(*run.Value, run.Series.back().Time - t0);
  EXPECT_EQ(run.Series.back().KMH, 200);

  // 60-120 from a rolling 60 km/h starts the clock at once; from 50 km/h it
  // waits for 60.
  Scenario test = testNamed("60-120");
  test.StartKMH = 60;
  const simulation::Run at60 = runTxt(test);
  EXPECT_EQ(at60.Series.front().KMH, 60);
  EXPECT_EQ(at60.PeakKMH, 120);
  EXPECT_EQ(*at60.Value, at60.Series.back().Time);
  test.StartKMH = 50;
  const simulation::Run at50 = runTxt(test);
  EXPECT_LT(*at50.Value, at50.Series.back().Time - 0.1);
}

TEST(SimulationRun, DistanceClockFromTheNose) {
  Conditions c;
  c.GridCenterMeters = 4;
  c.HalfSize = {0.88f, 0.55f, 1.2f};
  const simulation::Run run = runTxt(testNamed("400m"), c);
  ASSERT_EQ(run.Status, "ok");
  // 4 m less the half length 1.2 (as the single-precision half size holds it).
  const double nose = 4 - static_cast<double>(1.2f);
  EXPECT_NEAR(nose, 2.8, 1e-6);
  EXPECT_EQ(run.TimingStartMeters, nose);
  EXPECT_EQ(run.Series.back().Meters, 400 + nose);
  // The clock started when the centre had covered the setback.
  const auto cross = std::find_if(run.Series.begin(), run.Series.end(), [&](const Point& p) { return p.Meters >= nose; });
  ASSERT_NE(cross, run.Series.begin());
  const Point& q = *(cross - 1);
  const double t0 = q.Time + (nose - q.Meters) / (cross->Meters - q.Meters) / 32;
  EXPECT_DOUBLE_EQ(run.TimingStartSeconds, t0);
  EXPECT_DOUBLE_EQ(*run.Value, run.Series.back().Time - t0);
  EXPECT_TRUE(hasLine(run, "Game Grid: center 4.000 m and nose 2.800 m behind the line; distance-test clock starts at "
                           "the line"));

  // A half length outside (0, 15) m counts as 2.5 m.
  c.HalfSize = {0.88f, 0.55f, 20};
  EXPECT_EQ(runTxt(testNamed("400m"), c).TimingStartMeters, 1.5);
  // Without a half size the wheelbase gives one: 0.8 × 2.55 m.
  c.HalfSize = {};
  EXPECT_EQ(runTxt(testNamed("400m"), c).TimingStartMeters, 4 - static_cast<double>(static_cast<float>(0.8 * 2.55)));
  // A setback within the half length puts the nose on the line.
  c.GridCenterMeters = 1;
  const simulation::Run onLine = runTxt(testNamed("400m"), c);
  EXPECT_EQ(onLine.TimingStartMeters, 0);
  EXPECT_EQ(onLine.TimingStartSeconds, 0);
  EXPECT_DOUBLE_EQ(onLine.Series.back().Meters, 400);
}

TEST(SimulationRun, GradeAndGravity) {
  const Scenario top = testNamed("top-speed");
  Conditions c;
  c.Seconds = 6;
  const simulation::Run flat = runTxt(top, c);
  c.GradePercent = -10;
  const simulation::Run down = runTxt(top, c);
  c.GradePercent = 10;
  const simulation::Run up = runTxt(top, c);
  EXPECT_GT(down.PeakKMH, flat.PeakKMH);
  EXPECT_LT(up.PeakKMH, flat.PeakKMH);

  // A car far too weak for the hill never rolls back: its speed stays 0.
  CarpCar weak;
  weak.set(10, "5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5");
  c.GradePercent = 70;
  for (std::string_view m : {ModeRedline, ModeAuto}) {
    const simulation::Run stuck = runTxt(top, c, mode(m), testcars::txtCar(weak));
    for (const Point& p : stuck.Series) {
      ASSERT_EQ(p.KMH, 0) << m;
      ASSERT_EQ(p.Meters, 0) << m;
    }
  }
  // The computer driver's model has no engine to stall: on a climb its
  // acceleration table may still move it, but never backwards.
  for (const Point& p : runTxt(top, c, mode(ModeAI), testcars::txtCar(weak)).Series) ASSERT_GE(p.KMH, 0);
}

TEST(SimulationRun, SameInputsSameSeries) {
  const carp::Document chassis = testcars::carpText();
  const vehicle::Document txt = testcars::txtCar();
  const vehicle::Document zrk = testcars::zrkCar();
  Strategy ai = mode(ModeAI);
  ai.AIProfile = 17;  // aggression 5: the ZRK driver's manual gearbox and its seeded mistakes
  ai.Difficulty = 1;
  ai.AISeed = 4242;
  Conditions paced;
  paced.AIStraightSPD = 40;
  Conditions launched;
  launched.LaunchRPM = 5000;
  struct Case {
    const vehicle::Document* doc;
    Strategy strategy;
    Conditions conditions;
  } cases[] = {{&txt, mode(ModeAuto), launched}, {&zrk, mode(ModeForce), {}}, {&txt, ai, {}},
               {&zrk, ai, paced},                {&zrk, mode(ModeAuto), launched}};
  for (const Case& k : cases) {
    const carp::Document* ch = k.doc == &zrk ? &chassis : nullptr;
    RunResult a = ExecuteOnCourse(Context(), *k.doc, ch, testNamed("1/4mile"), k.conditions, k.strategy, nullptr);
    RunResult b = ExecuteOnCourse(Context(), *k.doc, ch, testNamed("1/4mile"), k.conditions, k.strategy, nullptr);
    ASSERT_TRUE(a.ok() && b.ok()) << k.strategy.Mode;
    EXPECT_EQ(a.run, b.run) << k.strategy.Mode;
    EXPECT_EQ(a.run.Status, "ok") << k.strategy.Mode;
  }
}

// Every standard test in every mode on the test car and on its ZRK twin,
// one test per mode and car, with the default 90 s limit. The shift
// searches (up to 75 runs each) get 15 s instead, which keeps them
// affordable under the sanitizers: enough for the fast tests to finish and
// for the slow ones to end "unreached".
class SimulationEveryTest : public ::testing::TestWithParam<std::tuple<std::string_view, bool>> {};

TEST_P(SimulationEveryTest, RunsWithoutError) {
  const auto [m, isZrk] = GetParam();
  const carp::Document chassis = testcars::carpText();
  const vehicle::Document car = isZrk ? testcars::zrkCar() : testcars::txtCar();
  Conditions c;
  if (m == ModeManualOptimized || (m == ModeAIManual && isZrk)) c.Seconds = 15;
  Strategy s = mode(m);
  if (m == ModeFixed) s.Gear = 2;
  if (m == ModeManualPreset) s.ShiftRPM = ShiftSchedule("6500 6800 7000 7000 7000");
  for (const Scenario& test : Standard()) {
    const RunResult r = ExecuteOnCourse(Context(), car, isZrk ? &chassis : nullptr, test, c, s, nullptr);
    ASSERT_TRUE(r.ok()) << test.ID << ": " << r.status.error().message();
    const simulation::Run& run = r.run;
    EXPECT_TRUE(run.Status == "ok" || run.Status == "unreached") << test.ID;
    EXPECT_EQ(run.Status == "ok", run.Value.has_value()) << test.ID;
    EXPECT_GE(run.Series.size(), 2u) << test.ID;
    for (const Point& p : run.Series) ASSERT_GE(p.KMH, 0) << test.ID;
    // The player's manual modes only ever change up.
    if (m == ModeRedline || m == ModeForce || m == ModeManualPreset || m == ModeManualOptimized) {
      for (const Shift& sh : run.Shifts) EXPECT_GT(sh.To, sh.From) << test.ID;
    }
    if (m == ModeFixed) {
      EXPECT_TRUE(run.Shifts.empty()) << test.ID;
    }
    if (m == ModeManualPreset) {
      EXPECT_EQ(run.ShiftRPM, s.ShiftRPM) << test.ID;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulationEveryTest, ::testing::Combine(::testing::ValuesIn(Modes), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string_view, bool>>& info) {
                           std::string name(std::get<0>(info.param));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + (std::get<1>(info.param) ? "_zrk" : "_txt");
                         });

TEST(SimulationRun, CarpComputerDriverMovesByItsModel) {
  Strategy s = mode(ModeAI);
  s.Difficulty = 2;  // driver 0 is an expert: the first entry of the acceleration table, 9 m/s², unscaled
  const simulation::Run run = runTxt(testNamed("0-100"), {}, s);
  ASSERT_GE(run.Series.size(), 2u);
  EXPECT_EQ(run.Series[1].Acceleration, 9);
  EXPECT_EQ(run.Series[1].KMH, 3.6 * 9 / 32);
  EXPECT_EQ(run.Diagnostics,
            (std::vector<std::string>{
                "AI open straight: no track pace constraint; vehicle, difficulty, driver, surface and weather still apply",
                "Race-grid launch: first gear at idle, native low-speed AI forces"}));

  // At a pace of 20 m/s it settles at its pace, whatever the car could do.
  Conditions paced;
  paced.AIStraightSPD = 20;
  paced.Seconds = 30;
  const simulation::Run slow = runTxt(testNamed("top-speed"), paced, s);
  EXPECT_LT(slow.PeakKMH, 20 * 3.6 * 1.06);
  EXPECT_GT(slow.PeakKMH, 20 * 3.6 * 0.9);
  EXPECT_EQ(slow.Diagnostics[0], "AI track pace: SPD 20 m/s before difficulty, driver, surface and weather adjustments");

  // With the launch override it starts with its tachometer at the launch RPM.
  Conditions launch;
  launch.LaunchRPM = 4000;
  launch.AILaunchOverride = true;
  const simulation::Run launched = runTxt(testNamed("0-100"), launch, s);
  EXPECT_EQ(launched.Series[0].RPM, 4000);
  EXPECT_TRUE(hasLine(launched, "TXT AI tachometer at release (drive from ACC): 4000 RPM at release"));
  launch.LaunchRPM = 0;
  EXPECT_TRUE(hasLine(runTxt(testNamed("0-100"), launch, s), "AI launch override: idle"));
}

TEST(SimulationRun, ZRKComputerDriver) {
  const carp::Document chassis = testcars::carpText();
  const vehicle::Document zrk = testcars::zrkCar();
  Strategy s = mode(ModeAI);
  s.AIProfile = 17;  // aggression 5: manual gearbox
  s.AISeed = 9;
  Conditions paced;
  paced.AIStraightSPD = 30;
  paced.Seconds = 30;
  RunResult r = ExecuteOnCourse(Context(), zrk, &chassis, testNamed("top-speed"), paced, s, nullptr);
  ASSERT_TRUE(r.ok()) << r.status.error().message();
  const simulation::Run& run = r.run;
  ASSERT_GE(run.Diagnostics.size(), 4u);
  EXPECT_EQ(run.Diagnostics[0], "ZRK AI: shared player drivetrain and manual gearbox (6 forward gears)");
  const std::string nominal = "ZRK nominal upshift RPM (1→2 onward): ";
  ASSERT_EQ(run.Diagnostics[1].rfind(nominal, 0), 0u) << run.Diagnostics[1];
  auto points = ShiftSchedule(run.Diagnostics[1].substr(nominal.size())).RPM();
  ASSERT_TRUE(points) << run.Diagnostics[1];
  EXPECT_EQ(points->size(), 5u) << run.Diagnostics[1];  // first to fifth gear of six
  EXPECT_EQ(run.Diagnostics[2], "AI track pace: SPD 30 m/s before difficulty, driver, surface and weather adjustments");
  EXPECT_EQ(run.Diagnostics[3].rfind("Seeded AI grid launch: ", 0), 0u) << run.Diagnostics[3];
  // The grid launch leaves the engine running in neutral.
  EXPECT_EQ(run.Series[0].Gear, 0);
  EXPECT_GT(run.Series[0].RPM, 900);
  // It holds its pace of 30 m/s (less its difficulty and traits) with the pedals.
  EXPECT_LT(run.PeakKMH, 30 * 3.6);
  EXPECT_GT(run.PeakKMH, 30 * 3.6 * 0.7);
  EXPECT_LT(std::abs(run.FinishKMH - run.PeakKMH), 3);

  // A gentle driver leaves the shifting to the automatic gearbox.
  s.AIProfile = 21;  // aggression 1
  r = ExecuteOnCourse(Context(), zrk, &chassis, testNamed("0-100"), {}, s, nullptr);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.run.Diagnostics[0], "ZRK AI: shared player drivetrain and automatic gearbox (4 forward gears)");
  EXPECT_EQ(r.run.Diagnostics[1], "ZRK open straight: full throttle, no AI pace constraint");
  EXPECT_TRUE(r.run.ShiftRPM.empty());
}

TEST(SimulationRun, LaunchAndDamageDiagnostics) {
  Conditions c;
  c.LaunchRPM = 6000;
  c.EngineDamage = true;
  const simulation::Run run = runTxt(testNamed("0-100"), c);
  EXPECT_EQ(run.Series[0].RPM, 6000);
  EXPECT_EQ(run.Series[0].Gear, 0);  // released in neutral, first gear requested
  EXPECT_EQ(run.Shifts.front().From, 0);
  EXPECT_EQ(run.Shifts.front().To, 1);
  ASSERT_EQ(run.Diagnostics.size(), 2u);
  EXPECT_EQ(run.Diagnostics[0], "Handbrake launch: 6000 RPM at release");
  EXPECT_EQ(run.Diagnostics[1], fmt::format("Final engine damage: {:.6f}", run.EngineDamage));

  // Below idle there is no countdown and the idle RPM is reported.
  c.LaunchRPM = 500;
  c.EngineDamage = false;
  EXPECT_EQ(runTxt(testNamed("0-100"), c).Diagnostics,
            std::vector<std::string>{"Handbrake launch: 900 RPM at release"});
  // A rolling start ignores the launch.
  Scenario rolling = testNamed("80-120");
  rolling.StartKMH = 80;
  c.LaunchRPM = 6000;
  EXPECT_TRUE(runTxt(rolling, c).Diagnostics.empty());
}

TEST(SimulationRun, SetUpErrors) {
  const Scenario test = testNamed("0-100");
  auto errorOf = [&](const vehicle::Document& doc, const Conditions& c, const Strategy& s) {
    const RunResult r = ExecuteOnCourse(Context(), doc, nullptr, test, c, s, nullptr);
    EXPECT_EQ(r.run, simulation::Run{});
    return r.ok() ? std::string("(ran)") : r.status.error().message();
  };
  const vehicle::Document car = testcars::txtCar();
  Conditions tracked;
  tracked.TrackFRD = "/nowhere/TR0.FRD";
  EXPECT_EQ(errorOf(car, tracked, mode(ModeAuto)), "loaded road does not match the test conditions");
  Conditions steep;
  steep.GradePercent = 80;
  EXPECT_EQ(errorOf(car, steep, mode(ModeAuto)), "road grade must be between -70% and +70%");
  EXPECT_EQ(errorOf(car, {}, mode("Auto")), "unknown strategy \"Auto\"");
  Strategy seventh = mode(ModeFixed);
  seventh.Gear = 7;
  EXPECT_EQ(errorOf(car, {}, seventh), "fixed gear 7 unavailable");
  EXPECT_EQ(errorOf(testcars::txtCar(CarpCar().set(4, "5000")), {}, mode(ModeAuto)),
            "unsafe shift delay in CARP record 4");
  EXPECT_EQ(errorOf(testcars::txtCar(CarpCar().set(4, "-1")), {}, mode(ModeAuto)),
            "unsafe shift delay in CARP record 4");

  // A ZRK profile needs its chassis.
  const RunResult noChassis =
      ExecuteOnCourse(Context(), testcars::zrkCar(), nullptr, test, {}, mode(ModeAuto), nullptr);
  EXPECT_FALSE(noChassis.ok());
  EXPECT_EQ(noChassis.run, simulation::Run{});
}

TEST(SimulationRun, CancelledContextStopsWithinATick) {
  Context ctx;
  ctx.cancel();
  const RunResult r = ExecuteOnCourse(ctx, testcars::txtCar(), nullptr, testNamed("top-speed"), {}, mode(ModeAuto),
                                      nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status.error().message(), "context canceled");
  EXPECT_TRUE(r.status.error().is(ErrorKind::Cancelled));
  EXPECT_EQ(r.run.Status, "unreached");
  EXPECT_EQ(r.run.Series.size(), 1u);  // no tick was driven
  EXPECT_FALSE(r.run.Value);

  // Cancelled while running: it ends at the next tick with what it has.
  Context live;
  const vehicle::Document car = testcars::txtCar();
  Conditions c;
  c.Seconds = 300;
  RunResult mid;
  std::thread runner([&] { mid = ExecuteOnCourse(live, car, nullptr, testNamed("top-speed"), c, mode(ModeAuto), nullptr); });
  live.cancel();
  runner.join();
  ASSERT_FALSE(mid.ok());
  EXPECT_EQ(mid.status.error().message(), "context canceled");
  EXPECT_LT(mid.run.Series.size(), 9601u);

  // A shift search stops too.
  const RunResult search = ExecuteOnCourse(ctx, car, nullptr, testNamed("0-100"), {}, mode(ModeManualOptimized), nullptr);
  ASSERT_FALSE(search.ok());
  EXPECT_EQ(search.status.error().message(), "context canceled");
}

}  // namespace
}  // namespace kelmor::simulation
