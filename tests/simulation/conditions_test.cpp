/*
 * Tests how run conditions are resolved and read: ResolveCourse filling defaults from a standard
 * scenario, the launch RPM a strategy gets, where the computer driver's pace comes from, and the
 * track label. Scenarios are looked up by ID in Standard(), and Conditions fields left at their
 * defaults stand for unset values.
 */
#include "simulation/conditions.h"
#include "simulation/validate.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

// A missing ID records a failure and yields an empty Scenario, so the test goes on instead of
// stopping.
Scenario standard(const std::string& id) {
  for (const Scenario& s : Standard())
    if (s.ID == id) return s;
  ADD_FAILURE() << "no standard test " << id;
  return {};
}

TEST(SimulationResolveCourse, FillsTimeLimitHillGradeAndClearsLaunchOnRollingStarts) {
  Conditions c;
  c.LaunchRPM = 4000;
  c.AILaunchOverride = true;
  c.GridCenterMeters = 5;

  const Scenario hill = standard("hill-400m");
  Conditions r = ResolveCourse(hill, c);
  // Seconds 0 resolves to 90 and a hill test's grade 0 to 8; the launch settings of a standing
  // start pass through unchanged.
  EXPECT_EQ(r.Seconds, 90);
  EXPECT_EQ(r.GradePercent, 8);
  EXPECT_EQ(r.LaunchRPM, 4000);
  EXPECT_TRUE(r.AILaunchOverride);
  EXPECT_EQ(r.GridCenterMeters, 5);

  c.GradePercent = 3;
  c.Seconds = 30;
  r = ResolveCourse(hill, c);
  EXPECT_EQ(r.GradePercent, 3);
  EXPECT_EQ(r.Seconds, 30);

  // Only a hill test gets a grade; a downhill grade of a hill test stays.
  c.GradePercent = 0;
  EXPECT_EQ(ResolveCourse(standard("400m"), c).GradePercent, 0);
  c.GradePercent = -4;
  EXPECT_EQ(ResolveCourse(hill, c).GradePercent, -4);

  Scenario rolling = standard("0-100");
  rolling.StartKMH = 50;
  // A nonzero StartKMH makes a rolling start, which zeroes the launch RPM, the AI launch override
  // and the grid centre whatever was set.
  r = ResolveCourse(rolling, c);
  EXPECT_EQ(r.LaunchRPM, 0);
  EXPECT_FALSE(r.AILaunchOverride);
  EXPECT_EQ(r.GridCenterMeters, 0);

  // Seconds 0 fails validation until it is resolved.
  Conditions zero;
  EXPECT_EQ(Validate(standard("0-100"), zero, {}).error().message(), "invalid test conditions");
  // Once resolved, Seconds is 90 and the same scenario validates.
  EXPECT_TRUE(Validate(standard("0-100"), ResolveCourse(standard("0-100"), zero), {}));
}

TEST(SimulationConditions, LaunchRPMInForce) {
  Conditions c;
  c.LaunchRPM = 4500;
  const Scenario standing = standard("0-100");
  Scenario rolling = standing;
  rolling.StartKMH = 20;
  const Strategy player{"redline"};
  const Strategy ai{"ai"};
  const Strategy aiManual{"ai-manual"};
  // A non-AI strategy, even one with an empty mode, gets the launch RPM on a standing start; AI
  // modes get it only with AILaunchOverride, and a rolling start never does.
  EXPECT_EQ(PlayerLaunchRPM(standing, c, player), 4500);
  EXPECT_EQ(PlayerLaunchRPM(standing, c, Strategy{}), 4500);
  EXPECT_EQ(PlayerLaunchRPM(rolling, c, player), 0);
  EXPECT_EQ(PlayerLaunchRPM(standing, c, ai), 0);
  EXPECT_EQ(PlayerLaunchRPM(standing, c, aiManual), 0);
  c.AILaunchOverride = true;
  EXPECT_EQ(PlayerLaunchRPM(standing, c, ai), 4500);
  EXPECT_EQ(PlayerLaunchRPM(rolling, c, ai), 0);
}

TEST(SimulationConditions, PaceSourceOfTheComputerDriver) {
  EXPECT_TRUE(IsAIMode("ai"));
  EXPECT_TRUE(IsAIMode("ai-manual"));
  // The match is exact and case-sensitive: only "ai" and "ai-manual" count.
  EXPECT_FALSE(IsAIMode("AI"));
  EXPECT_FALSE(IsAIMode(""));
  EXPECT_FALSE(IsAIMode("auto"));

  Conditions c;
  const Strategy ai{"ai"};
  // With no track file the straight pace applies, 255 by default, and AISPD hands it only to AI
  // strategies, 0 to the rest.
  EXPECT_EQ(c.StraightSPD(), 255);
  EXPECT_FALSE(c.UsesTrackSPD());
  EXPECT_EQ(c.AISPD(ai), 255);
  EXPECT_EQ(c.AISPD(Strategy{"auto"}), 0);
  c.AIStraightSPD = 60;
  EXPECT_EQ(c.AISPD(Strategy{"ai-manual"}), 60);

  c.TrackFRD = "/tracks/tr02/TR0.FRD";
  EXPECT_TRUE(c.UsesTrackSPD());
  // A track file makes the track supply the pace, so AISPD is 0 until TrackSPDOverride brings back
  // AIStraightSPD.
  EXPECT_EQ(c.AISPD(ai), 0);
  c.TrackSPDOverride = true;
  EXPECT_FALSE(c.UsesTrackSPD());
  EXPECT_EQ(c.AISPD(ai), 60);
}

TEST(SimulationConditions, TrackLabel) {
  struct Case {
    const char* frd;
    bool reverse;
    double offset;
    const char* want;
  };
  // Directory and file name, then " (reverse)", then the sprint offset signed with three
  // significant digits (1234.5 as +1.23e+03, 99.96 as +100); an empty track path gives an empty
  // label whatever else is set.
  const Case cases[] = {
      {"", true, 12.5, ""},
      {"/games/tracks/tr02/TR0.FRD", false, 0, "tr02 / TR0.FRD"},
      {"/games/tracks/tr02/TR0.FRD", true, 0, "tr02 / TR0.FRD (reverse)"},
      {"/games/tracks/tr02/TR0.FRD", true, 12.5, "tr02 / TR0.FRD (reverse) · Sprint +12.5 m"},
      {"/games/tracks/tr02/TR0.FRD", false, -250, "tr02 / TR0.FRD · Sprint -250 m"},
      {"/games/tracks/tr02/TR0.FRD", false, 1234.5, "tr02 / TR0.FRD · Sprint +1.23e+03 m"},
      {"/games/tracks/tr02/TR0.FRD", false, 0.0001234, "tr02 / TR0.FRD · Sprint +0.000123 m"},
      {"/games/tracks/tr02/TR0.FRD", false, 99.96, "tr02 / TR0.FRD · Sprint +100 m"},
  };
  for (const Case& c : cases) {
    Conditions cond;
    cond.TrackFRD = c.frd;
    cond.TrackReverse = c.reverse;
    cond.SprintStartOffset = c.offset;
    EXPECT_EQ(cond.TrackLabel(), c.want) << c.frd << " " << c.offset;
  }
}

}  // namespace
}  // namespace kelmor::simulation
