// The desktop's open dialog for real: zenity in an X server, answered with
// xdotool, through the record's background operation. Runs only under the
// CTest entry that starts Xvfb and sets KELMOR_ZENITY_CHECK.
#include "platform/file_dialog.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace kelmor::ui {
namespace {

using testing::Window;

TEST(ZenityDialog, AChosenFileComesBackThroughTheRecord) {
  if (!std::getenv("KELMOR_ZENITY_CHECK") || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs Xvfb and zenity";
  auto zenity = std::make_shared<platform::ZenityFileDialogs>();
  if (!zenity->Available()) GTEST_SKIP() << "zenity is not installed";
  testsupport::TempDir dir("zenity");
  const std::string file = dir.Write("pick.json", "{}").string();

  Window w({}, zenity);
  w.ui->fileFolder = dir.path();
  std::string got;
  w.ui->chooseOpenPath("JSON document|*.json|All files|*.*", [&](std::string p) { got = p; });
  // The window manager-less server needs focus given by hand; Ctrl+L opens
  // the location box of the file chooser.
  // Waits for the dialog's window (for as long as a busy machine needs),
  // then answers it; the answer is typed again while the dialog stays, as
  // keys sent before GTK is ready to take them are lost.
  std::thread answer([&] {
    const std::string script =
        "for i in $(seq 1 1200); do w=$(xdotool search --onlyvisible --name 'Open file' 2>/dev/null | head -1); "
        "[ -n \"$w\" ] && break; sleep 0.1; done; [ -n \"$w\" ] || exit 1; "
        "for i in $(seq 1 60); do xdotool windowfocus \"$w\" 2>/dev/null; sleep 0.3; "
        "xdotool key --window \"$w\" ctrl+l 2>/dev/null; sleep 0.3; xdotool type --delay 20 '" + file +
        "' 2>/dev/null; sleep 0.3; xdotool key Return 2>/dev/null; sleep 2; "
        "xdotool search --onlyvisible --name 'Open file' >/dev/null 2>&1 || exit 0; done; exit 1";
    EXPECT_EQ(std::system(script.c_str()), 0);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (w.ui->busy() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(w.steps(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  answer.join();
  EXPECT_FALSE(w.ui->busy());
  EXPECT_EQ(got, file);
  EXPECT_EQ(w.ui->fileFolder, dir.path());
  EXPECT_FALSE(w.ui->failed) << w.ui->status;
}

}  // namespace
}  // namespace kelmor::ui
