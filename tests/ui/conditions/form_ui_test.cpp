#include "support/frd_builder.h"
#include "support/game_tree_builder.h"
#include "support/sprint_builder.h"
#include "support/stand_ins.h"
#include "tracklibrary/internal.h"
#include "ui/conditions/form.h"
#include "ui/conditions/form_ui.h"
#include "ui/click_areas.h"
#include "ui/ui_harness.h"
#include "ui/ui_window.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

namespace kelmor::ui {
namespace {

using simulation::Conditions;
using simulation::TrackCourse;
using testsupport::FrdBytes;
using testsupport::FrdRoad;
using testsupport::FrdSquare;

std::string roadBytes() {
  const std::vector<std::uint8_t> b =
      FrdBytes(FrdRoad(12, 10, {FrdSquare(0, 0, 1), FrdSquare(0, 10, 12), FrdSquare(0, 20, 1)}));
  return {b.begin(), b.end()};
}

// A game folder whose first track is a Sprint track and whose second is
// not; both have road materials 1 (larger) and 12.
struct gameTracks {
  testsupport::GameTree tree;
  std::string sprint, plain;
  gameTracks() {
    const auto specs = tracklibrary::gameTracks();
    sprint = tree.file(fmt::format("DATA/TRACKS/{}/TR0.FRD", specs[0].folder), roadBytes());
    const std::vector<std::uint8_t> route = testsupport::SprintRouteBytes({"SPR1", 12, 3, 8});
    tree.file(fmt::format("DATA/TRACKS/{}/Sprint.route", specs[0].folder), std::string(route.begin(), route.end()));
    plain = tree.file(fmt::format("DATA/TRACKS/{}/TR0.FRD", specs[1].folder), roadBytes());
  }
};

struct applied {
  int calls = 0;
  int workers = 0;
  Conditions conditions;
};

std::function<Status(int, Conditions)> keep(applied& a) {
  return [&a](int workers, Conditions c) -> Status {
    ++a.calls;
    a.workers = workers;
    a.conditions = std::move(c);
    return {};
  };
}

Conditions idealConditions(int material) {
  Conditions c;
  c.Seconds = 90;
  c.Material = static_cast<std::uint8_t>(material);
  return c;
}

TEST(ConditionsForm, OpensOnTheIdealRoadWithItsTwelveFieldsAndApplies) {
  Harness t;
  applied got;
  const Conditions before = idealConditions(5);
  editConditions(t.ui, 4, keep(got), before);
  const auto p = t.ui.prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->title, "Test conditions");
  EXPECT_EQ(p->detail, "Ideal conditions");
  EXPECT_EQ(p->action, "Apply");
  EXPECT_EQ(p->aux, "Road source…");
  ASSERT_EQ(p->form()->spec->count, 12);
  EXPECT_EQ(p->form()->spec->field(7).first, "AI SPD (m/s; blank = track, 0 = open)");
  EXPECT_EQ(p->input(fieldSurface)->value(), "5");
  EXPECT_EQ(p->form()->choices[fieldSurface].size(), 24u);
  EXPECT_EQ(p->form()->readOnly[fieldSprint], "Requires a Sprint track");
  EXPECT_TRUE(p->form()->fieldMenu.empty());
  t.steps(1);  // drawn with its choice buttons

  p->form()->inputs[fieldWorkers] = newEdit("65");
  t.ui.submit();
  EXPECT_EQ(t.ui.prompt, p);
  EXPECT_EQ(p->err, "workers must be 1–64");
  EXPECT_EQ(p->input(fieldWorkers)->value(), "65");  // entries stay as typed
  p->form()->inputs[fieldWorkers] = newEdit("8");
  p->form()->inputs[fieldGrade] = newEdit(" 5");
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  ASSERT_EQ(got.calls, 1);
  EXPECT_EQ(got.workers, 8);
  EXPECT_EQ(got.conditions.GradePercent, 5);
  EXPECT_EQ(got.conditions.Material, 5);
  EXPECT_EQ(before.GradePercent, 0);
}

TEST(ConditionsForm, ATrackThatDoesNotLoadRefusesApplyUntilTheIdealRoadReturns) {
  Harness t;
  applied got;
  Conditions c = idealConditions(3);
  c.TrackFRD = "/nowhere/TR0.FRD";
  editConditions(t.ui, 2, keep(got), c);
  const auto form = t.ui.prompt;
  EXPECT_EQ(form->detail, "/nowhere/TR0.FRD");
  EXPECT_FALSE(form->err.empty());
  EXPECT_EQ(form->form()->choices[fieldSurface].size(), 24u);
  t.ui.submit();
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->err, "Choose a valid track or switch to ideal conditions.");
  EXPECT_EQ(got.calls, 0);

  form->auxAction();
  const auto source = t.ui.prompt;
  EXPECT_EQ(source->title, "Road source…");
  EXPECT_EQ(source->parent, form);
  EXPECT_EQ(source->pick()->currentItem, 2);
  t.ui.rowClick(source, 0);
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->detail, "Ideal conditions");
  EXPECT_EQ(form->err, "");
  t.ui.submit();
  ASSERT_EQ(got.calls, 1);
  EXPECT_EQ(got.conditions.TrackFRD, "");
  EXPECT_EQ(got.conditions.TrackHash, "");
  EXPECT_EQ(got.conditions.Material, 3);
}

TEST(ConditionsForm, TracksTheirSharesTheSprintStartAndTheWayBack) {
  gameTracks game;
  Harness t;
  t.ui.project.GameFolder = game.tree.root();
  applied got;
  Conditions c = idealConditions(7);
  c.SprintStartOffset = 0;
  editConditions(t.ui, 2, keep(got), c);
  const auto form = t.ui.prompt;
  form->form()->inputs[fieldSurface] = newEdit("9");  // the ideal surface the user picked

  // Road source → Use track → the Sprint track's file.
  const auto openTrack = [&](std::size_t track) {
    form->auxAction();
    t.ui.rowClick(t.ui.prompt, 1);
    const auto tracks = t.ui.prompt;
    ASSERT_EQ(tracks->title, "Choose track");
    EXPECT_EQ(tracks->parent, form);
    t.ui.rowClick(tracks, static_cast<std::int64_t>(track));
    t.ui.rowClick(t.ui.prompt, 0);
    ASSERT_EQ(t.ui.prompt, form);
  };
  openTrack(0);
  EXPECT_TRUE(form->detail.starts_with("Use track · ")) << form->detail;
  EXPECT_TRUE(form->detail.ends_with(" / TR0.FRD\nGrade is set manually. A positive Sprint offset moves the line forward.")) << form->detail;
  ASSERT_EQ(form->form()->choices[fieldSurface].size(), 2u);
  EXPECT_EQ(form->form()->choices[fieldSurface][0].title, "Asphalt · 01 · 66.7%");
  EXPECT_EQ(form->form()->choices[fieldSurface][1].title, "High grip · 12 · 33.3%");
  EXPECT_EQ(form->input(fieldSurface)->value(), "0");  // the largest share
  EXPECT_FALSE(form->form()->readOnly.contains(fieldSprint));
  ASSERT_TRUE(form->form()->fieldMenu.contains(fieldGrid));

  // Game Grid reads the offset; one off the road keeps the chooser open.
  form->form()->inputs[fieldSprint] = newEdit("1000");
  form->form()->fieldMenu[fieldGrid]();
  const auto start = t.ui.prompt;
  EXPECT_EQ(start->title, "Sprint start");
  t.ui.rowClick(start, 1);
  EXPECT_EQ(t.ui.prompt, start);
  EXPECT_EQ(start->err, "Sprint start line is outside the track");
  form->form()->inputs[fieldSprint] = newEdit("3");
  t.ui.rowClick(start, 1);
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->input(fieldGrid)->value(), "13");
  form->form()->fieldMenu[fieldGrid]();
  t.ui.rowClick(t.ui.prompt, 0);  // Bench Run
  EXPECT_EQ(form->input(fieldGrid)->value(), "0");

  // The same file again keeps the offset; another file resets it.
  openTrack(0);
  EXPECT_EQ(form->input(fieldSprint)->value(), "3");
  form->form()->inputs[fieldSurface] = newEdit("1");
  t.ui.submit();
  ASSERT_EQ(got.calls, 1);
  EXPECT_EQ(got.conditions.TrackFRD, game.sprint);
  EXPECT_EQ(got.conditions.Material, 12);
  EXPECT_EQ(got.conditions.SprintStartOffset, 3);
  EXPECT_EQ(got.conditions.TrackHash.size(), 64u);

  editConditions(t.ui, 2, keep(got), got.conditions);  // reopened on the loaded track
  const auto again = t.ui.prompt;
  EXPECT_EQ(again->input(fieldSurface)->value(), "1");  // its material is one of the shares
  again->auxAction();
  t.ui.rowClick(t.ui.prompt, 1);
  t.ui.rowClick(t.ui.prompt, 1);
  t.ui.rowClick(t.ui.prompt, 0);
  ASSERT_EQ(t.ui.prompt, again);
  EXPECT_EQ(again->input(fieldSprint)->value(), "0");
  EXPECT_EQ(again->form()->readOnly[fieldSprint], "Requires a Sprint track");
  EXPECT_TRUE(again->form()->fieldMenu.empty());

  // Back on the ideal road: the material chosen before the track returns.
  form->auxAction();
  t.ui.rowClick(t.ui.prompt, 0);
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->detail, "Ideal conditions");
  EXPECT_EQ(form->input(fieldSurface)->value(), "9");
  EXPECT_EQ(form->form()->choices[fieldSurface].size(), 24u);
}

// A track whose geometry file is a pipe, an endless device, a folder or a
// huge sparse file, met in the three ways a window meets a track: stored in
// the form's conditions, chosen from the track list, opened by "Open FRD…".
// Each shows the error at once and leaves the form usable with another road.
TEST(ConditionsForm, ATrackFileThatIsNoFileLeavesTheFormUsable) {
  using testsupport::StandIn;
  for (StandIn kind : {StandIn::Pipe, StandIn::Zeros, StandIn::Folder, StandIn::Sparse}) {
    gameTracks game;
    testsupport::PutStandIn(game.plain, kind);
    std::optional<testsupport::FifoRelease> release;
    if (kind == StandIn::Pipe) release.emplace(game.plain);
    std::string want = "not a regular file: " + game.plain;
    if (kind == StandIn::Sparse) want = game.plain + ": file exceeds size limit";
    // A folder given as the track is looked into for its geometry file.
    if (kind == StandIn::Folder) want = "locate " + game.plain + "/TR0.FRD: file does not exist";
    testing::Window w;
    w.ui->project.GameFolder = game.tree.root();
    applied got;
    Conditions c = idealConditions(3);
    c.TrackFRD = game.plain;
    editConditions(*w.ui, 2, keep(got), c);
    const auto form = w.ui->prompt;
    ASSERT_TRUE(form && form->form()) << testsupport::StandInName(kind);
    EXPECT_EQ(form->detail, game.plain);
    EXPECT_EQ(form->err, want);
    ASSERT_TRUE(w.steps(1));

    // From the track list: the FRD list keeps the error.
    form->auxAction();
    w.ui->rowClick(w.ui->prompt, 1);
    const auto tracks = w.ui->prompt;
    ASSERT_EQ(tracks->title, "Choose track");
    w.ui->rowClick(tracks, 1);
    const auto frds = w.ui->prompt;
    w.ui->rowClick(frds, 0);
    EXPECT_EQ(w.ui->prompt, frds);
    EXPECT_EQ(frds->err, want);
    ASSERT_TRUE(w.steps(1));

    // Through the open dialog: the track list shows it.
    w.dialogs->answers = {game.plain};
    tracks->auxAction();
    w.settle();
    EXPECT_EQ(w.ui->prompt, tracks);
    EXPECT_EQ(tracks->err, want);
    ASSERT_TRUE(w.steps(1));

    // Another track still loads, and the form applies it.
    w.ui->rowClick(tracks, 0);
    w.ui->rowClick(w.ui->prompt, 0);
    ASSERT_EQ(w.ui->prompt, form);
    EXPECT_TRUE(form->detail.starts_with("Use track · ")) << form->detail;
    w.ui->submit();
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(got.conditions.TrackFRD, game.sprint);
    EXPECT_FALSE(release && release->fired()) << "the pipe was waited on";
  }
}

// "Open FRD…" from the track list ends in the same place through the
// dialog program and through the in-window browser standing in for it: a
// cancel returns to the track list, a file that cannot be used shows its
// error there, and a sound file is applied in the form, which keeps what
// was typed in it.
TEST(ConditionsForm, AnFRDOpenedFromTheTrackListComesBackToTheForm) {
  gameTracks game;
  testsupport::TempDir other("frd-other");
  const std::string broken = other.Write("broken.frd", "not a road").string();
  const Result<TrackCourse> refused = simulation::LoadTrackCourse(broken, false);
  ASSERT_FALSE(refused);
  const std::string pipe = testsupport::PutStandIn(other.path("pipe.frd"), testsupport::StandIn::Pipe);
  testsupport::FifoRelease release(pipe);
  for (bool dialogProgram : {true, false}) {
    SCOPED_TRACE(dialogProgram ? "dialog program" : "in-window browser");
    testing::Window w;
    w.dialogs->available = dialogProgram;
    w.ui->project.GameFolder = game.tree.root();
    applied got;
    editConditions(*w.ui, 2, keep(got), idealConditions(3));
    const auto form = w.ui->prompt;
    form->form()->inputs[fieldWorkers] = newEdit("6");  // typed before the road is chosen
    form->auxAction();
    w.ui->rowClick(w.ui->prompt, 1);
    const auto tracks = w.ui->prompt;
    ASSERT_EQ(tracks->title, "Choose track");

    // "Open FRD…" answered with the path; an empty one cancels. Returns
    // the browser's own complaint, if it kept the path from the caller.
    const auto openFRD = [&](const std::string& path) -> std::string {
      if (dialogProgram) {
        w.dialogs->answers = {path};
        tracks->auxAction();
        w.settle();
        return "";
      }
      tracks->auxAction();
      const auto browser = w.ui->prompt;
      if (!browser || !browser->browser()) {
        ADD_FAILURE() << "no browser";
        return "";
      }
      EXPECT_TRUE(browser->browser()->patterns == std::vector<std::string>{"*.frd"});
      if (!path.empty()) {
        browser->browser()->path = newEdit(path);
        w.ui->browserSubmit(browser, false);
        if (w.ui->prompt != browser) return "";
      }
      const std::string complaint = browser->err;
      EXPECT_TRUE(w.steps(1));
      EXPECT_TRUE(testing::clickBrowserCancel(*w.ui));
      return complaint;
    };
    EXPECT_EQ(openFRD(""), "");
    EXPECT_EQ(w.ui->prompt, tracks);
    EXPECT_EQ(openFRD(broken), "");
    EXPECT_EQ(w.ui->prompt, tracks);
    EXPECT_EQ(tracks->err, refused.error().message());
    // A pipe: the dialog program hands it on and the list says why it is
    // refused; the browser refuses it itself.
    tracks->err.clear();
    const std::string complaint = openFRD(pipe);
    EXPECT_EQ(w.ui->prompt, tracks);
    EXPECT_EQ(dialogProgram ? tracks->err : complaint,
              dialogProgram ? "not a regular file: " + pipe : "Select an existing file.");

    EXPECT_EQ(openFRD(game.plain), "");
    ASSERT_EQ(w.ui->prompt, form);
    EXPECT_TRUE(form->detail.starts_with("Use track · ")) << form->detail;
    EXPECT_EQ(form->input(fieldWorkers)->value(), "6");
    w.ui->submit();
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(got.conditions.TrackFRD, game.plain);
    EXPECT_EQ(got.workers, 6);
  }
  EXPECT_FALSE(release.fired()) << "the pipe was waited on";
}

TEST(ConditionsForm, TheComparisonStoresConditionsAndWorkersAsOneUndoStep) {
  Harness t;
  t.ui.comparison.conditions = idealConditions(1);
  t.ui.comparison.workers = 4;
  t.ui.comparison.editComparisonConditions(t.ui);
  const auto form = t.ui.prompt;
  form->form()->inputs[fieldWorkers] = newEdit("6");
  form->form()->inputs[fieldWeather] = newEdit("1");
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  EXPECT_EQ(t.ui.comparison.workers, 6);
  EXPECT_EQ(t.ui.comparison.conditions.Weather, 1);
  ASSERT_FALSE(t.ui.actions.empty());
  EXPECT_EQ(t.ui.actions.back().title, "Test conditions");
}

}  // namespace
}  // namespace kelmor::ui
