// Tuning: plans for the optimizer built from the user's choices (quick
// tuning of one test and one setting, advanced plans kept in memory and in
// plan files), the background run of a plan, and the panel that shows how
// its candidate stands to the editor's draft.
//
// Index:
//   fitSetup, fitStateCache              what a run was about; the draft hash kept by revision
//   highestGearVariable, shiftVariable,
//   tuningDriver, tuningConditions       the pieces every plan is built from
//   readTarget, readPlanFile,
//   writePlanFile                        plan-form and plan-file rules
//   fitDraftStateOf, fitStateLine,
//   fitHeadline, afterCellColor,
//   fitShiftSummary                      what the panel shows, as plain functions
//   quickTuning … useFitStrategy         the actions, over the UI record
#pragma once

#include "base/error.h"
#include "engine/canvas.h"
#include "optimization/fit.h"
#include "simulation/conditions.h"
#include "simulation/strategy.h"
#include "ui/locales.h"
#include "ui/theme.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

class UI;

// What the last finished run was about.
struct fitSetup {
  simulation::Conditions Conditions;  // the run's test conditions as its plan held them
  simulation::Strategy Strategy;      // the run's driver as its plan held it
  bool ShiftVariable = false;         // the plan tunes "shift_fraction"
  bool CARPVariable = false;          // the plan tunes at least one car-data value
  bool GearChanged = false;           // BeforeGear and AfterGear were both set and differ
  double BeforeGear = 0;              // RPM per m/s of the last manual entry of the run's input
  double AfterGear = 0;               // the same in the candidate

  bool ShiftOnly() const { return ShiftVariable && !CARPVariable; }
  bool UsesShifts() const { return ShiftVariable; }
};

// The draft's content hash, kept for the document revision it was taken
// from: the panel asks for it every frame, and a revision stands for one
// content, so the bytes are written and hashed once per edit.
struct fitStateCache {
  std::uint64_t revision = 0;  // revision hashed; 0: nothing kept
  bool ok = false;             // the draft could be serialised
  std::string hash;            // its content hash when ok
  std::int64_t hashed = 0;     // drafts hashed so far (what the cache saved is visible in tests)
};

inline constexpr int kPlanIterations = 8;                 // iterations of every plan built here
inline constexpr double kTuningSeconds = 90;              // time limit standing in for "not set"
inline constexpr std::string_view kTuningCancelled = "Tuning cancelled";
inline constexpr std::string_view kPlanFilter = "JSON document|*.json|All files|*.*";

// The highest manual gear's RPM per m/s as a variable: key "manual.N",
// index 0 for a ZRK draft, record "7" at index N otherwise; none without a
// forward gear or with a top gear at 0.
std::optional<optimization::Variable> highestGearVariable(vehicle::Kind kind, const vehicle::Engine& engine);
optimization::Variable shiftVariable();      // "shift_fraction", 0.75 to 1
simulation::Strategy tuningDriver();         // "redline" at 0.98
// The conditions of a plan: the comparison's while one is active, else the
// preset's, with a time limit of 0 read as 90 s.
simulation::Conditions tuningConditions(const UI& ui);
// A target field: empty gives 0; otherwise a positive number below
// 1,000,000, else "%s: enter a positive target or leave it blank" in the
// interface language.
Result<double> readTarget(std::string_view testID, std::string_view text, uiLanguage language = uiLanguage::english);
// A plan file read into a fresh plan; nothing of a failed read is kept, and
// what is not a regular file is refused at once ("not a regular file: PATH").
Result<optimization::Options> readPlanFile(const std::string& path);
// A plan written indented by two spaces through the atomic publisher.
Status writePlanFile(const std::string& path, const optimization::Options& plan);

// The candidate state from the hashes: 0 stale, 1 ready, 2 applied, 3 no car change.
int fitDraftStateOf(bool haveResult, bool sameSlot, const std::optional<std::string>& draftHash,
                    const std::string& inputHash, const std::string& fitHash);
std::string_view fitStateLine(int state, bool dirty, const fitSetup& setup);  // English
struct headline {
  std::string_view text;  // English
  Color colour;
};
headline fitHeadline(const optimization::Result& r);
Color afterCellColor(const optimization::GoalResult& g);
// "%.1f%% → %.1f%%" or "%.0f → %.0f RPM" of the shift point before and after.
std::string fitShiftSummary(const UI& ui, const simulation::Strategy& before, const simulation::Strategy& after,
                            const vehicle::Document& candidate);

// --- actions over the record -----------------------------------------------------
void quickTuning(UI& ui, bool gear);         // one test, one variable, run at once
void advancedTuning(UI& ui);                 // the plan actions list
void createFitPlan(UI& ui);                  // tests, parameters, targets
void loadFit(UI& ui);                        // "Load plan…"
void saveFitPlan(UI& ui);                    // "Save plan…"
void runFit(UI& ui, bool match, optimization::Options plan);  // the background run of a copy
int fitDraftState(UI& ui);                   // the candidate state, from the cached draft hash
void applyFitCandidate(UI& ui);              // "Try in draft"
void saveFitCandidate(UI& ui);               // "Save to %s"
void useFitStrategy(UI& ui);                 // "Open test graph"
void drawTuning(UI& ui, engine::Canvas& screen, int x, int y, int w);  // the panel
void quickTuningList(UI& ui);                // the designer pane's "Quick test tuning"
void chooseAIDesigner(UI& ui);               // "AI calibration…": the AI tools of the editor

}  // namespace kelmor::ui
