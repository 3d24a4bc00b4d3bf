/*
 * Exercises the undo history helpers and the snapshots they restore. rememberStep pushes an
 * undoAction onto the actions stack, keeps at most 64 and empties the redo stack. historyStep
 * takes the newest entry from one stack, runs its callback with the undo flag and moves it to the
 * other stack, returning a status or nothing. The rest checks the shortcut decoder, restoreRow's
 * placement, equality of editor and comparison snapshots, and restoreSlotContent, which writes or
 * deletes a slot file only when its current bytes are the expected ones.
 */
#include "ui/undo.h"

#include "ui/comparison/page.h"
#include "ui/editor/page.h"
#include "vehicle/templates.h"

#include "support/read_file.h"
#include "support/temp_dir.h"
#include "ui/locales.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// The callback sets value to before on undo and to after on redo; value is captured by reference,
// so the int must outlive the action.
undoAction counting(std::string title, int& value, int before, int after) {
  return {std::move(title), [&value, before, after](bool undo) -> Status {
            value = undo ? before : after;
            return {};
          }};
}

TEST(UndoHistory, KeepsTheNewest64AndEmptiesRedoOnPush) {
  std::vector<undoAction> actions, undone;
  int value = 0;
  // 65 pushes move value 0→1 up to 64→65; the cap of 64 drops the oldest, so the step 0→1 is lost.
  for (int i = 1; i <= 65; ++i) rememberStep(actions, undone, counting("Step", value, i - 1, i));
  EXPECT_EQ(actions.size(), 64u);
  int undos = 0;
  while (historyStep(actions, undone, true, false, uiLanguage::english)) ++undos;
  EXPECT_EQ(undos, 64);
  // The last undo run belongs to the step 1→2, which sets its before value 1; the lost first step
  // would have set 0.
  EXPECT_EQ(value, 1);  // the first step ever pushed is gone
  EXPECT_EQ(undone.size(), 64u);

  rememberStep(actions, undone, counting("Step", value, 1, 2));
  EXPECT_TRUE(undone.empty());
  // With the redo stack empty historyStep returns an empty optional, which a caller takes as
  // leaving the status alone.
  EXPECT_FALSE(historyStep(actions, undone, false, false, uiLanguage::english));  // nothing to redo, status untouched
}

TEST(UndoHistory, RefusedWhileBusyAndAFailingStepStays) {
  std::vector<undoAction> actions, undone;
  int tries = 0;
  bool fail = true;
  // tries counts every run of the callback, so the test can tell whether historyStep called it at
  // all.
  rememberStep(actions, undone, {"Delete slot", [&](bool) -> Status {
                     ++tries;
                     if (fail) return tl::unexpected(Error("slot changed on disk: carp.txt"));
                     return {};
                   }});
  // Arguments are undo and busy; the busy refusal comes before the callback runs, so tries stays
  // 0.
  auto s = historyStep(actions, undone, true, true, uiLanguage::english);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, "wait for the current operation to finish");
  EXPECT_TRUE(s->failed);
  EXPECT_EQ(tries, 0);

  // A failing callback's error text becomes the status and the step stays on the actions stack for
  // another try.
  s = historyStep(actions, undone, true, false, uiLanguage::english);
  EXPECT_EQ(s->text, "slot changed on disk: carp.txt");
  EXPECT_TRUE(s->failed);
  EXPECT_EQ(actions.size(), 1u);

  fail = false;
  s = historyStep(actions, undone, true, false, uiLanguage::english);
  EXPECT_EQ(s->text, "Undone: Delete slot");
  EXPECT_FALSE(s->failed);
  s = historyStep(actions, undone, false, false, uiLanguage::english);
  EXPECT_EQ(s->text, "Redone: Delete slot");
  // Three runs: the failed undo, the good undo and the redo; the refused call never ran it.
  EXPECT_EQ(tries, 3);
  s = historyStep(actions, undone, true, false, uiLanguage::german);
  // Both the prefix and the action's title go through tr for the chosen language.
  EXPECT_EQ(s->text, tr(uiLanguage::german, "Undone") + ": " + tr(uiLanguage::german, "Delete slot"));
}

TEST(UndoHistory, Shortcuts) {
  // Going by these cases the flags are control, shift, Z, Y and an open prompt: Ctrl+Z undoes,
  // Ctrl+Shift+Z or Ctrl+Y redoes.
  EXPECT_EQ(undoKeyOf(true, false, true, false, false), undoShortcut::Undo);
  EXPECT_EQ(undoKeyOf(true, true, true, false, false), undoShortcut::Redo);
  EXPECT_EQ(undoKeyOf(true, false, false, true, false), undoShortcut::Redo);
  EXPECT_EQ(undoKeyOf(true, false, true, true, false), undoShortcut::Undo);  // Z before Y
  EXPECT_EQ(undoKeyOf(false, false, true, false, false), undoShortcut::None);
  EXPECT_EQ(undoKeyOf(true, false, true, false, true), undoShortcut::None);  // a prompt keeps its own
  EXPECT_EQ(undoKeyOf(true, false, false, false, false), undoShortcut::None);
}

// A row with only its ID set, enough for restoreRow to place it.
library::Row named(std::string id) {
  library::Row r;
  r.ID = std::move(id);
  return r;
}

// Joins the one-letter IDs so an order reads as a string such as "axbc".
std::string ids(const std::vector<library::Row>& rows) {
  std::string s;
  for (const auto& r : rows) s += r.ID;
  return s;
}

TEST(UndoSnapshots, RestoreRowPutsARowBackAtItsPlaceOrTheEnd) {
  const std::vector<library::Row> rows{named("a"), named("b"), named("c")};
  // A new ID goes in at the given index: "x" at 1 gives "axbc".
  EXPECT_EQ(ids(restoreRow(rows, "x", 1, named("x"))), "axbc");
  // An ID already present is taken out first, so "b" at 0 gives "bac" without a duplicate.
  EXPECT_EQ(ids(restoreRow(rows, "b", 0, named("b"))), "bac");
  // An index past the end (9 of 3) appends.
  EXPECT_EQ(ids(restoreRow(rows, "x", 9, named("x"))), "abcx");
  // A negative index only removes the existing row: "ac".
  EXPECT_EQ(ids(restoreRow(rows, "b", -1, named("b"))), "ac");
}

// Undo snapshots are plain copies of the page records: equal when their
// contents are, whatever a running calculation left beside them.
TEST(UndoSnapshots, SnapshotsCompareByContents) {
  editorState a;
  a.draftSlots = {{"x", named("x")}};
  editorState b = a;
  EXPECT_EQ(a, b);
  // Specs set to a default value differs from Specs left absent.
  b.draftSlots["x"].Specs = vehicle::Specs{};  // absent figures differ from zero ones
  EXPECT_NE(a, b);

  auto blank = vehicle::EmptyLegacy();
  ASSERT_TRUE(blank) << blank.error().message();
  auto copy = blank->Clone();
  ASSERT_TRUE(copy) << copy.error().message();
  a.doc = *blank;
  b = a;
  // Clone yields a separately built document; equality looks at contents, not identity.
  b.doc = *copy;  // parsed apart, same contents
  EXPECT_EQ(a, b);
  ASSERT_TRUE(b.doc.Apply("2", {1234}));
  EXPECT_NE(a, b);
  // Two default documents are equal, yet neither equals the empty legacy document.
  EXPECT_EQ(vehicle::Document{}, vehicle::Document{});
  EXPECT_NE(vehicle::Document{}, *blank);

  comparisonState before, after;
  after.results.resize(2);
  after.cancel = [] {};
  after.pending.emplace();
  after.editorStamp = "x/h";
  after.stableColors.assign({comparisonLineKey{.id = "x", .driver = {}}}, [](const comparisonLineKey&) { return kNoColor; });
  // results, cancel, pending, editorStamp and stableColors take no part in the comparison, and
  // snapshot drops results, pending and cancel.
  EXPECT_EQ(before, after);  // the run is no part of a step
  EXPECT_TRUE(after.snapshot().results.empty());
  EXPECT_FALSE(after.snapshot().pending);
  EXPECT_FALSE(after.snapshot().cancel);
  // lineOrder and workers do count, so changing either makes a distinct step.
  after.lineOrder = {comparisonLineKey{.id = "x", .driver = {}}};
  EXPECT_NE(before, after);
  after = before;
  after.workers = 3;
  EXPECT_NE(before, after);
}

// Missing files map to nullopt, so one comparison checks both absence and contents.
std::optional<std::string> readAll(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return testsupport::readFile(path);
}

TEST(UndoSnapshots, SlotContentIsPutBackOnlyWhereTheFileIsAsExpected) {
  testsupport::TempDir dir("undo");
  library::Row row;
  row.Source.Path = dir.path("carp.txt");
  const std::optional<std::string> created = "1,2,3\n";

  // A "Save slot" that created the file: undo deletes it while it still holds the saved bytes.
  dir.Write("carp.txt", *created);
  // Arguments are row, undo, content before and after the step; nullopt means no file. Undoing a
  // creation deletes the file only while it holds the saved bytes.
  ASSERT_TRUE(restoreSlotContent(row, true, std::nullopt, created));
  EXPECT_FALSE(readAll(row.Source.Path));
  ASSERT_TRUE(restoreSlotContent(row, false, std::nullopt, created));  // redo creates it again
  EXPECT_EQ(readAll(row.Source.Path), created);

  // Changed meanwhile: undo fails and leaves it alone.
  dir.Write("carp.txt", "changed\n");
  // The file no longer holds the expected bytes, so undo fails and leaves it as it is.
  EXPECT_FALSE(restoreSlotContent(row, true, std::nullopt, created));
  EXPECT_EQ(readAll(row.Source.Path), "changed\n");

  // Undo of "Delete slot" only while the slot is still absent.
  EXPECT_FALSE(restoreSlotContent(row, true, created, std::nullopt));
  std::filesystem::remove(row.Source.Path);
  ASSERT_TRUE(restoreSlotContent(row, true, created, std::nullopt));
  EXPECT_EQ(readAll(row.Source.Path), created);
  // rfind at position 0 is a prefix test: no file whose name starts with ".kelmor-" is left in the
  // folder.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().rfind(".kelmor-", 0), std::string::npos);
}

}  // namespace
}  // namespace kelmor::ui
