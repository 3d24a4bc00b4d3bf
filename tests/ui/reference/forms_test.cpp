// The reference forms through the record on the headless runner: storing
// with undo, the torque curve form, the target forms, the test-target
// picker, the analyzer's graph targets and the reference profile files.
#include "support/read_file.h"
#include "ui/reference/forms.h"
#include "ui/reference/targets.h"
#include "ui/ui_window.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

namespace kelmor::ui {
namespace {

using testing::Window;

// Minimal row whose VehicleID "golf" is the key profiles are filed under in `References`; tests
// copy it and change the ID, vehicle or car name.
library::Row golf() {
  library::Row r;
  r.ID = "golf-0";
  r.VehicleID = "golf";
  r.Car = "Golf";
  return r;
}

// Replaces the input at a flat index in the form; in the torque curve form, index 2k is the RPM
// and 2k+1 the torque of point k+1.
void setField(const std::shared_ptr<ui::prompt>& p, std::int64_t field, std::string_view text) {
  p->form()->inputs[field] = newEdit(std::string(text));
}

reference::Metric metric(std::string name, double value, std::string unit) {
  reference::Metric m;
  m.Name = std::move(name);
  m.Value = value;
  m.Unit = std::move(unit);
  return m;
}

// Reads the project file back from disk rather than the in-memory project, so it shows what was
// really saved; it gives nullopt if the file cannot be read or the vehicle has no entry.
std::optional<reference::Profile> stored(const Window& w, const std::string& vehicle = "golf") {
  Result<workspace::Project> p = workspace::ReadProject(w.ui->projectFile);
  if (!p) return std::nullopt;
  auto it = p->References.find(vehicle);
  if (it == p->References.end()) return std::nullopt;
  return it->second;
}

// Makes the settings file unwritable: a plain file where its folder goes.
void blockSave(Window& w) {
  // A plain file named "blocked" means "blocked/project.json" cannot be created, because its
  // parent path is a file.
  std::ofstream(w.home.path("blocked")) << "a file";
  w.ui->projectFile = w.home.path("blocked/project.json");
}

TEST(ReferenceForms, StoreSavesAndUndoes) {
  Window w;
  reference::Profile first;
  first.Model = "Golf";
  first.Metrics.push_back(metric("power", 100, "kW"));
  ASSERT_TRUE(storeReference(*w.ui, "golf", first));
  EXPECT_EQ(stored(w), first);
  reference::Profile second = first;
  second.Metrics[0].Value = 120;
  // Each successful store records one history step; the second one counts as an edit because a
  // profile already exists.
  ASSERT_TRUE(storeReference(*w.ui, "golf", second));
  ASSERT_EQ(w.ui->actions.size(), 2u);
  EXPECT_EQ(w.ui->actions.back().title, "Edit reference");

  // The first undo restores the first profile on disk; the second removes the vehicle entirely
  // because it had no profile before; redo brings the first back.
  w.ui->historyAction(true);
  EXPECT_EQ(stored(w), first);
  w.ui->historyAction(true);
  EXPECT_FALSE(stored(w));
  EXPECT_FALSE(w.ui->project.References.contains("golf"));
  w.ui->historyAction(false);
  EXPECT_EQ(w.ui->project.References.at("golf"), first);

  // With saving blocked, neither an edit nor a new vehicle is kept in memory, and no step is
  // recorded: the count stays at the one redone step.
  blockSave(w);
  Status s = storeReference(*w.ui, "golf", second);
  EXPECT_FALSE(s);
  EXPECT_EQ(w.ui->project.References.at("golf"), first);
  s = storeReference(*w.ui, "other", second);
  EXPECT_FALSE(s);
  EXPECT_FALSE(w.ui->project.References.contains("other"));
  EXPECT_EQ(w.ui->actions.size(), 1u);
}

TEST(ReferenceForms, TorqueCurveForm) {
  Window w;
  reference::Profile p;
  p.TorqueCurve = {{3000, 250}};
  w.ui->project.References["golf"] = p;
  editReferenceCurve(*w.ui, golf());
  std::shared_ptr<ui::prompt> f = w.ui->prompt;
  ASSERT_TRUE(f && f->form());
  EXPECT_EQ(f->title, "Reference torque curve");
  // `pairHeaders` titles the two columns, RPM and torque; element 1 is the torque column.
  ASSERT_TRUE(f->form()->pairHeaders);
  EXPECT_EQ((*f->form()->pairHeaders)[1], "Torque (N·m)");
  EXPECT_EQ(f->form()->spec->count, 4);  // the stored point and one empty row
  EXPECT_EQ(f->form()->spec->field(0), (std::pair<std::string, std::string>{"Point 1", "3000"}));
  EXPECT_EQ(f->form()->spec->field(3).first, "Point 2");
  ASSERT_TRUE(w.steps(1));

  f->auxAction();  // "Add point"
  EXPECT_EQ(f->aux, "Add point");
  EXPECT_EQ(f->form()->spec->count, 6);
  // Adding a point grows the form by one pair (4 to 6 inputs) and focuses index 4, the new row's
  // RPM.
  EXPECT_EQ(f->form()->focus, 4);
  // Row 2 gets an RPM but no torque, so submit keeps the same prompt open and names the row in the
  // error.
  setField(f, 2, "6000");
  w.ui->submit();
  ASSERT_EQ(w.ui->prompt, f);
  EXPECT_EQ(f->err, "Point 2: invalid torque");

  // "4,5e2" is accepted as 4.5×10² = 450, which the expected {6000, 450} confirms; row 3 becomes
  // (1000, 90).
  setField(f, 3, "4,5e2");
  setField(f, 4, "1000");
  setField(f, 5, "90");
  ASSERT_TRUE(w.steps(1));
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);
  // Points are saved sorted by RPM: entered as 3000, 6000, 1000, they are stored as 1000, 3000,
  // 6000.
  const std::vector<reference::CurvePoint> want{{1000, 90}, {3000, 250}, {6000, 450}};
  EXPECT_EQ(w.ui->project.References.at("golf").TorqueCurve, want);
  EXPECT_EQ(w.ui->project.References.at("golf").Model, "Golf");  // defaulted from the car name
  ASSERT_TRUE(stored(w));
  EXPECT_EQ(stored(w)->TorqueCurve, want);

  // Clearing every row removes the curve.
  editReferenceCurve(*w.ui, golf());
  f = w.ui->prompt;
  // Whitespace-only fields count as empty, so every row is blank.
  for (std::int64_t i = 0; i < f->form()->spec->count; ++i) setField(f, i, " ");
  w.ui->submit();
  EXPECT_TRUE(w.ui->project.References.at("golf").TorqueCurve.empty());

  editReferenceCurve(*w.ui, golf());
  f = w.ui->prompt;
  setField(f, 0, "6000");
  setField(f, 1, "1");
  f->auxAction();
  // "6000.0" parses to the same RPM as "6000", and the error prints it as 6000.
  setField(f, 2, "6000.0");
  setField(f, 3, "2");
  w.ui->submit();
  EXPECT_EQ(f->err, "Duplicate RPM 6000");
}

TEST(ReferenceForms, TargetFormCreatesReplacesAndDeletes) {
  Window w;
  reference::Metric m = metric("0-100", 0, "s");
  m.Test = simulation::Scenario{.ID = "0-100", .ToKMH = 100};
  // Index -1 creates a new target; a metric with Value 0 shows an empty target field, and no
  // delete button is offered.
  editReferenceTarget(*w.ui, -1, golf(), m);
  std::shared_ptr<ui::prompt> f = w.ui->prompt;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "0-100 · Golf");
  EXPECT_EQ(f->form()->spec->field(0), (std::pair<std::string, std::string>{"Target (s)", ""}));
  EXPECT_EQ(f->form()->spec->field(1).first, "Tolerance (s)");
  EXPECT_TRUE(f->aux.empty());
  // Negative targets are refused and the form stays open with the error.
  setField(f, 0, "-3");
  w.ui->submit();
  EXPECT_EQ(f->err, "enter a non-negative number");
  setField(f, 0, "6.5");
  setField(f, 1, "0.1");
  // Input 0 is the target, 1 the tolerance and 2 the source text stored in `Source`.
  setField(f, 2, "magazine");
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);
  ASSERT_EQ(w.ui->project.References.at("golf").Metrics.size(), 1u);
  const reference::Metric made = w.ui->project.References.at("golf").Metrics[0];
  EXPECT_EQ(made.Value, 6.5);
  EXPECT_EQ(made.Source, "magazine");

  // Replace, from a parent list that comes back after a delete.
  auto parent = std::make_shared<ui::prompt>();
  parent->title = "parent";
  w.ui->prompt = parent;
  // Index 0 edits the stored metric in place: the field is prefilled and delete is offered.
  editReferenceTarget(*w.ui, 0, golf(), made);
  f = w.ui->prompt;
  EXPECT_EQ(f->form()->spec->field(0).second, "6.5");
  EXPECT_EQ(f->aux, "Delete target");
  setField(f, 0, "7");
  w.ui->submit();
  EXPECT_EQ(w.ui->project.References.at("golf").Metrics[0].Value, 7);

  editReferenceTarget(*w.ui, 0, golf(), w.ui->project.References.at("golf").Metrics[0]);
  f = w.ui->prompt;
  // The parent is set on the form itself here, and deleting leaves that parent as the current
  // prompt.
  w.ui->prompt->parent = parent;
  f->auxAction();
  EXPECT_EQ(w.ui->prompt, parent);
  EXPECT_TRUE(w.ui->project.References.at("golf").Metrics.empty());

  // A guide made before that delete names a target that is gone.
  editReferenceTarget(*w.ui, 0, golf(), made);
  f = w.ui->prompt;
  f->auxAction();
  EXPECT_EQ(w.ui->prompt, f);
  EXPECT_FALSE(f->err.empty());
  setField(f, 0, "5");
  w.ui->submit();
  EXPECT_EQ(w.ui->prompt, f);
  EXPECT_TRUE(w.ui->project.References.at("golf").Metrics.empty());

  w.ui->prompt = nullptr;
  // Three undos reverse the create, the replace and the delete; golf had no profile before, so its
  // entry disappears.
  for (int i = 0; i < 3; ++i) w.ui->historyAction(true);
  EXPECT_FALSE(w.ui->project.References.contains("golf"));
}

// A finished run ("ok") for one car, test and strategy mode, with the launch RPM in the run's
// conditions.
benchmark::Record run(library::Row row, simulation::Scenario test, std::string mode, int launch) {
  benchmark::Record r;
  r.Job.Input.Row = std::move(row);
  r.Job.Test = std::move(test);
  r.Job.Strategy.Mode = std::move(mode);
  r.Job.Input.Conditions.LaunchRPM = launch;
  r.Run.Status = "ok";
  return r;
}

TEST(ReferenceForms, ChooseTestReference) {
  Window w;
  library::Row polo = golf();
  polo.VehicleID = "polo";
  polo.Car = "Polo";
  library::Row nobody = golf();
  nobody.VehicleID = "";
  nobody.Car = "Loose";
  const simulation::Scenario sprint{.ID = "0-100", .ToKMH = 100};
  const simulation::Scenario top{.ID = "top-speed", .Top = true};
  const std::vector<benchmark::Record> records{run(golf(), sprint, "ai", 3000), run(polo, sprint, "auto", 3000),
                                               run(golf(), top, "auto", 0), run(nobody, sprint, "auto", 0)};
  // Four records come back as three rows; the third row is the run whose VehicleID is empty.
  chooseTestReference(*w.ui, records, {1, 0, 2, 3});
  std::shared_ptr<ui::prompt> list = w.ui->prompt;
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title, "Reference target");
  EXPECT_EQ(list->detail, "Select the car to which this target applies.");
  EXPECT_TRUE(list->pick()->portraits);  // each row starts with the car's preview
  ASSERT_EQ(list->pick()->items.size(), 3u);
  EXPECT_EQ(list->pick()->items[0].title.substr(0, 4), "Polo");
  EXPECT_EQ(list->pick()->items[1].title.substr(0, 4), "Golf");
  ASSERT_TRUE(w.steps(1));

  // A run without a vehicle identity cannot take a target, so the list stays open with the error.
  w.ui->rowClick(list, 2);
  EXPECT_EQ(w.ui->prompt, list);
  EXPECT_EQ(list->err, "run has no vehicle identity");

  w.ui->rowClick(list, 1);  // the AI run of the Golf: a new target at launch 0
  std::shared_ptr<ui::prompt> f = w.ui->prompt;
  ASSERT_TRUE(f && f->form());
  EXPECT_EQ(f->title, "0-100 · Golf");
  EXPECT_TRUE(f->aux.empty());
  setField(f, 0, "7.1");
  w.ui->submit();
  const reference::Metric& made = w.ui->project.References.at("golf").Metrics.at(0);
  EXPECT_EQ(made.LaunchRPM, 0);
  // The unit comes from the sprint test, which is timed in seconds.
  EXPECT_EQ(made.Unit, "s");

  // A stored top speed in mph is found and edited in place.
  reference::Profile p = w.ui->project.References.at("golf");
  // The metric carries the top-speed run's test and zeroed grade, material and weather, and
  // picking record 2 opens it for editing with its mph unit and stored value.
  reference::Metric speed = metric("vmax", 130, "mph");
  speed.Test = top;
  speed.GradePercent = 0;
  speed.Material = 0;
  speed.Weather = 0;
  p.Metrics.push_back(speed);
  ASSERT_TRUE(storeReference(*w.ui, "golf", p));
  chooseTestReference(*w.ui, records, {2});
  w.ui->rowClick(w.ui->prompt, 0);
  f = w.ui->prompt;
  EXPECT_EQ(f->title, "vmax · Golf");
  EXPECT_EQ(f->form()->spec->field(0), (std::pair<std::string, std::string>{"Target (mph)", "130"}));
  EXPECT_EQ(f->aux, "Delete target");

  // A player's standing start keeps its launch RPM.
  chooseTestReference(*w.ui, records, {1});
  w.ui->rowClick(w.ui->prompt, 0);
  setField(w.ui->prompt, 0, "8");
  w.ui->submit();
  // Record 1 is the Polo's "auto" run with launch 3000, and the new metric keeps that RPM, unlike
  // the AI run above.
  EXPECT_EQ(w.ui->project.References.at("polo").Metrics.at(0).LaunchRPM, 3000);
}

TEST(ReferenceForms, DynoReferenceCurveAndPeakGuide) {
  Window w;
  charts::Plot plot;
  plot.Y = "Power (kW)";
  // It returns the guide lines to draw and adds any curve to `plot.Series`; with no profile, both
  // stay empty.
  EXPECT_TRUE(w.ui->analyzer.addDynoReference(*w.ui, plot, true, golf()).empty());  // no profile: nothing
  EXPECT_TRUE(plot.Series.empty());

  reference::Profile p;
  p.TorqueCurve = {{3000, 300}, {6000, 400}};
  w.ui->project.References["golf"] = p;
  EXPECT_TRUE(w.ui->analyzer.addDynoReference(*w.ui, plot, true, golf()).empty());  // a curve, no peak target
  ASSERT_EQ(plot.Series.size(), 1u);
  EXPECT_EQ(plot.Series[0].Name, "Reference curve · Golf");
  // With the first flag true and a kW axis, the point (6000 rpm, 400 N·m) is plotted as power: 400
  // × 6000 × 2π / 60 W = 80000π W = 80π kW.
  EXPECT_NEAR(plot.Series[0].Points[1].Y, 80 * std::numbers::pi, 1e-9);

  p.Metrics = {metric("torque", 350, "N.m"), metric("power", 123.456, "kW")};
  w.ui->project.References["golf"] = p;
  plot.Series.clear();
  std::vector<chartGuide> guides = w.ui->analyzer.addDynoReference(*w.ui, plot, true, golf());
  ASSERT_EQ(guides.size(), 1u);
  const chartGuide& g = guides[0];
  // Only the power metric (index 1) suits this axis; the name rounds 123.456 to 123, while the
  // guide keeps the exact value.
  EXPECT_EQ(g.name, "Target 123 Power (kW) · Golf");
  EXPECT_EQ(g.value, 123.456);
  EXPECT_TRUE(g.horizontal && g.dashed && g.target && !g.dotted);
  EXPECT_EQ(g.color, kReferenceColor);
  ASSERT_TRUE(g.reference);
  EXPECT_EQ(g.reference->index, 1);
  EXPECT_EQ(g.reference->metric, p.Metrics[1]);
  EXPECT_EQ(g.reference->row.VehicleID, "golf");
  ASSERT_TRUE(g.edit);
  // The guide's edit callback opens that metric's target form at its stored index, so delete is
  // offered.
  g.edit();
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "power · Golf");
  EXPECT_EQ(w.ui->prompt->aux, "Delete target");

  charts::Plot torque;
  torque.Y = "Torque (N·m)";
  guides = w.ui->analyzer.addDynoReference(*w.ui, torque, false, golf());
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0].reference->index, 0);
  // With the flag false on a torque axis, the curve stays raw torque (400 at 6000 rpm), and the
  // torque metric (index 0) is picked.
  EXPECT_EQ(torque.Series[0].Points[1].Y, 400);
}

TEST(ReferenceForms, AnalyzerGraphTargets) {
  Window w;
  w.ui->editor.row = golf();
  // For plot kind 1 the list offers a peak target (item 0, in N.m) and the curve points (item 1);
  // choosing item 0 stores a metric named "torque".
  w.ui->analyzer.plotKind = 1;
  w.ui->analyzer.analyzerTarget(*w.ui);
  std::shared_ptr<ui::prompt> list = w.ui->prompt;
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title, "Graph target… · Golf");
  ASSERT_EQ(list->pick()->items.size(), 2u);
  EXPECT_EQ(list->pick()->items[1].title, "Torque curve points");
  w.ui->rowClick(list, 0);
  std::shared_ptr<ui::prompt> f = w.ui->prompt;
  EXPECT_EQ(f->form()->spec->field(0).first, "Target (N.m)");
  setField(f, 0, "320");
  setField(f, 1, "brochure");
  w.ui->submit();
  const std::vector<reference::Metric>& ms = w.ui->project.References.at("golf").Metrics;
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].Name, "torque");
  EXPECT_EQ(ms[0].Value, 320);

  // Kind 4 has one target, so its form opens without a list; kind 2 opens nothing.
  w.ui->analyzer.analyzerTargetForKind(*w.ui, 4, golf());  // road force: the form at once
  f = w.ui->prompt;
  EXPECT_EQ(f->form()->spec->field(0).first, "Target (N)");
  w.ui->prompt = nullptr;
  w.ui->analyzer.analyzerTargetForKind(*w.ui, 2, golf());
  EXPECT_FALSE(w.ui->prompt);

  // The peak form is prefilled from the stored torque metric, and submitting an empty target
  // deletes it.
  w.ui->analyzer.analyzerPeakTarget(*w.ui, 1, golf());
  f = w.ui->prompt;
  EXPECT_EQ(f->form()->spec->field(0).second, "320");
  setField(f, 0, "");
  w.ui->submit();
  EXPECT_TRUE(w.ui->project.References.at("golf").Metrics.empty());
}

TEST(ReferenceForms, SaveAndLoadReferenceFiles) {
  Window w;
  w.ui->editor.row = golf();
  // With no profile stored, saving shows a details message instead of a file dialog.
  w.ui->analyzer.analyzerReferenceFile(*w.ui, true);  // nothing stored yet
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Details");
  EXPECT_EQ(w.ui->prompt->details()->message, "This vehicle has no reference data yet.");
  w.ui->prompt = nullptr;

  reference::Profile p;
  p.Model = "Golf";
  p.TorqueCurve = {{2000, 250}};
  ASSERT_TRUE(storeReference(*w.ui, "golf", p));
  const std::string dir = w.working.path("refs.old");
  std::filesystem::create_directories(dir);
  // The fake dialog answers with this path, and `settle` lets the pending dialog and the write
  // finish; ".json" is appended to the extensionless answer.
  w.dialogs->answers = {dir + "/golf"};
  w.ui->analyzer.analyzerReferenceFile(*w.ui, true);
  w.settle();
  ASSERT_EQ(w.dialogs->requests.size(), 1u);
  EXPECT_EQ(w.dialogs->requests[0].suggestion, "reference.json");
  EXPECT_EQ(w.dialogs->requests[0].filter, "JSON document|*.json|All files|*.*");
  ASSERT_TRUE(std::filesystem::exists(dir + "/golf.json"));
  EXPECT_EQ(*readReferenceFile(dir + "/golf.json"), p);

  // The dialog asked about "golf", not "golf.json": the user is asked now,
  // and a refusal leaves the file alone.
  reference::Profile changed = p;
  changed.TorqueCurve[0].Nm = 300;
  ASSERT_TRUE(storeReference(*w.ui, "golf", changed));
  w.dialogs->answers = {dir + "/golf"};
  // The appended name now exists, so a confirmation prompt appears before anything is written.
  w.ui->analyzer.analyzerReferenceFile(*w.ui, true);
  w.settle();
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Replace existing file?");
  EXPECT_EQ(w.ui->prompt->action, "Replace");
  w.ui->prompt = nullptr;  // Escape
  EXPECT_EQ(*readReferenceFile(dir + "/golf.json"), p);
  w.dialogs->answers = {dir + "/golf"};
  w.ui->analyzer.analyzerReferenceFile(*w.ui, true);
  w.settle();
  // Submitting the confirmation takes "Replace", and the changed profile overwrites the file.
  w.ui->submit();
  EXPECT_EQ(*readReferenceFile(dir + "/golf.json"), changed);

  // Loading: a file with an unknown key, then two documents, change nothing.
  const std::size_t steps = w.ui->actions.size();
  // An unknown key ("wheels") and a second JSON document after the first both make the load fail.
  std::ofstream(dir + "/bad.json") << R"({"make":"","model":"X","metrics":[],"wheels":4})";
  std::ofstream(dir + "/two.json") << R"({"make":"","model":"X","metrics":[]} {})";
  for (const char* name : {"/bad.json", "/two.json"}) {
    // `failed` is cleared before each file so that each failure is seen on its own; the profile
    // and history must stay untouched.
    w.ui->failed = false;
    w.dialogs->answers = {dir + name};
    w.ui->analyzer.analyzerReferenceFile(*w.ui, false);
    w.settle();
    EXPECT_TRUE(w.ui->failed) << name;
    EXPECT_EQ(w.ui->project.References.at("golf"), changed);
    EXPECT_EQ(w.ui->actions.size(), steps);
  }

  // A good file replaces the whole profile; undo brings the old one back,
  // and for a vehicle that had none, removes it.
  std::ofstream(dir + "/good.json") << R"({"make":"Maker","model":"X","metrics":[]})";
  w.dialogs->answers = {dir + "/good.json"};
  w.ui->analyzer.analyzerReferenceFile(*w.ui, false);
  w.settle();
  EXPECT_EQ(w.ui->project.References.at("golf").Make, "Maker");
  // Undoing the load restores the replaced profile in full.
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->project.References.at("golf"), changed);

  library::Row polo = golf();
  polo.VehicleID = "polo";
  w.dialogs->answers = {dir + "/good.json"};
  // The row is passed explicitly, so the profile is loaded for polo instead of the edited car.
  analyzerReferenceFileFor(*w.ui, false, polo);
  w.settle();
  EXPECT_TRUE(w.ui->project.References.contains("polo"));
  w.ui->historyAction(true);
  EXPECT_FALSE(w.ui->project.References.contains("polo"));
  // Undo also removes the entry from the saved project, not just from memory.
  EXPECT_FALSE(stored(w, "polo"));
}

// The analyzer's reference files and the detached windows' graph target ask
// for the car through the editor's vehicle picker, over the edited
// configuration and the compared ones.
TEST(ReferenceForms, TheCarIsChosenAmongTheEditedAndComparedVehicles) {
  Window w;
  w.ui->editor.row = golf();
  library::Row polo1 = golf(), polo0 = golf();
  for (library::Row* r : {&polo1, &polo0}) {
    r->VehicleID = "polo";
    r->Car = "Polo";
    r->Class = "B";
  }
  polo1.ID = "polo-1";
  polo1.Level = 1;
  polo1.Source = {"/cars/polo/carp1.txt", ""};
  polo0.ID = "polo-0";
  polo0.Source = {"/cars/polo/carp.txt", ""};
  // Two Polo configurations with different source files appear as one vehicle row described as
  // having 2 files.
  w.ui->comparison.rows = {polo1, polo0};
  std::optional<library::Row> got;
  const auto action = [&](library::Row r) { got = std::move(r); };

  w.ui->analyzer.pickAnalyzerReferenceCar(*w.ui, "Load ref…", action);
  ASSERT_TRUE(w.ui->prompt);
  const std::shared_ptr<ui::prompt> list = w.ui->prompt;
  EXPECT_EQ(list->title, "Load ref…");
  EXPECT_EQ(list->detail, "Choose a vehicle from the library.");
  EXPECT_TRUE(list->pick()->portraits);
  ASSERT_EQ(list->pick()->items.size(), 2u);
  EXPECT_EQ(list->pick()->items[1].title, "Polo");
  EXPECT_TRUE(list->pick()->items[1].detail.starts_with("B · 2 files · ")) << list->pick()->items[1].detail;
  w.ui->rowClick(list, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->ID, "polo-0");  // the configuration the editor would open

  // Only the edited vehicle: no question.
  library::Row golf1 = golf();
  golf1.ID = "golf-1";
  golf1.Level = 1;
  // The compared row is the same vehicle as the edited one, so only one car is available and the
  // action runs at once with the editor's row.
  w.ui->comparison.rows = {golf1};
  w.ui->prompt = nullptr;
  got.reset();
  w.ui->analyzer.pickAnalyzerReferenceCar(*w.ui, "Load ref…", action);
  EXPECT_FALSE(w.ui->prompt);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->ID, "golf-0");

  // No car at all: nothing is offered, and nothing is filed under no vehicle.
  w.ui->editor.row = {};
  w.ui->comparison.rows.clear();
  got.reset();
  w.ui->analyzer.pickAnalyzerReferenceCar(*w.ui, "Load ref…", action);
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_FALSE(got);
}

// The Comparison tab's "Save ref…" offers only vehicles with data, writes the
// chosen one's profile, and "Load ref…" stores that file for another
// compared vehicle as one undo step.
TEST(ReferenceForms, ComparisonFilesCarryAProfileFromOneComparedVehicleToAnother) {
  Window w;
  library::Row polo = golf();
  polo.ID = "polo-0";
  polo.VehicleID = "polo";
  polo.Car = "Polo";
  w.ui->comparison.active = true;
  w.ui->comparison.rows = {polo, golf()};
  reference::Profile p;
  p.Make = "Maker";
  p.Model = "Golf";
  p.Year = 2004;
  p.Metrics = {metric("power", 110, "kW")};
  p.TorqueCurve = {{2000, 250}, {4000, 230}};
  ASSERT_TRUE(storeReference(*w.ui, "golf", p));

  w.ui->comparison.compareReferenceFile(*w.ui, true);
  ASSERT_TRUE(w.ui->prompt);
  // Saving lists only compared vehicles with a stored profile; choosing one asks for a path and
  // writes its profile, appending ".json".
  ASSERT_EQ(w.ui->prompt->pick()->items.size(), 1u);  // Polo has nothing to save
  EXPECT_EQ(w.ui->prompt->pick()->items[0].title, "Golf");
  const std::string file = w.working.path("golf");
  w.dialogs->answers = {file};
  ASSERT_TRUE(w.ui->prompt->pick()->choose({0}));
  w.settle();
  ASSERT_EQ(*readReferenceFile(file + ".json"), p);

  const std::size_t steps = w.ui->actions.size();
  w.ui->prompt = nullptr;
  w.ui->comparison.compareReferenceFile(*w.ui, false);
  ASSERT_TRUE(w.ui->prompt);
  ASSERT_EQ(w.ui->prompt->pick()->items.size(), 2u);  // loading offers every vehicle, by name
  EXPECT_EQ(w.ui->prompt->pick()->items[0].title, "Golf");
  // The rows were given Polo first, but they are listed Golf first.
  EXPECT_EQ(w.ui->prompt->pick()->items[1].title, "Polo");
  w.dialogs->answers = {file + ".json"};
  ASSERT_TRUE(w.ui->prompt->pick()->choose({1}));
  w.settle();
  EXPECT_EQ(w.ui->project.References.at("polo"), p);
  EXPECT_EQ(stored(w, "polo"), p);
  // Loading into polo is one history step; undoing it removes polo and leaves golf's profile as it
  // was.
  EXPECT_EQ(w.ui->actions.size(), steps + 1);
  w.ui->historyAction(true);
  EXPECT_FALSE(w.ui->project.References.contains("polo"));
  EXPECT_EQ(w.ui->project.References.at("golf"), p);
}

}  // namespace
}  // namespace kelmor::ui
