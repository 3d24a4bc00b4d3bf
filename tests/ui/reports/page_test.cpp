// The Reports tab on the headless runner: its content rows and what a click
// flips, the export's refusals, the suggested names and the files written,
// the data exports through saveData and the settings file.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/replay/lap_run.h"
#include "ui/reports/formats.h"
#include "ui/ui_window.h"
#include "vehicle/document.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

namespace fs = std::filesystem;
constexpr int kX = kPageX, kY = kPageY, kW = kWindowW - 224;

// The first two calls show the first listed format leading when no PDF is asked for, while the
// third shows PDF leading even though JSON comes first; an empty list gives an empty name.
TEST(ReportFormats, PrimaryFormatAndBaseName) {
  EXPECT_EQ(primaryReportFormat({"json", "csv"}), "json");
  EXPECT_EQ(primaryReportFormat({"csv", "typst"}), "csv");
  EXPECT_EQ(primaryReportFormat({"json", "pdf", "png"}), "pdf");
  EXPECT_EQ(primaryReportFormat({}), "");
  struct Case {
    const char* path;
    const char* primary;
    const char* base;
  } cases[] = {
      {"/out/Run1.PDF", "pdf", "Run1"},   {"/out/Run1", "pdf", "Run1"},       {"/out/a.pdf.html", "pdf", "a.pdf.html"},
      {"/out/x.html", "html", "x"},       {"/out/.pdf", "pdf", ""},           {"/out/..", "pdf", ".."},
  };
  // An extension is cut only when it matches the primary format, with case ignored: "Run1.PDF"
  // gives "Run1", but "a.pdf.html" keeps everything because its last extension is html.
  // "/out/.pdf" leaves an empty base, and ".." stays as it is.
  for (const Case& c : cases) EXPECT_EQ(reportBaseName(c.path, c.primary), c.base) << c.path;
  EXPECT_EQ(reportFolder("/out/Run1.pdf"), "/out");
  // An empty list gives the ticks {2, 3}. Unknown names such as "bogus" are dropped and the
  // indices come back in ascending order. Read together with the next line, index 0 is json and
  // index 5 is png.
  EXPECT_EQ(reportFormatTicks({}), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(reportFormatTicks({"png", "json", "bogus"}), (std::vector<std::int64_t>{0, 5}));
  EXPECT_EQ(reportFormatsOf({5, 0}), (std::vector<std::string>{"json", "png"}));
  // The filter pairs a label with a pattern, separated by bars, and always ends with an "All
  // files" entry.
  EXPECT_EQ(extensionFilter("csv"), "CSV|*.csv|All files|*.*");
}

// A window showing the Reports tab, plus a temporary folder for the exported files. The
// constructor draws one frame so the hit list already holds the rows when a test first reads it.
struct ReportsTab {
  testing::Window w;
  testsupport::TempDir out{"ui-reports"};

  ReportsTab() {
    w.ui->gotoTab(tabReports);
    frame();
  }
  // An ASSERT inside a void helper leaves only the helper, so a failed step is recorded but the
  // calling test runs on.
  void frame() { ASSERT_TRUE(w.steps(1)); }
  // The content rows' click areas, top to bottom.
  std::vector<Rect> rows() const {
    // Content rows are told apart from other hit areas by spanning the full content width and
    // being exactly 30 pixels high.
    std::vector<Rect> r;
    for (const hit& a : w.ui->hits)
      if (a.r.x0 == kX && a.r.x1 == kX + kW && a.r.height() == 30) r.push_back(a.r);
    return r;
  }
  void click(const Rect& r) {
    // Hits are matched by x0, y0 and x1 only, and the first match's action runs. If nothing
    // matches, the click does nothing, and the caller's state check then fails.
    for (const hit& a : w.ui->hits)
      if (a.r.x0 == r.x0 && a.r.y0 == r.y0 && a.r.x1 == r.x1) return a.action();
  }
  // Opens the format prompt, ticks exactly `formats` and applies it.
  void applyFormats(const std::vector<std::string>& formats) {
    // The format prompt keys its ticks by index into kReportFormats. The ticks are cleared first
    // so that whatever the prompt ticked beforehand does not mix with the requested formats.
    w.ui->reports.exportReport(*w.ui);
    ASSERT_TRUE(w.ui->prompt && w.ui->prompt->pick()->checked);
    w.ui->prompt->pick()->checked->clear();
    // Requested names that are not in kReportFormats are ignored here, just as reportFormatTicks
    // ignores them.
    for (std::size_t i = 0; i < kReportFormats.size(); ++i)
      if (std::find(formats.begin(), formats.end(), kReportFormats[i].name) != formats.end())
        (*w.ui->prompt->pick()->checked)[std::int64_t(i)] = true;
    // A refused submit keeps the prompt open with its err text set. promptError returns "<no
    // prompt>" so that a closed prompt can be told apart from an empty error.
    w.ui->submit();
  }
  std::string promptError() const { return w.ui->prompt ? w.ui->prompt->err : "<no prompt>"; }
  // Writes the fixture car to carp.txt, inspects it into library rows, and renames the first row
  // to "Draft Car". It then opens the parsed document in the editor, where it counts as the
  // unsaved draft.
  void openDraft() {
    testsupport::CarpCar car;
    const std::string path = out.path("carp.txt");
    std::ofstream(path, std::ios::binary) << car.text();
    Result<std::vector<library::Row>> rows = library::Inspect(path);
    ASSERT_TRUE(rows && !rows->empty());
    library::Row r = rows->front();
    r.Car = "Draft Car";
    Result<vehicle::Document> d = vehicle::Parse(r.Kind, car.text());
    ASSERT_TRUE(d) << d.error().message();
    w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, true, r);
  }
};

// Row i starts at kY + 146 + 32·i, so the ninth row starts at kY + 402. With rows 30 pixels high,
// this leaves a 2-pixel gap between them.
TEST(ReportsPage, NineRowsFlipTheirSwitchesAndComparisonModeShowsSeven) {
  ReportsTab t;
  std::vector<Rect> rows = t.rows();
  ASSERT_EQ(rows.size(), 9u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].y0, kY + 146 + 32 * std::int64_t(i));
  // Latest results on (box filled), baseline off (hollow: the centre shows the band).
  EXPECT_EQ(t.w.runner.frame().colorAt(kX + 8 + 6, kY + 146 + 8 + 6), themeAccent);
  EXPECT_EQ(t.w.runner.frame().colorAt(kX + 8 + 6, kY + 178 + 8 + 6), themePanel);
  EXPECT_EQ(t.w.runner.frame().colorAt(kX + 400, kY + 146 + 2), themeHeader);

  // Rows 0, 1, 2 and 6 flip bits in omit, and the others flip report options. Row 8 is inverted: a
  // click turns VehicleAvatars off. The rows vector is read once, which holds because the count
  // stays at nine.
  struct Case {
    std::size_t row;
    std::function<bool(const UI&)> state;
  } cases[] = {
      {0, [](const UI& u) { return (u.reports.omit & kOmitLatest) != 0; }},
      {1, [](const UI& u) { return (u.reports.omit & kWithBaseline) != 0; }},
      {2, [](const UI& u) { return (u.reports.omit & kOmitEditor) != 0; }},
      {3, [](const UI& u) { return u.reports.options.NoSpecs; }},
      {4, [](const UI& u) { return u.reports.options.NoRankings; }},
      {5, [](const UI& u) { return u.reports.options.NoCharts; }},
      {6, [](const UI& u) { return (u.reports.omit & kOmitRefs) != 0; }},
      {7, [](const UI& u) { return u.reports.options.NoDiagnostics; }},
      {8, [](const UI& u) { return !u.reports.options.VehicleAvatars; }},
  };
  for (const Case& c : cases) {
    const bool before = c.state(*t.w.ui);
    t.click(rows[c.row]);
    EXPECT_NE(c.state(*t.w.ui), before) << c.row;
    t.frame();
  }
  // The first row's box is hollow now.
  EXPECT_EQ(t.w.runner.frame().colorAt(kX + 8 + 6, kY + 146 + 8 + 6), themePanel);

  // omit is reset to 0 so the flips above do not hide any rows. In comparison mode the tab shows
  // seven rows, and the first switch describes the comparison runs.
  t.w.ui->comparison.results = {testing::lapRun("Cmp", 12)};
  t.w.ui->reports.withComparison = true;
  t.w.ui->reports.omit = 0;
  t.frame();
  rows = t.rows();
  ASSERT_EQ(rows.size(), 7u);
  const std::vector<reportSwitch> s = t.w.ui->reports.reportSwitches(*t.w.ui);
  EXPECT_EQ(s[0].title, "Comparison results");
  EXPECT_EQ(s[0].detail, "1 runs from Comparison");
  EXPECT_EQ(s[1].title, "Specifications");
  EXPECT_EQ(t.w.ui->reports.reportVehicles(*t.w.ui).size(), 1u);
  // Turning the comparison results off leaves no vehicle in the report.
  t.click(rows[0]);
  EXPECT_TRUE(t.w.ui->reports.reportVehicles(*t.w.ui).empty());
}

// The draft is listed with a " (draft)" suffix, and its detail has the ID of the editor row plus
// "#draft". Its dyno curve holds 401 points.
TEST(ReportsPage, TheDraftIsAVehicleOfItsOwn) {
  ReportsTab t;
  t.openDraft();
  t.frame();
  std::vector<library::Row> v = t.w.ui->reports.reportVehicles(*t.w.ui);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Car, "Draft Car (draft)");
  EXPECT_EQ(t.w.ui->reports.reportSwitches(*t.w.ui)[2].detail, "Draft Car / carp.txt (draft)");
  std::optional<reports::Detail> d = t.w.ui->reports.reportDraft(*t.w.ui);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Row.ID, t.w.ui->editor.row.ID + "#draft");
  EXPECT_EQ(d->Dyno.size(), 401u);
  // A report of a saved run of the same configuration still lists the draft.
  benchmark::Record saved = testing::lapRun("Draft Car", 14);
  saved.Job.Input.Row = t.w.ui->editor.row;
  // The job holds the saved run, the default options, the draft and a single JSON format. The
  // report then has two vehicles, with the draft second.
  reportJob job{{saved}, {}, reports::DefaultOptions(), d, {}, {"json"}, std::nullopt};
  Result<reports::ReportData> rep = buildReport(job);
  ASSERT_TRUE(rep) << rep.error().message();
  ASSERT_EQ(rep->Vehicles.size(), 2u);
  EXPECT_EQ(rep->Vehicles[1].Car, "Draft Car (draft)");
  // With kOmitEditor set, the draft drops out of both the draft lookup and the vehicle list.
  t.w.ui->reports.omit = kOmitEditor;
  EXPECT_FALSE(t.w.ui->reports.reportDraft(*t.w.ui));
  EXPECT_TRUE(t.w.ui->reports.reportVehicles(*t.w.ui).empty());
}

// Each refusal comes before the save dialog, so no file request is ever made. With no results, PDF
// has nothing to report. Then comes an empty format list. Finally, with one result but charts off,
// a PNG is refused.
TEST(ReportsExport, RefusalsKeepThePromptOpen) {
  ReportsTab t;
  t.applyFormats({"pdf"});
  EXPECT_EQ(t.promptError(), "select report contents with available data");
  t.applyFormats({});
  EXPECT_EQ(t.promptError(), "choose at least one export format");
  t.w.ui->results = {testing::lapRun("A", 12)};
  t.w.ui->reports.options.NoCharts = true;
  t.applyFormats({"json", "png"});
  EXPECT_EQ(t.promptError(), "enable Charts to export SVG or PNG");
  EXPECT_TRUE(t.w.dialogs->requests.empty());
}

TEST(ReportsExport, SuggestedNamesFollowThePrimaryFormat) {
  // Each case uses a fresh tab. The suggested name is "report." plus the primary format, and the
  // formats are stored in the project in the order they were given.
  for (const auto& [formats, name] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"json", "csv"}, "report.json"}, {{"csv", "typst"}, "report.csv"}, {{"html", "pdf"}, "report.pdf"}}) {
    ReportsTab t;
    t.w.ui->results = {testing::lapRun("A", 12)};
    t.applyFormats(formats);
    EXPECT_FALSE(t.w.ui->prompt) << t.promptError();
    t.w.settle();
    ASSERT_EQ(t.w.dialogs->requests.size(), 1u);
    EXPECT_EQ(t.w.dialogs->requests[0].suggestion, name);
    EXPECT_EQ(t.w.ui->project.ReportFormats, formats);
  }
}

TEST(ReportsExport, WritesTheBaseNameWithoutItsExtension) {
  ReportsTab t;
  t.w.ui->results = {testing::lapRun("A", 12), testing::lapRun("B", 13)};
  // The answer has an upper-case extension. Files are written from the base "Run1" with lower-case
  // extensions, and the CSV gets a "-summary" suffix.
  t.w.dialogs->answers = {t.out.path("Run1.PDF")};
  t.applyFormats({"pdf", "csv"});
  t.w.settle();
  t.w.settle();
  EXPECT_FALSE(t.w.ui->failed) << t.w.ui->status;
  EXPECT_EQ(t.w.ui->status, "Exported " + t.out.path("Run1"));
  EXPECT_TRUE(fs::exists(t.out.path("Run1.pdf")));
  EXPECT_TRUE(fs::exists(t.out.path("Run1-summary.csv")));
  EXPECT_FALSE(fs::exists(t.out.path("Run1.PDF.pdf")));
}

// One empty diagnostic gives the report some content without any results. SVG therefore passes the
// prompt, and the export itself then fails for lack of charts.
TEST(ReportsExport, ExportTimeErrorsGoToTheStatusLine) {
  {
    // Only scan messages: the prompt lets SVG through, the report has no chart.
    ReportsTab t;
    t.w.ui->library.cat.Diagnostics = {library::Diagnostic{}};
    t.w.dialogs->answers = {t.out.path("r.svg")};
    t.applyFormats({"svg"});
    EXPECT_FALSE(t.w.ui->prompt) << t.promptError();
    t.w.settle();
    t.w.settle();
    EXPECT_TRUE(t.w.ui->failed);
    EXPECT_EQ(t.w.ui->status, "the selected report has no charts");
  }
  {
    ReportsTab t;
    t.w.ui->results = {testing::lapRun("A", 12)};
    // reportBaseName keeps ".." as it is, so the failure shows up at export time, not in the
    // prompt.
    t.w.dialogs->answers = {t.out.path("..")};
    t.applyFormats({"json"});
    t.w.settle();
    t.w.settle();
    EXPECT_TRUE(t.w.ui->failed);
    EXPECT_NE(t.w.ui->status.find("invalid report filename"), std::string::npos) << t.w.ui->status;
  }
}

TEST(ReportsExport, AFormatsPreferenceThatCannotBeSavedDoesNotStopTheExport) {
  ReportsTab t;
  // A plain file sits where the project's folder would be, so saving project.json fails.
  std::ofstream(t.w.home.path("blocked")) << "a file where the folder should be";
  t.w.ui->projectFile = t.w.home.path("blocked/project.json");  // a home that cannot be written
  t.w.ui->results = {testing::lapRun("A", 12)};
  t.w.dialogs->answers = {t.out.path("r.json")};
  t.applyFormats({"json"});
  t.w.settle();
  t.w.settle();
  EXPECT_TRUE(fs::exists(t.out.path("r.json")));
  EXPECT_TRUE(t.w.ui->failed);
  // rfind at position 0 checks that the status starts with the export message. The status is
  // flagged as failed because saving the preference failed.
  EXPECT_EQ(t.w.ui->status.rfind("Exported " + t.out.path("r"), 0), 0u) << t.w.ui->status;
  // The formats preference is not kept in memory when it cannot be saved.
  EXPECT_TRUE(t.w.ui->project.ReportFormats.empty());
}

// The unknown key "colour" refuses the whole file, so not even its title is taken.
TEST(ReportsSettings, AnUnknownKeyIsRefusedAndTheOptionsKept) {
  ReportsTab t;
  t.w.ui->reports.options.Title = "Mine";
  const std::string bad = t.out.path("bad.json"), good = t.out.path("good.json");
  std::ofstream(bad) << R"({"title":"X","colour":1})";
  std::ofstream(good) << R"({"title":"From file","precision":2})";
  t.w.dialogs->answers = {bad};
  t.w.ui->reports.loadReportSettings(*t.w.ui);
  t.w.settle();
  EXPECT_TRUE(t.w.ui->failed);
  EXPECT_EQ(t.w.ui->reports.options.Title, "Mine");
  t.w.dialogs->answers = {good};
  t.w.ui->reports.loadReportSettings(*t.w.ui);
  t.w.settle();
  EXPECT_EQ(t.w.ui->reports.options.Title, "From file");
  EXPECT_EQ(t.w.ui->reports.options.Precision, 2);
  // Keys the good file leaves out, such as Layout, stay at their defaults.
  EXPECT_EQ(t.w.ui->reports.options.Layout, reports::DefaultOptions().Layout);
}

TEST(ReportsData, SaveDataAppliesTheExtensionThenAsksBeforeReplacing) {
  ReportsTab t;
  // exportRuns offers three items, and row 0 is the Results CSV. The ASSERT inside the lambda
  // leaves only the lambda.
  auto runs = [&] {
    t.w.ui->reports.exportRuns(*t.w.ui, "Current comparison test and setup", {testing::lapRun("A", 12)});
    ASSERT_TRUE(t.w.ui->prompt);
    EXPECT_EQ(t.w.ui->prompt->pick()->items.size(), 3u);
    const std::shared_ptr<ui::prompt> open = t.w.ui->prompt;
    t.w.ui->rowClick(open, 0);  // Results CSV
    t.w.settle();
  };
  t.w.dialogs->answers = {t.out.path("times")};
  runs();
  t.w.settle();
  EXPECT_EQ(t.w.dialogs->requests.back().suggestion, "summary.csv");
  EXPECT_TRUE(fs::exists(t.out.path("times.csv")));
  EXPECT_EQ(t.w.ui->status, "Exported to " + t.out.path("times.csv"));

  // An answer that already has an extension is kept as given, so the file is times.txt, not
  // times.txt.csv.
  t.w.dialogs->answers = {t.out.path("times.txt")};
  runs();
  t.w.settle();
  EXPECT_TRUE(fs::exists(t.out.path("times.txt")));

  // "times" again names times.csv, which the dialog never showed: asked first.
  std::ofstream(t.out.path("times.csv"), std::ios::trunc) << "keep";
  t.w.dialogs->answers = {t.out.path("times")};
  runs();
  ASSERT_TRUE(t.w.ui->prompt);
  EXPECT_EQ(t.w.ui->prompt->title, "Replace existing file?");
  // Dropping the prompt stands for answering no, and the existing file keeps its "keep" text.
  t.w.ui->prompt = nullptr;  // refused
  std::ifstream in(t.out.path("times.csv"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST(ReportsData, AnalyzerJSONIsNamedByItsTitle) {
  ReportsTab t;
  t.openDraft();
  std::optional<reports::Detail> d = t.w.ui->reports.reportDraft(*t.w.ui);
  ASSERT_TRUE(d);
  t.w.dialogs->answers = {t.out.path("analyzer.json")};
  t.w.ui->reports.exportAnalyzer(*t.w.ui, {*d});
  ASSERT_TRUE(t.w.ui->prompt);
  const std::shared_ptr<ui::prompt> open = t.w.ui->prompt;
  // Row 2 of the analyzer prompt writes the JSON. The file holds a "dyno" key and ends with a
  // newline.
  t.w.ui->rowClick(open, 2);
  t.w.settle();
  t.w.settle();
  EXPECT_EQ(t.w.dialogs->requests.back().suggestion, "Analyzer data.json");
  std::ifstream in(t.out.path("analyzer.json"));
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("\"dyno\""), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace kelmor::ui
