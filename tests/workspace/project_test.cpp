/*
 * Tests how a workspace Project is saved to and read back from JSON: fullProject fills every key,
 * SaveJSON writes the file into a scratch folder, and ReadProject parses it. The checks pin the
 * minimal output of an empty project, the fixed order of the top-level keys, a byte-identical
 * second save after a read, and which schema values a reader accepts.
 */
#include "workspace/project.h"
#include "support/read_file.h"

#include "support/temp_dir.h"
#include "workspace/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelmor::workspace {
namespace {

// A project with every key set, so that nothing is left out on writing.
Project fullProject() {
  Project p;
  p.UIScale = 1.25;
  p.Folder = "/cars";
  p.GameFolder = "/game";
  p.Language = "de";
  p.SpeedUnit = "m/s";
  p.ManualShifts["0-100"] = simulation::ShiftSchedule("6500 7000");
  p.CarManualShifts["0-100"]["abc"] = simulation::ShiftSchedule("6000");
  p.ReportLang = "ja";
  p.ReportFormats = {"pdf", "csv"};
  p.Columns = {"car", "class"};
  p.ParametersByField = true;
  p.Active = {"abc", "def"};
  p.Sets["fast"] = {"abc"};
  p.Presets["mine"] = DefaultPreset();
  p.Benchmark = DefaultPreset();
  p.Benchmark->IDs = {"abc"};
  ComparisonSetup c;
  c.Tests = {DefaultPreset().Tests[0]};
  c.Workers = 3;
  c.Transmission = 1;
  c.Manual.Mode = "auto";
  c.AI.Mode = "ai";
  c.AIPairs = {c.AI};
  c.AIMode = 2;
  p.Comparison = c;
  p.ComparisonTest = "0-100";
  p.ShowGear = true;
  p.Replay = {true, true, "1/4mile"};
  p.HistoryLimit = 7;
  reference::Profile ref;
  ref.Make = "Maker";
  ref.Model = "Model";
  p.References["veh"] = ref;
  p.ChartPoints["speed"] = {{1.5, 2, "a", "l", "m", "#fff"}};
  p.DetachedCharts["speed"] = {-10, 20, 300, 400, true};
  p.TableWidths["library.car"] = 120;
  p.Paint["veh"] = 3;
  return p;
}

// Even with nothing set, the schema number and an empty replay object are written.
TEST(Project, EmptyProjectSavesAsTheMinimalDocument) {
  testsupport::TempDir dir("project");
  const std::string path = dir.path("project.json");
  ASSERT_TRUE(SaveJSON(path, Project{}));
  EXPECT_EQ(testsupport::readFile(path), "{\n  \"schema\": 1,\n  \"replay\": {}\n}\n");
}

TEST(Project, EveryKeyRoundTripsInItsOrder) {
  testsupport::TempDir dir("project");
  const std::string path = dir.path("project.json");
  ASSERT_TRUE(SaveJSON(path, fullProject()));
  const std::string first = testsupport::readFile(path);

  // Top-level keys in the order of the file format.
  const std::vector<std::string> order = {
      "ui_scale", "schema", "folder", "game_folder", "ui_language", "speed_unit", "comparison_manual_shifts",
      "comparison_car_manual_shifts", "report_language", "report_formats", "library_columns", "parameters_by_field",
      "selection", "sets", "presets", "benchmark_setup", "comparison_setup", "comparison_test",
      "show_gear_on_rpm_chart", "replay", "history_limit", "references", "chart_points", "detached_charts",
      "table_widths", "preview_paint"};
  // Each key is searched for as a line indented by two spaces, and its position must come after
  // the previous key's. ui_scale, found right after the opening brace at offset 1, passes the
  // first comparison with 0.
  std::size_t at = 0;
  for (const std::string& key : order) {
    const std::size_t found = first.find("\n  \"" + key + "\": ");
    ASSERT_NE(found, std::string::npos) << key;
    EXPECT_GT(found, at) << key << " out of order";
    at = found;
  }

  // Reading the file back and saving it again must reproduce the first file byte for byte, so
  // nothing is lost or reordered in the round trip. The spot checks cover a plain number, a
  // two-level map and a negative position.
  auto back = ReadProject(path);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->HistoryLimit, 7);
  EXPECT_EQ(back->CarManualShifts.at("0-100").at("abc").Text, "6000");
  EXPECT_EQ(back->DetachedCharts.at("speed").Left, -10);
  ASSERT_TRUE(SaveJSON(path, *back));
  EXPECT_EQ(testsupport::readFile(path), first);
}

// A schema other than 1 is refused by name, a file with no schema is refused, and schema 1 reads
// even without the replay object that the writer always adds.
TEST(Project, ReadersRefuseOtherSchemasAndFilesWithoutOne) {
  testsupport::TempDir dir("project");
  dir.Write("two.json", R"({"schema": 2, "replay": {}, "history_limit": 4})");
  dir.Write("none.json", R"({"history_limit": 4})");
  dir.Write("one.json", R"({"schema": 1, "history_limit": 4})");
  auto two = ReadProject(dir.path("two.json"));
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().message(), "unsupported project schema 2");
  EXPECT_FALSE(ReadProject(dir.path("none.json")));
  auto one = ReadProject(dir.path("one.json"));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->HistoryLimit, 4);
}

}  // namespace
}  // namespace kelmor::workspace
