// benchmark: a batch of standard tests on a set of configurations, kept as
// a history session and printed as the report model or exported.
#include "app/services.h"
#include "base/file.h"
#include "base/json_writer.h"
#include "base/quote.h"
#include "benchmark/history.h"
#include "benchmark/queue.h"
#include "cli/command.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/run.h"
#include "simulation/scenario.h"
#include "simulation/track_course.h"
#include "vehicle/library/scan.h"
#include "workspace/settings_file.h"

#include <cstdint>
#include <limits>
#include <set>

namespace kelmor::cli {

namespace {

// Difficulties run from 0 through this value, so --ai-matrix makes four strategies per profile and
// --ai-difficulty is checked against it.
constexpr int kMaxDifficulty = 3;  // Legend
constexpr int kMaxSurface = 23;    // road materials 0 to 23

// Every benchmark flag's target: registerWith fills it with defaults and FlagSet::Parse with typed
// values. buildPreset reads it together with the FlagSet's Given() to tell a typed value from a
// default.
struct BenchmarkFlags {
  std::string folder, presetFile, tests, strategy, track, gameGridTrack, aiProfiles;
  many sources;
  int workers = 0, gear = 1, launchRPM = 0, aiStraightSPD = 0, trackSurface = -1, aiDifficulty = 0;
  double grade = 0, sprintStartOffset = 0, gameGridCenter = 0;
  bool trackReverse = false, engineDamage = false, preserveTopSpeedCap = false, gameGridReverse = false;
  bool aiMatrix = false, noCache = false, noHistory = false;
  std::uint64_t aiSeed = 0;
  output out;

  // Must run before Parse, since a flag that is not registered is rejected as not defined.
  void registerWith(FlagSet& f) {
    f.String("folder", &folder, "", "root directory");
    f.Many("source", &sources, "source path or VIV::entry; repeatable");
    f.String("preset", &presetFile, "", "preset JSON");
    f.String("tests", &tests, "", "comma-separated standard test IDs");
    f.Int("workers", &workers, 0, "override worker count");
    f.String("strategy", &strategy, "", "auto, redline, force, fixed, ai or ai-manual (ZRK AI with manual gear table)");
    f.Int("gear", &gear, 1, "forward gear (fixed mode)");
    f.Int("launch-rpm", &launchRPM, 0, "player handbrake target RPM (0 = idle)");
    f.Int("ai-straight-spd", &aiStraightSPD, 0, "fixed AI SPD in m/s, overriding track SPD (0 = open straight)");
    f.Float("grade", &grade, 0, "manual grade in percent (also with --track)");
    f.String("track", &track, "", "track folder or FRD file (empty = ideal conditions)");
    f.Bool("track-reverse", &trackReverse, false, "use the reverse direction and SPD profile with --track");
    f.Int("track-surface", &trackSurface, -1, "override the track's dominant material with this surface ID (0\u201323)");
    f.Float("sprint-start-offset", &sprintStartOffset, 0, "move the Sprint start line by this many metres in the race direction");
    f.Float("game-grid-center", &gameGridCenter, 0,
            "Game Grid center setback in metres (0 = Bench Run, 4.444443 = 1000 m Sprint Course)");
    f.Bool("engine-damage", &engineDamage, false, "simulate engine damage (use =false to override a preset)");
    f.Bool("preserve-top-speed-cap", &preserveTopSpeedCap, false,
           "use CARP.TXT (15) as a separate speed cap (use =false to override a preset)");
    f.String("game-grid-track", &gameGridTrack, "", "read the Game Grid setback from this Sprint track directory");
    f.Bool("game-grid-reverse", &gameGridReverse, false, "use the reverse Sprint grid (with --game-grid-track)");
    f.Bool("ai-matrix", &aiMatrix, false, "also run difficulties 0 (Amateur) through 3 (Legend) for requested AI profiles");
    f.Int("ai-difficulty", &aiDifficulty, 0, "AI difficulty (0 Amateur, 1 Pro, 2 Champion, 3 Legend) with --strategy ai or ai-manual");
    f.Uint("ai-seed", &aiSeed, 0, "ZRK AI launch and manual shift seed (uint32)");
    f.String("ai-profiles", &aiProfiles, "0,1,2", "comma-separated original AI driver indexes");
    f.Bool("no-cache", &noCache, false, "bypass disk cache");
    f.Bool("no-history", &noHistory, false, "do not save history");
    out.flags(f);
  }
};

// The decimal whole number an AI profile item starts with.
Result<std::int32_t> profileIndex(const std::string& item) {
  std::size_t end = 0;
  // Reads an optional sign and then the run of digits, and ignores anything after the digits. So
  // "2x" gives 2, while "x" or a lone "-" has no digits and fails.
  if (end < item.size() && (item[end] == '+' || item[end] == '-')) ++end;
  const std::size_t digits = end;
  while (end < item.size() && item[end] >= '0' && item[end] <= '9') ++end;
  if (end == digits) return fail("invalid AI profile index {}", quote(item));
  // Only the sign and digits reach parseInt, which rejects a value outside int32, such as
  // 3000000000.
  auto n = parseInt<std::int32_t>(std::string_view(item).substr(0, end));
  if (!n) return fail("invalid AI profile index {}", quote(item));
  return *n;
}

// The working preset: the default, the preset file, the worker override,
// the flags given on the command line, then the track, grid, strategy,
// matrix and test flags.
Result<workspace::Preset> buildPreset(const FlagSet& given, const BenchmarkFlags& f) {
  // Later steps win over earlier ones: the preset file is read into the default preset, and each
  // flag below overrides what that left.
  workspace::Preset preset = workspace::DefaultPreset();
  if (!f.presetFile.empty()) TRY(nameTooLarge(workspace::ReadJSON(f.presetFile, preset), f.presetFile));
  // Zero leaves the preset's worker count in place, so --workers cannot set zero.
  if (f.workers != 0) preset.Workers = f.workers;

  simulation::Conditions& c = preset.Conditions;
  // Each condition changes only when its flag was typed, so a flag's own default never undoes a
  // preset. With a preset that turns engine damage on, only --engine-damage=false turns it off.
  if (given.Given("engine-damage")) c.EngineDamage = f.engineDamage;
  if (given.Given("game-grid-center")) c.GridCenterMeters = f.gameGridCenter;
  if (given.Given("grade")) c.GradePercent = f.grade;
  if (given.Given("launch-rpm")) c.LaunchRPM = f.launchRPM;
  if (given.Given("ai-straight-spd")) c.AIStraightSPD = f.aiStraightSPD;
  if (given.Given("preserve-top-speed-cap")) c.PreserveTopSpeedCap = f.preserveTopSpeedCap;
  const bool trackGiven = given.Given("track");

  // Companion flags are checked before any track is loaded.
  if (f.gameGridReverse && f.gameGridTrack.empty()) return fail("--game-grid-reverse requires --game-grid-track");
  if ((f.trackReverse || f.trackSurface != -1) && f.track.empty()) {
    return fail("--track-reverse and --track-surface require --track");
  }

  // A --track with an empty value clears the preset's track, which gives ideal conditions.
  if (trackGiven && f.track.empty()) {
    c.TrackFRD.clear();
    c.TrackHash.clear();
    c.TrackReverse = false;
  }
  // Any --track resets the start offset, so an offset kept for the preset's track is not carried
  // to another one. --sprint-start-offset without --track has no effect.
  if (trackGiven) {
    c.SprintStartOffset = 0;
    if (given.Given("sprint-start-offset")) c.SprintStartOffset = f.sprintStartOffset;
  }
  if (!f.track.empty()) {
    // The loaded course supplies path, direction and hash; the material of its first surface entry
    // becomes the default material.
    const simulation::TrackCourse course = TRY(simulation::LoadTrackCourse(f.track, f.trackReverse));
    c.TrackFRD = course.Path();
    c.TrackReverse = course.reverse();
    c.TrackHash = course.Hash();
    c.Material = course.Surfaces().front().Material;
    if (f.trackSurface != -1) {
      // The range check runs before the cast, so 300 fails instead of wrapping to 44. The ID must
      // also be a surface the course actually has.
      if (f.trackSurface < 0 || f.trackSurface > kMaxSurface || !course.HasSurface(static_cast<std::uint8_t>(f.trackSurface))) {
        return fail("surface {} is not present on this track", f.trackSurface);
      }
      c.Material = static_cast<std::uint8_t>(f.trackSurface);
    }
  }
  // Without a track the SPD override is always off. With a track it turns on only when
  // --ai-straight-spd was typed; otherwise the preset's setting stays.
  if (given.Given("ai-straight-spd") || c.TrackFRD.empty()) c.TrackSPDOverride = !c.TrackFRD.empty();

  if (!f.gameGridTrack.empty()) {
    // A nonzero --game-grid-center conflicts with reading the setback from a track; a value of
    // zero passes.
    if (f.gameGridCenter != 0) return fail("choose --game-grid-center or --game-grid-track");
    c.GridCenterMeters = TRY(simulation::SprintGridCenter(f.gameGridTrack, f.gameGridReverse));
  }
  // The flag is parsed as uint64, so a seed such as 4294967296 fails here instead of being cut to
  // 0 by the cast.
  if (f.aiSeed > std::numeric_limits<std::uint32_t>::max()) return fail("ai-seed must fit uint32");
  const auto seed = static_cast<std::uint32_t>(f.aiSeed);

  // --strategy replaces the preset's strategies with this single one. The gear is kept only for
  // fixed mode, and the difficulty is range-checked and kept only for AI modes.
  if (!f.strategy.empty()) {
    simulation::Strategy s;
    s.Mode = f.strategy;
    if (s.Mode == simulation::ModeFixed) s.Gear = f.gear;
    if (simulation::IsAIMode(s.Mode)) {
      if (f.aiDifficulty < 0 || f.aiDifficulty > kMaxDifficulty) return fail("AI difficulty must be 0..{}", kMaxDifficulty);
      s.Difficulty = f.aiDifficulty;
    }
    s.AISeed = seed;
    preset.Strategies = {s};
  }
  // The matrix is appended after whatever strategies are in place. With the default profiles
  // "0,1,2" that adds 3 × 4 = 12 AI strategies, each with the shared seed but never
  // --ai-difficulty.
  if (f.aiMatrix) {
    for (const std::string& item : list(f.aiProfiles)) {
      const std::int32_t profile = TRY(profileIndex(item));
      for (int difficulty = 0; difficulty <= kMaxDifficulty; ++difficulty) {
        simulation::Strategy s;
        s.Mode = std::string(simulation::ModeAI);
        s.AIProfile = profile;
        s.Difficulty = difficulty;
        s.AISeed = seed;
        preset.Strategies.push_back(std::move(s));
      }
    }
  }
  // Tests are taken in the order listed, and a repeated ID is added twice. One unknown ID fails
  // the whole command.
  if (!f.tests.empty()) {
    const std::vector<simulation::Scenario> standard = simulation::Standard();
    std::vector<simulation::Scenario> chosen;
    for (const std::string& id : list(f.tests)) {
      auto it = std::find_if(standard.begin(), standard.end(), [&](const auto& t) { return t.ID == id; });
      if (it == standard.end()) return fail("unknown test {}", quote(id));
      chosen.push_back(*it);
    }
    preset.Tests = std::move(chosen);
  }
  return preset;
}

}  // namespace

// Exports after a batch run under this fresh context instead of call.ctx; benchmarkCommand and
// historyCommand both use it.
Context afterBatch() {
  // A root of its own: the first interrupt cancels only the batch. A second
  // ends the process at once, without a torn file (interrupt.h).
  return Context();
}

Status noHistoryFolder() {
  return fail("no per-user data folder to keep the history in (set XDG_CONFIG_HOME or HOME), or add --no-history");
}

// Callers pass an empty cache path for --no-cache and for history reruns.
std::vector<benchmark::Record> runBatch(const Call& call, std::vector<benchmark::Job> jobs, int workers,
                                        const std::string& cache) {
  benchmark::Queue queue = benchmark::Start(call.ctx, std::move(jobs), workers, cache);
  // Blocks on the queue while showing progress, and only then are its records taken.
  waitWithProgress(call, queue);
  // An interrupted batch still gives a record for every job, those it never
  // took marked "cancelled": what was done is kept and shown, and a retry
  // of the session finishes the rest.
  return std::move(queue).Results();
}

Status benchmarkCommand(const Call& call) {
  BenchmarkFlags f;
  f.registerWith(call.flags);
  // Parse must run before buildPreset, because Given() only knows flags after parsing.
  TRY(call.flags.Parse(call.args));
  const workspace::Preset preset = TRY(buildPreset(call.flags, f));
  TRY(f.out.check());

  const app::Folders folders = app::Paths();
  // Checked before any work, so a long batch is never run only to find it
  // cannot be kept.
  if (!f.noHistory && folders.History.empty()) return noHistoryFolder();

  std::vector<library::Row> rows;
  std::vector<library::Diagnostic> diagnostics;
  // IDs already used. Rows from --folder are all kept and fill this set first, so a --source row
  // with a taken ID is dropped and the first source to bring an ID wins.
  std::set<std::string> taken;
  if (!f.folder.empty()) {
    library::ScanResult scanned = library::Scan(call.ctx, f.folder);
    TRY(scanned.status);
    rows = std::move(scanned.catalog.Rows);
    diagnostics = std::move(scanned.catalog.Diagnostics);
    for (const library::Row& row : rows) taken.insert(row.ID);
  }
  for (const std::string& source : f.sources.values) {
    const library::Source src = splitSource(source);
    auto found = app::Rows(src.Path, src.Entry);
    // A source that cannot be read becomes a diagnostic, and the remaining sources are still read.
    if (!found) {
      diagnostics.push_back({source, found.error().message()});
      continue;
    }
    for (library::Row& row : *found) {
      if (taken.insert(row.ID).second) rows.push_back(std::move(row));
    }
  }
  // Diagnostics go to the error stream before the batch runs, and again into the exported report
  // or the printed model.
  for (const library::Diagnostic& d : diagnostics) call.err << d.Path << ": " << d.Message << '\n';

  std::vector<benchmark::Job> jobs = TRY(app::Plan(call.ctx, rows, preset));
  std::vector<benchmark::Record> records =
      runBatch(call, std::move(jobs), preset.Workers, f.noCache ? std::string() : folders.Cache);

  std::size_t ok = 0;
  // Counts records whose run status is "ok"; with 9 jobs and 7 ok this prints "7/9 tests reached
  // the result gate".
  for (const benchmark::Record& r : records) ok += r.Run.Status == "ok";
  call.err << ok << '/' << records.size() << " tests reached the result gate\n";

  // A failed save still shows the batch's result, then fails the command.
  Status saved;
  if (!f.noHistory) {
    // The save happens before the result is shown, so a failed export or print does not stop the
    // session from being stored.
    benchmark::Saved s = benchmark::History{folders.History}.SaveLimited(records, app::HistoryLimit());
    saved = s.status;
    // The session ID is printed only when the save succeeded.
    if (saved) call.err << "History: " << s.id << '\n';
  }
  // Flushed so the count and history lines appear before the result written to standard output.
  call.err.flush();

  Status shown;
  if (!f.out.directory.empty()) {
    // With an output directory, the records go to the export under afterBatch()'s context.
    // Otherwise the model is printed as one compact JSON line, not the indented form printJSON
    // uses.
    shown = exportReport(afterBatch(), std::move(records), std::move(diagnostics), f.out);
  } else {
    auto built = f.out.build(std::move(records), std::move(diagnostics));
    if (!built) {
      shown = fail(built.error());
    } else {
      auto text = encodeJsonLine(built->model, JsonStyle::Compact);
      shown = text ? writeText(call.out, *text) : Status(fail(text.error()));
    }
  }
  // A save failure is returned in preference to a show failure. The show's own status comes back
  // only after a successful or skipped save.
  TRY(saved);
  return shown;
}

}  // namespace kelmor::cli
