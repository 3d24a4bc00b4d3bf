/*
 * Tests the file browser's helpers that need no window. filterPatterns takes the patterns out of a
 * "label|patterns|..." filter string; namesMatch and patternMatch test names against them.
 * listBrowserFolder reads a real temporary folder, and browserSubmit decides what a typed path
 * means in each mode. browserRange labels a page of entries.
 */
#include "ui/browser.h"

#include "support/temp_dir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(Browser, FilterPatternsAndMatching) {
  // Each label is followed by its semicolon-separated patterns, and the "All files" pair with
  // "*.*" is not returned.
  EXPECT_EQ(filterPatterns("JSON document|*.json|All files|*.*"), (std::vector<std::string>{"*.json"}));
  EXPECT_EQ(filterPatterns("CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*"),
            (std::vector<std::string>{"*.viv", "*.txt", "*.zrk"}));
  // A string with no "|" yields no patterns.
  EXPECT_TRUE(filterPatterns("JSON").empty());

  // "*.*" also matches a name with no dot, matching ignores case, and an empty list matches any
  // name.
  EXPECT_TRUE(namesMatch({"*.*"}, "README"));
  EXPECT_TRUE(namesMatch({"*.JSON"}, "car.json"));
  EXPECT_TRUE(namesMatch({}, "anything"));
  EXPECT_FALSE(namesMatch({"*.json"}, "car.txt"));
  struct Case {
    std::string_view pattern, name;
    bool match;
  };
  // "?" takes one character even when it is two bytes ("ä"). "*" does not cross a backslash, but a
  // backslash in the pattern matches one literally. Unclosed, empty or dash-ended brackets never
  // match, not even the identical text.
  const Case cases[] = {
      {"carp?.txt", "carp1.txt", true},  {"carp?.txt", "carp.txt", false}, {"carp[1-3].zrk", "carp2.zrk", true},
      {"carp[^1-3].zrk", "carp2.zrk", false}, {"*", "a\\b", false},          {"a\\*", "a\\b", true},
      {"[a", "[a", false},               {"a]", "a]", false},              {"[]", "x", false},
      {"[a-]", "a", false},              {"t?.frd", "tä.frd", true},       {"*x*y*", "axbyc", true},
  };
  for (const Case& c : cases) EXPECT_EQ(patternMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Browser, ListsFoldersFirstThenMatchingFiles) {
  testsupport::TempDir dir("browser");
  dir.Write("b.txt", "x");
  dir.Write("a.json", "x");
  std::filesystem::create_directory(dir.path("C"));
  std::filesystem::create_directory(dir.path("A"));
  const auto patterns = filterPatterns("JSON document|*.json|All files|*.*");
  // With the second argument true only folders are listed; otherwise folders come first, then
  // files that fit the patterns, so b.txt is left out.
  EXPECT_EQ(listBrowserFolder(dir.path(), true, patterns).value(),
            (std::vector<browserEntry>{{"A", true}, {"C", true}}));
  EXPECT_EQ(listBrowserFolder(dir.path(), false, patterns).value(),
            (std::vector<browserEntry>{{"A", true}, {"C", true}, {"a.json", false}}));
  // A missing folder gives an empty result rather than an empty list.
  EXPECT_FALSE(listBrowserFolder(dir.path("missing"), false, patterns));
  EXPECT_EQ(parentFolder("/"), "/");
  EXPECT_EQ(parentFolder("/a/b/"), "/a");
}

TEST(Browser, SubmitRules) {
  testsupport::TempDir dir("browser");
  dir.Write("report.json", "{}");
  std::filesystem::create_directory(dir.path("cars"));
  const std::string d = dir.path();
  // The first flag marks save mode, the second folder mode, and the fourth (newOnly) refuses
  // existing names.
  const browserMode save{true, false, false, false}, open{}, folder{false, true, false, false};

  EXPECT_EQ(browserSubmit("  ", d, "", open, false).text, "Enter a path.");
  // A bare name gets the suggestion's extension before existence is checked.
  browserStep s = browserSubmit("out", d, "report.json", save, false);
  EXPECT_EQ(s.kind, browserStep::Choose);
  EXPECT_EQ(s.path, d + "/out.json");
  s = browserSubmit("report", d, "report.json", save, false);  // the extension first, then the question
  EXPECT_EQ(s.kind, browserStep::Replace);
  EXPECT_EQ(s.path, d + "/report.json");
  dir.Write("bare", "x");  // a file of the bare name is not the one written
  s = browserSubmit("bare", d, "report.json", save, false);
  EXPECT_EQ(s.kind, browserStep::Choose);
  EXPECT_EQ(s.path, d + "/bare.json");
  const browserMode newOnly{true, false, false, true};
  EXPECT_EQ(browserSubmit("report.json", d, "", newOnly, false).text,
            "Choose a new filename; Save As does not replace files.");
  // A dangling link counts as taken for newOnly, yet save mode treats it as new.
  std::filesystem::create_symlink(dir.path("gone.json"), dir.path("dangling.json"));  // no file, yet no new one
  EXPECT_EQ(browserSubmit("dangling.json", d, "", newOnly, false).text,
            "Choose a new filename; Save As does not replace files.");
  EXPECT_EQ(browserSubmit("dangling.json", d, "", save, false).kind, browserStep::Choose);
  EXPECT_EQ(browserSubmit("nowhere/x.json", d, "", save, false).text, "The destination folder does not exist.");
  EXPECT_EQ(browserSubmit("cars", d, "", save, false).kind, browserStep::Enter);

  s = browserSubmit("cars/../report.json", d, "", open, false);
  EXPECT_EQ(s.kind, browserStep::Choose);
  EXPECT_EQ(s.path, d + "/report.json");
  EXPECT_EQ(browserSubmit("gone.json", d, "", open, false).kind, browserStep::Fail);

  EXPECT_EQ(browserSubmit("cars", d, "", folder, false).kind, browserStep::Enter);  // Enter lists, even here
  // An absolute path ignores the current folder; the last argument true is the "Select folder"
  // press, not Enter.
  s = browserSubmit(d + "/cars", "/elsewhere", "", folder, true);
  EXPECT_EQ(s.kind, browserStep::Choose);
  EXPECT_EQ(s.path, d + "/cars");
  EXPECT_EQ(browserSubmit("report.json", d, "", folder, true).text, "Select an existing folder.");
  EXPECT_EQ(browserSubmit("cars", d, "", browserMode{false, false, true, false}, true).kind, browserStep::Choose);
  // A file's path gives its parent folder; a folder's path gives itself.
  EXPECT_EQ(chosenFolder(d + "/report.json"), d);
  EXPECT_EQ(chosenFolder(d + "/cars"), d + "/cars");
}

TEST(Browser, PageRange) {
  // The range is one-based and inclusive, and the last page stops at the total: 15 + 10 clamps to
  // 25.
  EXPECT_EQ(browserRange(0, 10, 25), "1–10 / 25");
  EXPECT_EQ(browserRange(10, 10, 25), "11–20 / 25");
  EXPECT_EQ(browserRange(15, 10, 25), "16–25 / 25");
}

}  // namespace
}  // namespace kelmor::ui
