// Saving the editor's draft as a new file or an archive copy through the
// save dialog and the real library, over loose-file vehicles the tests
// write. (Blending and converting are driven in page_test.cpp.)
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "support/temp_dir.h"
#include "support/viv_builder.h"
#include "support/zrk_twin.h"
#include "ui/loose_vehicle.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

using testing::Window;
using testsupport::CarpCar;
using testsupport::TempDir;

constexpr const char* kFlat = "200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<double> torqueOf(const vehicle::Document& d) {
  for (const vehicle::Field& f : d.Fields())
    if (f.Key == "10") return f.Values;
  return {};
}

bool temporaryFiles(const TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename().string().rfind(".kelmor-", 0) == 0) return true;
  return false;
}

// A vehicle folder with the named slot files, all in the library; the
// first one open in the editor.
struct Vehicle : testing::LooseVehicle {
  explicit Vehicle(const std::vector<std::pair<std::string, std::string>>& files) : LooseVehicle(files, "drafts") {}
};

// What the save dialog is asked and where the file goes.
TEST(EditorSaveDraft, SaveSuggestsTheSlotNameAndAddsTheExtension) {
  Vehicle v({{"carp.txt", CarpCar().text()}, {"carp3.txt", CarpCar().text()}, {"carp3.zrk", testsupport::CarpCarZrkTwin()}});
  UI& ui = v.ui();
  TempDir out("drafts-out");
  out.Write("carp3.txt", CarpCar().text());  // the ZRK copy needs its CARP text beside it
  struct {
    const char* open;
    bool archive;
    std::string answer, suggestion, filter, written;
  } cases[] = {
      {"carp.txt", false, out.path("carp"), "carp.txt", "CARP TXT|*.txt|All files|*.*", out.path("carp.txt")},
      {"carp3.zrk", false, out.path("carp3"), "carp3.zrk", "CARP ZRK|*.zrk|All files|*.*", out.path("carp3.zrk")},
  };
  for (const auto& c : cases) {
    v.open(v.named(c.open));
    v.w.dialogs->requests.clear();
    v.w.dialogs->answers = {c.answer};
    ui.editor.dirty = true;
    ui.editor.saveDraft(ui, c.archive);
    v.w.settle();
    v.w.settle();
    ASSERT_EQ(v.w.dialogs->requests.size(), 1u);
    EXPECT_EQ(v.w.dialogs->requests[0].suggestion, c.suggestion);
    EXPECT_EQ(v.w.dialogs->requests[0].filter, c.filter);
    EXPECT_FALSE(ui.failed) << ui.status;
    EXPECT_EQ(ui.status, "Saved " + c.written);
    EXPECT_TRUE(std::filesystem::exists(c.written)) << c.written;
    EXPECT_TRUE(ui.editor.dirty);  // a copy: the editor stays on its slot
    EXPECT_EQ(ui.editor.row.ID, v.named(c.open).ID);
    // The written copy joins the library.
    EXPECT_TRUE(std::any_of(ui.library.cat.Rows.begin(), ui.library.cat.Rows.end(),
                            [&](const library::Row& r) { return r.Source.Path == c.written; }));
  }
}

TEST(EditorSaveDraft, SaveRefusalsWriteNothing) {
  Vehicle v({{"carp.txt", CarpCar().text()}});
  UI& ui = v.ui();
  TempDir out("drafts-refused");
  const std::string existing = CarpCar().set(10, kFlat).text();
  out.Write("carp.txt", existing);
  auto save = [&](std::string answer) {
    v.w.dialogs->answers = {std::move(answer)};
    ui.editor.saveDraft(ui, false);
    v.w.settle();
    v.w.settle();
  };
  save(out.path("mycar.txt"));  // not a configuration file name
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.status, "destination must name a supported txt document");
  EXPECT_FALSE(std::filesystem::exists(out.path("mycar.txt")));

  save(out.path("car.bak"));  // an extension of its own is kept
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.status, "destination must name a supported txt document");
  EXPECT_FALSE(std::filesystem::exists(out.path("car.bak.txt")));

  // The dialog's own answer, and "carp", which becomes carp.txt: never
  // replaced, and nothing asked.
  for (const std::string& answer : {out.path("carp.txt"), out.path("carp")}) {
    save(answer);
    EXPECT_FALSE(ui.prompt);
    EXPECT_TRUE(ui.failed);
    EXPECT_EQ(ui.status, "Choose a new filename; Save As does not replace files.");
    EXPECT_EQ(fileText(out.path("carp.txt")), existing);
  }
  EXPECT_FALSE(ui.busy());
  EXPECT_FALSE(temporaryFiles(out));
}

// Save As never replaces a file, and says so before anything is written,
// in the chooser, where another name can be given at once: the browser
// refuses the name in its error line, and the dialog program, which asks
// nothing for Save As, opens again with the words in the status line.
TEST(EditorSaveDraft, SaveAsRefusesAnExistingNameInTheChooser) {
  const std::string words = "Choose a new filename; Save As does not replace files.";
  TempDir dir("drafts-new-only");
  dir.Write("CAR.VIV", testsupport::VivBytes(testsupport::VivLayout({{"car.fce", "body"}, {"carp.txt", CarpCar().text()}})));
  auto rows = library::Inspect(dir.path("CAR.VIV"));
  ASSERT_TRUE(rows && rows->size() == 1u);
  for (bool dialogProgram : {true, false}) {
    for (bool archive : {false, true}) {
      SCOPED_TRACE(std::string(dialogProgram ? "dialog program" : "in-window browser") + (archive ? ", archive" : ""));
      TempDir out("drafts-new-only-out");
      std::filesystem::create_directory(out.path("fresh"));
      const std::string name = archive ? "tuned-car.viv" : "carp.txt", bare = archive ? "tuned-car" : "carp";
      out.Write(name, "kept");
      Window w;
      UI& ui = *w.ui;
      w.dialogs->available = dialogProgram;
      ui.fileFolder = out.path();
      ui.library.insertRows(*rows);
      vehicle::Document d = *vehicle::Parse(vehicle::Kind::TXT, CarpCar().set(10, kFlat).text());
      ui.editor.setEditor(ui, *d.Clone(), *d.Clone(), rows->front().Hash, true, rows->front());
      const auto saveAs = [&] {
        ui.editor.saveAs(ui);
        const std::shared_ptr<ui::prompt> choice = ui.prompt;
        ui.rowClick(choice, archive ? 1 : 0);
      };
      if (dialogProgram) {
        // The refused answer is said, and the dialog is there again (here
        // cancelled); it put no overwrite question to the user.
        w.dialogs->answers = {out.path(bare)};
        saveAs();
        w.settle();
        w.settle();
        EXPECT_EQ(ui.status, words);
        EXPECT_TRUE(ui.failed);
        EXPECT_EQ(fileText(out.path(name)), "kept");
        ASSERT_EQ(w.dialogs->requests.size(), 2u);
        for (const platform::FileDialogRequest& r : w.dialogs->requests) EXPECT_TRUE(r.newOnly);
        w.dialogs->answers = {out.path("fresh/" + bare)};
        saveAs();
        w.settle();
        w.settle();
      } else {
        saveAs();
        const std::shared_ptr<ui::prompt> browser = ui.prompt;
        ASSERT_TRUE(browser && browser->browser());
        EXPECT_TRUE(browser->browser()->newOnly);
        for (const std::string& typed : {out.path(name), out.path(bare)}) {
          browser->browser()->path = newEdit(typed);
          ui.browserSubmit(browser, false);
          EXPECT_EQ(ui.prompt, browser);
          EXPECT_EQ(browser->err, words);
          EXPECT_FALSE(ui.busy());
          EXPECT_EQ(fileText(out.path(name)), "kept");
        }
        browser->browser()->path = newEdit(out.path("fresh/" + bare));
        ui.browserSubmit(browser, false);
        w.settle();
      }
      EXPECT_FALSE(ui.failed) << ui.status;
      EXPECT_EQ(ui.status, "Saved " + out.path("fresh/" + name));
      EXPECT_TRUE(std::filesystem::exists(out.path("fresh/" + name)));
      EXPECT_EQ(fileText(out.path(name)), "kept");
      EXPECT_FALSE(ui.prompt);
    }
  }
}

TEST(EditorSaveDraft, AnArchiveCopyCarriesTheDraftAsItsEntry) {
  TempDir dir("drafts-viv");
  dir.Write("CAR.VIV", testsupport::VivBytes(testsupport::VivLayout({{"car.fce", "body"}, {"carp.txt", CarpCar().text()}})));
  Window w;
  auto rows = library::Inspect(dir.path("CAR.VIV"));
  ASSERT_TRUE(rows && rows->size() == 1u) << (rows ? "" : rows.error().message());
  UI& ui = *w.ui;
  ui.library.insertRows(*rows);
  vehicle::Document d = *vehicle::Parse(vehicle::Kind::TXT, CarpCar().set(10, kFlat).text());
  ui.editor.setEditor(ui, *d.Clone(), *d.Clone(), rows->front().Hash, true, rows->front());
  w.dialogs->answers = {dir.path("tuned")};
  ui.editor.saveDraft(ui, true);
  w.settle();
  w.settle();
  EXPECT_EQ(w.dialogs->requests.at(0).suggestion, "tuned-car.viv");
  EXPECT_EQ(w.dialogs->requests.at(0).filter, "QRX5 BIGF archive|*.viv|All files|*.*");
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + dir.path("tuned.viv"));
  Result<std::vector<library::Row>> copy = library::Inspect(dir.path("tuned.viv"));
  ASSERT_TRUE(copy && copy->size() == 1u);
  library::Loaded saved = library::Load(dir.path("tuned.viv"), "carp.txt");
  ASSERT_TRUE(saved.status) << saved.status.error().message();
  EXPECT_EQ(torqueOf(saved.document), std::vector<double>(21, 200));
}

// The designer's car before its first save, open and dirty.
library::Row openNewCar(UI& ui) {
  library::Row fresh;
  fresh.ID = std::string(kNewCARPID);
  fresh.Source.Path = "carp.txt";
  fresh.Kind = vehicle::Kind::TXT;
  fresh.Car = "New car";
  vehicle::Document d = *vehicle::Parse(vehicle::Kind::TXT, CarpCar().text());
  ui.editor.setEditor(ui, *d.Clone(), *d.Clone(), "", true, fresh);
  return fresh;
}

// The designer's car: its first save binds it, with its snapshots, to the
// file it was written to, and reopens it clean.
TEST(EditorSaveDraft, SavingTheNewCarRebindsIt) {
  TempDir out("drafts-new");
  Window w;
  UI& ui = *w.ui;
  const library::Row fresh = openNewCar(ui);
  vehicle::Document d = *ui.editor.doc.Clone();
  ui.editor.drafts[fresh.ID] = editorDraft{*d.Clone(), *d.Clone(), ""};
  carpVariant snap;
  snap.row = fresh;
  snap.row.ID = fresh.ID + "#snapshot3";
  snap.row.Car = "Light";
  snap.raw = "bytes";
  ui.editor.carpSnapshots[fresh.ID] = {snap};

  w.dialogs->answers = {out.path("carp")};
  ui.editor.saveCurrent(ui);
  w.settle();
  w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + out.path("carp.txt"));
  const std::string id = library::ConfigurationID(out.path("carp.txt"), "");
  EXPECT_EQ(ui.editor.row.ID, id);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_EQ(ui.editor.baseHash, vehicle::Hash(fileText(out.path("carp.txt"))));
  EXPECT_FALSE(ui.editor.drafts.contains(fresh.ID));
  EXPECT_FALSE(ui.editor.carpSnapshots.contains(fresh.ID));
  ASSERT_EQ(ui.editor.carpSnapshots[id].size(), 1u);
  EXPECT_EQ(ui.editor.carpSnapshots[id][0].row.ID, id + "#snapshot3");
  EXPECT_EQ(ui.editor.carpSnapshots[id][0].row.Car, "Light");
  EXPECT_EQ(ui.editor.carpSnapshots[id][0].raw, "bytes");

  // A second Save has nothing to do: the car has its file now.
  w.dialogs->requests.clear();
  ui.editor.saveCurrent(ui);
  w.settle();
  EXPECT_TRUE(w.dialogs->requests.empty());
  EXPECT_FALSE(ui.failed) << ui.status;
}

// A write that succeeded is a save, even when listing the file afterwards
// fails: the new car moves onto it all the same.
TEST(EditorSaveDraft, AListingFailureAfterTheWriteIsAWarning) {
  TempDir out("drafts-listing");
  Window w;
  UI& ui = *w.ui;
  const library::Row fresh = openNewCar(ui);
  vehicle::Document d = *ui.editor.doc.Clone();
  out.Write("carp.txt", *d.Bytes());
  ui.editor.savedDraft(ui, fresh, d, out.path("carp.txt"), "", {}, Error("listing failed"));
  EXPECT_FALSE(ui.failed);
  EXPECT_EQ(ui.status, "Saved " + out.path("carp.txt") + " · listing failed");
  EXPECT_EQ(ui.editor.row.ID, library::ConfigurationID(out.path("carp.txt"), ""));
  EXPECT_EQ(ui.editor.row.Source.Path, out.path("carp.txt"));
  EXPECT_EQ(ui.editor.baseHash, vehicle::Hash(*d.Bytes()));
  EXPECT_FALSE(ui.editor.dirty);
}

// A save into a car archive of a game folder that fails half-way (the
// file-size limit binds root too) leaves the archive as it was and no
// temporary file beside it; the draft stays unsaved.
TEST(EditorSaveDraft, AWriteThatFailsHalfWayKeepsTheOldArchive) {
  testsupport::GameTree game;
  const std::string archive = game.archive("Data/Cars/kelm/CAR.VIV", {{"car.fce", std::string(64 * 1024, 'f')},
                                                                       {"carp.txt", CarpCar().text()}});
  const std::string before = fileText(archive);
  Window w;
  UI& ui = *w.ui;
  auto rows = library::Inspect(archive);
  ASSERT_TRUE(rows && rows->size() == 1u);
  ui.library.insertRows(*rows);
  vehicle::Document d = *vehicle::Parse(vehicle::Kind::TXT, CarpCar().text());
  vehicle::Document edited = *d.Clone();
  ASSERT_TRUE(edited.Apply("10", std::vector<double>(21, 200)));
  ui.editor.setEditor(ui, std::move(edited), std::move(d), rows->front().Hash, true, rows->front());

  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 8192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ui.editor.saveCurrent(ui);
  w.settle();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(ui.failed) << ui.status;
  EXPECT_TRUE(ui.status.starts_with("write " + archive)) << ui.status;
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_EQ(fileText(archive), before);
  EXPECT_EQ(game.names("Data/Cars/kelm"), (std::vector<std::string>{"CAR.VIV"}));
}

}  // namespace
}  // namespace kelmor::ui
