// A tuning plan run in the background on copies, and what its candidate
// can then do to the editor's draft: be tried in it, saved, or have its
// tests and tuned driver opened in the comparison.
#include "ui/tuning/tuning.h"

#include "ui/ui.h"
#include "vehicle/library/slots.h"

#include <utility>

namespace kelmor::ui {

namespace {

// The draft's content hash, written and hashed once per revision.
std::optional<std::string> draftHash(UI& ui) {
  // hashed == 0 means nothing has been hashed yet, so the first call serialises even if the stored
  // revision happens to match. A failed serialisation is cached as well, and gives no hash until
  // the revision changes.
  const vehicle::Document& draft = ui.editor.doc;
  fitStateCache& c = ui.fitting.stateCache;
  const std::uint64_t rev = draft.Revision();
  if (c.hashed == 0 || c.revision != rev) {
    Result<std::string> bytes = draft.Bytes();
    c.ok = bytes.has_value();
    c.hash = c.ok ? vehicle::Hash(*bytes) : std::string();
    c.revision = rev;
    ++c.hashed;
  }
  if (!c.ok) return std::nullopt;
  return c.hash;
}

// The last manual gear's RPM per m/s, when the view has a forward gear.
std::optional<double> lastManualGear(const vehicle::Document& d) {
  Result<vehicle::Engine> e = vehicle::EngineOf(d);
  // Three or more manual entries are needed, the same bound highestGearVariable uses; the figure
  // comes from the last entry.
  if (!e || e->Manual.size() <= 2) return std::nullopt;
  return static_cast<double>(e->Manual.back().VelocityRPM);
}

// What the background job hands back.
struct fitOutcome {
  // The job sets exactly one of these two fields.
  std::optional<Error> err;
  std::optional<optimization::Result> result;
};

}  // namespace

// Yields 0 without a result, for another slot or for a draft that could not be hashed. 2 means the
// draft equals the candidate but not the input. 3 means draft, input and candidate are all equal.
// 1 means the draft is still the input while the candidate differs. Any other draft, such as one
// edited after the run, gives 0.
int fitDraftStateOf(bool haveResult, bool sameSlot, const std::optional<std::string>& draftHash,
                    const std::string& inputHash, const std::string& fitHash) {
  if (!haveResult || !sameSlot || !draftHash) return 0;
  const std::string& h = *draftHash;
  if (h == fitHash && h != inputHash) return 2;
  if (h == inputHash && fitHash == inputHash) return 3;
  if (h == inputHash) return 1;
  return 0;
}

int fitDraftState(UI& ui) {
  const fittingPane& f = ui.fitting;
  // The draft hash is recomputed only when the draft's revision has changed.
  if (!f.result || ui.editor.row.ID != f.slot) return 0;
  return fitDraftStateOf(true, true, draftHash(ui), f.inputHash, f.hash);
}

void runFit(UI& ui, bool match, optimization::Options plan) {
  // A second run cannot start while one is running or the UI is busy.
  if (ui.busy() || ui.fitting.running) return;
  fittingPane& f = ui.fitting;
  // Old output is cleared first, so a failure in the checks below leaves only its own problem.
  f.result.reset();
  f.problem.clear();
  auto failure = [&ui](const Error& e) {
    ui.fitting.problem = e.message();
    ui.err(e);
  };
  const vehicle::Document& draft = ui.editor.doc;
  const vehicle::Document& opened = ui.editor.original;
  // Matching needs a draft whose kind differs from the opened original.
  if (match && draft.Kind() == opened.Kind()) return failure(Error("convert the draft before matching"));
  Result<vehicle::Document> clone = draft.Clone();
  if (!clone) return failure(clone.error());
  // The job works on a clone of the draft and a copy of the original, so edits made during the run
  // do not reach it.
  auto input = std::make_shared<const vehicle::Document>(std::move(*clone));
  auto source = std::make_shared<const vehicle::Document>(opened);
  const std::string rowID = ui.editor.row.ID;
  const library::Row row = ui.editor.row;
  Result<std::string> bytes = input->Bytes();
  if (!bytes) return failure(bytes.error());
  // The input hash is taken from the clone, which is how fitDraftState later recognises a draft
  // that is unchanged since the run started.
  const std::string inputHash = vehicle::Hash(*bytes);
  std::shared_ptr<const carp::Document> chassis;
  // A ZRK input, or matching against a ZRK original, needs the paired CARP text from the donor. It
  // is loaded here, and any failure stops the run before it starts.
  if (input->Kind() == vehicle::Kind::ZRK || (match && opened.Kind() == vehicle::Kind::ZRK)) {
    Result<library::Source> from = ui.editor.donor();
    if (!from) return failure(from.error());
    library::Loaded loaded = library::Load(from->Path, from->Entry);
    if (!loaded.status) return failure(loaded.status.error());
    const carp::Document* txt = std::as_const(loaded.document).TXT();
    if (txt == nullptr) return failure(Error("paired CARP text " + from->Path + " is not a CARP text"));
    chassis = std::make_shared<const carp::Document>(*txt);
  }
  // running is set only after every check has passed, so an early failure never leaves the panel
  // stuck in its running state.
  f.running = true;
  f.cancelling = false;
  fitSetup setup;
  setup.Conditions = plan.Conditions;
  setup.Strategy = plan.Strategy;
  for (const optimization::Variable& v : plan.Variables) {
    // Any variable other than the shift fraction counts as a CARP setting.
    if (v.Key == optimization::ShiftFractionKey) setup.ShiftVariable = true;
    else setup.CARPVariable = true;
  }
  // The job holds its own counter: the record may be gone before its task is joined.
  f.evaluations = std::make_shared<std::atomic<std::int32_t>>(0);
  // The callback keeps only the latest count and holds the shared counter, not the panel.
  plan.OnEvaluation = [counter = f.evaluations](int n) { counter->store(static_cast<std::int32_t>(n)); };
  ui.scroll = 0;
  ui.message("Evaluating candidate parameters…");
  ui.start([&ui, match, plan = std::move(plan), input, source, chassis, row, rowID, inputHash,
            setup](const Context& ctx) -> workResult {
    optimization::Options p = plan;
    simulation::Conditions& c = p.Conditions;
    if (c.HalfSize[0] == 0 && c.HalfSize[1] == 0 && c.HalfSize[2] == 0) {
      // Not knowing the body size is no reason to stop: the physics falls back to the car data.
      if (Result<std::array<float, 3>> size = library::HalfSize(row.Source.Path, row.Source.Entry, row.Level))
        c.HalfSize = *size;
    }
    if (c.ModelSerial == 0 && row.Serial) c.ModelSerial = *row.Serial;
    auto out = std::make_shared<fitOutcome>();
    // The chassis is passed to Fit only for a ZRK input; matching always receives it, which may be
    // null.
    Result<optimization::Result> r =
        match ? optimization::MatchConversion(ctx, *source, *input, chassis.get(), p)
              : optimization::Fit(ctx, *input, input->Kind() == vehicle::Kind::ZRK ? chassis.get() : nullptr, p);
    if (r) out->result = std::move(*r);
    else out->err = r.error();
    // The returned function applies the outcome to the panel and clears running and cancelling
    // whatever happened.
    return {[&ui, out, input, rowID, inputHash, setup]() mutable {
              fittingPane& f = ui.fitting;
              // A cancel request wins even when the job returned a result; that result is dropped.
              const bool cancelled =
                  f.cancelling || (out->err && (out->err->is(ErrCanceled()) || out->err->is(ErrorKind::Cancelled)));
              f.running = false;
              f.cancelling = false;
              auto failure = [&ui](const Error& e) {
                ui.fitting.problem = e.message();
                ui.err(e);
              };
              if (cancelled) {
                f.problem = std::string(kTuningCancelled);
                ui.message(std::string(kTuningCancelled));
                return;
              }
              if (out->err) return failure(*out->err);
              // The candidate is hashed before anything is recorded, so a serialisation failure
              // leaves no result.
              Result<std::string> candidate = out->result->Candidate.Bytes();
              if (!candidate) return failure(candidate.error());
              // Slot and hashes are kept so that fitDraftState can later compare them with the
              // draft.
              f.slot = rowID;
              f.inputHash = inputHash;
              f.hash = vehicle::Hash(*candidate);
              std::optional<double> before = lastManualGear(*input);
              std::optional<double> after = lastManualGear(out->result->Candidate);
              // Gear figures are set only when both documents have a usable last gear, and
              // GearChanged is true only when they differ.
              if (before && after) {
                setup.BeforeGear = *before;
                setup.AfterGear = *after;
                setup.GearChanged = *before != *after;
              }
              f.setup = setup;
              f.result = std::make_shared<optimization::Result>(std::move(*out->result));
              ui.message("Tuning complete. Review the results before applying.");
            },
            std::nullopt};
  });
}

void applyFitCandidate(UI& ui) {
  // Only a fresh candidate (state 1) can be applied. A clone goes into the draft, so the result
  // keeps its own copy.
  if (fitDraftState(ui) != 1) return;
  Result<vehicle::Document> candidate = ui.fitting.result->Candidate.Clone();
  if (!candidate) {
    ui.err(candidate.error());
    return;
  }
  std::function<void()> done = ui.editor.trackEditor(ui, "Apply tuning");
  // dirty compares with the editor's base hash, so applying a candidate equal to the saved content
  // leaves the draft clean.
  ui.editor.dirty = ui.fitting.hash != ui.editor.baseHash;
  ui.editor.doc = std::move(*candidate);
  // The road plot belonged to the replaced draft, so it is cleared.
  ui.analyzer.roadPlot.clear();
  done();
  ui.message("Applied to the draft · not saved to disk.");
}

void saveFitCandidate(UI& ui) {
  // Applying moves state 1 to state 2, and the second check then saves if the draft is dirty. If
  // applying fails, the state stays 1 and nothing is saved.
  if (fitDraftState(ui) == 1) applyFitCandidate(ui);
  if (fitDraftState(ui) == 2 && ui.editor.dirty) ui.editor.saveCurrent(ui);
}

namespace {

// The drivers whose tests the comparison can show as tuned: the automatic
// player and the manual players whose shift point is one fraction.
bool openableMode(std::string_view mode) {
  return mode.empty() || mode == simulation::ModeAuto || mode == simulation::ModeRedline ||
         mode == simulation::ModeForce;
}

}  // namespace

void useFitStrategy(UI& ui) {
  const int state = fitDraftState(ui);
  // Uses the same drivers as the panel's "Open test graph" rule, and only states 2 and 3.
  if ((state != 2 && state != 3) || !openableMode(ui.fitting.result->Strategy.Mode)) return;
  // The result and the set-up are copied: opening the comparison may run anything.
  const optimization::Result result = *ui.fitting.result;
  const fitSetup setup = ui.fitting.setup;
  // The comparison is set up before its change is tracked, and done is called only after the tests
  // are open.
  ui.comparison.setupComparison(ui);
  std::function<void()> done = ui.comparison.trackComparison(ui, "Open tuned test setup");
  comparisonPage& c = ui.comparison;
  const std::string& mode = result.Strategy.Mode;
  simulation::Strategy driver;
  // An automatic or empty mode selects strategy 0 with the automatic driver; any other mode copies
  // the whole tuned strategy as the manual driver.
  if (mode.empty() || mode == simulation::ModeAuto) {
    c.strategy = 0;
    driver.Mode = std::string(simulation::ModeAuto);
  } else {
    c.manual = result.Strategy;
    c.strategy = 1;
    driver = result.Strategy;
  }
  c.drivers[ui.editor.row.ID] = {driver};
  c.tests.clear();
  for (const optimization::GoalResult& g : result.Goals) c.tests.push_back(g.Goal.Test);
  // Conditions are taken only when Seconds is positive. Size and serial are reset to 0, the same
  // "unknown" value that runFit fills in from the library.
  if (setup.Conditions.Seconds > 0) {
    simulation::Conditions cond = setup.Conditions;
    cond.HalfSize = {0, 0, 0};
    cond.ModelSerial = 0;
    c.conditions = cond;
  }
  c.group = 0;
  c.testPage = 0;
  c.plot = 0;
  bool anyShown = false;
  // When a visible set exists but nothing in it is shown, it is cleared, and the edited row is
  // then marked shown.
  for (const auto& [id, on] : c.shown) anyShown = anyShown || on;
  if (c.visibleSet && !anyShown) c.clearVisible();
  c.lines.clear();
  if (c.visibleSet) c.shown[ui.editor.row.ID] = true;
  ui.comparison.openCurrentTests(ui);
  done();
  ui.message("Opened the tuning tests in Comparison.");
}

}  // namespace kelmor::ui
