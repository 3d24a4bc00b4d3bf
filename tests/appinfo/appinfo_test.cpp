#include "appinfo/appinfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kelmor::appinfo {
namespace {

TEST(BuildRevision, PrecedenceOfLinkedRevisionCleanSourcesAndExecutable) {
  struct Case {
    const char* name;
    std::string linked;
    std::vector<BuildSetting> settings;
    std::string want;
    bool hashes;  // whether the executable has to be read
  };
  const std::string exe = "exe-" + std::string(64, 'a');
  const Case cases[] = {
      {"linked wins", "0123abcd", {{"vcs.revision", "feed"}, {"vcs.modified", "false"}}, "0123abcd", false},
      {"clean sources", "", {{"vcs.revision", "feed"}, {"vcs.modified", "false"}}, "feed", false},
      {"later revision wins", "", {{"vcs.revision", "a"}, {"vcs.modified", "false"}, {"vcs.revision", "b"}}, "b", false},
      {"modified sources", "", {{"vcs.revision", "feed"}, {"vcs.modified", "true"}}, exe, true},
      {"clean but no revision", "", {{"vcs.modified", "false"}}, exe, true},
      {"clean but empty revision", "", {{"vcs.revision", ""}, {"vcs.modified", "false"}}, exe, true},
      {"no build information", "", {}, exe, true},
      {"modified flag not exactly false", "", {{"vcs.revision", "feed"}, {"vcs.modified", "False"}}, exe, true},
  };
  for (const auto& c : cases) {
    int calls = 0;
    auto got = ResolveRevision(c.linked, c.settings, [&]() -> std::optional<std::string> {
      ++calls;
      return exe;
    });
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(calls, c.hashes ? 1 : 0) << c.name;
  }
  EXPECT_EQ(ResolveRevision("", {}, [] { return std::optional<std::string>(); }), "")
      << "an unreadable executable gives the empty revision";
}

TEST(BuildRevision, ExecutableDigestNamesTheContent) {
  auto dir = std::filesystem::temp_directory_path() / "kelmor-appinfo-test";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  auto a = ExecutableDigest(write("a", "build one"));
  auto b = ExecutableDigest(write("b", "build two"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 68u);
  EXPECT_EQ(a->substr(0, 4), "exe-");
  EXPECT_NE(*a, *b) << "different builds must not share cache entries";
  EXPECT_EQ(*ExecutableDigest(write("empty", "")),
            "exe-e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_FALSE(ExecutableDigest((dir / "missing").string()));
  std::filesystem::remove_all(dir);
}

TEST(BuildRevision, ComputedOnceAndSharedByAllThreads) {
  std::string first = BuildRevision();
  EXPECT_FALSE(first.empty()) << "a test binary can always read itself";
  std::vector<std::string> seen(8);
  {
    std::vector<std::jthread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = BuildRevision(); });
  }
  for (const auto& s : seen) EXPECT_EQ(s, first);
  // Without a clean version-control revision it names this very binary.
  if (first.starts_with("exe-")) {
    EXPECT_EQ(first, ExecutableDigest(std::filesystem::read_symlink("/proc/self/exe").string()));
  }
}

TEST(PrintVersion, WritesNameVersionAndNotice) {
  std::ostringstream out;
  PrintVersion(out);
  EXPECT_EQ(out.str(), std::string("kelmor ") + Version + "\n" + ReleaseText + "\n");
  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  PrintVersion(bad);  // must not throw or abort
  SUCCEED();
}

}  // namespace
}  // namespace kelmor::appinfo
