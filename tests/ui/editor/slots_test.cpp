// The slot operations through the record on a loose-file vehicle with the
// real slot services: creating, saving, undoing and deleting slot files.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "support/viv_builder.h"
#include "support/zrk_twin.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

using testing::Window;
using testsupport::TempDir;

// Clicks a row of whichever prompt is open now. The shared_ptr copy holds that prompt through the
// whole call, even if the click replaces ui.prompt.
void choose(UI& ui, std::int64_t row) {
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  ui.rowClick(p, row);
}

// A vehicle folder with carp.txt, listed into the catalogue and opened.
struct Vehicle {
  TempDir dir{"slots"};
  Window w;
  // Starts each slot test with one loose carp.txt that is listed in the catalogue and open in the
  // editor. ADD_FAILURE is used because fatal assertions need a void-returning function; if
  // inspection fails, the editor stays unopened.
  Vehicle() {
    dir.Write("carp.txt", testsupport::CarpCar().text());
    auto rows = library::Inspect(dir.path("carp.txt"));
    if (!rows || rows->empty()) {
      ADD_FAILURE() << "inspect";
      return;
    }
    w.ui->library.insertRows(*rows);
    w.ui->editor.row = rows->front();
    w.ui->editor.baseHash = rows->front().Hash;  // as opening it in the editor leaves it
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }
  // True when any entry name starts with ".kelmor-" (rfind at position 0 can only match at the
  // start). The tests use it to check that a write left no scratch file behind.
  bool temporaryFiles() const {
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind(".kelmor-", 0) == 0) return true;
    return false;
  }
};

// A missing slot still gets its path from its level and kind: level 2 with ZRK gives carp2.zrk. A
// ZRK without the TXT of its level opens an explanation instead, and a slot that already exists
// opens nothing.
TEST(SlotsUI, ListingAndTheZrkNeedsItsTxt) {
  Vehicle v;
  ASSERT_EQ(v.w.ui->editor.carSlots(*v.w.ui).size(), 1u);
  auto [zrk, exists] = v.w.ui->editor.slotAt(*v.w.ui, 2, vehicle::Kind::ZRK);
  EXPECT_FALSE(exists);
  EXPECT_EQ(zrk.Source.Path, v.dir.path("carp2.zrk"));
  v.w.ui->editor.newSlot(*v.w.ui, 2, vehicle::Kind::ZRK);
  ASSERT_TRUE(v.w.ui->prompt);
  EXPECT_EQ(v.w.ui->prompt->title, "Details");
  EXPECT_EQ(v.w.ui->prompt->details()->message, "Create the TXT slot at this level before creating ZRK.");
  v.w.ui->prompt = nullptr;
  v.w.ui->editor.newSlot(*v.w.ui, 0, vehicle::Kind::TXT);  // exists: nothing
  EXPECT_FALSE(v.w.ui->prompt);
}

// The form is prefilled from the ZRK's gear counts, 5 manual and 3 automatic. A blank manual line
// is refused on the form; after 4 is typed, the callback gets 4 and the untouched 3.
TEST(SlotsUI, GearFormOffersForwardGears) {
  Window w;
  vehicle::ValidatedDocument zrk = vehicle::EmptyExtended(5, 3);
  ASSERT_TRUE(zrk.status);
  int manual = 0, automatic = 0;
  ASSERT_TRUE(w.ui->editor.askConversionGears(*w.ui, "Copy to TXT", zrk.document, [&](int m, int a) -> Status {
    manual = m;
    automatic = a;
    return {};
  }));
  const std::shared_ptr<ui::prompt> form = w.ui->prompt;
  ASSERT_TRUE(form && form->form());
  EXPECT_EQ(form->form()->spec->field(0).second, "5");
  EXPECT_EQ(form->form()->spec->field(1).second, "3");
  form->input(0)->selectAll();
  form->input(0)->replace(U" ");
  w.ui->submit();
  EXPECT_EQ(form->err, "enter at least one manual forward gear");
  form->input(0)->selectAll();
  form->input(0)->replace(U"4");
  w.ui->submit();
  EXPECT_EQ(manual, 4);
  EXPECT_EQ(automatic, 3);
}

// Creating an empty TXT at level 1 only makes a draft and moves the editor to carp1.txt. Save
// writes the file and lists the slot, and undoing that save deletes the file again.
TEST(SlotsUI, ANewSlotIsSavedAndItsUndoDeletesItWhileUnchanged) {
  Vehicle v;
  UI& ui = *v.w.ui;
  ui.editor.newSlot(ui, 1, vehicle::Kind::TXT);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Create carp1.txt");
  EXPECT_EQ(ui.prompt->pick()->items.back().title, "External file…");
  choose(ui, 0);  // Empty
  ASSERT_EQ(ui.editor.draftSlots.size(), 1u);
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_EQ(ui.editor.row.Source.Path, v.dir.path("carp1.txt"));
  EXPECT_EQ(ui.status, "New slot ready. Use Save to write it to the vehicle.");
  EXPECT_EQ(ui.actions.back().title, "Create slot");

  // The write runs in the background: slotBusy stays set until settle lets it finish, and only
  // then are the file, the draft list and the status updated.
  ui.editor.saveCurrent(ui);
  EXPECT_TRUE(ui.slotBusy);
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_TRUE(v.exists("carp1.txt"));
  EXPECT_TRUE(ui.editor.draftSlots.empty());
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_EQ(ui.status, "Saved " + v.dir.path("carp1.txt"));
  EXPECT_EQ(ui.actions.back().title, "Save slot");
  EXPECT_EQ(ui.editor.carSlots(ui).size(), 2u);

  // Undoes "Save slot" while the file is still as saved, which deletes it and leaves no scratch
  // file over.
  ui.historyAction(true);
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_FALSE(v.exists("carp1.txt"));
  EXPECT_FALSE(v.temporaryFiles());
}

// A file rewritten since it was listed is refused as changed on disk, which keeps the file, its
// catalogue row and an empty undo list. A draft ZRK at the same level also blocks removing its
// TXT.
TEST(SlotsUI, DeletingRefusesAChangedFileAndATxtWithItsZrk) {
  Vehicle v;
  UI& ui = *v.w.ui;
  const library::Row txt = ui.editor.row;
  v.dir.Write("carp.txt", testsupport::CarpCar().set(0, "1500").text());  // changed by another program
  ui.editor.confirmDeleteSlot(ui, false, txt);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Remove carp.txt?");
  ui.submit();
  v.w.settle();
  EXPECT_TRUE(ui.failed);
  EXPECT_NE(ui.status.find("changed on disk"), std::string::npos) << ui.status;
  EXPECT_TRUE(v.exists("carp.txt"));
  EXPECT_EQ(ui.library.cat.Rows.size(), 1u);
  EXPECT_TRUE(ui.actions.empty());

  // slotAt gives the row of the absent carp.zrk; parking that row in draftSlots makes it count as
  // a slot at level 0.
  library::Row zrk = ui.editor.slotAt(ui, 0, vehicle::Kind::ZRK).first;
  ui.editor.draftSlots[zrk.ID] = zrk;  // an unsaved ZRK slot at the same level
  ui.editor.confirmDeleteSlot(ui, false, txt);
  const std::shared_ptr<ui::prompt> ask = ui.prompt;
  ui.submit();
  // This refusal comes back on the confirmation, which stays open and shows its error.
  EXPECT_EQ(ui.prompt, ask);
  EXPECT_EQ(ask->err, "remove carp.zrk first");
  EXPECT_TRUE(v.exists("carp.txt"));
}

// Removal deletes the file and drops both its catalogue row and its selection mark; undo writes
// the file back and restores both.
TEST(SlotsUI, ASavedSlotIsDeletedAndComesBackWithUndo) {
  Vehicle v;
  UI& ui = *v.w.ui;
  const library::Row txt = ui.editor.row;
  // Marked so the test can see removal clear the mark and undo restore it.
  ui.library.chosen[txt.ID] = true;
  ui.editor.confirmDeleteSlot(ui, false, txt);
  ui.submit();
  EXPECT_TRUE(ui.slotBusy);
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_FALSE(v.exists("carp.txt"));
  EXPECT_TRUE(ui.library.cat.Rows.empty());
  EXPECT_FALSE(ui.library.chosen.contains(txt.ID));
  EXPECT_EQ(ui.status, "Removed carp.txt");
  ui.historyAction(true);
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_TRUE(v.exists("carp.txt"));
  ASSERT_EQ(ui.library.cat.Rows.size(), 1u);
  EXPECT_TRUE(ui.library.chosen[txt.ID]);
}

// External loose files are judged by name, not content. engine.txt holds a valid CARP yet is
// refused, while CARP1.TXT in capitals is accepted and loaded into a draft of the destination slot
// without waiting for settle.
TEST(SlotsUI, ExternalFilesAreTakenByTheirSlotNames) {
  Vehicle v;
  UI& ui = *v.w.ui;
  TempDir outside("slots-external");
  outside.Write("engine.txt", testsupport::CarpCar().text());
  outside.Write("CARP1.TXT", testsupport::CarpCar().set(0, "1500").text());
  const library::Row dest = ui.editor.slotAt(ui, 1, vehicle::Kind::TXT).first;
  ui.editor.copyExternal(ui, outside.path("engine.txt"), dest);
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.status, "choose a CARP file or CAR.VIV");
  EXPECT_TRUE(ui.editor.draftSlots.empty());
  ui.editor.copyExternal(ui, outside.path("CARP1.TXT"), dest);
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.editor.draftSlots.count(dest.ID), 1u);
  // Only CARP1.TXT has 1500 as its first value, so this shows the draft holds the copied content.
  EXPECT_EQ(ui.editor.doc.Fields().front().Values, (std::vector<double>{1500}));
}

// While slotBusy is set, a click scripted on the Settings tab at y = 85 + 215 + 10 = 310 leaves
// the Library tab open.
TEST(SlotsUI, InputWaitsWhileASlotIsWritten) {
  engine::Script script;
  script.at(2).click(engine::MouseButton::Left, {90, 85 + 43 * 5 + 10});  // the "Settings" tab
  Window w(script);
  w.ui->slotBusy = true;
  ASSERT_TRUE(w.steps(2));
  EXPECT_EQ(w.ui->tab, tabLibrary);
}

// The archive choice is refused on the prompt because the loose vehicle has no CAR.VIV. The loose
// choice asks for a path through the file dialog and writes there, outside the vehicle folder.
TEST(SlotsUI, SaveAsWritesANewFileOnly) {
  Vehicle v;
  UI& ui = *v.w.ui;
  ui.editor.doc = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  ui.editor.saveAs(ui);
  choose(ui, 1);  // an archive copy of a loose file
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->err, "the selected vehicle does not have a CAR.VIV archive");

  TempDir out("slots-saveas");
  v.w.dialogs->answers = {out.path("carp.txt")};
  choose(ui, 0);
  // The first settle sends the dialog request, which suggests carp.txt; the second settle lets the
  // write finish.
  v.w.settle();
  EXPECT_EQ(v.w.dialogs->requests.at(0).suggestion, "carp.txt");
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + out.path("carp.txt"));
  EXPECT_TRUE(std::filesystem::exists(out.path("carp.txt")));
}

// The window is destroyed as the inner block ends, right after the save starts; afterwards no
// ".kelmor-" scratch file may remain in the folder.
TEST(SlotsUI, ClosingDuringASaveLeavesNoTemporaryFile) {
  TempDir dir("slots-close");
  dir.Write("carp.txt", testsupport::CarpCar().text());
  {
    Window w;
    auto rows = library::Inspect(dir.path("carp.txt"));
    ASSERT_TRUE(rows && !rows->empty());
    w.ui->library.insertRows(*rows);
    w.ui->editor.row = rows->front();
    w.ui->editor.baseHash = rows->front().Hash;
    // A different first value together with dirty gives saveCurrent something to write.
    w.ui->editor.doc = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().set(0, "1500").text());
    w.ui->editor.dirty = true;
    w.ui->editor.saveCurrent(*w.ui);
    EXPECT_TRUE(w.ui->slotBusy);
  }  // the window closes at once
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(e.path().filename().string().rfind(".kelmor-", 0), 0u) << e.path();
}

// Reads the whole file in binary mode so that comparisons see the exact bytes.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SlotsUI, AnArchiveEntryIsTakenIntoANewSlot) {
  Vehicle v;
  UI& ui = *v.w.ui;
  TempDir outside("slots-viv");
  outside.Write("EMPTY.VIV", testsupport::VivBytes(testsupport::VivLayout({{"car.fce", "body"}})));
  outside.Write("CAR.VIV", testsupport::VivBytes(testsupport::VivLayout(
                               {{"car.fce", "body"}, {"carp.txt", testsupport::CarpCar().set(0, "1500").text()}})));
  const library::Row dest = ui.editor.slotAt(ui, 1, vehicle::Kind::TXT).first;

  ui.editor.copyExternal(ui, outside.path("EMPTY.VIV"), dest);
  v.w.settle();
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.status, "no CARP entries in " + outside.path("EMPTY.VIV"));
  EXPECT_TRUE(ui.editor.draftSlots.empty());

  ui.editor.copyExternal(ui, outside.path("CAR.VIV"), dest);
  v.w.settle();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Choose CARP entry");
  ASSERT_EQ(ui.prompt->pick()->items.size(), 1u);
  EXPECT_EQ(ui.prompt->pick()->items[0].title, "carp.txt");
  choose(ui, 0);
  EXPECT_EQ(ui.editor.draftSlots.count(dest.ID), 1u);
  EXPECT_EQ(ui.editor.row.Source.Path, v.dir.path("carp1.txt"));

  ui.editor.saveCurrent(ui);
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  Result<vehicle::Document> saved = vehicle::Parse(vehicle::Kind::TXT, fileText(v.dir.path("carp1.txt")));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Fields().front().Values, (std::vector<double>{1500}));
}

// A ZRK opened in the editor with its paired TXT changed in a draft: Save
// writes the draft alone while the ZRK has no edits, and asks which one
// when both have.
TEST(SlotsUI, SaveWithAPairedTxtDraft) {
  Vehicle v;
  UI& ui = *v.w.ui;
  // Adds and lists the level 0 ZRK so the editor can open it with carp.txt as its pair.
  v.dir.Write("carp.zrk", testsupport::CarpCarZrkTwin());
  auto rows = library::Inspect(v.dir.path("carp.zrk"));
  ASSERT_TRUE(rows && rows->size() == 1u);
  ui.library.insertRows(*rows);
  const library::Row txt = ui.editor.slotAt(ui, 0, vehicle::Kind::TXT).first;
  const library::Row zrk = rows->front();
  const std::string zrkBefore = fileText(v.dir.path("carp.zrk"));
  // The draft and the original parse the same text, so the ZRK starts with no edits.
  ui.editor.row = zrk;
  ui.editor.baseHash = zrk.Hash;
  ui.editor.doc = *vehicle::Parse(vehicle::Kind::ZRK, zrkBefore);
  ui.editor.original = *vehicle::Parse(vehicle::Kind::ZRK, zrkBefore);
  // Parks a TXT draft with the given first value. Its original and hash come from carp.txt on
  // disk, which is the base the save replaces.
  auto draftTxt = [&](const char* serial) {
    ui.editor.drafts[txt.ID] =
        editorDraft{*vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().set(0, serial).text()),
                    *vehicle::Parse(vehicle::Kind::TXT, fileText(v.dir.path("carp.txt"))),
                    vehicle::Hash(fileText(v.dir.path("carp.txt")))};
  };

  draftTxt("1500");
  ui.editor.saveCurrent(ui);  // the ZRK is unchanged: no question
  EXPECT_FALSE(ui.prompt);
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + v.dir.path("carp.txt"));
  EXPECT_EQ(fileText(v.dir.path("carp.txt")), testsupport::CarpCar().set(0, "1500").text());
  EXPECT_FALSE(ui.editor.drafts.contains(txt.ID));
  EXPECT_EQ(fileText(v.dir.path("carp.zrk")), zrkBefore);

  draftTxt("1600");
  std::string edited = zrkBefore;
  // The length 17 covers "Idle RPM (12)\n900" exactly (13 + 1 + 3 characters), so only 900 becomes
  // 950.
  edited.replace(edited.find("Idle RPM (12)\n900"), 17, "Idle RPM (12)\n950");
  ui.editor.doc = *vehicle::Parse(vehicle::Kind::ZRK, edited);
  ui.editor.dirty = true;
  ui.editor.saveCurrent(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Save");
  EXPECT_EQ(ui.prompt->detail, "Both configuration files have unsaved changes.");
  ASSERT_EQ(ui.prompt->pick()->items.size(), 2u);
  EXPECT_EQ(ui.prompt->pick()->items[0].title, "Save ZRK");
  EXPECT_EQ(ui.prompt->pick()->items[1].title, "Save TXT");
  // Save ZRK writes only the ZRK: carp.txt keeps the 1500 from the first save, and the 1600 draft
  // stays parked.
  choose(ui, 0);
  v.w.settle();
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + v.dir.path("carp.zrk"));
  EXPECT_FALSE(ui.editor.dirty);
  Result<vehicle::Document> zrkSaved = vehicle::Parse(vehicle::Kind::ZRK, fileText(v.dir.path("carp.zrk")));
  ASSERT_TRUE(zrkSaved);
  // Compares the saved file and the editor document after both are serialized, not their raw text.
  EXPECT_EQ(vehicle::Hash(*zrkSaved->Bytes()), vehicle::Hash(*ui.editor.doc.Bytes()));
  EXPECT_NE(fileText(v.dir.path("carp.zrk")), zrkBefore);
  EXPECT_EQ(fileText(v.dir.path("carp.txt")), testsupport::CarpCar().set(0, "1500").text());  // the draft waits
  EXPECT_TRUE(ui.editor.drafts.contains(txt.ID));
}

}  // namespace
}  // namespace kelmor::ui
