#include "workspace/settings_file.h"
#include "support/read_file.h"

#include "support/temp_dir.h"
#include "workspace/preset.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelmor::workspace {
namespace {

std::size_t fileCount(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(ReadJSON, Cases) {
  const std::string preset = R"({"tests": [{"id": "0-100", "to_kmh": 100}], "conditions": {"max_seconds": 30},
    "strategies": [{"mode": "auto"}], "workers": 3})";
  struct Case {
    const char* name;
    std::string text;
    std::string wantError;  // empty: reads
  } cases[] = {
      {"plain", preset, ""},
      {"byte-order mark", "\xEF\xBB\xBF" + preset, ""},
      {"trailing blank lines", preset + "\n\n  \r\n\t\n", ""},
      {"two documents", preset + "\n" + preset, "expected exactly one JSON document"},
      {"stray text", preset + " x", "expected exactly one JSON document"},
      {"unknown key at the top", R"({"worker": 2})", "worker"},
      {"unknown key inside conditions", R"({"conditions": {"max_second": 30}})", "max_second"},
      {"unknown key inside a test", R"({"tests": [{"id": "a", "toKMH": 1}]})", "toKMH"},
      {"wrong type", R"({"workers": "2"})", "workers"},
      {"fraction for a whole number", R"({"workers": 2.5})", "workers"},
      {"truncated", R"({"workers": 2)", "?"},
      {"empty file", "", "?"},
  };
  testsupport::TempDir dir("settings");
  for (const Case& c : cases) {
    const std::string path = dir.Write("preset.json", c.text).string();
    Preset p;
    Status s = ReadJSON(path, p);
    if (c.wantError.empty()) {
      ASSERT_TRUE(s) << c.name << ": " << s.error().message();
      EXPECT_EQ(p.Workers, 3) << c.name;
      EXPECT_EQ(p.Conditions.Seconds, 30) << c.name;
      ASSERT_EQ(p.Tests.size(), 1u) << c.name;
    } else {
      ASSERT_FALSE(s) << c.name;
      if (c.wantError != "?") {
        EXPECT_NE(s.error().message().find(c.wantError), std::string::npos) << c.name << ": " << s.error().message();
      }
    }
  }
}

TEST(ReadJSON, RefusesFilesOverSixteenMebibytes) {
  testsupport::TempDir dir("settings");
  // A valid document padded with white space to one byte over the limit.
  std::string text = "{}";
  text.resize((16u << 20) + 1, ' ');
  const std::string path = dir.Write("big.json", text).string();
  Project p;
  Status s = ReadJSON(path, p);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "file exceeds size limit");
  text.resize(16u << 20);
  dir.Write("big.json", text);
  EXPECT_TRUE(ReadJSON(path, p));
}

TEST(ReadJSON, MissingFileIsANotExistError) {
  Project p;
  Status s = ReadJSON("/nonexistent/kelmor/project.json", p);
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().is(ErrorKind::NotExist));
}

TEST(SaveJSON, WritesIndentedEscapedSortedWithFinalLineFeed) {
  testsupport::TempDir dir("settings");
  const std::string path = dir.path("out.json");
  std::map<std::string, std::string> m{{"b", "<a&b>"}, {"a", "x"}};
  ASSERT_TRUE(SaveJSON(path, m));
  EXPECT_EQ(testsupport::readFile(path), "{\n  \"a\": \"x\",\n  \"b\": \"\\u003ca\\u0026b\\u003e\"\n}\n");
  EXPECT_FALSE(SaveJSON("", m));
}

// The write fails half-way (the file-size limit holds for every user,
// root included): the old file stays and no temporary file is left.
TEST(SaveJSON, AFailedWriteKeepsTheOldFile) {
  testsupport::TempDir dir("settings");
  const std::string path = dir.Write("project.json", "{\"schema\": 1}\n").string();
  Project big;
  for (int i = 0; i < 2000; ++i) big.Active.push_back(std::string(64, 'a'));

  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status s = SaveJSON(path, big);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(s);
  EXPECT_EQ(testsupport::readFile(path), "{\"schema\": 1}\n");
  EXPECT_EQ(fileCount(dir.path()), 1u);
}

TEST(SaveJSON, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root; the size-limit test covers this path";
  testsupport::TempDir dir("settings");
  const std::string path = dir.Write("project.json", "{\"schema\": 1}\n").string();
  ::chmod(dir.path().c_str(), 0500);
  Status s = SaveJSON(path, Project{});
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_FALSE(s);
  EXPECT_EQ(testsupport::readFile(path), "{\"schema\": 1}\n");
  EXPECT_EQ(fileCount(dir.path()), 1u);
}

// A settings file that did not read is copied beside it whole and
// privately; a copy already there is never replaced, and one holding the
// same bytes is taken again rather than made twice.
TEST(KeepUnreadable, CopiesTheFileBesideItOnce) {
  testsupport::TempDir dir("keep-unreadable");
  const std::string truncated = R"({"schema": 1, "folder": "/games/QRX5", "ui_lang)";
  const std::string path = dir.Write("project.json", truncated).string();

  Result<std::string> kept = KeepUnreadable(path);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_EQ(*kept, path + ".unreadable");
  EXPECT_EQ(testsupport::readFile(*kept), truncated);
  EXPECT_EQ(testsupport::readFile(path), truncated);  // the file itself is left alone
  struct stat st {};
  ASSERT_EQ(::stat(kept->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(KeepUnreadable(path).value(), path + ".unreadable");  // kept already
  EXPECT_EQ(fileCount(dir.path()), 2u);

  // Other bytes on a later day: the earlier copy stays, the new one goes next to it.
  const std::string newer((16u << 20) + 1, 'x');  // larger than any settings file is read
  dir.Write("project.json", newer);
  kept = KeepUnreadable(path);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_EQ(*kept, path + ".unreadable-2");
  EXPECT_EQ(testsupport::readFile(*kept), newer);
  EXPECT_EQ(testsupport::readFile(path + ".unreadable"), truncated);

  // What cannot be read cannot be kept: the error, and no copy.
  const std::string folder = dir.path("folder.json");
  std::filesystem::create_directory(folder);
  kept = KeepUnreadable(folder);
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error().message(), "not a regular file: " + folder);
  EXPECT_FALSE(std::filesystem::exists(folder + ".unreadable"));
  EXPECT_EQ(fileCount(dir.path()), 4u);
}

}  // namespace
}  // namespace kelmor::workspace
