// The native dialogs as the background operation and the in-window
// browser as a prompt, through the record with fake and blocking dialogs.
#include "support/temp_dir.h"
#include "ui/click_areas.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::Script;
using testing::Window;
using testsupport::TempDir;

TEST(FileDialogsUI, AChosenPathReachesTheCallerAndTheFolderIsKept) {
  Window w;
  w.ui->library.scanRoot = "/cars";
  w.dialogs->answers = {std::string("/cars/a/report"), std::string(""),
                        Result<std::string>(tl::unexpected(Error("zenity: exit status 5")))};
  std::vector<std::string> got;
  w.ui->chooseFile(true, "report.json", "JSON document|*.json|All files|*.*", [&](std::string p) { got.push_back(p); });
  w.settle();
  ASSERT_EQ(w.dialogs->requests.size(), 1u);
  EXPECT_TRUE(w.dialogs->requests[0].save);
  EXPECT_EQ(w.dialogs->requests[0].folder, "/cars");  // no file chosen yet: the scan root
  EXPECT_EQ(w.dialogs->requests[0].suggestion, "report.json");
  EXPECT_EQ(w.dialogs->requests[0].title, "Save As");
  EXPECT_EQ(got, (std::vector<std::string>{"/cars/a/report"}));
  EXPECT_EQ(w.ui->fileFolder, "/cars/a");

  const std::string before = w.ui->status;
  w.ui->chooseOpenPath("FRD|*.frd", [&](std::string p) { got.push_back(p); });  // cancelled: silent
  w.settle();
  EXPECT_EQ(w.dialogs->requests[1].folder, "/cars/a");
  EXPECT_EQ(w.dialogs->requests[1].suggestion, "");
  EXPECT_EQ(w.ui->status, before);
  EXPECT_FALSE(w.ui->failed);

  w.ui->chooseOpenPath("FRD|*.frd", [&](std::string p) { got.push_back(p); });  // failed: red status
  w.settle();
  EXPECT_EQ(w.ui->status, "zenity: exit status 5");
  EXPECT_TRUE(w.ui->failed);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(w.ui->fileFolder, "/cars/a");
}

// A dialog that stays open until the test lets it answer.
struct HeldDialog : platform::FileDialogs {
  std::latch opened{1}, answer{1};
  bool Available() const override { return true; }
  Result<std::string> Choose(const Context&, const platform::FileDialogRequest&) override {
    opened.count_down();
    answer.wait();
    return std::string("/cars/b/CAR.VIV");
  }
};

// A dialog that, like the desktop's, stays open until its operation is
// cancelled, and then closes.
struct DialogUntilCancelled : platform::FileDialogs {
  std::latch opened{1};
  bool Available() const override { return true; }
  Result<std::string> Choose(const Context& ctx, const platform::FileDialogRequest&) override {
    opened.count_down();
    ctx.wait();
    return fail(ctx.err().error());
  }
};

// Cancel, or the window closing (the record's context cancelled, then the
// record gone), closes an open dialog: nothing is chosen, nothing is said,
// and nothing waits for the user to answer it.
TEST(FileDialogsUI, CancellingTheOperationClosesTheDialog) {
  for (bool closeWindow : {false, true}) {
    auto dialog = std::make_shared<DialogUntilCancelled>();
    Window w({}, dialog);
    bool called = false;
    w.ui->chooseOpenPath("CAR.VIV|*.viv", [&](std::string) { called = true; });
    dialog->opened.wait();
    if (closeWindow) {
      w.ctx.cancel();
      w.ui.reset();  // joins the operation's task, which ends with the dialog
      EXPECT_FALSE(called);
      continue;
    }
    w.ui->stop();
    w.settle();
    EXPECT_FALSE(called);
    EXPECT_FALSE(w.ui->failed) << w.ui->status;
  }
}

TEST(FileDialogsUI, CancelWhileTheDialogIsOpenDropsThePath) {
  auto held = std::make_shared<HeldDialog>();
  Window w({}, held);
  bool called = false;
  w.ui->chooseOpenPath("CAR.VIV|*.viv", [&](std::string) { called = true; });
  held->opened.wait();
  w.ui->chooseFile(false, "", "", [&](std::string) { called = true; });  // a second one is refused
  EXPECT_EQ(w.ui->status, "another operation is active");
  ASSERT_TRUE(w.ui->stop);
  w.ui->stop();  // the status bar's Cancel
  held->answer.count_down();
  w.settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(w.ui->fileFolder, "");
}

TEST(FileDialogsUI, WithoutADialogProgramTheBrowserStandsIn) {
  Window w;
  w.dialogs->available = false;
  TempDir dir("browser-ui");
  dir.Write("report.json", "{}");
  w.ui->fileFolder = dir.path();
  std::string got;
  w.ui->chooseFile(true, "report.json", "JSON document|*.json|All files|*.*", [&](std::string p) { got = p; });
  ASSERT_TRUE(w.ui->prompt && w.ui->prompt->browser());
  const std::shared_ptr<ui::prompt> browser = w.ui->prompt;
  EXPECT_EQ(browser->browser()->dir, dir.path());
  EXPECT_EQ(browser->browser()->path->value(), dir.path("report.json"));

  // The suggested name exists: asked first; "Back" keeps the typed text.
  w.ui->browserSubmit(browser, false);
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Replace existing file?");
  EXPECT_EQ(w.ui->prompt->detail, dir.path("report.json"));
  ASSERT_TRUE(w.ui->prompt->auxAction);
  w.ui->prompt->auxAction();
  EXPECT_EQ(w.ui->prompt, browser);
  EXPECT_EQ(browser->browser()->path->value(), dir.path("report.json"));

  // A new name without an extension gets the suggestion's.
  browser->browser()->path = newEdit("out");
  w.ui->browserSubmit(browser, false);
  EXPECT_EQ(got, dir.path("out.json"));
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_EQ(w.ui->fileFolder, dir.path());
}

TEST(BrowserUI, FolderModeListsEntersPagesAndChooses) {
  TempDir dir("browser-ui");
  for (int i = 0; i < 25; ++i) std::filesystem::create_directory(dir.path("d" + std::to_string(100 + i)));
  dir.Write("b.txt", "x");
  Script script;
  script.at(3).type("d101").tap(Key::Enter);  // Enter lists a folder, even in folder mode
  Window w(script);
  w.ui->fileFolder = dir.path();
  std::string chosen;
  w.ui->browse("Select the QRX5 game folder", false, true, "", "", [&](std::string p) { chosen = p; });
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  ASSERT_TRUE(p && p->browser());
  EXPECT_EQ(p->browser()->entries.size(), 25u);  // folders only
  ASSERT_TRUE(w.steps(1));

  // 25 entries, 10 rows at 640 high... here (790 - 334) / 29 = 15 rows: two pages.
  bool next = false;
  for (const hit& h : w.ui->hits)
    if (h.r.contains({(kWindowW - 770) / 2 + 85 + 5, kWindowH - 104 + 5})) {
      h.action();
      h.action();
      next = true;
    }
  EXPECT_TRUE(next);
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(p->scroll, 10);  // 30 clamped to 25 - 15

  ASSERT_TRUE(w.steps(1));  // the typed name and Enter
  EXPECT_EQ(p->browser()->dir, dir.path("d101"));
  EXPECT_TRUE(chosen.empty());
  w.ui->browserSubmit(p, true);  // "Select folder"
  EXPECT_EQ(chosen, dir.path("d101"));
}

TEST(BrowserUI, AnUnreadableFolderKeepsTheListing) {
  Window w;
  TempDir dir("browser-ui");
  std::filesystem::create_directory(dir.path("locked"));
  w.ui->fileFolder = dir.path();
  w.ui->browse("Open", false, false, "", "JSON document|*.json", [](std::string) {});
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  std::filesystem::permissions(dir.path("locked"), std::filesystem::perms::none);
  const bool root = ::geteuid() == 0;  // root lists anything
  p->browser()->path = newEdit("locked");
  w.ui->browserSubmit(p, false);
  std::filesystem::permissions(dir.path("locked"), std::filesystem::perms::owner_all);
  if (!root) {
    EXPECT_NE(p->err, "");
    EXPECT_EQ(p->browser()->dir, dir.path());
  }
  p->browser()->path = newEdit("[a");
  w.ui->browserSubmit(p, false);
  EXPECT_NE(p->err, "");  // no such file; the malformed name is only a name
  EXPECT_EQ(w.ui->prompt, p);
}

// A chooser opened from a prompt comes back to it: Cancel returns there, a
// choice returns there before the caller's callback runs, and the
// questions about replacing a file keep it as well (their Back returns to
// the browser). The dialog program's path ends in the same place.
TEST(BrowserUI, OpenedFromAPromptItAndItsQuestionsReturnThere) {
  Window w;
  w.dialogs->available = false;
  TempDir dir("browser-parent");
  dir.Write("report.json", "{}");
  w.ui->fileFolder = dir.path();
  w.ui->pick("List", "", {option{"a", ""}}, [](std::int64_t) { return Status{}; });
  const std::shared_ptr<ui::prompt> list = w.ui->prompt;
  std::vector<std::pair<std::string, std::shared_ptr<ui::prompt>>> got;  // each path, and what was open for it
  const auto keep = [&](std::string p) { got.emplace_back(std::move(p), w.ui->prompt); };

  w.ui->chooseOpenPath("JSON document|*.json", keep);
  std::shared_ptr<ui::prompt> browser = w.ui->prompt;
  ASSERT_TRUE(browser && browser->browser());
  EXPECT_EQ(browser->parent, list);
  ASSERT_TRUE(w.steps(1));
  ASSERT_TRUE(testing::clickBrowserCancel(*w.ui));
  EXPECT_EQ(w.ui->prompt, list);
  EXPECT_TRUE(got.empty());

  w.ui->chooseOpenPath("JSON document|*.json", keep);
  browser = w.ui->prompt;
  browser->browser()->path = newEdit("report.json");
  w.ui->browserSubmit(browser, false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::pair(dir.path("report.json"), list));
  EXPECT_EQ(w.ui->prompt, list);

  w.ui->chooseSaveFile("report.json", "JSON document|*.json", ".json", keep);
  browser = w.ui->prompt;
  w.ui->browserSubmit(browser, false);
  std::shared_ptr<ui::prompt> question = w.ui->prompt;
  ASSERT_EQ(question->title, "Replace existing file?");
  EXPECT_EQ(question->parent, list);  // its Cancel gives the save up
  question->auxAction();              // Back
  EXPECT_EQ(w.ui->prompt, browser);
  w.ui->browserSubmit(browser, false);
  w.ui->submit();  // Replace
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], std::pair(dir.path("report.json"), list));
  EXPECT_EQ(w.ui->prompt, list);

  // The dialog program hands back a bare name whose extended form exists.
  w.dialogs->available = true;
  w.dialogs->answers = {dir.path("report")};
  w.ui->chooseSaveFile("report.json", "JSON document|*.json", ".json", keep);
  w.settle();
  question = w.ui->prompt;
  ASSERT_TRUE(question);
  ASSERT_EQ(question->title, "Replace existing file?");
  EXPECT_EQ(question->detail, dir.path("report.json"));
  EXPECT_EQ(question->parent, list);
  w.ui->submit();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], std::pair(dir.path("report.json"), list));
  EXPECT_EQ(w.ui->prompt, list);
}

// Names that are not UTF-8 are listed as they can be drawn, but a click
// hands on the entry's own bytes: a file chosen, a folder entered, a save
// into that folder.
TEST(BrowserUI, ClickedEntriesKeepTheirNamesAsOnDisk) {
  Window w;
  TempDir dir("browser-bytes");
  const std::string folder = "bad\xff\xfe" "folder", file = "bad\xff" "name.viv";
  dir.Write(file, "x");
  dir.Write(folder + "/" + file, "y");
  std::string got;
  const auto click = [&](const std::shared_ptr<ui::prompt>& p, const std::string& name) {
    for (const browserEntry& e : p->browser()->entries)
      if (e.name == name) return w.ui->browserRow(p, e);
    ADD_FAILURE() << "not listed: " << name;
  };
  const auto open = [&](bool save, std::string suggestion) {
    got.clear();
    w.ui->fileFolder = dir.path();
    w.ui->browse(save ? "Save As" : "Open file…", save, false, std::move(suggestion), "", [&](std::string p) { got = p; });
    return w.ui->prompt;
  };

  std::shared_ptr<ui::prompt> p = open(false, "");
  click(p, file);
  EXPECT_EQ(got, dir.path(file));

  p = open(false, "");
  click(p, folder);
  EXPECT_EQ(p->err, "");
  EXPECT_EQ(p->browser()->dir, dir.path(folder));
  click(p, file);
  EXPECT_EQ(got, dir.path(folder + "/" + file));

  p = open(true, "out.json");
  click(p, folder);
  w.ui->browserSubmit(p, false);  // "Save" with the suggested name
  EXPECT_EQ(got, dir.path(folder + "/out.json"));

  p = open(true, "out.json");
  click(p, file);  // in save mode a click only fills the path box
  w.ui->browserSubmit(p, false);
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Replace existing file?");
  EXPECT_EQ(w.ui->prompt->detail, dir.path(file));

  // A typed path is taken as typed.
  dir.Write("typed.viv", "z");
  p = open(false, "");
  click(p, folder);
  p->browser()->path = newEdit(dir.path("typed.viv"));
  w.ui->browserSubmit(p, false);
  EXPECT_EQ(got, dir.path("typed.viv"));
}

// With the dialog program a file chooser is the background operation and
// is refused while another runs; the browser standing in for it is
// refused the same way, before the user picks a path nobody would take.
// The folder choosers are the browser itself and open as before.
TEST(BrowserUI, AFileChooserIsRefusedWhileAnOperationRuns) {
  Window w;
  w.dialogs->available = false;
  std::latch release{1};
  w.ui->start([&](const Context&) -> workResult {
    release.wait();
    return {};
  });
  ASSERT_TRUE(w.ui->busy());
  bool called = false;
  for (bool save : {false, true}) {
    w.ui->message("");
    w.ui->chooseFile(save, "report.json", "JSON document|*.json", [&](std::string) { called = true; });
    EXPECT_FALSE(w.ui->prompt);
    EXPECT_EQ(w.ui->status, "another operation is active");
    EXPECT_TRUE(w.ui->failed);
  }
  w.ui->library.chooseFolder(*w.ui);
  ASSERT_TRUE(w.ui->prompt && w.ui->prompt->browser());
  EXPECT_TRUE(w.ui->prompt->browser()->folder);
  release.count_down();
  w.settle();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kelmor::ui
