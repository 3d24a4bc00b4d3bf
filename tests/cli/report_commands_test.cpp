// report and telemetry, with a data folder of the test's own.
#include "cli/run_binary.h"
#include "support/read_file.h"
#include "support/stand_ins.h"
#include "support/telemetry_builder.h"
#include "support/viv_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelmor::cli {
namespace {

using testing::Options;
using testing::Outcome;
using testing::runKelmor;
namespace fs = std::filesystem;
using json = nlohmann::json;

// Sample vehicle data lives under the source folder, whose path is fixed when the tests are built
// through KELMOR_SOURCE_DIR.
const std::string kSamples = std::string(KELMOR_SOURCE_DIR) + "/samples";

// Each test gets a fresh fixture, so it has its own temporary folder, its own config folder and so
// its own history: a session made in one test is never seen by another.
class ReportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path("config"));
    // Slot 3 accelerates at 5 m/s² for ten seconds, sampled at 10 Hz.
    std::vector<testsupport::StudioSample> samples;
    // Slot 3 has position 2.5 t² metres and speed 18 t km/h, which is 5 t m/s. Slot 1 stays still,
    // so a wrong slot choice shows up in the results. At i = 100, t = 10 s and the speed is 180
    // km/h.
    for (int i = 0; i <= 100; ++i) {
      const double t = i / 10.0;
      // The expression 500 * i / 10 is integer arithmetic, so it steps by 50 per sample: 1000 at i
      // = 0 and 6000 at i = 100.
      samples.emplace_back(3, t, 2.5 * t * t, 18 * t, 1000 + 500 * i / 10, 2, "", "Driver");
      samples.emplace_back(1, t, 0, 0, 900, 1, "", "Other");
    }
    // The CSV is written once per test in SetUp, and every telemetry call below reads this path.
    csv = dir.Write("studio.csv", testsupport::StudioCsv(samples, false, true)).string();
  }
  // Points XDG_CONFIG_HOME at the test's own config folder, so history that kelmor writes stays
  // inside the temporary folder. The empty cwd keeps the test's working folder, and -1 means no
  // SIGINT is sent.
  Outcome kelmor(std::vector<std::string> args) const {
    return runKelmor(args, Options{{{"XDG_CONFIG_HOME", dir.path("config")}}, "", -1});
  }
  // Runs one benchmark so the history holds exactly one session, then reads the first ID that the
  // history command prints as a JSON array. In this fresh folder that ID can only be the session
  // just made.
  std::string newSession() const {
    auto b = kelmor({"benchmark", "--source", kSamples + "/DATA/EXCARS/brute/carp.txt", "--tests", "0-100"});
    EXPECT_EQ(b.code, 0) << b.err;
    return json::parse(kelmor({"history"}).out)[0].get<std::string>();
  }

  testsupport::TempDir dir{"report-cli"};
  std::string csv;
};

TEST_F(ReportCommands, TelemetryAlone) {
  auto o = kelmor({"telemetry", "--csv", csv, "--slot", "3", "--from", "0", "--until", "10"});
  ASSERT_EQ(o.code, 0) << o.err;
  // Checked on the raw text, not on the parsed JSON. With no --id there is no simulated result, so
  // the difference is printed as a literal null.
  EXPECT_NE(o.out.find("\"recorded_minus_simulated\": null"), std::string::npos) << o.out;
  const json j = json::parse(o.out);
  ASSERT_EQ(j["results"].size(), 1u);
  const json& r = j["results"][0];
  EXPECT_EQ(r["job"]["input"]["configuration"]["car"], "Driver (telemetry)");
  EXPECT_EQ(r["job"]["strategy"]["mode"], "recorded");
  EXPECT_EQ(r["model"], "travenk Studio telemetry CSV");
  EXPECT_EQ(r["result"]["status"], "ok");
  // 18 t km/h reaches 100 km/h at t = 100/18 ≈ 5.56 s. The tolerance of 0.05 s is half of one 0.1
  // s sample step.
  EXPECT_NEAR(r["result"]["value"].get<double>(), 100 / 18.0, 0.05);

  // The same file and slot are the same configuration, run after run.
  auto again = json::parse(kelmor({"telemetry", "--csv", csv, "--slot", "3"}).out);
  // The second run drops --from and --until, and the configuration ID still matches. So the ID
  // depends only on the file and the slot, not on the time window.
  EXPECT_EQ(again["results"][0]["job"]["input"]["configuration"]["configuration_id"],
            r["job"]["input"]["configuration"]["configuration_id"]);
  auto other = json::parse(kelmor({"telemetry", "--csv", csv, "--slot", "3", "--test", "0-60mph"}).out);
  EXPECT_EQ(other["results"][0]["job"]["test"]["id"], "0-60mph");

  // An unknown test name is reported on stderr before any recording is read.
  EXPECT_EQ(kelmor({"telemetry", "--csv", csv, "--slot", "3", "--test", "nope"}).err, "kelmor: unknown test nope\n");
  auto missing = kelmor({"telemetry", "--csv", dir.path("none.csv")});
  EXPECT_EQ(missing.code, 1);
  // A missing recording fails with exit code 1, and the message names the path it tried to open.
  EXPECT_EQ(missing.err, "kelmor: open " + dir.path("none.csv") + ": no such file or directory\n");
}

// A recording without line ends (/dev/zero, a huge file of zeros) fails at
// its first record and stays small; a folder is said to be one. A pipe
// still brings a recording.
TEST_F(ReportCommands, TelemetryRecordingsAreReadWithinABound) {
  // 300 << 10 KiB is 300 MiB, which bounds the peak resident size reported by runKelmor for each
  // failing run.
  constexpr long kSmallKiB = 300 << 10;
  // 20 << 30 bytes makes a 20 GiB sparse file. It takes almost no disk space, but reading it whole
  // would exceed the bound many times over.
  const std::string sparse = testsupport::MakeSparseFile(dir.path("zeros.csv"), std::uint64_t{20} << 30);
  for (const std::string& path : {std::string("/dev/zero"), sparse}) {
    auto o = kelmor({"telemetry", "--csv", path, "--slot", "0", "--test", "0-100", "--output", dir.path("out")});
    EXPECT_EQ(o.code, 1) << path;
    EXPECT_EQ(o.err, "kelmor: line 1: record too long\n") << path;
    EXPECT_LT(o.peakKiB, kSmallKiB) << path;
  }
  // A folder passed as --csv is opened but fails on read, with its own message.
  auto folder = kelmor({"telemetry", "--csv", dir.path("config")});
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.err, "kelmor: read " + dir.path("config") + ": is a directory\n");
  EXPECT_FALSE(fs::exists(dir.path("out")));

  const std::string fifo = testsupport::MakeFifo(dir.path("studio.fifo"));
  // std::jthread joins when the test body ends. By then runKelmor has returned, so the writer has
  // either written the file or given up.
  std::jthread writer([&] {
    // Waits for the program to open the pipe, but not for ever: a program
    // that never does fails the test instead of hanging it.
    int fd = -1;
    // 12000 tries at 10 ms each give up after about two minutes.
    for (int i = 0; i < 12000 && fd < 0; ++i) {
      // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open. Each failed
      // try here therefore means kelmor has not yet opened the pipe.
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    sigset_t pipe;  // a reader that leaves early makes the write fail, not the test
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const std::string bytes = testsupport::readFile(csv);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  });
  // This blocks until kelmor exits, while the writer thread feeds the FIFO at the same time.
  auto piped = kelmor({"telemetry", "--csv", fifo, "--slot", "3"});
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(json::parse(piped.out)["results"].size(), 1u);
}

TEST_F(ReportCommands, TelemetryAgainstAHistoryResult) {
  const std::string id = newSession();
  auto o = kelmor({"telemetry", "--csv", csv, "--slot", "3", "--id", id});
  ASSERT_EQ(o.code, 0) << o.err;
  const json j = json::parse(o.out);
  // results[0] is the simulated result taken from the history session, and results[1] is the
  // recorded one from the CSV.
  ASSERT_EQ(j["results"].size(), 2u);
  EXPECT_EQ(j["results"][1]["job"]["strategy"]["mode"], "recorded");
  const double diff = j["results"][1]["result"]["value"].get<double>() - j["results"][0]["result"]["value"].get<double>();
  EXPECT_DOUBLE_EQ(j["recorded_minus_simulated"].get<double>(), diff);
  bool line = false;
  for (const auto& d : j["results"][1]["result"]["diagnostics"]) {
    // rfind(prefix, 0) == 0 is a starts-with test, so the line only has to begin with the prefix.
    line = line || d.get<std::string>().rfind("Recorded minus simulated: ", 0) == 0;
  }
  EXPECT_TRUE(line);

  // The session from newSession holds a single result, so index 0 is the only valid one: 1 is past
  // the end and -1 is below it.
  for (const char* index : {"1", "-1"}) {
    auto bad = kelmor({"telemetry", "--csv", csv, "--slot", "3", "--id", id, "--result", index});
    EXPECT_EQ(bad.err, "kelmor: history result index out of range\n");
  }
  // An ID that looks like a path is rejected as an ID, before any history lookup happens.
  EXPECT_EQ(kelmor({"telemetry", "--csv", csv, "--id", "../../x"}).err, "kelmor: invalid history ID\n");
}

TEST_F(ReportCommands, BadReportInputsFailBeforeAnythingIsWritten) {
  const std::string source = kSamples + "/DATA/CARS/hatch/CAR.VIV";
  const std::string out = dir.path("out");
  dir.Write("options.json", R"({"title": "x", "omit_spec": true})");
  // The JSON is cut off after "model":, so parsing it fails.
  dir.Write("reference.json", R"({"make": "M", "model": )");
  // Each case appends its arguments to a report command that would otherwise succeed. message is a
  // substring that stderr must contain.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--format", "json,pdf", "--pdf-font", dir.path("missing.ttf")}, "open " + dir.path("missing.ttf")},
      // Bytes that are no font are called so, in words.
      {{"--format", "pdf", "--pdf-font", dir.path("options.json")},
       "kelmor: pdf-font " + dir.path("options.json") + ": not a font file: unknown file format\n"},
      {{"--report-options", dir.path("options.json")}, "omit_spec"},
      {{"--reference", dir.path("reference.json")}, "kelmor: "},
      {{"--id", "../../x"}, "invalid history ID"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report", "--source", source, "--output", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto o = kelmor(args);
    EXPECT_EQ(o.code, 1) << c.message;
    // Failing runs print nothing on stdout, and the checks below require that the output folder
    // was never created.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  // Without --output there is no report folder, and the run stops with that message.
  EXPECT_EQ(kelmor({"report", "--source", source}).err, "kelmor: choose report directory\n");
  // The history ID wins over the source, which is then not looked at.
  EXPECT_EQ(kelmor({"report", "--id", "../../x", "--source", "/nowhere"}).err, "kelmor: invalid history ID\n");
  // A name after :: selects one member of the archive, and a name that is not in it is reported
  // with the full path.
  EXPECT_EQ(kelmor({"report", "--source", source + "::carp3.txt", "--output", out}).err,
            "kelmor: configuration not found: " + source + "::carp3.txt\n");
}

// The names are sorted so the comparisons do not depend on the order in which the directory
// iterator returns entries.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An archive of two configurations, the second one unreadable.
std::string brokenArchive(const testsupport::TempDir& dir) {
  const std::string good = testsupport::readFile(kSamples + "/DATA/EXCARS/brute/carp.txt");
  // The archive holds one readable configuration copied from the samples and a second one whose
  // bytes cannot be parsed.
  const auto bytes = testsupport::VivBytes(testsupport::VivLayout({{"carp.txt", good}, {"carp1.txt", "\x01\x02 not a car"}}));
  return dir.Write("car/CAR.VIV", bytes).string();
}

TEST_F(ReportCommands, ReportOfConfigurations) {
  const std::string viv = brokenArchive(dir);
  const std::string out = dir.path("out");
  // The PDF font is looked at only for a PDF.
  for (const std::string& font : {dir.path("missing.ttf"), viv}) {
    const std::string folder = dir.path("no-pdf");
    auto o = kelmor({"report", "--source", viv, "--output", folder, "--format", "json", "--pdf-font", font});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"report.json"}));
    // The folder is removed so the next pass starts with an empty one, and filesIn only sees that
    // run's output.
    fs::remove_all(folder);
  }
  auto o = kelmor({"report", "--source", viv, "--output", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  // Without --format the run writes these four files.
  EXPECT_EQ(filesIn(out), (std::vector<std::string>{"dyno.csv", "gears.csv", "report.html", "report.json"}));
  const json report = json::parse(testsupport::readFile(out + "/report.json"));
  // Both archive members count as vehicles, but only the readable one gets details. The unreadable
  // one gets a diagnostic that names its member path.
  EXPECT_EQ(report["vehicles"].size(), 2u);
  ASSERT_EQ(report["diagnostics"].size(), 1u);
  EXPECT_EQ(report["diagnostics"][0]["path"], viv + "::carp1.txt");
  EXPECT_EQ(report["details"].size(), 1u);
  EXPECT_FALSE(report["charts"].empty());

  // omit_specs removes both the details and the charts. omit_charts, below, removes only the
  // charts.
  dir.Write("nospecs.json", R"({"omit_specs": true})");
  const std::string a = dir.path("a");
  ASSERT_EQ(kelmor({"report", "--source", viv, "--output", a, "--report-options", dir.path("nospecs.json")}).code, 0);
  const json noSpecs = json::parse(testsupport::readFile(a + "/report.json"));
  EXPECT_FALSE(noSpecs.contains("details"));
  EXPECT_FALSE(noSpecs.contains("charts"));

  dir.Write("nocharts.json", R"({"omit_charts": true})");
  const std::string b = dir.path("b");
  ASSERT_EQ(kelmor({"report", "--source", viv, "--output", b, "--report-options", dir.path("nocharts.json")}).code, 0);
  const json noCharts = json::parse(testsupport::readFile(b + "/report.json"));
  EXPECT_EQ(noCharts["details"].size(), 1u);
  EXPECT_FALSE(noCharts.contains("charts"));
}

TEST_F(ReportCommands, ReportOfAHistorySessionWinsOverTheSource) {
  const std::string id = newSession();
  const std::string out = dir.path("out");
  // The source path does not exist. The run still succeeds, which shows that --id is used and the
  // source is never read.
  auto o = kelmor({"report", "--id", id, "--source", "/nowhere/CAR.VIV", "--output", out, "--format", "json"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(json::parse(testsupport::readFile(out + "/report.json"))["results"].size(), 1u);

  const std::string t = dir.path("telemetry");
  ASSERT_EQ(kelmor({"telemetry", "--csv", csv, "--slot", "3", "--id", id, "--output", t, "--format", "json,csv"}).code, 0);
  // Two results: the simulated one from history and the recorded one from the CSV. The csv format
  // adds summary.csv.
  EXPECT_EQ(json::parse(testsupport::readFile(t + "/report.json"))["results"].size(), 2u);
  EXPECT_TRUE(fs::exists(t + "/summary.csv"));

  const std::string h = dir.path("history");
  // The history command can also write a report for one session.
  ASSERT_EQ(kelmor({"history", "--id", id, "--output", h, "--format", "json"}).code, 0);
  EXPECT_EQ(json::parse(testsupport::readFile(h + "/report.json"))["results"].size(), 1u);
}

}  // namespace
}  // namespace kelmor::cli
