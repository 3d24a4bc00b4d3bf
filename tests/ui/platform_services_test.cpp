/*
 * Drives the UI's platform helpers against fake host objects and checks what reaches them. It
 * covers clipboard size and NUL limits, the donation link opened on a background task and later
 * polled into the status line, the HTTPS-only browser gate, the icon sizes, and how history and
 * reorder buttons draw and register click hits. The donation tests join the task before polling,
 * so the outcome is ready when `pollDonate` reads it.
 */
#include "engine/golden.h"
#include "fake_host.h"
#include "platform/web_opener.h"
#include "ui/locales.h"
#include "ui/theme.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(Clipboard, LimitsOfThePort) {
  platform::FakeClipboard board;
  // Text with an embedded NUL is refused before the board is touched, so no write is counted.
  EXPECT_FALSE(writeClipboard(board, std::string("a\0b", 3)));
  EXPECT_EQ(board.writes, 0);
  ASSERT_TRUE(writeClipboard(board, "Gang 3"));
  EXPECT_EQ(clipboard(board), "Gang 3");
  // Reading stops at the first NUL, so "cut\0here" comes back as "cut".
  board.text = std::string("cut\0here", 8);
  EXPECT_EQ(clipboard(board), "cut");
  // 2 MiB of UTF-16 with its terminating unit: 1,048,575 characters fit.
  board.text = std::string(1048575, 'x');
  EXPECT_EQ(clipboard(board).size(), 1048575u);
  // One character over the limit makes the whole read empty rather than truncated.
  board.text = std::string(1048576, 'x');
  EXPECT_EQ(clipboard(board), "");
}

TEST(Donation, TwoClicksStartOneTask) {
  Harness t;
  auto opener = std::make_shared<platform::FakeWebOpener>();
  t.ui.webOpener = opener;
  t.ui.openDonation();
  // The second click lands while the first task is still pending and starts nothing, so the opener
  // sees one URL.
  t.ui.openDonation();
  EXPECT_EQ(t.ui.status, "Opening support page…");
  t.ui.donateTask.join();
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], donationAddress());
  // Polling after the join applies the result and clears the busy flag.
  t.ui.pollDonate();
  EXPECT_EQ(t.ui.status, "Link sent to the default browser.");
  EXPECT_FALSE(t.ui.failed);
  EXPECT_FALSE(t.ui.donate);
}

TEST(Donation, SuccessKeepsANewerStatusAndFailureShows) {
  Harness t;
  auto opener = std::make_shared<platform::FakeWebOpener>();
  t.ui.webOpener = opener;
  t.ui.project.Language = "ru";
  t.ui.openDonation();
  EXPECT_EQ(t.ui.status, tr(uiLanguage::russian, "Opening support page…"));
  // A status set after the donation started is newer, so a successful result leaves it in place.
  t.ui.message("Scanning /cars");
  t.ui.donateTask.join();
  t.ui.pollDonate();
  EXPECT_EQ(t.ui.status, "Scanning /cars");

  // A failure's message replaces the status and sets `failed`.
  opener->result = fail("no browser");
  t.ui.openDonation();
  t.ui.donateTask.join();
  t.ui.pollDonate();
  EXPECT_EQ(t.ui.status, "no browser");
  EXPECT_TRUE(t.ui.failed);
  EXPECT_FALSE(t.ui.donate);  // usable again at once
}

TEST(Donation, OnlyHttpsReachesTheBrowser) {
  platform::FakeWebOpener opener;
  // Non-https schemes and URLs with a space are rejected without calling the opener.
  EXPECT_FALSE(openBrowser(opener, "file:///etc/passwd"));
  EXPECT_FALSE(openBrowser(opener, "https://x.example/a b"));
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(openBrowser(opener, "https://x.example/support"));
}

TEST(Icons, FourSizes) {
  const auto icons = appIcon();
  ASSERT_EQ(icons.size(), 4u);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // Side lengths step by 16: 16, 32, 48, 64.
    EXPECT_EQ(icons[i].width(), 16 * static_cast<int>(i + 1));
    EXPECT_EQ(icons[i].height(), icons[i].width());
  }
}

TEST(Icons, GoldenHistoryArrows) {
  Harness t;
  engine::Canvas c(engine::Image(80, 33));
  c.clear(themeBackground);
  t.ui.historyButton(c, 2, 2, true, [] {});
  // An empty callback draws the arrow muted and registers no hit.
  t.ui.historyButton(c, 40, 2, false, {});
  EXPECT_EQ(t.ui.hits.size(), 1u);  // the muted one is not clickable
  testsupport::ExpectGolden(c.target(), "ui/history_arrows");
}

TEST(Icons, ReorderButtons) {
  Harness t;
  engine::Canvas c(engine::Image(80, 30));
  bool up = false;
  // Only the first action is given, so exactly one hit area is expected.
  t.ui.drawReorderButtons(c, 10, 5, [&] { up = true; }, {});
  ASSERT_EQ(t.ui.hits.size(), 1u);
  EXPECT_EQ(t.ui.hits[0].r, (engine::Rect{10, 5, 31, 22}));
  t.ui.hits[0].action();
  EXPECT_TRUE(up);
  EXPECT_EQ(c.target().colorAt(34, 5), themeBorder);
  EXPECT_EQ(c.target().colorAt(36, 7), themePanel);
}

}  // namespace
}  // namespace kelmor::ui
