/*
 * Tests the Conditions form. applyConditionsFields reads the twelve field texts, in the form's
 * field order, into appliedConditions (the conditions plus a worker count), or returns the message
 * of the first check that fails. readSprintStartOffset reads the sprint offset against an optional
 * track course. conditionsFieldTexts goes the other way, from Conditions back to field texts. The
 * track cases load a course that trackFolder writes into a temporary folder.
 */
#include "ui/conditions/form.h"

#include "support/frd_builder.h"
#include "support/sprint_builder.h"
#include "support/temp_dir.h"
#include "ui/conditions/summary.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using testsupport::FrdBytes;
using testsupport::FrdRoad;
using testsupport::FrdSquare;

// Two road materials, 1 on two squares and 12 on one; with `sprint` a
// route from 30 m to 80 m along twelve 10 m segments.
struct trackFolder {
  testsupport::TempDir dir{"conditions"};
  explicit trackFolder(bool sprint) {
    // Squares at 0, 10 and 20 m carry materials 1, 12 and 1, so the course lists two distinct
    // surfaces, with 12 second.
    dir.Write("TR0.FRD", FrdBytes(FrdRoad(12, 10, {FrdSquare(0, 0, 1), FrdSquare(0, 10, 12), FrdSquare(0, 20, 1)})));
    if (sprint) dir.Write("Sprint.route", testsupport::SprintRouteBytes({"SPR1", 12, 3, 8}));
  }
  simulation::TrackCourse load() const { return *simulation::LoadTrackCourse(dir.path(), false); }
};

// A field set that applies cleanly on the ideal road; each test changes only the fields it is
// about.
std::vector<std::string> idealFields() { return {"0", "90", "1", "0", "4", "0", "0", "", "0", "0", "0", "0"}; }

Result<appliedConditions> applyWith(std::vector<std::string> fields, const simulation::TrackCourse* course = nullptr,
                                    simulation::Conditions working = {}) {
  return applyConditionsFields(uiLanguage::english, fields, std::move(working), course);
}

std::string errorOf(const Result<appliedConditions>& r) { return r ? "" : r.error().message(); }

TEST(ConditionsApply, EveryCheckInTheFormsOrder) {
  // Every field wrong at once; mending them one by one walks the messages
  // in the order the checks run.
  std::vector<std::string> f = {"nan", "x", "24", "3", "65", "1", "30001", "256", "x", "0", "0", "x"};
  // Only step 0 passes this working copy, whose track file does not exist, so the track check is
  // hit before any field is read.
  simulation::Conditions working;
  working.TrackFRD = "/gone/TR0.FRD";
  // Grid "101" and time limit "0" pass the form's own reading and are only refused by the later
  // checks of the conditions themselves, which is why those messages come last.
  const std::vector<std::pair<std::string, std::pair<conditionsField, std::string>>> steps = {
      {"Choose a valid track or switch to ideal conditions.", {fieldGrade, "nan"}},
      {"invalid grade", {fieldGrade, "0"}},
      {"invalid time limit", {fieldSeconds, "0"}},
      {"surface ID must be 0–23", {fieldSurface, "1"}},
      {"weather must be 0–2", {fieldWeather, "2"}},
      {"workers must be 1–64", {fieldWorkers, "8"}},
      {"Enter launch RPM from 0 to 30000 (0 = idle).", {fieldLaunchRPM, "30000"}},
      {"AI straight SPD must be 0–255 m/s.", {fieldAISPD, "255"}},
      {"invalid Game Grid setback", {fieldGrid, "101"}},
      {"invalid Sprint start offset", {fieldSprint, "5"}},
      {"a Sprint start offset requires a Sprint track", {fieldSprint, ""}},
      {"invalid test conditions", {fieldSeconds, "300"}},  // a time limit of 0 reaches the run's own checks
      {"game grid center setback must be 0–100 m", {fieldGrid, "100"}},
  };
  // Each step checks the message first and then mends one field, so the expected message belongs
  // to the fields as they stood before that mend.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Result<appliedConditions> got = applyWith(f, nullptr, i == 0 ? working : simulation::Conditions{});
    EXPECT_EQ(errorOf(got), steps[i].first) << "step " << i;
    f[static_cast<std::size_t>(steps[i].second.first)] = steps[i].second.second;
  }
  // With every field mended, the boundary values 2, 30000, 255, 100 and 300 are all accepted, so
  // those ranges include their ends.
  Result<appliedConditions> done = applyWith(f);
  ASSERT_TRUE(done) << errorOf(done);
  EXPECT_EQ(done->workers, 8);
  EXPECT_EQ(done->conditions.Weather, 2);
  EXPECT_EQ(done->conditions.LaunchRPM, 30000);
  EXPECT_EQ(done->conditions.AIStraightSPD, 255);
  EXPECT_EQ(done->conditions.GridCenterMeters, 100);
  EXPECT_EQ(done->conditions.Seconds, 300);
}

// Shows that numbers are read strictly: a comma decimal, overflow to infinity, and "-0" for
// weather are refused. A leading '+' and surrounding spaces are accepted, and workers must be
// whole.
TEST(ConditionsApply, FieldTextsOneAtATime) {
  struct row {
    conditionsField field;
    std::string text;
    std::string err;  // empty: applies
  };
  const std::vector<row> cases = {
      {fieldGrade, "inf", "invalid grade"},
      {fieldGrade, "1e999", "invalid grade"},
      {fieldGrade, "1,5", "invalid grade"},
      {fieldGrade, " 5", ""},
      {fieldGrade, "+12.5", ""},
      {fieldGrade, "71", "road grade must be between -70% and +70%"},
      {fieldSurface, "-1", "surface ID must be 0–23"},
      {fieldSurface, "24", "surface ID must be 0–23"},
      {fieldSurface, "23", ""},
      {fieldWeather, "3", "weather must be 0–2"},
      {fieldWeather, "-0", "weather must be 0–2"},
      {fieldWorkers, "0", "workers must be 1–64"},
      {fieldWorkers, "65", "workers must be 1–64"},
      {fieldWorkers, "1.5", "workers must be 1–64"},
      {fieldWorkers, " 64 ", ""},
      {fieldLaunchRPM, "30001", ""},  // from idle, the target is not read
      {fieldAISPD, "256", "AI straight SPD must be 0–255 m/s."},
      {fieldAISPD, "-1", "AI straight SPD must be 0–255 m/s."},
      {fieldSprint, "abc", "invalid Sprint start offset"},
      {fieldSprint, " 0 ", ""},
  };
  for (const row& c : cases) {
    std::vector<std::string> f = idealFields();
    f[static_cast<std::size_t>(c.field)] = c.text;
    // The label of the edited field goes into the failure message, so a failing case names its
    // field.
    EXPECT_EQ(errorOf(applyWith(f)), c.err) << kConditionsLabels[static_cast<std::size_t>(c.field)] << " = \"" << c.text << "\"";
  }
}

TEST(ConditionsApply, LaunchPaceSwitchesAndTheRoadSource) {
  std::vector<std::string> f = idealFields();
  // With launch on the RPM field is read, so 30001 is refused; with launch off the same text gives
  // a stored RPM of 0.
  f[fieldLaunch] = "1";
  f[fieldLaunchRPM] = "30001";
  EXPECT_EQ(errorOf(applyWith(f)), "Enter launch RPM from 0 to 30000 (0 = idle).");
  f[fieldLaunch] = "0";
  Result<appliedConditions> idle = applyWith(f);
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->conditions.LaunchRPM, 0);

  // On the ideal road blank and 0 both leave the straight open.
  for (const char* spd : {"", "0"}) {
    f[fieldAISPD] = spd;
    Result<appliedConditions> open = applyWith(f);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->conditions.AIStraightSPD, 0);
    EXPECT_FALSE(open->conditions.TrackSPDOverride);
  }
  f[fieldDamage] = "1";
  f[fieldCap] = "yes";  // only "1" sets a switch
  Result<appliedConditions> switches = applyWith(f);
  ASSERT_TRUE(switches);
  EXPECT_TRUE(switches->conditions.EngineDamage);
  EXPECT_FALSE(switches->conditions.PreserveTopSpeedCap);

  // On a track field 3 is a position among its shares, and a blank pace
  // uses the track's while "0" overrides it.
  const trackFolder folder(false);
  const simulation::TrackCourse course = folder.load();
  ASSERT_EQ(course.Surfaces().size(), 2u);
  ASSERT_EQ(course.Surfaces()[1].Material, 12);
  simulation::Conditions working;
  working.TrackFRD = course.Path();
  f = idealFields();
  // The course has only two surfaces, so "2" is out of range here even though it lies within 0–23;
  // the same message is reused.
  f[fieldSurface] = "2";
  EXPECT_EQ(errorOf(applyWith(f, &course, working)), "surface ID must be 0–23");
  // Position 1 is the second surface, so positions count from zero and the stored material is 12.
  f[fieldSurface] = "1";
  Result<appliedConditions> track = applyWith(f, &course, working);
  ASSERT_TRUE(track) << errorOf(track);
  EXPECT_EQ(track->conditions.Material, 12);
  EXPECT_FALSE(track->conditions.TrackSPDOverride);
  // On a track, unlike the ideal road, an explicit "0" sets the override with a pace of 0.
  f[fieldAISPD] = "0";
  track = applyWith(f, &course, working);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->conditions.AIStraightSPD, 0);
  EXPECT_TRUE(track->conditions.TrackSPDOverride);
}

// Blank or all-space text reads as 0 and needs no course, and so does "0". Any other offset needs
// a course that has a sprint route. A negative offset is fine, but one that puts the start outside
// the road is refused.
TEST(SprintStartOffset, ReadAgainstTheCourse) {
  const trackFolder sprint(true), plain(false);
  const simulation::TrackCourse sprintCourse = sprint.load(), plainCourse = plain.load();
  struct row {
    std::string text;
    const simulation::TrackCourse* course;
    std::string err;
    double want;
  };
  const std::vector<row> cases = {
      {"", nullptr, "", 0},
      {"  ", &plainCourse, "", 0},
      {"0", nullptr, "", 0},
      {" 3 ", &sprintCourse, "", 3},
      {"-6.5", &sprintCourse, "", -6.5},
      {"x", &sprintCourse, "invalid Sprint start offset", 0},
      {"nan", &sprintCourse, "invalid Sprint start offset", 0},
      {"5", nullptr, "a Sprint start offset requires a Sprint track", 0},
      {"5", &plainCourse, "a Sprint track is required", 0},
      {"1000", &sprintCourse, "Sprint start line is outside the track", 0},
  };
  for (const row& c : cases) {
    Result<double> got = readSprintStartOffset(c.text, c.course);
    if (c.err.empty()) {
      ASSERT_TRUE(got) << c.text << ": " << got.error().message();
      EXPECT_EQ(*got, c.want) << c.text;
    } else {
      // Without a course and with a course lacking a route, the errors differ, so which one comes
      // back shows which case was detected.
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error().message(), c.err) << c.text;
    }
  }
}

TEST(ConditionsFieldTexts, FirstTextsOfTheForm) {
  simulation::Conditions c;
  c.GradePercent = 2.5;
  c.Seconds = 90;
  c.Weather = 1;
  c.LaunchRPM = 4000;
  c.AIStraightSPD = 80;
  c.GridCenterMeters = 4.444443;
  c.EngineDamage = true;
  // The second and third arguments appear as texts at positions 4 and 2, and the grid setback
  // keeps all six decimals instead of being rounded.
  EXPECT_EQ(conditionsFieldTexts(c, 6, 3),
            (std::array<std::string, conditionsFieldCount>{"2.5", "90", "3", "1", "6", "1", "4000", "80", "4.444443", "1",
                                                           "0", "0"}));
  // On a track the pace shows only when it overrides the track's.
  c.TrackFRD = "/t/TR0.FRD";
  // Once a track file is set, the AI pace text stays blank until TrackSPDOverride is true.
  EXPECT_EQ(conditionsFieldTexts(c, 6, 0)[fieldAISPD], "");
  c.TrackSPDOverride = true;
  EXPECT_EQ(conditionsFieldTexts(c, 6, 0)[fieldAISPD], "80");
}

}  // namespace
}  // namespace kelmor::ui
