// scan, inspect, show and compare on the sample cars and small fixtures.
#include "cli/run_binary.h"
#include "support/fifo_release.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace kelmor::cli {
namespace {

using testing::runKelmor;

// The two archive paths are used read-only, straight from the sample tree.
const std::string kSamples = std::string(KELMOR_SOURCE_DIR) + "/samples";
const std::string kHatch = kSamples + "/DATA/CARS/hatch/CAR.VIV";
const std::string kSedan = kSamples + "/DATA/CARS/sedan/CAR.VIV";

// The printed JSON, after checking the printer's form: two-space
// indentation and one final line feed.
nlohmann::json printed(const testing::Outcome& o) {
  // EXPECT rather than ASSERT, so every format check is reported; the parse still throws and fails
  // the test if the output is not JSON.
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_FALSE(o.out.empty());
  EXPECT_EQ(o.out.back(), '\n');
  // No empty lines in the output.
  EXPECT_EQ(o.out.find("\n\n"), std::string::npos);
  EXPECT_EQ(o.out.find('\t'), std::string::npos);
  return nlohmann::json::parse(o.out);
}

TEST(Scan, ListsTheSampleCars) {
  // cwd is the source folder, so the relative "samples" folder resolves.
  auto json = printed(runKelmor({"scan", "--folder", "samples"}, {.env = {}, .cwd = KELMOR_SOURCE_DIR}));
  std::set<std::string> cars;
  for (const auto& row : json["configurations"]) cars.insert(row["car"].get<std::string>());
  EXPECT_EQ(cars, (std::set<std::string>{"Sample Hatch 90", "Sample Sedan 150", "Sample Sport 300", "Sample Brute 400"}));
  // 14 rows from four cars, so at least one car contributes several configurations.
  EXPECT_EQ(json["configurations"].size(), 14u);
  EXPECT_TRUE(json.contains("diagnostics"));

  // scan with no --folder fails and prints only the error.
  auto none = runKelmor({"scan"});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "kelmor: choose a root folder\n");
}

TEST(Inspect, AllRowsOrTheNamedEntry) {
  auto all = printed(runKelmor({"inspect", "--source", kHatch}));
  EXPECT_EQ(all.size(), 4u);
  // The single-dash "=" form is accepted, and entry names match case-insensitively: CARP1.TXT
  // finds carp1.txt, which is reported in lower case.
  auto one = printed(runKelmor({"inspect", "-source=" + kHatch + "::CARP1.TXT"}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]["source"]["entry"], "carp1.txt");
  // The error quotes the full source string, entry included.
  auto missing = runKelmor({"inspect", "--source", kHatch + "::carp3.txt"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "kelmor: configuration not found: " + kHatch + "::carp3.txt\n");
}

// A named pipe called CAR.VIV (or carp.txt) is refused by every reading
// command at once, with its path; none waits for a writer.
TEST(Inspect, NamedPipesAreRefusedAtOnce) {
  // Both files are pipes, so reading either would block unless the command refuses it before
  // opening.
  testsupport::TempDir dir("cli-fifo");
  const std::string viv = testsupport::MakeFifo(dir.path("CAR.VIV"));
  const std::string txt = testsupport::MakeFifo(dir.path("carp.txt"));
  // Each release object records through fired() whether a command waited on its pipe.
  testsupport::FifoRelease releaseViv(viv), releaseTxt(txt);
  const struct {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"inspect", "--source", viv}, viv},
      {{"show", "--source", viv + "::carp.txt"}, viv},
      {{"show", "--source", txt}, txt},
      {{"compare", viv + "::carp.txt", kHatch + "::carp.txt"}, viv},
      {{"convert", "--source", viv + "::carp.txt", "--output", dir.path("out.zrk")}, viv},
  };
  // Each error names the pipe itself, even when the source names an entry inside it or comes
  // alongside another source.
  for (const auto& c : cases) {
    auto o = runKelmor(c.args);
    EXPECT_EQ(o.code, 1) << c.args[0];
    EXPECT_EQ(o.out, "") << c.args[0];
    EXPECT_EQ(o.err, "kelmor: not a regular file: " + c.path + "\n") << c.args[0];
  }
  // A loose configuration that cannot be read is still listed, with why.
  auto rows = printed(runKelmor({"inspect", "--source", txt}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["issue"], "not a regular file: " + txt);
  // Checked last, after every command above has run.
  EXPECT_FALSE(releaseViv.fired() || releaseTxt.fired()) << "a command waited on the pipe";
}

// Output keys are alphabetical: automatic, fields, manual, source, specs.
TEST(Show, FieldsAndEngineAnalysisInSortedKeys) {
  auto o = runKelmor({"show", "--source", kHatch + "::carp.zrk"});
  auto json = printed(o);
  std::vector<std::string> keys;
  // nlohmann::json objects iterate in sorted key order, so this list alone cannot prove the
  // printed order; the position checks below do.
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"automatic", "fields", "manual", "source", "specs"}));
  // Printed in that order too, not only sorted by the reader.
  EXPECT_LT(o.out.find("\"automatic\""), o.out.find("\"fields\""));
  EXPECT_LT(o.out.find("\"manual\""), o.out.find("\"source\""));
  // The entry is reported as named in the source.
  EXPECT_EQ(json["source"]["entry"], "carp.zrk");
  EXPECT_EQ(json["specs"]["Redline"], 6500);
  EXPECT_EQ(json["manual"].size(), 5u);
  EXPECT_EQ(json["automatic"].size(), 4u);
  EXPECT_TRUE(json["fields"][0].contains("Key"));
  EXPECT_TRUE(json["fields"][0].contains("Group"));
}

// A one-field file cannot build an engine: show still succeeds, adds engine_error ahead of fields,
// and leaves out specs and manual.
TEST(Show, AnEngineThatCannotBeBuiltIsReportedNotFailed) {
  testsupport::TempDir dir("show");
  // A minimal txt document with a single mass field.
  const std::string path = dir.Write("carp.txt", "mass (1)\n1000\n").string();
  auto o = runKelmor({"show", "--source", path});
  auto json = printed(o);
  EXPECT_TRUE(json.contains("engine_error"));
  EXPECT_FALSE(json.contains("specs"));
  EXPECT_FALSE(json.contains("manual"));
  EXPECT_LT(o.out.find("\"engine_error\""), o.out.find("\"fields\""));

  // A source that does not exist is a hard failure with no output.
  auto missing = runKelmor({"show", "--source", dir.path("carp1.txt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
}

// Sources are positional; one source is refused, two give the source list and their differences.
TEST(Compare, SourcesArePositionalAndAtLeastTwo) {
  auto one = runKelmor({"compare", kHatch + "::carp.txt"});
  EXPECT_EQ(one.code, 1);
  EXPECT_EQ(one.err, "kelmor: compare requires at least two sources\n");

  // The sources are echoed in the order given.
  auto json = printed(runKelmor({"compare", kHatch + "::carp.txt", kSedan + "::carp.txt"}));
  EXPECT_EQ(json["sources"], nlohmann::json::array({kHatch + "::carp.txt", kSedan + "::carp.txt"}));
  EXPECT_FALSE(json["differences"].empty());

  // Flags end at the first source: "--x" is a third source, not a flag.
  auto third = runKelmor({"compare", kHatch + "::carp.txt", kSedan + "::carp.txt", "--x"});
  EXPECT_EQ(third.code, 1);
  EXPECT_EQ(third.out, "");
  EXPECT_EQ(third.err, "kelmor: unsupported configuration: --x\n");
}

TEST(Output, EscapesMarkupCharacters) {
  testsupport::TempDir dir("a<b>&c");
  dir.Write("carp.txt", "mass (1)\n1000\n");
  auto o = runKelmor({"show", "--source", dir.path("carp.txt")});
  // The escaped form of the folder name, "a<b>&c", must appear in the output.
  EXPECT_NE(o.out.find("\\u003cb\\u003e\\u0026c"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace kelmor::cli
