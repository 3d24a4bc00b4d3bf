// The undo history on the record, driven through the headless runner: the
// keys, the refusal while a background operation runs, and the snapshot
// recorders of the editor, a slot file and the comparison.
#include "support/temp_dir.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui_window.h"
#include "vehicle/library/slots.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>

namespace kelmor::ui {
namespace {

using engine::HeadlessRunner;
using engine::Key;
using engine::Script;
using testsupport::TempDir;

using testing::Window;

// A step that moves a counter between two values.
std::function<Status(bool)> counter(int& value, int before, int after) {
  return [&value, before, after](bool undo) -> Status {
    value = undo ? before : after;
    return {};
  };
}

TEST(UndoKeys, CtrlZUndoesOnceWhileHeldAndCtrlYRedoes) {
  int value = 2;
  Script script;
  script.at(2).press(Key::ControlLeft).press(Key::Z);
  script.at(6).release(Key::Z);
  script.at(7).tap(Key::Y);
  script.at(8).press(Key::ShiftLeft).tap(Key::Z);  // Ctrl+Shift+Z: nothing left to redo
  Window w(script);
  w.ui->remember("Step one", counter(value, 0, 1));
  w.ui->remember("Step two", counter(value, 1, 2));
  ASSERT_TRUE(w.steps(6));
  EXPECT_EQ(value, 1);  // held for five ticks, undone once
  EXPECT_EQ(w.ui->status, "Undone: Step two");
  EXPECT_EQ(w.ui->actions.size(), 1u);
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(value, 2);
  EXPECT_EQ(w.ui->status, "Redone: Step two");
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(value, 2);
  EXPECT_EQ(w.ui->undone.size(), 0u);
}

TEST(UndoKeys, NotWhileAPromptIsOpen) {
  int value = 1;
  Script script;
  script.at(2).press(Key::ControlLeft).tap(Key::Z);
  Window w(script);
  w.ui->remember("Step", counter(value, 0, 1));
  w.ui->info("Details", "text");
  ASSERT_TRUE(w.steps(2));
  EXPECT_EQ(value, 1);  // the prompt's edit boxes keep their own history
  EXPECT_EQ(w.ui->actions.size(), 1u);
}

TEST(UndoKeys, RefusedWhileBusy) {
  int value = 1;
  Script script;
  script.at(2).press(Key::ControlLeft).tap(Key::Z);
  script.at(4).tap(Key::Z);
  Window w(script);
  w.ui->remember("Step", counter(value, 0, 1));
  ASSERT_TRUE(w.steps(1));
  std::latch release(1);
  w.ui->start([&release](const Context&) -> workResult {
    release.wait();
    return {};
  });
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(w.ui->status, "wait for the current operation to finish");
  EXPECT_TRUE(w.ui->failed);
  EXPECT_EQ(w.ui->actions.size(), 1u);
  release.count_down();
  // The operation ends on its own thread, as soon as a loaded machine lets it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (w.ui->busy() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    w.ui->collectWork();
  }
  ASSERT_FALSE(w.ui->busy());
  ASSERT_TRUE(w.steps(2));
  EXPECT_EQ(value, 0);
}

TEST(UndoSnapshots, EditorStepsRecordOnlyChanges) {
  Window w;
  std::function<void()> done = w.ui->editor.trackEditor(*w.ui, "Nothing");
  done();
  EXPECT_TRUE(w.ui->actions.empty());

  library::Row open;
  open.ID = "one";
  open.Car = "Aster";
  w.ui->editor.row = open;
  done = w.ui->editor.trackEditor(*w.ui, "Create slot");
  library::Row slot = open;
  slot.ID = "two";
  w.ui->editor.draftSlots["two"] = slot;
  w.ui->editor.row = slot;
  w.ui->editor.dirty = true;
  w.ui->editor.overridesOnly = true;
  done();
  ASSERT_EQ(w.ui->actions.size(), 1u);

  w.ui->gotoTab(tabSettings);
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->editor.row.ID, "one");
  EXPECT_FALSE(w.ui->editor.dirty);
  EXPECT_TRUE(w.ui->editor.draftSlots.empty());
  EXPECT_FALSE(w.ui->editor.overridesOnly);  // another configuration: the overrides filter goes off
  EXPECT_EQ(w.ui->tab, tabEditor);
  w.ui->historyAction(false);
  EXPECT_EQ(w.ui->editor.row.ID, "two");
  EXPECT_EQ(w.ui->editor.draftSlots.count("two"), 1u);
}

std::optional<std::string> contents(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(UndoSnapshots, DeleteSlotIsUndoneOnDiskAndInTheLists) {
  Window w;
  TempDir cars("undo-cars");
  const std::string bytes = "10,20,30\n";
  library::Row slot;
  slot.Source.Path = cars.path("carp.txt");
  slot.ID = "slot";
  slot.Kind = vehicle::Kind::TXT;
  library::Row other;
  other.ID = "other";
  w.ui->library.cat.Rows = {other, slot, other};
  w.ui->library.cat.Rows[2].ID = "third";
  w.ui->comparison.rows = {slot};
  w.ui->comparison.extraCards = {comparisonLine{slot, {}, 2}};
  w.ui->library.chosen["slot"] = true;
  cars.Write("carp.txt", bytes);

  // The deletion as the slot operations make it: snapshot, file, interface.
  const slotState before = w.ui->editor.takeSlotState(*w.ui, "slot");
  EXPECT_EQ(before.index, 1);
  EXPECT_EQ(before.comparisonIndex, 0);
  ASSERT_TRUE(library::DeleteSlot(slot.Source, vehicle::Hash(bytes)));
  w.ui->library.cat.Rows.erase(w.ui->library.cat.Rows.begin() + 1);
  w.ui->library.cat.Rows.pop_back();  // the catalogue got shorter meanwhile
  w.ui->comparison.rows.clear();
  w.ui->comparison.extraCards.clear();
  w.ui->library.chosen.erase("slot");
  w.ui->editor.trackSlot(*w.ui, "Delete slot", bytes, std::nullopt, slot, before);

  // Another program creates the file again: undo fails and changes nothing.
  cars.Write("carp.txt", "other\n");
  w.ui->historyAction(true);
  EXPECT_TRUE(w.ui->failed);
  EXPECT_NE(w.ui->status.find("slot changed on disk"), std::string::npos) << w.ui->status;
  EXPECT_EQ(w.ui->library.cat.Rows.size(), 1u);
  EXPECT_EQ(w.ui->actions.size(), 1u);

  std::filesystem::remove(cars.path("carp.txt"));
  w.ui->historyAction(true);
  EXPECT_FALSE(w.ui->failed) << w.ui->status;
  EXPECT_EQ(w.ui->status, "Undone: Delete slot");
  EXPECT_EQ(contents(cars.path("carp.txt")), bytes);
  ASSERT_EQ(w.ui->library.cat.Rows.size(), 2u);
  EXPECT_EQ(w.ui->library.cat.Rows[1].ID, "slot");  // at its place, or the end of a shorter list
  ASSERT_EQ(w.ui->comparison.rows.size(), 1u);
  EXPECT_EQ(w.ui->comparison.extraCards.size(), 1u);
  EXPECT_TRUE(w.ui->library.chosen["slot"]);
  EXPECT_EQ(w.ui->tab, tabEditor);

  w.ui->historyAction(false);  // redo deletes it again while it holds those bytes
  EXPECT_EQ(contents(cars.path("carp.txt")), std::nullopt);
  EXPECT_EQ(w.ui->library.cat.Rows.size(), 1u);
  EXPECT_FALSE(w.ui->library.chosen.count("slot"));
}

TEST(UndoSnapshots, ComparisonStepsSaveOnlyAChangedSetup) {
  Window w;
  const std::string file = w.ui->projectFile;

  std::function<void()> done = w.ui->comparison.trackComparison(*w.ui, "Run");
  w.ui->comparison.results.resize(3);  // run-time state alone
  w.ui->comparison.editorStamp = "x/h";
  done();
  EXPECT_TRUE(w.ui->actions.empty());

  done = w.ui->comparison.trackComparison(*w.ui, "Line style");
  w.ui->comparison.lineStyles[comparisonLineKey{.id = "a", .driver = {}}].pattern = "dashed";
  done();
  ASSERT_EQ(w.ui->actions.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file));  // the stored setup did not change
  w.ui->historyAction(true);
  EXPECT_TRUE(w.ui->comparison.lineStyles.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(w.ui->tab, tabComparison);

  done = w.ui->comparison.trackComparison(*w.ui, "Workers");
  w.ui->comparison.workers = 3;
  done();
  auto saved = workspace::ReadProject(file);
  ASSERT_TRUE(saved) << saved.error().message();
  ASSERT_TRUE(saved->Comparison);
  EXPECT_EQ(saved->Comparison->Workers, 3);
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->comparison.workers, 0);
  EXPECT_EQ(workspace::ReadProject(file)->Comparison->Workers, 0);
}

}  // namespace
}  // namespace kelmor::ui
