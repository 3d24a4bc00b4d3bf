/*
 * Checks windowSession and readWindowState against a fake host. prepare reads the saved window
 * file and takes over closing; update, called each tick, waits until the desktop is ready, then
 * applies the saved rectangle once, or only maximizes when that rectangle is too small or off
 * screen. After that it follows the window's state and writes the file a little over a second
 * after the last change, or at once when the window closes.
 */
#include "ui/window_state.h"

#include "base/file.h"
#include "fake_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmor::ui {
namespace {

using std::chrono::milliseconds;

struct Session : ::testing::Test {
  testsupport::TempDir dir;
  // The kelmor subfolder doesn't exist yet, so a write has to create it.
  std::string path = dir.path() + "/kelmor/window.json";
  FakeHost host;
  windowSession session;
  Clock::time_point t0{};

  void SetUp() override {
    host.desk.ready = false;
    // The desktop starts not ready with a 1200×790 normal window.
    host.desk.current = {{10, 10, 1210, 800}, platform::ShowState::Normal};
  }
  // tick returns update's result, which is true when a close was handled.
  bool tick(milliseconds at) { return session.update(host, t0 + at); }
  // Only the file's presence is checked, so tests remove it to see whether another write follows.
  int fileWrites() const { return std::filesystem::exists(path) ? 1 : 0; }
};

TEST_F(Session, RestoresASavedRectangleOnAMonitor) {
  dir.Write("kelmor/window.json", R"({"normal": {"Left": 100, "Top": 100, "Right": 2020, "Bottom": 1180}, "maximized": false})");
  session.prepare(path, host);
  EXPECT_TRUE(host.closingHandled);
  // While the desktop isn't ready nothing is applied.
  EXPECT_FALSE(tick(milliseconds(0)));  // window not shown yet
  host.desk.ready = true;
  EXPECT_FALSE(tick(milliseconds(33)));
  ASSERT_EQ(host.desk.applied.size(), 1u);
  EXPECT_EQ(host.desk.applied[0].normal, (platform::DesktopRect{100, 100, 2020, 1180}));
  EXPECT_EQ(host.desk.applied[0].show, platform::ShowState::Normal);
  EXPECT_EQ(host.maximized, 0);
  // The window manager's own moves while settling are not the user's.
  host.desk.current.normal = {104, 130, 2024, 1210};
  tick(milliseconds(100));
  EXPECT_EQ(session.state, session.saved);
}

TEST_F(Session, TooSmallOrOffscreenOnlyMaximizes) {
  // A 300×200 window is too small and one at x 5000 is off screen; each only gets maximized.
  for (const std::string text : {R"({"normal": {"Left": 0, "Top": 0, "Right": 300, "Bottom": 200}, "maximized": true})",
                                 R"({"normal": {"Left": 5000, "Top": 0, "Right": 6000, "Bottom": 800}, "maximized": true})"}) {
    dir.Write("kelmor/window.json", text);
    FakeHost h;
    windowSession s;
    s.prepare(path, h);
    s.update(h, t0);
    EXPECT_TRUE(h.desk.applied.empty()) << text;
    EXPECT_EQ(h.maximized, 1) << text;
  }
}

// The reader alone: unknown keys are passed over, anything else that does
// not decode is refused with its reason.
TEST_F(Session, ReadingTheFileTakesItWholeOrSaysWhyNot) {
  const struct {
    const char* name;
    const char* text;  // null: no file
    bool reads;
  } cases[] = {
      {"a saved file", R"({"normal": {"Left": 1, "Top": 2, "Right": 803, "Bottom": 604}, "maximized": true})", true},
      {"an unknown key", R"({"normal": {"Left": 1, "Top": 2, "Right": 803, "Bottom": 604}, "maximized": true, "x": 1})",
       true},
      {"out of range", R"({"normal": {"Left": 1, "Top": 2, "Right": 99999999999, "Bottom": 604}})", false},
      {"a wrong type", R"({"normal": {"Left": "1"}})", false},
      {"not JSON", "window", false},
      {"no file", nullptr, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    if (c.text) dir.Write("kelmor/window.json", c.text);
    const Result<windowState> read = readWindowState(path);
    ASSERT_EQ(bool(read), c.reads) << c.name;
    // Every readable case decodes to the same rectangle and maximized flag.
    if (read) EXPECT_EQ(*read, (windowState{{1, 2, 803, 604}, true})) << c.name;
    else EXPECT_NE(read.error().message(), "") << c.name;
  }
}

TEST_F(Session, OutOfRangeFileIsIgnored) {
  // 99999999999 is out of range, so saved stays default and the window is left alone.
  dir.Write("kelmor/window.json", R"({"normal": {"Left": 100, "Top": 100, "Right": 99999999999, "Bottom": 1180}, "maximized": true})");
  session.prepare(path, host);
  EXPECT_EQ(session.saved, windowState{});
  host.desk.ready = true;
  tick(milliseconds(0));
  EXPECT_TRUE(host.desk.applied.empty());
  EXPECT_EQ(host.maximized, 0);
}

TEST_F(Session, SavesOnceAboutASecondAfterTheLastMove) {
  session.prepare(path, host);  // no file yet
  host.desk.ready = true;
  tick(milliseconds(0));
  // Ten moves 33 ms apart end at 330 ms, 100 pixels right: left 110, right 1310.
  for (int i = 0; i < 10; ++i) {  // dragging for a third of a second
    host.desk.current.normal.left += 10;
    host.desk.current.normal.right += 10;
    tick(milliseconds(33 * (i + 1)));
  }
  EXPECT_EQ(fileWrites(), 0);
  // Exactly 1000 ms after the last move is not enough; 1034 ms is.
  tick(milliseconds(330 + 1000));  // exactly one second still: not yet
  EXPECT_EQ(fileWrites(), 0);
  tick(milliseconds(330 + 1034));
  ASSERT_EQ(fileWrites(), 1);
  auto text = readFileLimited(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n  \"normal\": {\n    \"Left\": 110,\n    \"Top\": 10,\n    \"Right\": 1310,\n    \"Bottom\": 800\n  },\n"
            "  \"maximized\": false\n}\n");
  EXPECT_EQ(session.saved, session.state);
  EXPECT_FALSE(session.changed.has_value());
  // After the save the pending change is cleared, so a still window writes nothing more.
  std::filesystem::remove(path);  // still window: nothing more is written
  tick(milliseconds(5000));
  EXPECT_EQ(fileWrites(), 0);
}

TEST_F(Session, CloseWithinTheSecondStillSavesAndMinimizedIsNeverSaved) {
  session.prepare(path, host);
  host.desk.ready = true;
  tick(milliseconds(0));
  tick(milliseconds(33));
  const windowState before = session.state;
  // A minimized window is not recorded; state keeps the last normal rectangle.
  host.desk.current = {{0, 0, 1, 1}, platform::ShowState::Minimized};
  tick(milliseconds(66));
  EXPECT_EQ(session.state, before);
  host.isClosing = true;
  // The state still differs from the default read when no file existed, so closing writes it at
  // once.
  EXPECT_TRUE(tick(milliseconds(99)));
  ASSERT_EQ(fileWrites(), 1);
  windowSession again;
  FakeHost other;
  again.prepare(path, other);
  EXPECT_EQ(again.saved.Normal, (windowRect{10, 10, 1210, 800}));
}

TEST_F(Session, NoPathDoesNothing) {
  FakeHost h;
  windowSession s;
  h.isClosing = true;
  // Without prepare there is no path: update returns false and closing stays unhandled.
  EXPECT_FALSE(s.update(h, t0));
  EXPECT_FALSE(h.closingHandled);
}

}  // namespace
}  // namespace kelmor::ui
