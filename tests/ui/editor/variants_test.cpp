// Session snapshots of the editor's configurations: capture names, the
// counter across cars, removal, the saved-file variant's conditions and
// resolving variants to documents, over a loose-file vehicle.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "support/zrk_twin.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmor::ui {
namespace {

using testing::Window;
using testsupport::CarpCar;
using testsupport::TempDir;

// Fixture with two folders of loose files. Folder a holds a CARP text and its ZRK twin, and folder
// b holds a text that differs in the value set at 10. Each file is inspected into exactly one
// library row, kept in rows and inserted into the library, and a/carp.txt is then opened. A file
// that does not give one row records a failure and is skipped, so a later rows.at on it throws.
struct Cars {
  TempDir dir{"variants"};
  Window w;
  std::map<std::string, library::Row> rows;  // by file name relative to dir
  Cars() {
    std::filesystem::create_directories(dir.path("a"));
    std::filesystem::create_directories(dir.path("b"));
    dir.Write("a/carp.txt", CarpCar().text());
    dir.Write("a/carp.zrk", testsupport::CarpCarZrkTwin());
    dir.Write("b/carp.txt", CarpCar().set(10, "90,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80").text());
    for (const char* name : {"a/carp.txt", "a/carp.zrk", "b/carp.txt"}) {
      auto r = library::Inspect(dir.path(name));
      if (!r || r->size() != 1u) {
        ADD_FAILURE() << name;
        continue;
      }
      rows[name] = r->front();
      w.ui->library.insertRows(*r);
    }
    open("a/carp.txt");
  }
  // Loads the row's document through the editor's slot and makes it both the draft and the
  // original, with the row's hash as base. A load failure is fatal and returns early, leaving the
  // previous car open.
  void open(const std::string& name) {
    const library::Row& r = rows.at(name);
    Result<vehicle::Document> d = w.ui->editor.slotDocument(r);
    ASSERT_TRUE(d) << d.error().message();
    w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, false, r);
  }
  // Clones the current draft, applies serial to field "0" and passes the result through
  // replaceDraft under the label "Edit". The draft then differs from the file on disk.
  void edit(double serial) {
    vehicle::Document d = *w.ui->editor.doc.Clone();
    ASSERT_TRUE(d.Apply("0", {serial}));
    w.ui->editor.replaceDraft(*w.ui, "Edit", std::move(d));
  }
  UI& ui() { return *w.ui; }
};

// Keeps list order, so comparisons check both which snapshots exist and their order.
std::vector<std::string> idsOf(const std::vector<carpVariant>& vs) {
  std::vector<std::string> out;
  for (const carpVariant& v : vs) out.push_back(v.row.ID);
  return out;
}

// Only the two accepted cases advance the counter. The three refused ones share one message and
// leave carpSnapshotSeq and visibleSet as they were. So the list ends with #snapshot1 for the 80 é
// and #snapshot2 for "Light", trimmed from "  Light  ".
TEST(EditorVariants, SnapshotNamesAreTrimmedAndAtMost80CodePoints) {
  Cars c;
  UI& ui = c.ui();
  const std::string id = ui.editor.row.ID;
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "é";  // two bytes each: the limit counts code points
  struct {
    std::string text;
    bool accepted;
    std::string stored;
  } cases[] = {{"   ", false, ""}, {"", false, ""}, {eighty + "x", false, ""}, {eighty, true, eighty}, {"  Light  ", true, "Light"}};
  for (const auto& k : cases) {
    // Captured before each attempt, so a refusal can be shown to leave the sequence unchanged.
    const std::int64_t before = ui.editor.carpSnapshotSeq;
    ui.comparison.visibleSet = true;  // a capture shows every line of the comparison again
    Status s = ui.editor.captureVariant(ui, id, k.text);
    EXPECT_EQ(bool(s), k.accepted) << k.text;
    if (!k.accepted) {
      EXPECT_EQ(s.error().message(), "Enter a snapshot name (1–80 characters).");
      EXPECT_EQ(ui.editor.carpSnapshotSeq, before);
      EXPECT_TRUE(ui.comparison.visibleSet);
      continue;
    }
    EXPECT_FALSE(ui.comparison.visibleSet);
    EXPECT_EQ(ui.editor.carpSnapshots.at(id).back().row.Car, k.stored);
  }
  EXPECT_EQ(idsOf(ui.editor.carpSnapshots.at(id)), (std::vector<std::string>{id + "#snapshot1", id + "#snapshot2"}));
}

// The menu captures through its prompt; the counter runs across cars and
// the next default name follows it; a snapshot keeps its bytes.
TEST(EditorVariants, TheCounterRunsAcrossCars) {
  Cars c;
  UI& ui = c.ui();
  // Row 0 of the variants menu is "Capture draft…". Submitting keeps the prompt's default name,
  // and a successful capture closes the prompt.
  auto capture = [&] {
    ui.editor.chooseVariants(ui);
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->title, "CARP variants…");
    const std::shared_ptr<prompt> menu = ui.prompt;
    ui.rowClick(menu, 0);
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->title, "Capture draft…");
    ui.submit();
    EXPECT_FALSE(ui.prompt);
  };
  c.edit(1111);
  capture();
  const std::string a = c.rows.at("a/carp.txt").ID, b = c.rows.at("b/carp.txt").ID;
  c.edit(2222);  // later edits leave the snapshot alone
  // Opening b moves the editor to b's row. The second capture is stored under b's ID but takes
  // counter value 2, not 1.
  c.open("b/carp.txt");
  capture();
  ASSERT_EQ(ui.editor.carpSnapshots.at(a).size(), 1u);
  EXPECT_EQ(ui.editor.carpSnapshots.at(a)[0].row.ID, a + "#snapshot1");
  EXPECT_EQ(ui.editor.carpSnapshots.at(a)[0].row.Car, "Snapshot 1");
  EXPECT_EQ(ui.editor.carpSnapshots.at(b)[0].row.ID, b + "#snapshot2");
  variantDocuments first;
  c.open("a/carp.txt");
  // Resolves a's snapshot back to the 1111 draft captured first, not the later 2222 edit. A TXT
  // snapshot brings no chassis.
  first = ui.editor.analyzerVariant(ui, ui.editor.carpSnapshots.at(a)[0].row);
  ASSERT_TRUE(first.status) << first.status.error().message();
  EXPECT_EQ(first.doc.Fields().front().Values, std::vector<double>{1111});
  EXPECT_FALSE(first.chassis);

  // After two captures on two cars the default name is "Snapshot 3": one counter serves every car.
  ui.editor.chooseVariants(ui);
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 0);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->input(0)->value(), "Snapshot 3");
}

TEST(EditorVariants, RemovingKeepsTheOthersAndTheirIDs) {
  Cars c;
  UI& ui = c.ui();
  const std::string id = ui.editor.row.ID;
  // Captured as #snapshot1, #snapshot2 and #snapshot3 under the opened car's ID.
  for (const char* n : {"one", "two", "three"}) ASSERT_TRUE(ui.editor.captureVariant(ui, id, n));
  ui.editor.chooseVariants(ui);
  // Capture, Show/Hide (the configuration has a file), then one, two, three.
  std::vector<std::string> titles;
  for (const option& o : ui.prompt->pick()->items) titles.push_back(o.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Capture draft…", "Hide saved CARP", "one", "two", "three"}));
  // Row 3 is "two", after Capture and the Show/Hide switch. Removing it keeps #snapshot1 and
  // #snapshot3 without renumbering.
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 3);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Remove this snapshot…");
  EXPECT_EQ(ui.prompt->detail, "two");
  ui.submit();
  EXPECT_EQ(idsOf(ui.editor.carpSnapshots.at(id)), (std::vector<std::string>{id + "#snapshot1", id + "#snapshot3"}));
  // A row that names the removed snapshot, so resolving it reports "snapshot not found".
  library::Row gone = ui.editor.row;
  gone.ID = id + "#snapshot2";
  variantDocuments missing = ui.editor.analyzerVariant(ui, gone);
  ASSERT_FALSE(missing.status);
  EXPECT_EQ(missing.status.error().message(), "snapshot not found");
}

TEST(EditorVariants, TheSavedVariantOnlyBesideAnUnsavedDraft) {
  Cars c;
  UI& ui = c.ui();
  const std::string id = ui.editor.row.ID;
  // With the draft equal to the file there is nothing to compare against, so no variant is
  // offered.
  EXPECT_TRUE(ui.comparison.comparisonVariants(ui).empty());  // clean
  c.edit(1500);
  ASSERT_EQ(ui.comparison.comparisonVariants(ui).size(), 1u);
  // The single variant is the file on disk: its ID ends in "#saved", it is named "Saved CARP", and
  // it holds no raw bytes.
  const carpVariant saved = ui.comparison.comparisonVariants(ui)[0];
  EXPECT_EQ(saved.row.ID, id + "#saved");
  EXPECT_EQ(saved.row.Car, "Saved CARP");
  EXPECT_TRUE(saved.raw.empty());
  variantDocuments onDisk = ui.editor.analyzerVariant(ui, saved.row);  // the file, not the draft
  ASSERT_TRUE(onDisk.status) << onDisk.status.error().message();
  // The file still holds the value from before the edit, so it cannot equal the draft's 1500.
  EXPECT_NE(onDisk.doc.Fields().front().Values, std::vector<double>{1500});

  ui.editor.chooseVariants(ui);
  // Hiding removes the saved variant, and the same row then reads "Show saved CARP".
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 1);  // "Hide saved CARP"
  EXPECT_TRUE(ui.comparison.comparisonVariants(ui).empty());
  ui.editor.chooseVariants(ui);
  EXPECT_EQ(ui.prompt->pick()->items[1].title, "Show saved CARP");
  ui.prompt = nullptr;

  // Without a file there is neither the variant nor its switch.
  ui.editor.hideSavedVariants.clear();
  ui.editor.baseHash.clear();
  EXPECT_TRUE(ui.comparison.comparisonVariants(ui).empty());
  ui.editor.chooseVariants(ui);
  EXPECT_EQ(ui.prompt->pick()->items.size(), 1u);
}

// A ZRK draft is captured with its CARP text; without one it cannot be.
TEST(EditorVariants, AZrkDraftCarriesItsChassis) {
  Cars c;
  UI& ui = c.ui();
  // For the ZRK twin the capture stores the raw ZRK bytes together with the text of the paired
  // a/carp.txt as chassis.
  c.open("a/carp.zrk");
  const std::string id = ui.editor.row.ID;
  ASSERT_TRUE(ui.editor.captureVariant(ui, id, "zrk"));
  const carpVariant& v = ui.editor.carpSnapshots.at(id).back();
  EXPECT_EQ(v.chassis, CarpCar().text());
  EXPECT_EQ(v.raw, testsupport::CarpCarZrkTwin());
  // Resolving gives the ZRK document plus a separate TXT chassis document.
  variantDocuments d = ui.editor.analyzerVariant(ui, v.row);
  ASSERT_TRUE(d.status) << d.status.error().message();
  EXPECT_EQ(d.doc.Kind(), vehicle::Kind::ZRK);
  ASSERT_TRUE(d.chassis);
  EXPECT_EQ(d.chassis->Kind(), vehicle::Kind::TXT);

  // With the paired text deleted and pairedCache emptied, no chassis can be found. The capture is
  // refused, leaving the counter and the list of one snapshot as they were.
  std::filesystem::remove(c.dir.path("a/carp.txt"));
  ui.editor.pairedCache = {};
  const std::int64_t seq = ui.editor.carpSnapshotSeq;
  Status s = ui.editor.captureVariant(ui, id, "no chassis");
  EXPECT_FALSE(s);
  EXPECT_EQ(ui.editor.carpSnapshotSeq, seq);
  EXPECT_EQ(ui.editor.carpSnapshots.at(id).size(), 1u);
}

}  // namespace
}  // namespace kelmor::ui
