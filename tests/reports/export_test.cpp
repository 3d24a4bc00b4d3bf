/*
 * Checks Export, which writes a report into a folder once for each requested format, along with
 * the HTML page writer and the typesetter step. exportTo fills in Export's less-used arguments and
 * sampleReport gives two results of one configuration. listing returns every path under a folder,
 * so each test can compare the exact set of files produced. Tests cover file naming with and
 * without a base name and refusal of bad names, formats, folders and cancelled contexts. They also
 * cover numbered chart files, removal of temporary files after a failure, HTML escaping and
 * well-formedness, and running a real or faked external typesetter in the output folder.
 */
#include "reports/export.h"
#include "support/read_file.h"

#include "report_fixture.h"
#include "sample_batch.h"
#include "support/carp_car.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace kelmor::reports {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Returns paths relative to dir with forward slashes, for files and folders alike; a folder that
// was never created gives an empty set, which lets tests check that nothing was written.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).generic_string());
  return out;
}

// Two results of one configuration with its engine details.
ReportData sampleReport(Options o = DefaultOptions()) {
  auto a = record(row("a", "h", "Alpha"));
  a.Job.Input.Raw = testsupport::CarpCar().text();
  auto b = a;
  // The copy differs only in its test ID, so the report holds two results of one configuration.
  b.Job.Test.ID = "1/4mile";
  return Build({a, b}, {}, o);
}

Status exportTo(const std::string& folder, const std::vector<std::string>& formats, const ReportData& r,
                const std::string& name = "", const std::string& compiler = "",
                platform::ProcessRunner& processes = platform::SystemProcesses(), const Context& ctx = Context()) {
  // Arguments go in Export's order: context, folder, formats, report, typesetter, template path
  // (empty here), an empty braced argument, base name, then the process runner.
  return Export(ctx, folder, formats, r, compiler, "", {}, name, processes);
}

TEST(Export, FileNamesWithAndWithoutABaseName) {
  testsupport::TempDir dir("export");
  const ReportData r = sampleReport();
  ASSERT_TRUE(exportTo(dir.path("plain"), {"json", "csv"}, r));
  // Without a base name the JSON goes to report.json and each CSV table to a file named after its
  // kind.
  EXPECT_EQ(listing(dir.path("plain")),
            (std::set<std::string>{"report.json", "summary.csv", "series.csv", "dyno.csv", "gears.csv"}));
  // A base name prefixes every file, with a dash before the CSV kind, and the nested folder is
  // created.
  ASSERT_TRUE(exportTo(dir.path("named/deeper"), {"json", "csv"}, r, "run1"));
  EXPECT_EQ(listing(dir.path("named/deeper")),
            (std::set<std::string>{"run1.json", "run1-summary.csv", "run1-series.csv", "run1-dyno.csv", "run1-gears.csv"}));
  ASSERT_TRUE(exportTo(dir.path("pages"), {"pdf", "html"}, r, "run2"));
  EXPECT_EQ(listing(dir.path("pages")), (std::set<std::string>{"run2.pdf", "run2.html"}));
  EXPECT_EQ(testsupport::readFile(dir.path("pages/run2.pdf")).substr(0, 5), "%PDF-");
  const std::string json = testsupport::readFile(dir.path("plain/report.json"));
  EXPECT_EQ(json.back(), '\n');
  // The only line feed is the final one, so the JSON is written on a single line.
  EXPECT_EQ(json.find('\n'), json.size() - 1);  // compact

  // Nothing to tabulate: no CSV file and no error.
  ASSERT_TRUE(exportTo(dir.path("empty"), {"csv", "png"}, Build({}, {}, DefaultOptions())));
  EXPECT_TRUE(listing(dir.path("empty")).empty());
  Options noSpecs = DefaultOptions();
  noSpecs.NoSpecs = true;
  ASSERT_TRUE(exportTo(dir.path("nospecs"), {"csv"}, sampleReport(noSpecs)));
  // With NoSpecs set, only the summary and series tables are written.
  EXPECT_EQ(listing(dir.path("nospecs")), (std::set<std::string>{"summary.csv", "series.csv"}));
}

TEST(Export, RefusesBadNamesAndFormatsBeforeWriting) {
  testsupport::TempDir dir("export");
  const ReportData r = sampleReport();
  // Separators of either kind, the dot names, an embedded NUL and an absolute path are all refused
  // before the folder is created.
  for (const std::string& name : std::vector<std::string>{"a/b", "x\\y", ".", "..", std::string("a\0b", 3), "/abs"}) {
    Status s = exportTo(dir.path("out"), {"json"}, r, name);
    ASSERT_FALSE(s) << name;
    EXPECT_EQ(s.error().message(), "invalid report filename") << name;
    EXPECT_FALSE(fs::exists(dir.path("out"))) << name;
  }
  // Formats run in list order: report.json is written before the uppercase PDF is refused, and csv
  // after it is never reached.
  Status s = exportTo(dir.path("out"), {"json", "PDF", "csv"}, r);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "unknown export format \"PDF\"");
  EXPECT_EQ(listing(dir.path("out")), std::set<std::string>{"report.json"});
  // An empty folder is refused with its own message before anything else.
  s = Export(Context(), "", {"json"}, r, "", "", {}, "");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "choose report directory");
  // A cancelled context stops before the first format, its error unwrapped.
  Context done;
  done.cancel();
  s = exportTo(dir.path("cancelled"), {"json"}, r, "", "", platform::SystemProcesses(), done);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "context canceled");
  EXPECT_TRUE(listing(dir.path("cancelled")).empty());
}

TEST(Export, NumberedChartsAndNoTemporaryFileAfterAFailure) {
  testsupport::TempDir dir("export");
  ReportData r = Build({}, {}, DefaultOptions());
  // Eleven charts force two-digit numbering, chart-01 through chart-11.
  for (int i = 0; i < 11; ++i) {
    charts::Plot p;
    p.Title = "chart " + std::to_string(i);
    p.Series.push_back({"s", {{0, 0}, {1, double(i)}}, {}, false, false, 0});
    r.Charts.push_back(p);
  }
  ASSERT_TRUE(exportTo(dir.path(), {"png"}, r));
  auto files = listing(dir.Path());
  ASSERT_EQ(files.size(), 11u);
  EXPECT_TRUE(files.count("chart-01.png"));
  EXPECT_TRUE(files.count("chart-11.png"));
  // Numbers keep at least two digits, so 100 prints in full.
  EXPECT_EQ(FileNames::chart(100, "png"), "chart-100.png");
  ASSERT_TRUE(exportTo(dir.path("svg"), {"svg"}, r, "x"));
  EXPECT_TRUE(listing(dir.path("svg")).count("x-chart-07.svg"));

  // A folder in the way of report.json: the format fails, its temporary file goes.
  fs::create_directories(dir.path("blocked/report.json/inner"));
  // The SVG charts come first and are written; the JSON then fails on the directory in its way.
  Status s = exportTo(dir.path("blocked"), {"svg", "json"}, r);
  ASSERT_FALSE(s);
  // The error starts with the format name, and no file whose name holds .kelmor- is left anywhere
  // under the folder.
  EXPECT_EQ(s.error().message().rfind("json export: ", 0), 0u) << s.error().message();
  for (const auto& f : listing(dir.path("blocked"))) EXPECT_EQ(f.find(".kelmor-"), std::string::npos) << f;
  EXPECT_TRUE(fs::exists(dir.path("blocked/chart-11.svg")));
}

// Collects the page the HTML writer streams through its callback; a failing status fails the test,
// but the partial page is still returned.
std::string htmlOf(const ReportData& r) {
  std::string page;
  Status s = HTML(
      [&](std::span<const std::uint8_t> b) -> Status {
        page.append(reinterpret_cast<const char*>(b.data()), b.size());
        return {};
      },
      r);
  EXPECT_TRUE(s) << (s ? "" : s.error().message());
  return page;
}

TEST(HTML, EscapesEveryTextAndInlinesTheCharts) {
  auto rec = record(row("a", "h", "<script>&\"'"));
  Options o = DefaultOptions();
  o.Title = "Title <b>";
  ReportData r = Build({rec}, {}, o);
  r.portraits = {{"<script>&\"'", "\x89PNG"}, {"No picture", ""}};
  const std::string page = htmlOf(r);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // Title and vehicle name are escaped wherever they appear: in the title element, the roster cell
  // and the portrait caption, with quotes as &#34; and &#39;.
  EXPECT_NE(page.find("<title>Title &lt;b&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;script&gt;&amp;&#34;&#39; · carp.txt</td>"), std::string::npos);
  EXPECT_NE(page.find("<figcaption>&lt;script&gt;&amp;&#34;&#39;</figcaption>"), std::string::npos);
  // Portrait bytes are inlined as a base64 data URI rather than linked.
  EXPECT_NE(page.find("<img src=\"data:image/png;base64,iVBORw==\""), std::string::npos);
  EXPECT_NE(page.find("<h2>Vehicles in report</h2>"), std::string::npos);
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  // escapeHTML keeps the whole input, NUL included: the NUL becomes a three-byte replacement
  // sequence and < becomes &lt;.
  EXPECT_EQ(escapeHTML(std::string("a\0<", 3)), "a\xEF\xBF\xBD&lt;");
  // Every chart as its SVG, in a figure of its own.
  std::size_t svgs = 0;
  // Counts figures that open directly with an svg element; each chart must give exactly one.
  for (std::size_t at = page.find("<figure>\n<svg "); at != std::string::npos; at = page.find("<figure>\n<svg ", at + 1)) ++svgs;
  EXPECT_EQ(svgs, r.Charts.size());
  EXPECT_EQ(r.Charts.size(), 4u);
}

TEST(HTML, PageOfARealBatchIsWellFormed) {
  Options o = DefaultOptions();
  // Vehicle avatars are turned on only when the environment asks for the exported files.
  o.VehicleAvatars = std::getenv("KELMOR_REPORT_DIR") != nullptr;
  ReportData r = Build(sampleBatch(), {}, o);
  const std::string page = htmlOf(r);
  // KELMOR_REPORT_DIR=folder keeps every format of this report to look at.
  if (const char* out = std::getenv("KELMOR_REPORT_DIR")) {
    ASSERT_TRUE(Export(Context(), out, {"json", "csv", "png", "svg", "pdf", "html", "typst"}, r, "", "", {}, ""));
  }
  // Tags balance, void elements closed in place, no stray "<" or "&".
  std::vector<std::string> open;
  // Checking starts at <html so the doctype line, whose name is not alphanumeric, is skipped.
  std::size_t i = page.find("<html");
  ASSERT_NE(i, std::string::npos);
  while (i < page.size()) {
    // Any & must start an entity closed by a semicolon within eight characters, so a bare
    // ampersand in text fails.
    if (page[i] == '&') {
      const std::size_t end = page.find(';', i);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LT(end - i, 8u) << page.substr(i, 20);
    }
    if (page[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t end = page.find('>', i);
    ASSERT_NE(end, std::string::npos);
    std::string tag = page.substr(i + 1, end - i - 1);
    i = end + 1;
    // Self-closing tags need no matching close.
    if (tag.back() == '/') continue;
    if (tag.front() == '/') {
      ASSERT_FALSE(open.empty()) << tag;
      // The closing name must match the most recent open tag, ignoring anything after a space.
      EXPECT_EQ("/" + open.back(), tag.substr(0, tag.find(' ')));
      open.pop_back();
      continue;
    }
    const std::string nameOnly = tag.substr(0, tag.find_first_of(" \n"));
    ASSERT_TRUE(std::all_of(nameOnly.begin(), nameOnly.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        << nameOnly;
    open.push_back(nameOnly);
    // Style content may hold < and > in selectors, so scanning jumps to its closing tag, which the
    // next pass then pops.
    if (nameOnly == "style") i = page.find("</style>", i);
  }
  EXPECT_TRUE(open.empty());
}

// Writes an executable script into the folder.
std::string script(const testsupport::TempDir& dir, const std::string& name, const std::string& body) {
  // The shebang line makes the file a shell script, and mode 0755 lets the process runner execute
  // it.
  const auto path = dir.Write("bin/" + name, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path.string();
}

TEST(Typst, DataFileWithSortedKeysAndOnlyTablesWithRows) {
  testsupport::TempDir dir("typst");
  Options o = DefaultOptions();
  o.Language = "ja";
  ReportData r = sampleReport(o);
  // No typesetter is given, so the typst folder holds the data, template and chart files but no
  // PDF.
  ASSERT_TRUE(exportTo(dir.path(), {"typst", "html"}, r, "", ""));
  const auto files = listing(dir.path("typst"));
  EXPECT_TRUE(files.count("data.json"));
  EXPECT_TRUE(files.count("report.typ"));
  EXPECT_TRUE(files.count("chart-06.svg"));
  EXPECT_FALSE(files.count("report.pdf"));
  const auto data = nlohmann::ordered_json::parse(testsupport::readFile(dir.path("typst/data.json")));
  std::vector<std::string> keys;
  for (const auto& [k, v] : data.items()) keys.push_back(k);
  // Keys must appear sorted in the file itself, read with an order-keeping parser.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys, (std::vector<std::string>{"charts", "landscape", "lang", "layout", "meta", "paper", "portraits", "report",
                                            "roster", "schema_version", "tables", "title"}));
  EXPECT_EQ(data["lang"], "ja");
  // Headings follow the report language.
  EXPECT_EQ(data["roster"], "レポートの車両");
  EXPECT_EQ(data["charts"][0], "chart-01.svg");
  EXPECT_EQ(data["portraits"][0]["Name"], "Alpha");
  // A portrait without a picture keeps its name with an empty file entry.
  EXPECT_EQ(data["portraits"][0]["File"], "");
  // The vehicle has no figures: its Specifications table has no rows and is
  // left out here, while the page shows its heading.
  for (const auto& t : data["tables"]) EXPECT_NE(t["Title"], "車両仕様");
  EXPECT_NE(testsupport::readFile(dir.path("report.html")).find("<h2>車両仕様</h2>"), std::string::npos);
  // Without a template of the user's own, the built-in one is written.
  EXPECT_EQ(testsupport::readFile(dir.path("typst/report.typ")), DefaultTypstTemplate());

  // A template of the user's own replaces the built-in one; one that cannot be read fails.
  dir.Write("mine.typ", "= custom\n");
  ASSERT_TRUE(Export(Context(), dir.path("own"), {"typst"}, r, "", dir.path("mine.typ"), {}, "n"));
  EXPECT_EQ(testsupport::readFile(dir.path("own/n-typst/report.typ")), "= custom\n");
  Status s = Export(Context(), dir.path("own"), {"typst"}, r, "", dir.path("none.typ"), {}, "m");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message().rfind("typst export: open ", 0), 0u) << s.error().message();
  // The data file is written before the template is read, so it remains after the failure.
  EXPECT_TRUE(fs::exists(dir.path("own/m-typst/data.json")));
}

TEST(Typst, RunsTheTypesetterInTheFolder) {
  testsupport::TempDir dir("typst");
  const ReportData r = sampleReport();
  // This script succeeds only when called with exactly these arguments in the folder that holds
  // data.json, then writes the PDF there.
  const std::string ok = script(dir, "typeset-ok", "[ \"$*\" = \"compile report.typ report.pdf\" ] || exit 9\n"
                                                   "test -f data.json || exit 8\necho pdf > report.pdf\n");
  const std::string three = script(dir, "typeset-3", "echo 'error: bad markup' >&2\nexit 3\n");
  const std::string started = dir.path("sleeper-started");
  // It sleeps far longer than any wait below: only an export that waits for it takes that long.
  const std::string sleeper = script(dir, "typeset-sleep", "touch '" + started + "'\nsleep 600\n");

  ASSERT_TRUE(exportTo(dir.path("a"), {"typst"}, r, "", ok));
  EXPECT_EQ(testsupport::readFile(dir.path("a/typst/report.pdf")), "pdf\n");

  Status s = exportTo(dir.path("b"), {"typst"}, r, "", three);
  ASSERT_FALSE(s);
  // Both the exit status and the program's standard error go into the message.
  EXPECT_EQ(s.error().message(), "typst export: Typst failed: exit status 3: error: bad markup\n");

  s = exportTo(dir.path("c"), {"typst"}, r, "", "kelmor-no-such-typesetter");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(),
            "typst export: exec: \"kelmor-no-such-typesetter\": executable file not found in $PATH");
  // The template is already in place when the program cannot be found.
  EXPECT_TRUE(fs::exists(dir.path("c/typst/report.typ")));

  Context ctx;
  std::atomic<bool> returned{false};
  // The cancel comes once the typesetter runs, however slow the machine; an
  // export that returned early leaves nothing to cancel.
  std::jthread cancel([&] {
    while (!returned && !fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop polls every 5 ms; returned lets it stop if the export ends before the script
    // starts, and the jthread joins at scope end.
    ctx.cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  s = exportTo(dir.path("d"), {"typst"}, r, "", sleeper, platform::SystemProcesses(), ctx);
  const auto took = std::chrono::steady_clock::now() - start;
  // Set before the assertions so the helper thread can finish even when the export returned early.
  returned = true;
  ASSERT_FALSE(s);
  // The killed process wrote no standard error, so the message ends after the colon.
  EXPECT_EQ(s.error().message(), "typst export: Typst failed: signal: killed: ");
  // Half the sleeper's 600 s: no loaded machine comes near it.
  EXPECT_LT(took, std::chrono::seconds(300));

  // Through the fake: the program found on the path, run in the folder.
  platform::FakeProcesses fake;
  fake.Programs = {"typst"};
  // The fake resolves typst on its own path and records each run instead of starting a process.
  ASSERT_TRUE(exportTo(dir.path("e"), {"typst"}, r, "r", "typst", fake));
  ASSERT_EQ(fake.Runs.size(), 1u);
  EXPECT_EQ(fake.Runs[0].Program, "/fake/bin/typst");
  EXPECT_EQ(fake.Runs[0].Args, (std::vector<std::string>{"compile", "report.typ", "report.pdf"}));
  // With base name r, the run's working folder is r-typst.
  EXPECT_EQ(fake.Runs[0].Dir, dir.path("e/r-typst"));
  // No temporary file is left anywhere after all the runs above.
  for (const auto& f : listing(dir.Path())) EXPECT_EQ(f.find(".kelmor-"), std::string::npos) << f;
}

}  // namespace
}  // namespace kelmor::reports
