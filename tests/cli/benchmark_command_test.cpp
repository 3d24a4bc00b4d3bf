// benchmark and history on copies of the sample cars, with a data folder
// of the test's own.
#include "cli/run_binary.h"
#include "support/frd_builder.h"
#include "support/sprint_builder.h"
#include "support/stand_ins.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::cli {
namespace {

using testing::Options;
using testing::Outcome;
using testing::runKelmor;
namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kSamples = std::string(KELMOR_SOURCE_DIR) + "/samples";

std::size_t countLines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

class BenchmarkCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kSamples + "/DATA/EXCARS/brute", dir.path("brute"));
    fs::create_directories(dir.path("config"));
  }
  Options env() const { return Options{{{"XDG_CONFIG_HOME", dir.path("config")}}, "", -1}; }
  Outcome run(std::vector<std::string> args, const Options* options = nullptr) const {
    args.insert(args.begin(), "benchmark");
    return runKelmor(args, options ? *options : env());
  }
  Outcome history(std::vector<std::string> args) const {
    args.insert(args.begin(), "history");
    return runKelmor(args, env());
  }
  std::vector<std::string> sessions() const {
    auto o = history({});
    EXPECT_EQ(o.code, 0) << o.err;
    return json::parse(o.out).get<std::vector<std::string>>();
  }
  std::string txt() const { return dir.path("brute/carp.txt"); }
  std::vector<std::string> filesIn(const std::string& folder) const {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }

  testsupport::TempDir dir{"benchmark-cli"};
};

// A straight track of one road material, as "<folder>/TR0.FRD".
std::string writeTrack(const testsupport::TempDir& dir, const std::string& folder) {
  dir.Write(folder + "/TR0.FRD", testsupport::FrdStraightTrack());
  return dir.path(folder);
}

TEST_F(BenchmarkCommand, PrintsOneLineAndKeepsASession) {
  auto o = run({"--source", txt(), "--tests", "0-100,1/4mile"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(countLines(o.out), 1u);
  EXPECT_EQ(o.out.back(), '\n');
  const json report = json::parse(o.out);
  ASSERT_EQ(report["results"].size(), 2u);
  const auto ids = sessions();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(o.err, "2/2 tests reached the result gate\nHistory: " + ids[0] + "\n");
}

TEST_F(BenchmarkCommand, PresetLayersOnlyFlagsThatWereGiven) {
  const std::string preset = dir.Write("preset.json", R"({"conditions": {"max_seconds": 30, "material": 1,
      "engine_damage": true, "track_frd": "/nowhere/TR0.FRD", "sprint_start_offset_m": 5}, "workers": 1})").string();
  auto conditionsOf = [](const Outcome& o) { return json::parse(o.out)["results"][0]["job"]["input"]["conditions"]; };

  auto cleared = run({"--no-history", "--source", txt(), "--tests", "0-100", "--preset", preset, "--track=", "--engine-damage=false"});
  ASSERT_EQ(cleared.code, 0) << cleared.err;
  const json c = conditionsOf(cleared);
  EXPECT_FALSE(c.value("engine_damage", false));
  EXPECT_FALSE(c.contains("track_frd"));
  EXPECT_EQ(c.value("sprint_start_offset_m", 0.0), 0.0);
  EXPECT_EQ(c["max_seconds"], 30);  // from the preset file

  auto kept = run({"--no-history", "--source", txt(), "--tests", "0-100", "--preset", preset, "--track="});
  ASSERT_EQ(kept.code, 0) << kept.err;
  EXPECT_TRUE(conditionsOf(kept).value("engine_damage", false));
}

TEST_F(BenchmarkCommand, CombinationErrors) {
  const std::string track = writeTrack(dir, "track");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--game-grid-reverse"}, "--game-grid-reverse requires --game-grid-track"},
      {{"--track-reverse"}, "--track-reverse and --track-surface require --track"},
      {{"--track-surface", "1"}, "--track-reverse and --track-surface require --track"},
      {{"--track", track, "--track-surface", "30"}, "surface 30 is not present on this track"},
      {{"--track", track, "--track-surface=-2"}, "surface -2 is not present on this track"},
      {{"--track", track, "--track-surface", "5"}, "surface 5 is not present on this track"},
      {{"--game-grid-track", track, "--game-grid-center", "1"}, "choose --game-grid-center or --game-grid-track"},
      {{"--ai-seed", "4294967296"}, "ai-seed must fit uint32"},
      {{"--strategy", "ai", "--ai-difficulty", "4"}, "AI difficulty must be 0..3"},
      {{"--ai-matrix", "--ai-profiles", "1,x"}, "invalid AI profile index \"x\""},
      {{"--ai-matrix", "--ai-profiles", "99999999999"}, "invalid AI profile index \"99999999999\""},
      {{"--tests", "0-100,nope"}, "unknown test \"nope\""},
      {{"--tests", "0-100,0-100"}, "duplicate test ID \"0-100\""},
      {{"--strategy", "sideways"}, "0-100: unknown strategy \"sideways\""},
      {{"--workers", "65"}, "preset requires tests, strategies and 1..64 workers"},
      {{"--preset", "/nowhere/preset.json"}, "open /nowhere/preset.json"},
      {{"--folder", dir.path("empty-nothing")}, "stat "},
  };
  fs::create_directories(dir.path("empty"));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--source", txt()});
    auto o = run(args);
    EXPECT_EQ(o.code, 1) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    EXPECT_NE(o.err.find("kelmor: " + c.message), std::string::npos) << c.message << "\n" << o.err;
  }
  auto none = run({"--folder", dir.path("empty")});
  EXPECT_EQ(none.err, "kelmor: no selected configurations\n");
  EXPECT_TRUE(filesIn(dir.path("config/kelmor/history")).empty());
}

// A Sprint track folder whose geometry or Sprint settings file is a pipe,
// an endless device, a folder or a huge sparse file: --track and
// --game-grid-track end at once with the file named, and stay small.
TEST_F(BenchmarkCommand, TrackFilesThatAreNoFilesFailAtOnce) {
  constexpr long kSmallKiB = 300 << 10;
  using testsupport::StandIn;
  int n = 0;
  for (const char* flag : {"--track", "--game-grid-track"}) {
    for (const char* name : {"TR0.FRD", "Sprint.ini"}) {
      for (StandIn kind : {StandIn::Pipe, StandIn::Zeros, StandIn::Folder, StandIn::Sparse}) {
        const std::string track = writeTrack(dir, "t" + std::to_string(++n));
        dir.Write("t" + std::to_string(n) + "/Sprint.route", testsupport::SprintRouteBytes({"SPR1", 6, 1, 4}));
        dir.Write("t" + std::to_string(n) + "/Sprint.ini", "[Sprint]\nstart=1\n");
        const std::string file = testsupport::PutStandIn(track + "/" + name, kind);
        std::optional<testsupport::FifoRelease> release;
        if (kind == StandIn::Pipe) release.emplace(file);
        const std::string want =
            kind == StandIn::Sparse ? file + ": file exceeds size limit" : "not a regular file: " + file;
        const std::string what = std::string(flag) + " with " + name + " as " + testsupport::StandInName(kind);
        auto o = run({"--no-history", "--source", txt(), "--tests", "0-100", flag, track});
        EXPECT_EQ(o.code, 1) << what << "\n" << o.err;
        EXPECT_EQ(o.out, "") << what;
        EXPECT_NE(o.err.find(want), std::string::npos) << what << "\n" << o.err;
        EXPECT_LT(o.peakKiB, kSmallKiB) << what;
        EXPECT_FALSE(release && release->fired()) << what << ": the pipe was waited on";
      }
    }
  }
}

// An option file over its size bound is named like any other file that
// fails, as the user gave it; the readers still take an endless device,
// so a pipe or "<(...)" stays accepted.
TEST_F(BenchmarkCommand, OptionFilesOverTheirBoundAreNamed) {
  // The font's bound is four times the others': a file that states its
  // size fails that unread, where /dev/zero would cost 64 MiB a run.
  const std::string sparse = testsupport::MakeSparseFile(dir.path("huge.ttf"), std::uint64_t{20} << 30);
  const std::string out = dir.path("report");
  const std::vector<std::string> bench = {"benchmark", "--no-history", "--source", txt(), "--tests", "0-100"};
  auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
  };
  struct Case {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"fit", "--source", txt(), "--options", "/dev/zero"}, "/dev/zero"},
      {{"convert", "--source", txt(), "--match", "/dev/zero"}, "/dev/zero"},
      {with(bench, {"--preset", "/dev/zero"}), "/dev/zero"},
      {with(bench, {"--report-options", "/dev/zero"}), "/dev/zero"},
      {with(bench, {"--reference", "/dev/zero"}), "/dev/zero"},
      {with(bench, {"--output", out, "--format", "pdf", "--pdf-font", sparse}), sparse},
      {with(bench, {"--output", out, "--format", "typst", "--typst-template", "/dev/zero"}), "/dev/zero"},
  };
  for (const Case& c : cases) {
    const std::string what = c.args[0] + " " + c.args[c.args.size() - 2];
    auto o = runKelmor(c.args, env());
    EXPECT_EQ(o.code, 1) << what;
    EXPECT_EQ(o.out, "") << what;
    EXPECT_EQ(o.err, "kelmor: " + c.path + ": file exceeds size limit\n") << what;
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(BenchmarkCommand, TrackSetsMaterialAndTheSprintOffset) {
  const std::string track = writeTrack(dir, "track");
  auto o = run({"--no-history", "--source", txt(), "--tests", "0-100", "--track", track, "--track-surface", "1",
                "--ai-straight-spd", "40"});
  ASSERT_EQ(o.code, 0) << o.err;
  const json c = json::parse(o.out)["results"][0]["job"]["input"]["conditions"];
  EXPECT_EQ(c["material"], 1);
  EXPECT_NE(c.value("track_frd", ""), "");
  EXPECT_TRUE(c.value("track_spd_override", false));
}

TEST_F(BenchmarkCommand, AIMatrixAndRowsOnce) {
  auto o = run({"--no-history", "--folder", dir.path("brute"), "--source", txt(), "--source", txt(), "--source",
                dir.path("brute/missing.txt"), "--tests", "0-100", "--ai-matrix", "--workers", "4"});
  ASSERT_EQ(o.code, 0) << o.err;
  const json results = json::parse(o.out)["results"];
  // Two configurations (carp.txt and carp.zrk), each once, by 1 + 12 strategies.
  ASSERT_EQ(results.size(), 26u);
  EXPECT_EQ(results[0]["job"]["strategy"]["mode"], "auto");
  for (int k = 0; k < 12; ++k) {
    const json s = results[1 + k]["job"]["strategy"];
    EXPECT_EQ(s["mode"], "ai");
    EXPECT_EQ(s.value("ai_profile", 0), k / 4);
    EXPECT_EQ(s.value("ai_difficulty", 0), k % 4);
  }
  // The missing source is a diagnostic, on standard error and in the report.
  EXPECT_NE(o.err.find(dir.path("brute/missing.txt") + ": "), std::string::npos) << o.err;
  EXPECT_EQ(json::parse(o.out)["diagnostics"].size(), 1u);
}

TEST_F(BenchmarkCommand, WithoutADataFolderItFailsBeforeAnyWork) {
  Options bare{{{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}}, "", -1};
  auto o = run({"--source", txt(), "--tests", "0-100"}, &bare);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("--no-history"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("tests reached"), std::string::npos);
  auto without = run({"--source", txt(), "--tests", "0-100", "--no-history"}, &bare);
  EXPECT_EQ(without.code, 0) << without.err;

  // Without a data folder no session is looked for in the working folder.
  const std::string id = "20261213T164623.123456789Z";
  dir.Write("work/" + id + ".json", "{}");
  Options inWork = bare;
  inWork.cwd = dir.path("work");
  for (std::vector<std::string> args : {std::vector<std::string>{"history", "--id", id, "--delete"},
                                        {"history", "--id", id}, {"report", "--id", id, "--output", "out"},
                                        {"telemetry", "--id", id}}) {
    auto o = runKelmor(args, inWork);
    EXPECT_EQ(o.err, "kelmor: no history directory\n") << args[0];
  }
  EXPECT_TRUE(fs::exists(dir.path("work/" + id + ".json")));
  EXPECT_EQ(runKelmor({"history"}, inWork).out, "[]\n");
}

TEST_F(BenchmarkCommand, AFailedHistorySaveStillPrintsTheResult) {
  fs::create_directories(dir.path("config/kelmor"));
  dir.Write("config/kelmor/history", "not a folder");
  auto o = run({"--source", txt(), "--tests", "0-100"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(json::parse(o.out)["results"].size(), 1u);
  EXPECT_NE(o.err.find("1/1 tests reached the result gate\n"), std::string::npos);
  EXPECT_NE(o.err.find("kelmor: "), std::string::npos);
  EXPECT_EQ(o.err.find("History:"), std::string::npos);
}

// Every export setting is checked before any job runs: a typo costs no
// batch, leaves no session and writes nothing.
TEST_F(BenchmarkCommand, BadExportSettingsFailBeforeTheBatch) {
  dir.Write("not-a-font.ttf", "plain text");
  dir.Write("options.json", "{\"precision\": ");
  dir.Write("a-file", "x");
  const std::string out = dir.path("report");
  struct Case {
    std::vector<std::string> flags;
    std::string message;
  };
  fs::create_symlink(dir.path("nowhere/report"), dir.path("dangling"));
  std::vector<Case> cases = {
      {{"--output", out, "--format", "html,pfd"}, "unknown export format \"pfd\""},
      {{"--output", dir.path("a-file/report")}, "mkdir " + dir.path("a-file/report") + ": not a directory"},
      // Folders the export could not make: a link to nowhere in the way,
      // and a file system that takes no folders.
      {{"--output", dir.path("dangling/report")}, "mkdir " + dir.path("dangling") + ": file exists"},
      {{"--output", "/proc/kelmor-report/run"}, "mkdir /proc/kelmor-report: "},
      {{"--output", out, "--format", "pdf", "--pdf-font", dir.path("no-such.ttf")}, dir.path("no-such.ttf")},
      {{"--output", out, "--format", "html,pdf", "--pdf-font", dir.path("not-a-font.ttf")},
       "pdf-font " + dir.path("not-a-font.ttf") + ": not a font file: unknown file format"},
      {{"--report-options", dir.path("options.json")}, "parse error"},
      {{"--reference", dir.path("no-such.json")}, "no-such.json"},
      {{"--output", out, "--format", "typst", "--typst", dir.path("no-such-typst")}, "no-such-typst"},
  };
  // A folder this process may not write to; root writes anywhere, so there
  // the case says nothing and is left out.
  fs::create_directories(dir.path("locked"));
  fs::permissions(dir.path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir.path("locked").c_str(), W_OK) != 0) {
    cases.push_back({{"--output", dir.path("locked/report")}, "mkdir " + dir.path("locked/report") + ": permission denied"});
    cases.push_back({{"--output", dir.path("locked")}, "write " + dir.path("locked") + ": permission denied"});
  }
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--source", txt(), "--tests", "0-100"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto o = run(args);
    EXPECT_EQ(o.code, 1) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    EXPECT_EQ(o.err.rfind("kelmor: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("tests reached the result gate"), std::string::npos) << o.err;  // no batch ran
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  EXPECT_FALSE(fs::exists(dir.path("config/kelmor/history")));
  EXPECT_FALSE(fs::exists(dir.path("config/kelmor/cache")));
  EXPECT_FALSE(fs::exists("/proc/kelmor-report"));
  fs::permissions(dir.path("locked"), fs::perms::owner_all);

  // The check of a folder that can be made leaves no trace when the
  // command then fails.
  fs::create_directories(dir.path("empty"));
  auto none = run({"--folder", dir.path("empty"), "--output", dir.path("fresh/report")});
  EXPECT_EQ(none.err, "kelmor: no selected configurations\n");
  EXPECT_FALSE(fs::exists(dir.path("fresh")));
}

// The statuses of a stored session's records, counted.
std::map<std::string, int> statuses(const json& session) {
  std::map<std::string, int> n;
  for (const json& r : session["results"]) ++n[r["result"]["status"].get<std::string>()];
  return n;
}

// Every file below the folder: no temporary file of the publisher, and no
// history session that does not read whole.
void expectNothingTorn(const std::string& folder) {
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    EXPECT_NE(e.path().filename().string().rfind(".kelmor-", 0), 0u) << e.path();
    if (e.is_regular_file() && e.path().parent_path().filename() == "history") {
      std::ifstream in(e.path());
      EXPECT_FALSE(json::parse(in, nullptr, false).is_discarded()) << e.path();
    }
  }
}

// Ctrl+C during the batch: the jobs it never took are recorded as
// "cancelled", the session is kept and the result printed, and a retry of
// that session finishes the rest.
TEST_F(BenchmarkCommand, InterruptKeepsWhatWasDoneForARetry) {
  Options opts = env();
  opts.interruptWhenFilled = dir.path("config/kelmor/cache");  // once a job is done
  auto o = run({"--folder", kSamples, "--tests", "1/2mile,1000m,top-speed", "--ai-matrix", "--workers", "1"}, &opts);
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_FALSE(json::parse(o.out)["results"].empty());
  EXPECT_NE(o.err.find("tests reached the result gate\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("History: "), std::string::npos) << o.err;
  expectNothingTorn(dir.path("config"));

  const auto ids = sessions();
  ASSERT_EQ(ids.size(), 1u);
  const std::map<std::string, int> before = statuses(json::parse(history({"--id", ids[0]}).out));
  EXPECT_GT(before.count("cancelled") ? before.at("cancelled") : 0, 0) << o.err;
  EXPECT_GT(before.size(), before.count("cancelled"));  // and some job was done

  auto retried = history({"--id", ids[0], "--retry", "--workers", "8"});
  ASSERT_EQ(retried.code, 0) << retried.err;
  const auto after = sessions();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(statuses(json::parse(history({"--id", after[0]}).out)).count("cancelled"), 0u);
}

// A second Ctrl+C ends the program at once, while it saves or before: by
// the interrupt, with no temporary file left and no session torn.
TEST_F(BenchmarkCommand, ASecondInterruptEndsAtOnceWithoutATornFile) {
  Options opts = env();
  opts.interruptWhenFilled = dir.path("config/kelmor/cache");
  opts.interrupts = 2;
  auto o = run({"--folder", kSamples, "--tests", "1/2mile,1000m,top-speed", "--ai-matrix", "--workers", "1"}, &opts);
  // The program may have finished between the two; if not, the second
  // interrupt ended it.
  if (o.code != 0) {
    EXPECT_EQ(o.signal, SIGINT) << o.code << " " << o.err;
  }
  expectNothingTorn(dir.path("config"));
}

TEST_F(BenchmarkCommand, HistoryListPrintDeleteAndRerun) {
  ASSERT_EQ(run({"--source", txt(), "--tests", "0-100"}).code, 0);
  auto ids = sessions();
  ASSERT_EQ(ids.size(), 1u);

  auto shown = history({"--id", ids[0]});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_GT(countLines(shown.out), 10u);  // indented
  const json session = json::parse(shown.out);
  EXPECT_FALSE(session.contains("build_revision"));
  EXPECT_EQ(session["run_count"], 1);

  auto rerun = history({"--id", ids[0], "--rerun"});
  ASSERT_EQ(rerun.code, 0) << rerun.err;
  EXPECT_EQ(json::parse(rerun.out)["results"].size(), 1u);
  EXPECT_EQ(sessions().size(), 2u);
  EXPECT_EQ(rerun.err.rfind("History: ", 0), 0u);

  EXPECT_EQ(history({"--id", ids[0], "--retry"}).err, "kelmor: no matching jobs\n");
  EXPECT_EQ(history({"--delete"}).err, "kelmor: specify a history ID\n");
  EXPECT_EQ(history({"--id", ids[0], "--delete", "--rerun"}).err, "kelmor: choose just one operation\n");

  auto escape = history({"--id", "../../x", "--delete"});
  EXPECT_EQ(escape.code, 1);
  EXPECT_EQ(escape.err, "kelmor: invalid history ID\n");
  EXPECT_EQ(sessions().size(), 2u);

  auto del = history({"--id", ids[0], "--delete"});
  EXPECT_EQ(del.code, 0) << del.err;
  EXPECT_EQ(del.out, "");
  EXPECT_EQ(sessions().size(), 1u);
}

// --retry runs only the failed records again and puts each back in its
// place: the new session holds every record, not only the retried ones.
TEST_F(BenchmarkCommand, RetryKeepsTheWholeSession) {
  fs::create_directories(dir.path("broken"));
  dir.Write("broken/carp.txt", "mass (1)\n1000\n");
  ASSERT_EQ(run({"--source", txt(), "--source", dir.path("broken/carp.txt"), "--source", dir.path("brute/carp.zrk"),
                 "--tests", "0-100"})
                .code,
            0);
  const std::string first = sessions()[0];
  const json before = json::parse(history({"--id", first}).out);
  ASSERT_EQ(before["results"].size(), 3u);
  ASSERT_EQ(before["results"][1]["result"]["status"], "error");

  auto retried = history({"--id", first, "--retry", "--rerun"});
  ASSERT_EQ(retried.code, 0) << retried.err;
  const auto ids = sessions();
  ASSERT_EQ(ids.size(), 2u);
  const json after = json::parse(history({"--id", ids[0]}).out);
  EXPECT_EQ(after["run_count"], 3);
  ASSERT_EQ(after["results"].size(), 3u);
  // The records that were fine are the stored ones, unchanged, in place.
  EXPECT_EQ(after["results"][0], before["results"][0]);
  EXPECT_EQ(after["results"][2], before["results"][2]);
  EXPECT_EQ(after["results"][1]["result"]["status"], "error");
  EXPECT_NE(after["results"][1]["timestamp"], before["results"][1]["timestamp"]);
}

// What the README's main job does, on one test: the report folder holds a
// sound PDF and every sample car in the HTML page.
TEST_F(BenchmarkCommand, ExportsTheReportOfTheSampleCars) {
  const std::string out = dir.path("report");
  auto o = run({"--folder", kSamples, "--tests", "0-100", "--no-history", "--output", out, "--format", "html,pdf,csv,json"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  for (const char* name : {"report.html", "report.pdf", "report.json", "summary.csv", "series.csv"}) {
    EXPECT_TRUE(fs::exists(out + "/" + name)) << name;
  }
  std::ifstream in(out + "/report.html");
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* car : {"Sample Hatch 90", "Sample Sedan 150", "Sample Sport 300", "Sample Brute 400"}) {
    EXPECT_NE(html.find(car), std::string::npos) << car;
  }
  if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("qpdf --check '" + out + "/report.pdf' >/dev/null 2>&1").c_str()), 0);
  }
}

}  // namespace
}  // namespace kelmor::cli
