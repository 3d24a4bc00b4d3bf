// Turning the user's choices into optimizer plans: quick tuning of one test
// and one setting, the advanced plan built in three prompts, and plan files.
#include "ui/tuning/tuning.h"

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/publish.h"
#include "base/text.h"
#include "simulation/validate.h"
#include "ui/conditions/tests_ui.h"
#include "ui/locales.h"
#include "ui/reference/targets.h"
#include "ui/ui.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kelmor::ui {

std::optional<optimization::Variable> highestGearVariable(vehicle::Kind kind, const vehicle::Engine& engine) {
  const std::int64_t top = static_cast<std::int64_t>(engine.Manual.size()) - 1;
  // At least three manual entries are needed; with fewer, or a non-positive top figure, there is
  // no variable.
  if (top < 2) return std::nullopt;
  const double v = engine.Manual[static_cast<std::size_t>(top)].VelocityRPM;
  if (!(v > 0)) return std::nullopt;
  // The search starts from 110% of the current figure.
  double upper = 1.1 * v;
  // Two forward gears: the new top gear stays on its own side of the one below.
  if (top > 2) upper = std::min(upper, (engine.Manual[static_cast<std::size_t>(top - 1)].VelocityRPM + v) / 2);
  if (engine.Calibration > 0) {
    const double step = engine.Step;
    const double samples = static_cast<double>(engine.Torque.size());
    // With a positive calibration, the upper bound is also capped by the torque table: 10 samples,
    // step 1000 and calibration 100 give (9000 + 500 − 1) / 100 = 94.99.
    upper = std::min(upper, ((samples - 1) * step + 0.5 * step - 1) / engine.Calibration);
  }
  // The range never drops below the current figure, even when the caps fall under it.
  upper = std::max(upper, v);
  optimization::Variable var;
  // The key and index forms differ by document kind: ZRK names the gear in its key, and other
  // kinds use key "7" with the gear as the index.
  if (kind == vehicle::Kind::ZRK) {
    var.Key = "manual." + std::to_string(top);
    var.Index = 0;
  } else {
    var.Key = "7";
    var.Index = static_cast<int>(top);
  }
  // The lower bound is 90% of the current figure.
  var.Min = 0.9 * v;
  var.Max = upper;
  return var;
}

optimization::Variable shiftVariable() {
  // The shift fraction is searched between 0.75 and 1, which the parameter text shows as 75–100%
  // of redline.
  return optimization::Variable{std::string(optimization::ShiftFractionKey), 0, 0.75, 1};
}

simulation::Strategy tuningDriver() {
  simulation::Strategy s;
  s.Mode = std::string(simulation::ModeRedline);
  s.ShiftFraction = 0.98;
  return s;
}

simulation::Conditions tuningConditions(const UI& ui) {
  // An active comparison's conditions are preferred over the preset's, and a length of 0 seconds
  // becomes kTuningSeconds.
  simulation::Conditions c = ui.comparison.active ? ui.comparison.conditions : ui.preset.Conditions;
  if (c.Seconds == 0) c.Seconds = kTuningSeconds;
  return c;
}

Result<double> readTarget(std::string_view testID, std::string_view text, uiLanguage language) {
  // Blank text gives 0, which means no target.
  if (trimSpace(text).empty()) return 0.0;
  Result<double> v = nonnegative(text);
  // Non-numbers, zero and values of 1,000,000 or more are refused: "0" fails, "12.5" gives 12.5.
  if (!v || !(*v > 0) || *v >= 1'000'000) return fail(Error(fillFormat(tr(language, "%s: enter a positive target or leave it blank"), {testID})));
  return *v;
}

Result<optimization::Options> readPlanFile(const std::string& path) {
  optimization::Options plan;
  // TRY returns any read error straight away, so the plan is returned only after a strict read
  // succeeds.
  TRY(readJsonFileStrict(path, plan, FileSource::Regular));
  return plan;
}

Status writePlanFile(const std::string& path, const optimization::Options& plan) {
  // The plan is written as indented JSON, and an existing file is replaced.
  Result<std::string> text = encodeJsonLine(plan, JsonStyle::Indented);
  if (!text) return fail(text.error());
  // A plan is the user's own document, not the program's private data.
  return PublishBytes(path, /*replace=*/true, *text, NewFile::UserMode);
}

namespace {

// A new plan replaces the panel's last outcome, which hides it until a run.
void installPlan(UI& ui, optimization::Options plan) {
  // A new shared pointer is made rather than the old plan being changed, so actions that captured
  // the old plan keep it.
  ui.fitting.plan = std::make_shared<optimization::Options>(std::move(plan));
  ui.fitting.result.reset();
  ui.fitting.problem.clear();
}

optimization::Options planOf(std::vector<optimization::Goal> goals, std::vector<optimization::Variable> vars,
                             const simulation::Conditions& conditions) {
  optimization::Options plan;
  plan.Goals = std::move(goals);
  plan.Variables = std::move(vars);
  plan.Conditions = conditions;
  plan.Strategy = tuningDriver();
  // Every plan gets the tuning driver and kPlanIterations; its goals may still be empty here.
  plan.Iterations = kPlanIterations;
  return plan;
}

// The first stored figure measured on exactly this test under the tuning
// conditions, as the text its field starts with; empty when none fits.
std::string referenceTarget(const reference::Profile& profile, const simulation::Scenario& test,
                            const simulation::Conditions& c) {
  // The unit follows the test type, so a metric stored in another unit is skipped.
  const std::string_view unit = test.Top ? "km/h" : "s";
  const int launch = simulation::PlayerLaunchRPM(test, c, tuningDriver());
  for (const reference::Metric& m : profile.Metrics) {
    if (!m.Test || !(*m.Test == test) || m.Unit != unit) continue;
    // Grade, material and weather must all be recorded and equal to the conditions, and the launch
    // RPM must equal the driver's launch for this test.
    if (!m.GradePercent || !m.Material || !m.Weather) continue;
    if (*m.GradePercent != c.GradePercent || *m.Material != c.Material || *m.Weather != c.Weather) continue;
    if (m.LaunchRPM != launch || !(m.Value > 0)) continue;
    return referenceFieldText(m.Value);
  }
  return {};
}

}  // namespace

void quickTuning(UI& ui, bool gear) {
  const vehicle::Document& draft = ui.editor.doc;
  Result<vehicle::Engine> engine = vehicle::EngineOf(draft);
  if (!engine) {
    ui.info("Details", ui.tr("Open a valid CARP before tuning.") + "\n" + engine.error().message());
    return;
  }
  optimization::Variable var = shiftVariable();
  // Shift tuning recommends 0-100; gear tuning switches the recommendation to top-speed.
  std::string recommended = "0-100";
  if (gear) {
    std::optional<optimization::Variable> top = highestGearVariable(draft.Kind(), *engine);
    if (!top) {
      ui.info("Details", "No usable highest manual gear found.");
      return;
    }
    var = *top;
    recommended = "top-speed";
  }
  auto tests = std::make_shared<std::vector<simulation::Scenario>>(simulation::Standard());
  auto first = std::find_if(tests->begin(), tests->end(),
                            [&](const simulation::Scenario& t) { return t.ID == recommended; });
  // Moves the recommended test to the front and keeps the rest in order: {a, b, 0-100, c} becomes
  // {0-100, a, b, c}.
  if (first != tests->end()) std::rotate(tests->begin(), first, first + 1);
  std::vector<option> rows;
  for (const simulation::Scenario& t : *tests) {
    std::string title = ui.tr(t.Top ? "Top speed" : t.ID);
    if (t.ID == recommended) title += " · " + ui.tr("Recommended");
    rows.push_back({std::move(title), t.Top ? "Search for the highest speed." : "Search for the shortest time."});
  }
  ui.pick("Choose a test to start tuning", "Selecting a test starts the calculation. The file is not changed.",
          std::move(rows), [&ui, tests, var](std::int64_t i) -> Status {
            if (i < 0 || i >= static_cast<std::int64_t>(tests->size())) return {};
            // A target of 0 asks for the best result rather than a set value.
            optimization::Goal goal{(*tests)[static_cast<std::size_t>(i)], 0, 0};
            runFit(ui, false, planOf({goal}, {var}, tuningConditions(ui)));
            return {};
          });
}

void advancedTuning(UI& ui) {
  std::vector<option> rows;
  std::vector<std::function<void()>> actions;
  rows.push_back({"Create plan…", "Select several tests, tune both settings, or enter a target."});
  actions.push_back([&ui] { createFitPlan(ui); });
  rows.push_back({"Load plan…", "Open a saved tuning plan."});
  actions.push_back([&ui] { loadFit(ui); });
  // Plan rows appear only when a plan exists. They capture that pointer, so a plan installed later
  // does not change what these rows run.
  if (const std::shared_ptr<optimization::Options> plan = ui.fitting.plan) {
    rows.push_back({"Run tuning", fillFormat(ui.tr("Plan: %d tests, %d parameters."),
                                             {std::to_string(plan->Goals.size()), std::to_string(plan->Variables.size())})});
    actions.push_back([&ui, plan] { runFit(ui, false, *plan); });
    rows.push_back({"Save plan…", "Save this plan as a JSON file."});
    actions.push_back([&ui] { saveFitPlan(ui); });
    // Match conversion is offered only when the kinds differ, the same condition runFit checks.
    if (std::as_const(ui.editor.doc).Kind() != std::as_const(ui.editor.original).Kind()) {
      rows.push_back({"Match conversion", "Use the original configuration's simulated results as targets."});
      actions.push_back([&ui, plan] { runFit(ui, true, *plan); });
    }
  }
  ui.pick("Advanced tuning…", "Plans are optional. The quick buttons calculate a single test immediately.",
          std::move(rows), [actions = std::move(actions)](std::int64_t i) -> Status {
            // actions is filled in step with rows, so an index picks the matching action.
            if (i >= 0 && i < static_cast<std::int64_t>(actions.size())) actions[static_cast<std::size_t>(i)]();
            return {};
          });
}

void createFitPlan(UI& ui) {
  const vehicle::Document& draft = ui.editor.doc;
  Result<vehicle::Engine> engine = vehicle::EngineOf(draft);
  if (!engine) {
    ui.err(engine.error().wrap("open a valid configuration in Vehicle Editor first"));
    return;
  }
  const simulation::Conditions conditions = tuningConditions(ui);
  reference::Profile profile;
  // References are looked up by vehicle ID; without any, the profile is empty and no target is
  // prefilled.
  if (auto it = ui.project.References.find(ui.editor.row.VehicleID); it != ui.project.References.end())
    profile = it->second;
  auto vars = std::make_shared<std::vector<optimization::Variable>>();
  std::vector<option> params;
  // The shift variable is always row 0, and the gear variable, when usable, is row 1, which keeps
  // vars in step with params.
  vars->push_back(shiftVariable());
  params.push_back({"Manual shift RPM", "Choose when the test driver upshifts (75–100% of redline). Not stored in CARP."});
  if (std::optional<optimization::Variable> top = highestGearVariable(draft.Kind(), *engine)) {
    params.push_back({"Highest manual gear", fillFormat(ui.tr("Search %.2f to %.2f RPM per (m/s)."),
                                                        {formatFixed(top->Min, 2), formatFixed(top->Max, 2)})});
    vars->push_back(*top);
  }
  std::vector<simulation::Scenario> start;
  for (const simulation::Scenario& t : simulation::Standard())
    if (t.ID == "0-100" && t.ToKMH == 100) start.push_back(t);
  pickTestList(
      ui, "Tuning tests", std::move(start), false,
      [&ui, conditions, profile, vars, params](std::vector<simulation::Scenario> tests) -> Status {
        for (const simulation::Scenario& t : tests)
          if (Status s = simulation::Validate(t, conditions, tuningDriver()); !s) return fail(s.error().wrap(t.ID));
        ui.pickMany("Tuning parameters", "Select shift points, top gear gearing, or both.", params,
                    std::map<std::int64_t, bool>{{0, true}}, 0,
                    [&ui, conditions, profile, vars, tests](const std::vector<std::int64_t>& ticked) -> Status {
                      // Indexes outside the variable list are ignored; an empty selection is
                      // refused.
                      if (ticked.empty()) return fail("choose at least one parameter");
                      std::vector<optimization::Variable> chosen;
                      for (std::int64_t i : ticked)
                        if (i >= 0 && i < static_cast<std::int64_t>(vars->size()))
                          chosen.push_back((*vars)[static_cast<std::size_t>(i)]);
                      auto base = std::make_shared<optimization::Options>(planOf({}, std::move(chosen), conditions));
                      std::vector<option> fields;
                      for (const simulation::Scenario& t : tests)
                        fields.push_back({t.ID + " (" + ui.tr(t.Top ? "km/h" : "s") + ")",
                                          referenceTarget(profile, t, conditions)});
                      ui.askForm("Tuning targets",
                                 "Leave blank for shortest time / highest speed. Matching project references are "
                                 "prefilled.",
                                 std::move(fields), [&ui, base, tests](const std::vector<std::string>& values) -> Status {
                                   optimization::Options plan = *base;
                                   for (std::size_t i = 0; i < tests.size(); ++i) {
                                     const double target =
                                         TRY(readTarget(tests[i].ID, i < values.size() ? values[i] : std::string(), ui.language()));
                                     plan.Goals.push_back({tests[i], target, 0});
                                   }
                                   // Installing the plan hides the panel's last result until the
                                   // next run.
                                   installPlan(ui, std::move(plan));
                                   ui.message("Plan ready. Run it now or save it to reuse later.");
                                   return {};
                                 });
                      return {};
                    });
        return {};
      },
      ui.preset.Conditions);
}

void saveFitPlan(UI& ui) {
  if (!ui.fitting.plan) return;
  // The plan as it is now: loading another while the dialog is open changes nothing here.
  auto plan = std::make_shared<const optimization::Options>(*ui.fitting.plan);
  ui.chooseSaveFile("fit.json", std::string(kPlanFilter), ".json", [&ui, plan](std::string path) {
    // A failed write is reported, and the success message is skipped.
    if (Status s = writePlanFile(path, *plan); !s) {
      ui.err(s.error());
      return;
    }
    ui.message(fillFormat(ui.tr("Saved %s"), {path}));
  });
}

void loadFit(UI& ui) {
  ui.chooseFile(false, "", std::string(kPlanFilter), [&ui](std::string path) {
    Result<optimization::Options> plan = readPlanFile(path);
    // A plan that cannot be read is reported, and the current plan stays.
    if (!plan) {
      ui.err(plan.error());
      return;
    }
    installPlan(ui, std::move(*plan));
    ui.message("Plan loaded. Review the settings, then run it.");
  });
}

}  // namespace kelmor::ui
