// The frame around the pages, on the headless runner.
#include "ui/locales.h"
#include "ui/ui.h"
#include "ui_window.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using testing::Window;

// The status bar's pixels after one frame with the given language and
// status text.
std::vector<engine::Color> statusBar(std::string_view language, std::string status) {
  Window w;
  w.settle();
  w.ui->project.Language = std::string(language);
  w.ui->status = std::move(status);
  w.ui->failed = false;
  EXPECT_TRUE(w.steps(1));
  const engine::Image& f = w.runner.frame();
  std::vector<engine::Color> pixels;
  for (int y = kWindowH - 29; y < kWindowH; ++y) {
    for (int x = 0; x < kWindowW; ++x) pixels.push_back(f.colorAt(x, y));
  }
  return pixels;
}

// The status line is kept in English and translated when drawn, like every
// other text of the interface: a German user reads the German text.
TEST(Frame, StatusLineIsTranslatedWhenDrawn) {
  for (std::string_view language : {"de", "ja", "ru"}) {
    const std::string translated = tr(uiLanguageOf(language), kStartStatus);
    ASSERT_NE(translated, kStartStatus) << language;
    EXPECT_TRUE(statusBar(language, std::string(kStartStatus)) == statusBar("", translated)) << language;
  }
  // A text without an entry (a path, a number) shows as it is.
  EXPECT_TRUE(statusBar("de", "Scanning /cars") == statusBar("", "Scanning /cars"));
}

}  // namespace
}  // namespace kelmor::ui
