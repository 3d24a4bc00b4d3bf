#include "platform/process.h"
#include "support/read_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace kelmor::platform {
namespace {

std::string script(const testsupport::TempDir& dir, const std::string& name, const std::string& body) {
  const auto path = dir.Write(name, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path.string();
}

// Sets PATH for one test and puts it back.
struct PathEnv {
  std::string saved;
  explicit PathEnv(const std::string& value) {
    const char* old = std::getenv("PATH");
    saved = old ? old : "";
    setenv("PATH", value.c_str(), 1);
  }
  ~PathEnv() { setenv("PATH", saved.c_str(), 1); }
};

TEST(Processes, RunsInTheFolderWithCombinedOutputAndExitStatus) {
  testsupport::TempDir dir("process");
  const std::string prog = script(dir, "bin/tool", "pwd\necho \"args: $*\" >&2\nexit \"$1\"\n");
  auto& runner = SystemProcesses();
  Finished ok = runner.Run(Context(), {prog, {"0", "a b;$(rm -rf x)"}, dir.path()});
  EXPECT_TRUE(ok.Err);
  EXPECT_EQ(ok.Output, dir.path() + "\nargs: 0 a b;$(rm -rf x)\n");  // no shell: the text is an argument
  Finished three = runner.Run(Context(), {prog, {"3"}, ""});
  ASSERT_FALSE(three.Err);
  EXPECT_EQ(three.Err.error().message(), "exit status 3");
  EXPECT_NE(three.Output.find("args: 3"), std::string::npos);
  Finished missing = runner.Run(Context(), {dir.path("bin/none"), {}, ""});
  EXPECT_FALSE(missing.Err);
}

TEST(Processes, LookPathSkipsRelativeEntriesAndMakesPathsAbsolute) {
  testsupport::TempDir dir("lookpath");
  script(dir, "bin/typeset", "exit 0\n");
  script(dir, "typeset", "exit 0\n");
  auto& runner = SystemProcesses();
  {
    PathEnv env("bin:.:" + dir.path("bin"));
    auto found = runner.LookPath("typeset");
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(*found, dir.path("bin/typeset"));
  }
  {
    PathEnv env(".:bin");
    auto found = runner.LookPath("typeset");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message(), "exec: \"typeset\": executable file not found in $PATH");
  }
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  auto relative = runner.LookPath("./bin/typeset");
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(relative) << relative.error().message();
  EXPECT_EQ(*relative, dir.path("bin/typeset"));
  EXPECT_FALSE(runner.LookPath(""));
}

TEST(Processes, CancellingKillsTheProgramAndWhatItStarted) {
  testsupport::TempDir dir("cancel");
  const std::string started = dir.path("started");
  const std::string child = dir.path("child");
  // The sleeper's child outlives any wait below by far, so only a Run that
  // waits for it (or for the pipe it holds) takes that long.
  const std::string prog = script(dir, "sleeper",
                                  "echo started\nsleep 600 &\necho $! > '" + child + "'\ntouch '" + started +
                                      "'\nwait\necho never\n");
  Context ctx;
  std::atomic<bool> returned{false};
  // The cancel comes once the program has written its line, however slow
  // the machine; a Run that returned early leaves nothing to cancel.
  std::jthread canceller([&] {
    while (!returned && !std::filesystem::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ctx.cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  Finished f = SystemProcesses().Run(ctx, {prog, {}, ""});
  const auto took = std::chrono::steady_clock::now() - start;
  returned = true;
  ASSERT_FALSE(f.Err);
  EXPECT_EQ(f.Err.error().message(), "signal: killed");
  // Half the sleeper's 600 s: no loaded machine comes near it.
  EXPECT_LT(took, std::chrono::seconds(300));
  EXPECT_EQ(f.Output, "started\n");

  // The program's own child went with it: gone, or a zombie waiting to be
  // reaped by whoever inherited it. The kill is asynchronous; the wait ends
  // as soon as it took, and only a child left running sees its limit.
  const std::string pidText = testsupport::readFile(child);
  const std::string pid = pidText.substr(0, pidText.find('\n'));
  const std::string stat = "/proc/" + pid + "/stat";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool gone = false;
  for (;;) {
    const std::string line = testsupport::readFile(stat);
    const std::size_t close = line.rfind(')');
    gone = line.empty() || (close != std::string::npos && line.compare(close, 4, ") Z ") == 0);
    if (gone || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(gone) << stat;
  if (!gone) kill(std::stoi(pid), SIGKILL);  // not left behind for ten minutes
}

// Holds the thread that reads a program's output inside a signal handler,
// so a test can make that thread as late as the busiest machine would.
std::atomic<bool> readerHeld{false};
std::atomic<bool> readerReleased{false};

extern "C" void holdReader(int) {
  readerHeld = true;
  while (!readerReleased) {
    timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
}

TEST(Processes, OutputWrittenBeforeTheCancelIsKeptHoweverLateItIsRead) {
  testsupport::TempDir dir("late");
  const std::string started = dir.path("started");
  const std::string go = dir.path("go");
  const std::string written = dir.path("written");
  const std::string prog = script(dir, "writer",
                                  "touch '" + started + "'\nwhile [ ! -e '" + go + "' ]; do sleep 0.01; done\necho kept\ntouch '" +
                                      written + "'\nexec sleep 600\n");
  const auto waitUntil = [](auto holds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!holds()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  };
  readerHeld = false;
  readerReleased = false;
  struct sigaction hold {}, old{};
  hold.sa_handler = holdReader;
  sigemptyset(&hold.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &hold, &old), 0);

  Context ctx;
  Finished f;
  std::jthread reader([&] { f = SystemProcesses().Run(ctx, {prog, {}, ""}); });
  EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(started); })) << "the program never started";
  pthread_kill(reader.native_handle(), SIGUSR2);
  EXPECT_TRUE(waitUntil([] { return readerHeld.load(); })) << "the reading thread was never held";
  // The line is in the pipe, unread, when the cancel comes.
  std::ofstream(go).put('\n');
  EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(written); })) << "the program never wrote its line";
  ctx.cancel();
  readerReleased = true;
  reader.join();
  sigaction(SIGUSR2, &old, nullptr);

  ASSERT_FALSE(f.Err);
  EXPECT_EQ(f.Err.error().message(), "signal: killed");
  EXPECT_EQ(f.Output, "kept\n");
}

TEST(FakeProcesses, AnswersFromItsTable) {
  FakeProcesses fake;
  fake.Programs = {"typst"};
  EXPECT_EQ(*fake.LookPath("typst"), "/fake/bin/typst");
  EXPECT_FALSE(fake.LookPath("other"));
  fake.Script = [](const Command& c) { return Finished{c.Dir, fail("exit status 1")}; };
  Finished f = fake.Run(Context(), {"/fake/bin/typst", {"compile"}, "/tmp/x"});
  EXPECT_EQ(f.Output, "/tmp/x");
  ASSERT_EQ(fake.Runs.size(), 1u);
  EXPECT_EQ(fake.Runs[0].Args, std::vector<std::string>{"compile"});
}

}  // namespace
}  // namespace kelmor::platform
