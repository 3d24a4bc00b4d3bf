// edit, convert, fit and preset on copies of the sample cars.
#include "cli/run_binary.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelmor::cli {
namespace {

using testing::runKelmor;
namespace fs = std::filesystem;

// Sample root, built from the KELMOR_SOURCE_DIR compile definition; tests only copy from it, so
// edits never reach the shipped samples.
const std::string kSamples = std::string(KELMOR_SOURCE_DIR) + "/samples";

// Every file below a folder with its bytes: what "nothing changed on disk"
// compares.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keys are paths relative to the folder, so two snapshots of the same folder compare equal;
  // directories map to "<dir>", so even a new empty folder counts as a change.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Only regular files are read; everything else, including the folders made by other tests, is
    // recorded by name alone.
    files[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? testsupport::readFile(e.path()) : "<dir>";
  }
  return files;
}

// Splits on line feeds with getline, so a trailing line feed adds no empty line: "a\nb\n" gives
// two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A scratch copy of the loose sample car (carp.txt, carp.zrk) and of one
// sample archive.
class CarCommands : public ::testing::Test {
 protected:
  // Runs after the TempDir member is constructed, so each test gets fresh copies in its own
  // folder.
  void SetUp() override {
    // fs::copy with default options copies the directory's direct entries into a new "brute"
    // folder.
    fs::copy(kSamples + "/DATA/EXCARS/brute", dir.path("brute"));
    fs::copy_file(kSamples + "/DATA/CARS/hatch/CAR.VIV", dir.path("CAR.VIV"));
  }
  testsupport::TempDir dir{"car-commands"};
};

// Two --set flags for the same key: the later one wins, so the single changed line must start with
// 950, not 900, and the line count must not change.
TEST_F(CarCommands, EditInPlaceChangesOnlyTheEditedLine) {
  const std::string path = dir.path("brute/carp.txt");
  const std::string before = testsupport::readFile(path);
  // --replace writes back to the source itself, and a successful edit prints nothing.
  auto o = runKelmor({"edit", "--source", path, "--set", "12=900", "--set", "12=950", "--replace"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  const auto a = lines(before), b = lines(testsupport::readFile(path));
  ASSERT_EQ(a.size(), b.size());
  int changed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++changed;
    EXPECT_EQ(b[i].substr(0, 3), "950") << b[i];
  }
  EXPECT_EQ(changed, 1);
  // The folder must still hold exactly its copied entries, so nothing written beside carp.txt
  // during the edit survives.
  EXPECT_EQ(snapshot(dir.path("brute")).size(), 3u);  // no temporary file left
}

// "archive::entry" on --output creates a new archive holding the edited entry; the result is
// checked by reading it back through show's JSON.
TEST_F(CarCommands, EditIntoANewArchiveEntry) {
  const std::string out = dir.path("copy/NEW.VIV");
  // Only the archive file is new; its folder is made here first.
  fs::create_directory(dir.path("copy"));
  auto o = runKelmor({"edit", "--source", dir.path("CAR.VIV") + "::carp.txt", "--set", "12=1000", "--output", out + "::carp.txt"});
  ASSERT_EQ(o.code, 0) << o.err;
  auto shown = runKelmor({"show", "--source", out + "::carp.txt"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  bool found = false;
  const auto json = nlohmann::json::parse(shown.out);
  for (const auto& f : json["fields"]) {
    // found keeps the result of the last field whose key is "12", so a later duplicate with
    // another value would clear it.
    if (f["Key"] == "12") found = f["Values"][0].get<double>() == 1000;
  }
  EXPECT_TRUE(found);
}

// Each case must exit 1, print nothing to stdout, report "kelmor: " plus its message, never
// mention a ".kelmor-" temporary name, and leave every file under the temp folder byte-identical.
TEST_F(CarCommands, FailedEditsChangeNothing) {
  const std::string txt = dir.path("brute/carp.txt");
  const std::string archive = dir.path("CAR.VIV") + "::carp.txt";
  // Cases cover an empty key read as an integer, an empty item between commas, "nan", a bare "12"
  // after a valid --set, no --set at all, and destinations that are a .zrk file, a bare archive,
  // missing, or already existing.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--source", txt, "--set", "99999=1", "--replace"}, "unknown record 99999"},
      {{"--source", txt, "--set", "=1", "--replace"}, "invalid integer \"\""},
      {{"--source", txt, "--set", "12=1,,2", "--replace"}, "invalid number \"\""},
      {{"--source", txt, "--set", "12=nan", "--replace"}, "invalid number \"nan\""},
      {{"--source", txt, "--set", "12=900", "--set", "12", "--replace"}, "--set requires KEY=VALUE"},
      {{"--source", txt, "--replace"}, "add at least one --set"},
      {{"--source", archive, "--set", "12=1", "--output", dir.path("new.viv") + "::carp9.txt"},
       "destination must name a supported txt document"},
      {{"--source", txt, "--set", "12=1", "--output", dir.path("brute/carp.zrk")}, "destination must name a supported txt document"},
      {{"--source", txt, "--set", "12=1"}, "destination must name a supported txt document"},
      {{"--source", txt, "--set", "12=1", "--output", dir.path("CAR.VIV")}, "destination must name a supported txt document"},
      {{"--source", dir.path("brute/missing.txt"), "--set", "12=1", "--replace"}, "unsupported configuration"},
      // An existing output is named as the user gave it, never as the
      // temporary file the new archive was written to.
      {{"--source", archive, "--set", "12=1", "--output", archive},
       dir.path("CAR.VIV") + " exists; --replace replaces it"},
      {{"--source", txt, "--set", "12=1", "--output", txt}, txt + " exists; --replace replaces it"},
      {{"--source", archive, "--set", "12=1", "--output", dir.path("copy.viv") + "::carp.txt"},
       dir.path("copy.viv") + " exists; choose another --output"},
  };
  // Made before the snapshot, so the last case has an existing archive to refuse and the snapshot
  // includes it.
  fs::copy_file(dir.path("CAR.VIV"), dir.path("copy.viv"));
  const auto before = snapshot(dir.Path());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"edit"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto o = runKelmor(args);
    EXPECT_EQ(o.code, 1) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    // find rather than equality, since the error output may hold more than this one line.
    EXPECT_NE(o.err.find("kelmor: " + c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find(".kelmor-"), std::string::npos) << o.err;
    EXPECT_EQ(snapshot(dir.Path()), before) << c.message;
  }
}

// txt converts to zrk silently; zrk converts to txt with --gears setting Forward; a zrk whose
// folder has no carp.txt is refused and nothing is written.
TEST_F(CarCommands, ConvertBothWaysAndNeverWithoutThePair) {
  fs::create_directory(dir.path("txt"));
  fs::copy_file(dir.path("brute/carp.txt"), dir.path("txt/carp.txt"));
  auto toZrk = runKelmor({"convert", "--source", dir.path("txt/carp.txt"), "--output", dir.path("txt/carp.zrk")});
  ASSERT_EQ(toZrk.code, 0) << toZrk.err;
  EXPECT_EQ(toZrk.out, "");  // a plain conversion prints nothing
  EXPECT_EQ(runKelmor({"show", "--source", dir.path("txt/carp.zrk")}).code, 0);

  fs::create_directory(dir.path("back"));
  // brute/carp.zrk has its carp.txt beside it, so this conversion has its pair.
  auto toTxt = runKelmor({"convert", "--source", dir.path("brute/carp.zrk"), "--gears", "4", "--output", dir.path("back/carp.txt")});
  ASSERT_EQ(toTxt.code, 0) << toTxt.err;
  auto shown = nlohmann::json::parse(runKelmor({"show", "--source", dir.path("back/carp.txt")}).out);
  EXPECT_EQ(shown["specs"]["Forward"], 4);

  // The lonely folder gets only carp.zrk, so this conversion has no pair; the folder is made
  // before the snapshot so that only the failed convert could change it.
  fs::create_directory(dir.path("lonely"));
  fs::copy_file(dir.path("brute/carp.zrk"), dir.path("lonely/carp.zrk"));
  const auto before = snapshot(dir.Path());
  auto unpaired = runKelmor({"convert", "--source", dir.path("lonely/carp.zrk"), "--output", dir.path("lonely/carp.txt")});
  EXPECT_EQ(unpaired.code, 1);
  // The error must name the missing partner file.
  EXPECT_NE(unpaired.err.find("carp.txt"), std::string::npos) << unpaired.err;
  EXPECT_EQ(snapshot(dir.Path()), before);
}

// fit without --options fails opening an empty path; with options it prints a JSON summary and
// writes the output; an unknown top-level key is rejected before any output is written.
TEST_F(CarCommands, FitNeedsItsOptionsAndPrintsTheResult) {
  fs::create_directory(dir.path("fitted"));
  auto none = runKelmor({"fit", "--source", dir.path("brute/carp.txt"), "--output", dir.path("fitted/carp.txt")});
  EXPECT_EQ(none.code, 1);
  // The empty name after "open" shows the options path defaults to an empty string.
  EXPECT_EQ(none.err, "kelmor: open : no such file or directory\n");

  // One 0-100 km/h goal with a 5 target, one variable (key 12, index 0, bounded 600 to 1200), and
  // a single iteration, to keep the run short.
  const std::string options = dir.Write("fit.json", R"({"goals": [{"test": {"id": "0-100", "to_kmh": 100}, "target": 5}],
    "variables": [{"key": "12", "index": 0, "min": 600, "max": 1200}],
    "conditions": {"max_seconds": 30, "material": 1}, "strategy": {"mode": "auto"}, "iterations": 1})").string();
  auto o = runKelmor({"fit", "--source", dir.path("brute/carp.txt"), "--options", options, "--output", dir.path("fitted/carp.txt")});
  ASSERT_EQ(o.code, 0) << o.err;
  auto json = nlohmann::json::parse(o.out);
  EXPECT_EQ(json["Iterations"], 1);
  EXPECT_EQ(json["Goals"].size(), 1u);
  EXPECT_TRUE(fs::exists(dir.path("fitted/carp.txt")));

  // "goal" instead of "goals": the error must name the bad key.
  const std::string typo = dir.Write("typo.json", R"({"goal": []})").string();
  auto bad = runKelmor({"fit", "--source", dir.path("brute/carp.txt"), "--options", typo, "--output", dir.path("fitted/carp1.txt")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("goal"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path("fitted/carp1.txt")));
}

// The default preset has 6 tests and --all has 14; strategies, workers and conditions are the same
// in both.
TEST(Preset, DefaultAndAllTests) {
  auto six = runKelmor({"preset"});
  auto all = runKelmor({"preset", "--all"});
  ASSERT_EQ(six.code, 0);
  ASSERT_EQ(all.code, 0);
  auto a = nlohmann::json::parse(six.out), b = nlohmann::json::parse(all.out);
  EXPECT_EQ(a["tests"].size(), 6u);
  // With --all, the first test is "0-60mph".
  EXPECT_EQ(b["tests"].size(), 14u);
  EXPECT_EQ(b["tests"][0]["id"], "0-60mph");
  for (const auto& p : {a, b}) {
    EXPECT_EQ(p["strategies"], nlohmann::json::parse(R"([{"mode": "auto"}])"));
    EXPECT_EQ(p["workers"], 2);
    EXPECT_EQ(p["conditions"]["max_seconds"], 90);
    EXPECT_FALSE(p.contains("configuration_ids"));
  }
  EXPECT_EQ(a["conditions"], b["conditions"]);
  // "maybe" is not a boolean, so the flag itself fails and the exit code is 1.
  EXPECT_EQ(runKelmor({"preset", "--all=maybe"}).code, 1);
}

}  // namespace
}  // namespace kelmor::cli
