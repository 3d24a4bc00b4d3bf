// The program as a whole: entry, help, version and dispatch.
#include "cli/run.h"
#include "cli/run_binary.h"

#include <gtest/gtest.h>

#include <regex>

namespace kelmor::cli {
namespace {

using testing::runKelmor;

const std::string kScanUsage = "Usage of scan:\n  -folder string\n    \troot directory\n";

TEST(Program, UsageText) {
  EXPECT_EQ(Usage.size(), 1064u);
  for (auto args : {std::vector<std::string>{"help", "x"}, {"--help"}, {"-h", "scan"}}) {
    auto o = runKelmor(args);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, Usage);
    EXPECT_EQ(o.err, "");
  }
  // Without arguments the workshop starts. With no display to open (and no
  // other video driver taken in its place), its error is printed alone,
  // without the program's name, and the code is 1.
  testing::Options noDisplay;
  noDisplay.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}};
  auto bare = runKelmor({}, noDisplay);
  EXPECT_EQ(bare.code, 1);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err, Usage);
  EXPECT_EQ(bare.err.rfind("kelmor:", 0), std::string::npos) << bare.err;
  EXPECT_EQ(bare.err.rfind("no display to open the window on", 0), 0u) << bare.err;
}

// A short command starts as fast as the libraries it uses allow: drawing,
// hashing and the window are opened only by the commands that need them.
TEST(Program, AShortCommandOpensNoDrawingLibraries) {
  testing::Options traced;
  traced.env = {{"LD_DEBUG", "libs"}};
  auto o = runKelmor({"version"}, traced);
  EXPECT_EQ(o.code, 0);
  ASSERT_NE(o.err.find("libstdc++"), std::string::npos) << "no loader trace:\n" << o.err;
  for (const char* lib : {"libcairo", "libfreetype", "libcrypto", "libSDL2", "libX11", "kelmor-window"})
    EXPECT_EQ(o.err.find(lib), std::string::npos) << lib << " was loaded";
}

TEST(Program, Version) {
  for (const char* v : {"-v", "--version", "version"}) {
    auto o = runKelmor({v});
    EXPECT_EQ(o.code, 0) << v;
    EXPECT_TRUE(std::regex_match(o.out, std::regex("kelmor v[0-9]{8}\n[^\n]+\n"))) << o.out;
    EXPECT_EQ(o.err, "");
  }
}

TEST(Program, UnknownCommands) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"version", "x"}, "kelmor: unknown command \"version\"; use help\n"},
      {{"-v", "x"}, "kelmor: unknown command \"-v\"; use help\n"},
      {{"Scan"}, "kelmor: unknown command \"Scan\"; use help\n"},
      {{"a\tb"}, "kelmor: unknown command \"a\\tb\"; use help\n"},
  };
  for (const Case& c : cases) {
    auto o = runKelmor(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(Program, CommandHelpSucceedsAndBadFlagsFail) {
  auto help = runKelmor({"scan", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, "");
  EXPECT_EQ(help.err, kScanUsage);

  auto bad = runKelmor({"scan", "-nope"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "flag provided but not defined: -nope\n" + kScanUsage + "kelmor: flag provided but not defined: -nope\n");
}

}  // namespace
}  // namespace kelmor::cli
