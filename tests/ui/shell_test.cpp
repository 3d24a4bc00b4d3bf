// The shell on the headless runner: start-up, the frame loop's order and
// the one background operation.
#include "engine/golden.h"
#include "engine/headless.h"
#include "platform/file_dialog.h"
#include "platform/web_opener.h"
#include "support/fifo_release.h"
#include "support/files_as_user.h"
#include "support/game_tree_builder.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "ui/locales.h"
#include "ui/reference/targets.h"
#include "ui/tuning/tuning.h"
#include "ui/ui.h"
#include "ui/window_state.h"
#include "workspace/preset.h"
#include "workspace/project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <thread>

namespace kelmor::ui {
namespace {

using engine::HeadlessRunner;
using engine::MouseButton;
using engine::Script;
using testsupport::TempDir;

// A record on a headless runner, started in an empty working folder with
// fake ports and a per-user folder of its own.
struct Shell {
  TempDir home{"ui-home"};
  TempDir working{"ui-work"};
  Context ctx;
  HeadlessRunner runner;
  std::unique_ptr<UI> ui;

  explicit Shell(Script script = {}) : runner({kWindowW, kWindowH}, std::move(script)) {}

  RunPorts ports() {
    RunPorts p;
    p.home = home.path();
    p.working = working.path();
    p.program = "/nonexistent/bin/kelmor";
    p.webOpener = std::make_shared<platform::FakeWebOpener>();
    p.fileDialogs = std::make_shared<platform::FakeFileDialogs>();
    return p;
  }
  void startUp() { startUp(ports()); }
  void startUp(RunPorts p) {
    auto made = NewUI(ctx, runner, std::move(p));
    ASSERT_TRUE(made) << made.error().message();
    ui = std::move(*made);
  }
  Status steps(int n) { return runner.Steps(*ui, n); }
  // Steps until the background operation's outcome has been collected, for
  // as long as a loaded machine needs: the limit only ends an operation
  // that never ends.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ui->busy() && std::chrono::steady_clock::now() < until) {
      ASSERT_TRUE(runner.Step(*ui));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ui->busy());
  }
};

// Ctrl+= at the third tick: the zoom is a setting, saved at once.
Script zoomInEarly() {
  Script script;
  script.at(3).press(engine::Key::ControlLeft).tap(engine::Key::Equal);
  script.at(4).release(engine::Key::ControlLeft);
  return script;
}

TEST(Shell, StartsInAnEmptyFolder) {
  Shell s;
  s.startUp();
  EXPECT_EQ(s.ui->status, "No game folders found. Choose a scan folder.");
  EXPECT_FALSE(s.ui->failed);
  EXPECT_FALSE(s.ui->busy());
  EXPECT_EQ(s.ui->projectFile, s.home.path() + "/project.json");
  EXPECT_EQ(s.ui->tab, tabLibrary);
  EXPECT_EQ(s.runner.title(), windowTitle());
  EXPECT_EQ(s.runner.windowSize(), (engine::Size{1240, 790}));
  EXPECT_EQ(s.runner.minSize(), (engine::Size{960, 640}));
  EXPECT_EQ(s.runner.maxSize(), (engine::Size{-1, -1}));
  EXPECT_TRUE(s.runner.resizable());
  EXPECT_FALSE(s.runner.icons().empty());
  EXPECT_EQ(s.ui->reports.options.Title, "kelmor benchmark");
  EXPECT_EQ(s.ui->reports.options.Language, "en");
  EXPECT_EQ(s.ui->replay.rate, 1);
  EXPECT_TRUE(s.ui->reports.options.VehicleAvatars);
  EXPECT_EQ(s.ui->reports.options.Precision, 3);
  EXPECT_EQ(s.ui->preset.Tests.size(), workspace::DefaultPreset().Tests.size());
  EXPECT_FALSE(std::ifstream(s.ui->projectFile));  // nothing written at start
}

TEST(Shell, GoldenFrame) {
  Shell s;
  s.startUp();
  ASSERT_TRUE(s.steps(1));
  const engine::Image& f = s.runner.frame();
  ASSERT_EQ(f.size(), (engine::Size{1240, 790}));
  EXPECT_EQ(f.colorAt(100, 600), (engine::Color{16, 21, 29, 255}));     // sidebar
  EXPECT_EQ(f.colorAt(184, 300), (engine::Color{48, 58, 74, 255}));     // divider
  EXPECT_EQ(f.colorAt(600, 40), (engine::Color{24, 30, 40, 255}));      // header
  EXPECT_EQ(f.colorAt(600, 300), (engine::Color{13, 17, 23, 255}));     // page
  EXPECT_EQ(f.colorAt(1, 100), (engine::Color{224, 162, 60, 255}));     // selected tab's bar
  EXPECT_EQ(f.colorAt(100, 115), (engine::Color{30, 37, 49, 255}));     // selected tab's fill
  EXPECT_EQ(f.colorAt(600, 775), (engine::Color{30, 37, 49, 255}));     // status bar
  testsupport::ExpectGolden(f, "ui/shell");
}

// The Settings tab and a list prompt over it, as the shell draws them at
// start-up in an empty folder: what every page and prompt is framed by.
TEST(Shell, GoldenSettingsAndPrompt) {
  Script script;
  script.at(2).click(MouseButton::Left, {90, 85 + 43 * 5 + 10});  // Settings
  script.at(4).click(MouseButton::Left, {204 + 80, 122 + 10});    // Interface language
  Shell s(script);
  s.startUp();
  ASSERT_TRUE(s.steps(3));
  ASSERT_EQ(s.ui->tab, tabSettings);
  ASSERT_FALSE(s.ui->prompt);
  testsupport::ExpectGolden(s.runner.frame(), "ui/shell_settings");
  ASSERT_TRUE(s.steps(2));
  ASSERT_TRUE(s.ui->prompt);
  EXPECT_EQ(s.ui->prompt->title, "Interface language");
  testsupport::ExpectGolden(s.runner.frame(), "ui/shell_prompt");
}

TEST(Shell, StartUpTakesTheProjectFile) {
  struct Case {
    const char* name;
    std::string json;
    bool taken;          // the file replaced the defaults
    bool defaultPreset;  // the preset stayed the default one
    std::string reportLanguage;
  };
  const Case cases[] = {
      {"schema 2", R"({"schema": 2, "ui_language": "de", "report_language": "de"})", false, true, "en"},
      {"broken", R"({"schema": 1, "ui_language": )", false, true, "en"},
      {"unknown key", R"({"schema": 1, "ui_language": "de", "colour": 1})", false, true, "en"},
      {"invalid benchmark setup",
       R"({"schema": 1, "ui_language": "de", "report_language": "de", "benchmark_setup": {"tests": [], "strategies": [], "workers": 0}})",
       true, true, "de"},
      {"report language", R"({"schema": 1, "ui_language": "de", "report_language": "ja", "selection": ["b", "a"]})",
       true, true, "ja"},
  };
  for (const Case& c : cases) {
    Shell s;
    std::ofstream(s.home.path("project.json")) << c.json;
    s.startUp();
    ASSERT_TRUE(s.steps(3));
    EXPECT_EQ(s.ui->project.Language, c.taken ? "de" : "") << c.name;
    EXPECT_EQ(s.ui->project.Schema, 1) << c.name;
    EXPECT_EQ(s.ui->reports.options.Language, c.reportLanguage) << c.name;
    if (c.defaultPreset) {
      EXPECT_EQ(s.ui->preset.Workers, workspace::DefaultPreset().Workers) << c.name;
      EXPECT_EQ(s.ui->preset.Tests.size(), workspace::DefaultPreset().Tests.size()) << c.name;
    }
    EXPECT_EQ(testsupport::readFile(s.home.path("project.json")), c.json) << c.name << ": the file is left alone";
  }
}

// A settings file that does not read (cut short, or a newer program's) is
// not lost to the first save: its bytes are kept beside it first, and the
// status line says where, once.
TEST(Shell, AnUnreadableSettingsFileIsKeptBeforeTheFirstSave) {
  const struct {
    const char* name;
    std::string json;
  } cases[] = {
      {"truncated", R"({"schema": 1, "folder": "/games/QRX5", "ui_langu)"},
      {"schema 2", R"({"schema": 2, "ui_language": "de"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell s(zoomInEarly());
    const std::string file = s.home.path("project.json");
    std::ofstream(file) << c.json;
    s.startUp();
    ASSERT_TRUE(s.steps(2));
    EXPECT_EQ(testsupport::readFile(file), c.json);  // nothing replaced at start

    ASSERT_TRUE(s.steps(2));
    const std::string kept = file + ".unreadable";
    EXPECT_EQ(testsupport::readFile(kept), c.json);
    auto saved = workspace::ReadProject(file);
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_GT(saved->UIScale, 1);
    EXPECT_FALSE(s.ui->failed);
    EXPECT_EQ(s.ui->status, "The settings file could not be read; its old contents are kept in " + kept);

    // Later saves replace the file that now reads, and say nothing of it.
    s.ui->message("later");
    ASSERT_TRUE(s.ui->changeProject([](workspace::Project& p) { p.HistoryLimit = 3; }));
    EXPECT_EQ(s.ui->status, "later");
    EXPECT_EQ(testsupport::readFile(kept), c.json);
    EXPECT_FALSE(std::ifstream(file + ".unreadable-2"));
  }

  // A file that reads is replaced as it always was; one that went away
  // meanwhile leaves nothing to keep.
  for (const std::string json : {R"({"schema": 1})", "{"}) {
    Shell s;
    std::ofstream(s.home.path("project.json")) << json;
    s.startUp();
    if (json == "{") std::filesystem::remove(s.home.path("project.json"));
    ASSERT_TRUE(s.ui->changeProject([](workspace::Project& p) { p.HistoryLimit = 3; })) << json;
    EXPECT_TRUE(workspace::ReadProject(s.home.path("project.json"))) << json;
    EXPECT_FALSE(std::ifstream(s.home.path("project.json.unreadable"))) << json;
  }
}

// A settings file this user cannot read at all (left by a run as another
// user, or a pipe or folder by that name) cannot be kept, so it is left
// exactly as it is: every setting changes for this run, in memory, and the
// status line says so once; no save is tried again.
TEST(Shell, ASettingsFileThatCannotBeReadLeavesSettingsForTheRun) {
  enum Kind { anotherUsers, pipe, folder };
  const struct {
    const char* name;
    Kind kind;
    std::string reason;  // the reading error, with %s for the path
  } cases[] = {
      {"another user's", anotherUsers, "open %s: permission denied"},
      {"a pipe", pipe, "not a regular file: %s"},
      {"a folder", folder, "not a regular file: %s"},
  };
  const std::string json = R"({"schema": 1, "ui_language": "de"})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell s(zoomInEarly());
    const std::string file = s.home.path("project.json");
    std::optional<testsupport::FifoRelease> release;
    struct stat before {};
    // As root, the ordinary user's own folder, with someone else's file in
    // it; otherwise a file of one's own that one may not read.
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(s.home.path().c_str(), testsupport::kOrdinaryUser, testsupport::kOrdinaryUser), 0);
    }
    if (c.kind == anotherUsers) {
      std::ofstream(file) << json;
      ASSERT_EQ(::chmod(file.c_str(), root ? 0600 : 0), 0);
    } else if (c.kind == pipe) {
      release.emplace(testsupport::MakeFifo(file));
    } else {
      std::filesystem::create_directory(file);
    }
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
      testsupport::FilesAsOrdinaryUser user;
      s.startUp();
      ASSERT_TRUE(s.steps(4));
      EXPECT_GT(s.ui->project.UIScale, 1);
      EXPECT_FALSE(s.ui->failed);
      EXPECT_EQ(s.ui->status, fillFormat("The settings file cannot be read (%s); changes last only until the window closes.",
                                         {fillFormat(c.reason, {file})}));
      s.ui->message("later");
      ASSERT_TRUE(s.ui->changeProject([](workspace::Project& p) { p.HistoryLimit = 3; }));
      EXPECT_EQ(s.ui->project.HistoryLimit, 3);
      EXPECT_EQ(s.ui->status, "later");
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.kind == anotherUsers) {
      EXPECT_EQ(testsupport::readFile(file), json);
    }
    EXPECT_FALSE(std::filesystem::exists(file + ".unreadable"));
    if (release) {
      EXPECT_FALSE(release->fired()) << "the window waited on the pipe";
    }
  }
}

// The window's settings and chosen files are read only when they are files:
// a pipe of that name is refused at once, and the window never waits for a
// writer, neither at start-up nor on its own thread later.
TEST(Shell, TheWindowNeverWaitsOnAPipe) {
  {
    Shell s;
    testsupport::FifoRelease release(testsupport::MakeFifo(s.home.path("window.json")));
    s.startUp();
    ASSERT_TRUE(s.steps(2));
    EXPECT_FALSE(release.fired()) << "the start waited on window.json";
  }
  Shell s;
  const std::string fifo = testsupport::MakeFifo(s.working.path("chosen.json"));
  testsupport::FifoRelease release(fifo);
  const std::string refused = "not a regular file: " + fifo;
  const auto message = [](const auto& read) { return read ? std::string("read") : read.error().message(); };
  EXPECT_EQ(message(readReferenceFile(fifo)), refused);   // "Load ref…"
  EXPECT_EQ(message(readPlanFile(fifo)), refused);        // a tuning plan
  EXPECT_EQ(message(readWindowState(fifo)), refused);
  EXPECT_EQ(message(workspace::ReadProject(fifo)), refused);
  s.startUp();
  auto dialogs = std::dynamic_pointer_cast<platform::FakeFileDialogs>(s.ui->fileDialogs);
  ASSERT_TRUE(dialogs);
  dialogs->answers = {fifo};
  s.ui->reports.loadReportSettings(*s.ui);  // the Reports tab's settings file
  s.settle();
  EXPECT_TRUE(s.ui->failed);
  EXPECT_EQ(s.ui->status, refused);
  EXPECT_FALSE(release.fired()) << "a reader waited on the pipe";
}

TEST(Shell, SelectionIsKeptAndSavedBack) {
  Shell s;
  std::ofstream(s.home.path("project.json")) << R"({"schema": 1, "selection": ["zz", "aa"]})";
  s.startUp();
  EXPECT_EQ(s.ui->library.selectedIDs(), (std::vector<std::string>{"aa", "zz"}));  // no scan finds them: kept
  s.ui->library.chosen["mm"] = true;
  s.ui->library.chosen["aa"] = false;
  // A setting saved meanwhile leaves the stored selection alone...
  ASSERT_TRUE(s.ui->changeProject([](workspace::Project& p) { p.Language = "de"; }));
  auto back = workspace::ReadProject(s.home.path("project.json"));
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->Language, "de");
  EXPECT_EQ(back->Active, (std::vector<std::string>{"zz", "aa"}));
  // ...which is saved where it changes.
  ASSERT_TRUE(s.ui->saveSelection());
  back = workspace::ReadProject(s.home.path("project.json"));
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->Active, (std::vector<std::string>{"mm", "zz"}));

  Shell none;
  RunPorts p = none.ports();
  p.home = "";
  none.startUp(p);
  EXPECT_EQ(none.ui->projectFile, "");
  Status st = none.ui->projectSave();
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "no workspace path");
  EXPECT_TRUE(none.ui->saveSelection());  // nowhere to keep it: kept for the session
}

// A setting whose save fails is put back as it was, and the error comes back
// for the caller to show; a save that works keeps it.
TEST(Shell, AFailedSaveRollsTheSettingBack) {
  Shell s;
  s.startUp();
  std::ofstream(s.home.path("blocked")) << "a file where the folder should be";
  const std::string good = s.ui->projectFile;
  s.ui->projectFile = s.home.path("blocked/project.json");
  s.ui->project.HistoryLimit = 5;
  Status st = s.ui->changeProject([](workspace::Project& p) {
    p.HistoryLimit = 9;
    p.Language = "ja";
  });
  ASSERT_FALSE(st);
  EXPECT_EQ(s.ui->project.HistoryLimit, 5);
  EXPECT_EQ(s.ui->project.Language, "");

  s.ui->projectFile = good;
  ASSERT_TRUE(s.ui->changeProject([](workspace::Project& p) { p.HistoryLimit = 9; }));
  EXPECT_EQ(s.ui->project.HistoryLimit, 9);
  auto back = workspace::ReadProject(good);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->HistoryLimit, 9);
}

TEST(Shell, ScansTheGameFolderItFinds) {
  testsupport::GameTree game;
  game.folder("DATA/CARS");
  Shell s;
  RunPorts p = s.ports();
  p.working = game.root();
  s.startUp(p);
  EXPECT_EQ(s.ui->status, "Scanning " + game.root());
  s.settle();
  EXPECT_EQ(s.ui->status, "0 configurations · 0 scan errors");
  EXPECT_EQ(s.ui->library.scanRoot, game.root());
  EXPECT_FALSE(std::ifstream(s.ui->projectFile));  // an automatic scan saves nothing
}

TEST(Shell, ClickAreasRunTopmostFirstOnThePressOnly) {
  std::vector<std::string> ran;
  UI* ui = nullptr;
  auto areas = [&] {
    ui->addHit({100, 300, 300, 400}, [&] { ran.push_back("below"); });
    ui->addHit({150, 350, 250, 450}, [&] { ran.push_back("above"); });
  };
  Script script;
  script.at(2).run(areas).press(MouseButton::Left, {200, 370});  // both areas: the later one
  script.at(3).run(areas);                                        // still held: nothing
  script.at(4).run(areas);
  script.at(5).run(areas).release(MouseButton::Left);
  script.at(6).run(areas).click(MouseButton::Left, {120, 310});  // only the lower one
  script.at(7).run(areas).click(MouseButton::Left, {10, 700});   // nothing there
  Shell s(script);
  s.startUp();
  ui = s.ui.get();
  ASSERT_TRUE(s.steps(7));
  EXPECT_EQ(ran, (std::vector<std::string>{"above", "below"}));
}

TEST(Shell, TabsSwitchAndResetTheScroll) {
  Script script;
  script.at(3).click(MouseButton::Left, {90, 85 + 43 * 5 + 10});  // Settings
  Shell s(script);
  s.startUp();
  s.ui->scroll = 7;
  ASSERT_TRUE(s.steps(3));
  EXPECT_EQ(s.ui->tab, tabSettings);
  EXPECT_EQ(s.ui->scroll, 0);
  s.ui->gotoTab(tabHistory);  // no history folder here: an empty listing, no error
  EXPECT_EQ(s.ui->tab, tabHistory);
}

TEST(Shell, OneBackgroundOperationAtATime) {
  Shell s;
  s.startUp();
  std::latch release(1);
  std::atomic<int> ran{0};
  bool applied = false;
  s.ui->message("working");
  s.ui->start([&](const Context&) -> workResult {
    release.wait();
    ++ran;
    return {[&] { applied = true; }, std::nullopt};
  });
  s.ui->start([&](const Context&) -> workResult {
    ++ran;
    return {};
  });
  EXPECT_EQ(s.ui->status, "another operation is active");
  EXPECT_TRUE(s.ui->failed);
  EXPECT_TRUE(s.ui->busy());
  ASSERT_TRUE(s.steps(2));
  EXPECT_FALSE(applied);  // nothing collected before the job ends
  release.count_down();
  s.settle();
  EXPECT_TRUE(applied);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(s.ui->stop);

  // A job with neither apply nor error leaves the status as the caller set it.
  s.ui->message("quiet");
  s.ui->start([](const Context&) -> workResult { return {}; });
  s.settle();
  EXPECT_EQ(s.ui->status, "quiet");
  EXPECT_FALSE(s.ui->failed);

  // Both: the apply function runs first, then the error shows.
  s.ui->start([&](const Context&) -> workResult { return {[&] { s.ui->message("applied"); }, Error("and failed")}; });
  s.settle();
  EXPECT_EQ(s.ui->status, "and failed");
  EXPECT_TRUE(s.ui->failed);
}

TEST(Shell, CancelledOperationBlocksUntilCollected) {
  Script script;
  script.at(2).click(MouseButton::Left, {kWindowW - 80, kWindowH - 15});  // "Cancel"
  Shell s(script);
  s.startUp();
  std::latch cancelled(1);
  std::latch finish(1);
  s.ui->start([&](const Context& c) -> workResult {
    c.wait();
    cancelled.count_down();
    finish.wait();
    return {nullptr, c.err().error()};
  });
  ASSERT_TRUE(s.steps(1));  // draws "Cancel"
  ASSERT_TRUE(s.steps(1));  // clicks it
  cancelled.wait();
  bool second = false;
  s.ui->start([&](const Context&) -> workResult {
    second = true;
    return {};
  });
  EXPECT_EQ(s.ui->status, "another operation is active");
  finish.count_down();
  s.settle();
  EXPECT_EQ(s.ui->status, "context canceled");
  EXPECT_TRUE(s.ui->failed);
  s.ui->start([&](const Context&) -> workResult {
    second = true;
    return {};
  });
  s.settle();
  EXPECT_TRUE(second);
}

TEST(Shell, SlotOperationStopsInputButZoom) {
  int clicks = 0;
  UI* ui = nullptr;
  Script script;
  script.at(2).run([&] { ui->addHit({300, 300, 400, 400}, [&] { ++clicks; }); }).click(MouseButton::Left, {350, 350});
  script.at(3).click(MouseButton::Left, {kWindowW - 80, kWindowH - 15});  // "Cancel"
  script.at(4).press(engine::Key::ControlLeft).tap(engine::Key::Equal);
  script.at(5).release(engine::Key::ControlLeft);
  Shell s(script);
  s.startUp();
  ui = s.ui.get();
  std::latch started(1), finish(1);
  Context seen;
  s.ui->slotBusy = true;
  s.ui->start([&](const Context& c) -> workResult {
    seen = c;
    started.count_down();
    finish.wait();
    return {};
  });
  started.wait();
  ASSERT_TRUE(s.steps(5));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(seen.cancelled());              // Cancel did not react
  EXPECT_EQ(s.ui->project.UIScale, 1.25);      // the zoom keys did
  finish.count_down();
  s.settle();
  EXPECT_FALSE(s.ui->slotBusy);
}

TEST(Shell, HistoryRunWithoutFolderReplacesResultsQuietly) {
  Shell s;
  s.startUp();
  s.ui->history.folder.Folder.clear();
  s.ui->results.resize(3);
  s.ui->comparison.mode = 3;
  s.ui->scroll = 4;
  s.ui->message("keep me");
  s.ui->history.queue = std::make_shared<benchmark::Queue>(benchmark::Start(s.ctx, {}, 1, ""));
  // The batch ends on its own thread: frames until it is collected, for as
  // long as a loaded machine needs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (s.ui->history.queue && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(s.steps(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(s.ui->history.queue);
  EXPECT_TRUE(s.ui->results.empty());
  EXPECT_EQ(s.ui->comparison.mode, 0);
  EXPECT_EQ(s.ui->scroll, 0);
  EXPECT_EQ(s.ui->status, "keep me");
}

TEST(Shell, ClosingAndCancellingEndTheLoop) {
  Script script;
  script.at(3).close();
  script.at(10);
  Shell s(script);
  s.startUp();
  s.runner.setClosingHandled(true);  // as the window-placement keeper arranges
  EXPECT_TRUE(s.runner.Run(*s.ui));
  EXPECT_EQ(s.runner.tick(), 3);

  Shell c;
  c.startUp();
  ASSERT_TRUE(c.steps(2));
  c.ctx.cancel();
  Status st = c.runner.Step(*c.ui);
  ASSERT_FALSE(st);
  EXPECT_TRUE(engine::IsTermination(st.error()));
}

}  // namespace
}  // namespace kelmor::ui
