#include "platform/child.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace kelmor::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string script(const testsupport::TempDir& dir, const std::string& name, const std::string& body) {
  const auto path = dir.Write(name, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path.string();
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process is gone, or a zombie left for whoever inherited it.
// A kill lands asynchronously: the wait ends as soon as it took, and only a
// process left running sees the limit. One found running then is killed,
// so that a failure leaves nothing behind.
bool ended(const std::string& pidText) {
  const std::string pid = pidText.substr(0, pidText.find('\n'));
  const std::string stat = "/proc/" + pid + "/stat";
  const auto until = Clock::now() + std::chrono::seconds(120);
  for (;;) {
    const std::string line = readAll(stat);
    const std::size_t close = line.rfind(')');
    if (line.empty() || (close != std::string::npos && line.compare(close, 4, ") Z ") == 0)) return true;
    if (Clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(std::stoi(pid), SIGKILL);
  return false;
}

// What a child writes on its standard error is kept, its end only, and
// never reaches ours (the user's terminal).
TEST(Child, StandardErrorIsKeptNotShown) {
  testsupport::TempDir dir("child-err");
  const std::string prog = script(dir, "noisy",
                                  "i=0\nwhile [ $i -lt 3000 ]; do echo \"warning $i\" >&2; i=$((i+1)); done\n"
                                  "echo /chosen/path\necho 'the last word' >&2\nexit 4\n");
  const std::string ours = dir.path("our-stderr");
  std::fflush(stderr);
  const int saved = dup(2);
  ASSERT_GE(saved, 0);
  {
    std::FILE* f = std::fopen(ours.c_str(), "w");
    ASSERT_TRUE(f);
    dup2(fileno(f), 2);
    std::fclose(f);
  }
  Result<ChildResult> r = RunChild(Context(), prog, {}, true);
  dup2(saved, 2);
  close(saved);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(readAll(ours), "");
  EXPECT_EQ(r->output, "/chosen/path\n");
  EXPECT_EQ(r->exitCode, 4);
  EXPECT_LE(r->errors.size(), kChildErrorTail);
  EXPECT_TRUE(r->errors.starts_with("warning ")) << r->errors.substr(0, 40);
  EXPECT_TRUE(r->errors.ends_with("warning 2999\nthe last word\n"));
  EXPECT_EQ(ChildFailure("noisy", *r).message(), "noisy: exit status 4: the last word");
  EXPECT_EQ(ChildFailure("quiet", ChildResult{2, "", ""}).message(), "quiet: exit status 2");
}

// A cancel ends the program and what it started, at once.
TEST(Child, CancellingEndsTheProgramAndItsGroup) {
  testsupport::TempDir dir("child-cancel");
  const std::string started = dir.path("started"), grandchild = dir.path("grandchild");
  // The program waits for a child that outlives any wait below by far.
  const std::string prog = script(dir, "dialog",
                                  "sleep 600 &\necho $! > '" + grandchild + "'\ntouch '" + started + "'\nwait\n");
  Context ctx;
  std::atomic<bool> returned{false};
  // The cancel comes once the program runs, however slow the machine; a
  // RunChild that returned early leaves nothing to cancel.
  std::jthread canceller([&] {
    while (!returned && !std::filesystem::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ctx.cancel();
  });
  const auto start = Clock::now();
  Result<ChildResult> r = RunChild(ctx, prog, {}, true);
  const auto took = Clock::now() - start;
  returned = true;
  // Half the program's 600 s: no loaded machine comes near it.
  EXPECT_LT(took, std::chrono::seconds(300));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "context canceled");
  EXPECT_TRUE(ended(readAll(grandchild)));

  // A context cancelled before the start starts nothing.
  Result<ChildResult> late = RunChild(ctx, prog, {}, true);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().message(), "context canceled");
}

// The wait ends with the program: a helper it leaves running in the
// background (a browser started by an opener) holds its pipes in vain.
TEST(Child, ReturnsWhenTheProgramEnds) {
  testsupport::TempDir dir("child-bg");
  const std::string left = dir.path("left");
  // The helper outlives any wait below by far: only a RunChild that waits
  // for the pipes it holds takes that long.
  const std::string prog = script(dir, "opener", "sleep 600 &\necho $! > '" + left + "'\necho opened\n");
  const auto start = Clock::now();
  Result<ChildResult> r = RunChild(Context(), prog, {}, true);
  const auto took = Clock::now() - start;
  const std::string pid = readAll(left);
  if (!pid.empty()) kill(std::stoi(pid), SIGKILL);  // not left behind for ten minutes
  // Half the helper's 600 s: no loaded machine comes near it.
  EXPECT_LT(took, std::chrono::seconds(300));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->exitCode, 0);
  EXPECT_EQ(r->output, "opened\n");
  EXPECT_FALSE(pid.empty());
}

}  // namespace
}  // namespace kelmor::platform
