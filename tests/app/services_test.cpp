#include "app/services.h"

#include "simulation/scenario.h"
#include "support/temp_dir.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelmor::app {
namespace {

const std::string kHatch = std::string(KELMOR_SOURCE_DIR) + "/samples/DATA/CARS/hatch/CAR.VIV";

// Points the data folder at a folder of the test's own for one scope.
class ConfigHome {
 public:
  explicit ConfigHome(std::optional<std::string> xdg) {
    for (auto [name, old] : {std::pair{"XDG_CONFIG_HOME", &oldXdg_}, std::pair{"HOME", &oldHome_}}) {
      if (const char* v = std::getenv(name)) *old = v;
    }
    if (xdg) {
      ::setenv("XDG_CONFIG_HOME", xdg->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
      ::unsetenv("HOME");
    }
  }
  ~ConfigHome() {
    restore("XDG_CONFIG_HOME", oldXdg_);
    restore("HOME", oldHome_);
  }

 private:
  static void restore(const char* name, const std::optional<std::string>& v) {
    if (v) ::setenv(name, v->c_str(), 1);
    else ::unsetenv(name);
  }
  std::optional<std::string> oldXdg_, oldHome_;
};

TEST(Rows, AllRowsOrTheOneEntryWithoutRegardToCase) {
  auto all = Rows(kHatch, "");
  ASSERT_TRUE(all) << all.error().message();
  ASSERT_GE(all->size(), 2u);

  auto one = Rows(kHatch, "CARP.TXT");
  ASSERT_TRUE(one) << one.error().message();
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].Source.Entry, "carp.txt");

  auto missing = Rows(kHatch, "carp3.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "configuration not found: " + kHatch + "::carp3.txt");

  EXPECT_FALSE(Rows("/nonexistent/CAR.VIV", ""));
}

workspace::Preset threeByTwo() {
  workspace::Preset p = workspace::DefaultPreset();
  p.Tests.resize(3);
  simulation::Strategy redline;
  redline.Mode = "redline";
  p.Strategies.push_back(redline);
  return p;
}

TEST(Plan, RowThenTestThenStrategy) {
  auto rows = Rows(kHatch, "");
  ASSERT_TRUE(rows);
  rows->resize(2);
  const workspace::Preset preset = threeByTwo();
  auto jobs = Plan(Context(), *rows, preset);
  ASSERT_TRUE(jobs) << jobs.error().message();
  ASSERT_EQ(jobs->size(), 12u);
  for (std::size_t i = 0; i < jobs->size(); ++i) {
    const benchmark::Job& job = (*jobs)[i];
    EXPECT_EQ(job.Input.Row.ID, (*rows)[i / 6].ID) << i;
    EXPECT_EQ(job.Test, preset.Tests[(i / 2) % 3]) << i;
    EXPECT_EQ(job.Strategy, preset.Strategies[i % 2]) << i;
    EXPECT_EQ(job.Card, 0);
  }
}

TEST(Plan, FilterValidationAndCancellation) {
  auto rows = Rows(kHatch, "");
  ASSERT_TRUE(rows);
  workspace::Preset preset = threeByTwo();

  preset.IDs = {(*rows)[1].ID};
  auto kept = Plan(Context(), *rows, preset);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 6u);
  EXPECT_EQ(kept->front().Input.Row.ID, (*rows)[1].ID);

  preset.IDs = {"nothing"};
  auto none = Plan(Context(), *rows, preset);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "no selected configurations");
  EXPECT_FALSE(Plan(Context(), {}, workspace::DefaultPreset()));

  preset.Workers = 0;
  auto invalid = Plan(Context(), *rows, preset);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().message(), "preset requires tests, strategies and 1..64 workers");

  Context cancelled;
  cancelled.cancel();
  auto stopped = Plan(cancelled, *rows, workspace::DefaultPreset());
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "context canceled");
}

TEST(Paths, UnderTheDataFolderOrEmpty) {
  {
    ConfigHome home("/conf");
    EXPECT_EQ(Paths().Cache, "/conf/kelmor/cache");
    EXPECT_EQ(Paths().History, "/conf/kelmor/history");
  }
  ConfigHome none(std::nullopt);
  EXPECT_EQ(Paths().Cache, "");
  EXPECT_EQ(Paths().History, "");
  EXPECT_EQ(HistoryLimit(), 0);
}

TEST(HistoryLimit, OnlyFromAReadableSchemaOneFile) {
  testsupport::TempDir dir("app");
  ConfigHome home(dir.path());
  struct Case {
    const char* text;  // null: no file
    int want;
  } cases[] = {
      {nullptr, 0},
      {R"({"schema": 1, "history_limit": 5})", 5},
      {R"({"schema": 2, "history_limit": 5})", 0},
      {R"({"schema": 1, "history_limit": 5, "typo": 1})", 0},
      {R"({"schema": 1, "history_limit": 5} {})", 0},
      {"not json", 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path("kelmor/project.json"));
    if (c.text) dir.Write("kelmor/project.json", c.text);
    EXPECT_EQ(HistoryLimit(), c.want) << (c.text ? c.text : "<none>");
  }
}

}  // namespace
}  // namespace kelmor::app
