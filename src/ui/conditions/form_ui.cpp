// The "Test conditions" form with its road source: the ideal road or a
// track course loaded on the spot, the track's surfaces, the Sprint start
// chooser, and the apply step that hands conditions and workers back.
#include "ui/conditions/form_ui.h"

#include "base/number.h"
#include "simulation/track_course.h"
#include "ui/conditions/form.h"
#include "ui/conditions/summary.h"
#include "ui/ui.h"

#include <memory>
#include <optional>

namespace kelmor::ui {
namespace {

using simulation::Conditions;
using simulation::TrackCourse;

// What the form and its choosers share while the form is open. A course
// loaded here reaches the caller only through a successful apply.
struct conditionsFormState {
  // The apply step receives a copy of this, so its checks never change it; only switchRoad writes
  // its track fields.
  Conditions working;                              // the conditions being edited
  // Kept in the shared state so the pickers and the apply step reach the same course; only
  // switchRoad replaces it.
  std::optional<TrackCourse> course;               // the loaded course, or none
  // On a track, the number typed in field 3 is an index into this list rather than a material.
  std::vector<simulation::SurfaceShare> shares;    // the course's shares, field 3's rows on a track
  // Set from the opening conditions and again when a track replaces the ideal road, so returning
  // to the ideal road restores that surface.
  int idealMaterial = 0;                           // brought back when the ideal road returns
};

using formRef = std::weak_ptr<ui::prompt>;
using stateRef = std::shared_ptr<conditionsFormState>;

// Replaces the field's edit box with a new one holding text, discarding whatever was typed there.
void setField(ui::prompt& p, std::int64_t field, const std::string& text) { p.form()->inputs[field] = newEdit(text); }

// Row 0 (Bench Run) sets the setback to 0. Row 1 reads the offset field as typed and asks the
// course for the Game Grid setback at that offset.
void chooseSprintStart(UI& ui, const std::shared_ptr<ui::prompt>& form, const stateRef& st) {
  ui.pick("Sprint start", "Choose where the distance timer starts.",
          {{"Bench Run", "Measure from green with the nose on the start line."},
           {"Game Grid", "Use the front-row position from the Sprint track."}},
          [&ui, self = formRef(form), st](std::int64_t row) -> Status {
            // The picker can outlive the form; if the form is gone, the choice does nothing.
            std::shared_ptr<ui::prompt> form = self.lock();
            if (!form) return {};
            if (row == 0) {
              setField(*form, fieldGrid, "0");
            } else {
              const TrackCourse* course = st->course ? &*st->course : nullptr;
              // The offset text is checked before the course, so an unreadable offset reports its
              // own error first.
              const double offset = TRY(readSprintStartOffset(form->input(fieldSprint)->value(), course));
              if (!course) return fail("a Sprint track is required");
              const double grid = TRY(course->SprintGridAt(offset));
              setField(*form, fieldGrid, formatNumber(grid));
            }
            // Makes the form the current prompt again in place of the picker.
            ui.prompt = form;
            return {};
          });
  // ui.pick has just made the picker the current prompt; this links it back to the form.
  ui.prompt->parent = form;
}

// The one switch between a course and the ideal road; `material` picks
// field 3's share on a course.
void switchRoad(UI& ui, const std::shared_ptr<ui::prompt>& p, const stateRef& st, std::optional<TrackCourse> course,
                int material) {
  // Field 12 is made read-only and the grid menu is cleared first, so each branch re-enables only
  // what the new road allows.
  st->course = std::move(course);
  p->err.clear();
  p->form()->fieldMenu.clear();
  p->form()->readOnly[fieldSprint] = std::string(kRequiresSprint);
  Conditions& c = st->working;
  if (st->course) {
    const TrackCourse& k = *st->course;
    c.TrackFRD = k.Path();
    c.TrackReverse = k.reverse();
    c.TrackHash = k.Hash();
    // A placeholder until apply, which sets Material from whichever share field 3 names.
    c.Material = k.Surfaces().front().Material;
    p->detail = ui.tr("Use track") + " · " + c.TrackLabel() + "\n" +
                ui.tr("Grade is set manually. A positive Sprint offset moves the line forward.");
    st->shares = k.Surfaces();
    p->form()->choices[fieldSurface] = trackSurfaceChoices(ui.language(), st->shares);
    // A material that no share has falls back to position 0. For example, material 7 on shares of
    // materials 2 and 5 gives 0.
    setField(*p, fieldSurface, std::to_string(sharePosition(st->shares, material)));
    // Only a Sprint course unlocks the offset field and gives field 9 a setback chooser; any other
    // course forces the offset to 0.
    if (k.SprintGrid().Sprint) {
      p->form()->readOnly.erase(fieldSprint);
      // Held weakly because this callback is stored inside the very form it refers to.
      p->form()->fieldMenu[fieldGrid] = [&ui, self = formRef(p), st] {
        if (std::shared_ptr<ui::prompt> form = self.lock()) chooseSprintStart(ui, form, st);
      };
    } else {
      setField(*p, fieldSprint, "0");
    }
    return;
  }
  // Ideal road: the track identity is cleared, the offset is reset, and field 3 returns to plain
  // materials with the remembered ideal one selected.
  c.TrackFRD.clear();
  c.TrackHash.clear();
  c.TrackReverse = false;
  st->shares.clear();
  setField(*p, fieldSprint, "0");
  p->form()->choices[fieldSurface] = surfaceChoices(ui.language());
  setField(*p, fieldSurface, std::to_string(st->idealMaterial));
  p->detail = "Ideal conditions";
}

void chooseTrack(UI& ui, const std::shared_ptr<ui::prompt>& form, const stateRef& st) {
  ui.chooseTrackFRD(form, st->working.TrackFRD, [&ui, self = formRef(form), st](std::string path) -> Status {
    std::shared_ptr<ui::prompt> form = self.lock();
    if (!form) return {};
    // The course loads before any state changes, so a failed load leaves the form and the state
    // untouched.
    TrackCourse course = TRY(simulation::LoadTrackCourse(path, st->working.TrackReverse));
    // An empty path means the form is currently on the ideal road.
    if (st->working.TrackFRD.empty()) {
      // Leaving the ideal road: remember its surface for the way back.
      if (Result<int> m = readTypedInt<int>(form->input(fieldSurface)->value()); m && *m >= 0 && *m <= 23)
        st->idealMaterial = *m;
    }
    // A new file, or a first track, resets the Sprint offset; reloading the same path keeps it.
    if (!st->course || st->course->Path() != course.Path()) {
      st->working.SprintStartOffset = 0;
      setField(*form, fieldSprint, "0");
    }
    // The first share's material always maps to position 0, so field 3 opens on the course's first
    // share.
    const int largest = course.Surfaces().front().Material;
    switchRoad(ui, form, st, std::move(course), largest);
    ui.prompt = form;
    return {};
  });
}

void chooseRoadSource(UI& ui, const std::shared_ptr<ui::prompt>& form, const stateRef& st) {
  ui.pick("Road source…", "Choose ideal conditions or load a track for the test.",
          {{"Ideal conditions", "Use the manually configured surface, slope and AI pace."},
           {"Use track", "Choose an installed track or open an FRD file."}},
          [&ui, self = formRef(form), st](std::int64_t row) -> Status {
            std::shared_ptr<ui::prompt> form = self.lock();
            if (!form) return {};
            if (row == 0) {
              // Choosing the ideal road while already on it changes nothing, so the typed fields
              // stay as they are.
              if (!st->working.TrackFRD.empty()) switchRoad(ui, form, st, std::nullopt, st->idealMaterial);
              ui.prompt = form;
              return {};
            }
            chooseTrack(ui, form, st);
            return {};
          });
  ui.prompt->parent = form;
  ui.prompt->pick()->currentItem = st->working.TrackFRD.empty() ? 1 : 2;
}

}  // namespace

// The field texts are fixed from the given conditions. Field 3 starts as a material, and
// switchRoad turns it into a share position once a track loads.
void editConditions(UI& ui, int workers, std::function<Status(int, Conditions)> apply, Conditions conditions) {
  auto st = std::make_shared<conditionsFormState>();
  st->working = conditions;
  st->idealMaterial = conditions.Material;
  const std::array<std::string, conditionsFieldCount> texts = conditionsFieldTexts(conditions, workers, conditions.Material);
  // The form's pointer exists only after ui.form creates it, so the apply closure captures this
  // slot, which is filled below and held weakly.
  auto self = std::make_shared<formRef>();
  auto spec = std::make_shared<formSpec>();
  spec->count = conditionsFieldCount;
  spec->field = [texts](std::int64_t i) {
    const auto at = static_cast<std::size_t>(i);
    return std::pair{std::string(kConditionsLabels.at(at)), texts.at(at)};
  };
  spec->apply = [&ui, st, self, apply = std::move(apply)](EditBoxes&) -> Status {
    std::shared_ptr<ui::prompt> p = self->lock();
    if (!p) return {};
    std::vector<std::string> values;
    // The values are indexed in conditionsField order, which is the order applyConditionsFields
    // reads them in.
    for (std::int64_t i = 0; i < conditionsFieldCount; ++i) values.push_back(p->input(i)->value());
    appliedConditions done =
        TRY(applyConditionsFields(ui.language(), values, st->working, st->course ? &*st->course : nullptr));
    // With no apply callback, a successful check simply closes without effect.
    return apply ? apply(done.workers, std::move(done.conditions)) : Status{};
  };
  ui.form("Test conditions", "", spec);
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  *self = p;
  p->form()->choices[fieldSurface] = surfaceChoices(ui.language());
  p->form()->choiceDetails[fieldSurface] = "Weather is applied separately.";
  p->form()->choices[fieldWeather] = weatherChoices();
  p->form()->choices[fieldLaunch] = {{"From idle", "Full throttle from idle in the starting gear."},
                             {"Handbrake launch", "Build RPM before the clock starts. A target of 0 starts from idle."}};
  p->form()->choiceDetails[fieldLaunch] = "Only affects the player on tests starting from rest.";
  p->form()->choices[fieldDamage] = {{"Off", ""}, {"On", ""}};
  p->form()->choices[fieldCap] = p->form()->choices[fieldDamage];
  p->aux = "Road source…";
  p->auxAction = [&ui, self, st] {
    if (std::shared_ptr<ui::prompt> form = self->lock()) chooseRoadSource(ui, form, st);
  };
  if (conditions.TrackFRD.empty()) {
    switchRoad(ui, p, st, std::nullopt, conditions.Material);
    return;
  }
  // The saved track is reloaded. If loading fails, the form still opens, showing the path and the
  // load error.
  Result<TrackCourse> course = simulation::LoadTrackCourse(conditions.TrackFRD, conditions.TrackReverse);
  if (course) {
    switchRoad(ui, p, st, std::move(*course), conditions.Material);
    return;
  }
  // The form stays usable: the user may pick the ideal road or another
  // track, and Apply refuses until then.
  p->detail = conditions.TrackFRD;
  // working still names the track but there is no course, so Apply fails with the
  // choose-a-valid-track message until the road changes.
  p->err = course.error().message();
  p->form()->readOnly[fieldSprint] = std::string(kRequiresSprint);
}

void comparisonPage::editComparisonConditions(UI& ui) {
  editConditions(
      ui, int(workers),
      [this, &ui](int chosenWorkers, Conditions c) -> Status {
        // This runs only after every form check has passed, so it always reports success.
        setComparisonConditions(ui, chosenWorkers, c);
        return {};
      },
      conditions);
}

}  // namespace kelmor::ui
