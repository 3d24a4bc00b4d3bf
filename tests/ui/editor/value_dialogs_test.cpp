// The Vehicle Editor's value dialogs over a loose-file vehicle the test
// writes: the switch picker, the per-value form and its checks, the three
// edit targets (draft, ZRK override, paired CARP draft), the preview on a
// scratch copy, and one undo step per commit.
#include "ui/editor/value_dialogs.h"

#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/aidriver/dialogs.h"
#include "ui/curve/editor.h"
#include "ui/editor/field_model.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui {
namespace {

using testing::Window;
using testsupport::CarpCar;
using testsupport::TempDir;

// A vehicle folder holding carp.zrk and, unless left out, its paired
// carp.txt, with one of them open in the editor.
struct Vehicle {
  // Declared before the window, so the window is destroyed first and the folder last.
  TempDir dir{"value-dialogs"};
  Window w;
  std::vector<library::Row> rows;
  // Writes carp.zrk from an empty extended profile with 6 manual and 4 automatic gears, and writes
  // carp.txt unless withText is false. Both are listed into the catalogue, and the row whose file
  // name equals open is loaded, with its document as both draft and original and its hash as the
  // base.
  explicit Vehicle(const std::string& open, bool withText = true) {
    if (withText) dir.Write("carp.txt", CarpCar().text());
    dir.Write("carp.zrk", *vehicle::EmptyExtended(6, 4).document.Bytes());
    for (const char* name : {"carp.txt", "carp.zrk"}) {
      // Without the TXT there is no file to inspect, so it is skipped rather than reported as a
      // failure.
      if (!withText && std::string(name) == "carp.txt") continue;
      auto found = library::Inspect(dir.path(name));
      if (!found) {
        ADD_FAILURE() << found.error().message();
        continue;
      }
      rows.insert(rows.end(), found->begin(), found->end());
    }
    w.ui->library.insertRows(rows);
    for (const library::Row& r : rows) {
      if (r.Source.Name() != open) continue;
      Result<vehicle::Document> d = w.ui->editor.slotDocument(r);
      if (!d) {
        ADD_FAILURE() << d.error().message();
        continue;
      }
      w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, false, r);
    }
  }
  UI& ui() { return *w.ui; }
  // The window with the open dialog, written out for a person to look at
  // when the variable names a file.
  void look(const char* variable) {
    // Without the variable nothing is drawn, so normal runs are unaffected. With it, one editor
    // frame is rendered and written out as PNG.
    const char* out = std::getenv(variable);
    if (out == nullptr) return;
    w.ui->gotoTab(tabEditor);
    ASSERT_TRUE(w.steps(1));
    std::ofstream(out, std::ios::binary) << *w.runner.frame().EncodePNG();
  }
  // The draft serialized, used to compare the editor document before and after an edit.
  std::string bytes() const { return *std::as_const(w.ui->editor.doc).Bytes(); }
};

vehicle::Field field(std::string key, std::vector<double> values, std::string label = "Label",
                     std::string group = "Engine") {
  return vehicle::Field{std::move(key), std::move(label), std::move(group), std::move(values)};
}

// Types into line i of the open form, as a user replacing its text.
void typeLine(const std::shared_ptr<prompt>& p, std::int64_t i, const std::string& text) {
  const std::shared_ptr<editBox> box = p->input(i);
  box->selectAll();
  // Each byte becomes one code point, so only ASCII text types correctly.
  box->replace(std::u32string(text.begin(), text.end()));
}

std::vector<std::string> titles(const prompt& p) {
  std::vector<std::string> out;
  for (const option& o : p.pick()->items) out.push_back(o.title);
  return out;
}

// Each case sets a switch record, opens it, and checks the listed options and their raw CARP
// values. The current value gets the "✓  " prefix. A value with no option, such as 5 for record
// 26, marks none, and record 47 lists 0, 1 and 8.
TEST(ValueDialogs, SwitchRecordsOpenAPickerWithTheCurrentValueMarked) {
  const struct {
    const char* record;
    const char* value;
    std::vector<std::string> lines;
    std::vector<std::string> details;
  } cases[] = {
      {"26", "1", {"Off", "✓  On"}, {"CARP value 0", "CARP value 1"}},
      {"26", "5", {"Off", "On"}, {"CARP value 0", "CARP value 1"}},
      {"17", "0", {"✓  Off", "On"}, {"CARP value 0", "CARP value 1"}},
      {"47", "8",
       {"Standard (0)", "Active with speed (1)", "✓  Special (8)"},
       {"CARP value 0", "CARP value 1", "CARP value 8"}},
  };
  for (const auto& c : cases) {
    Vehicle v("carp.txt");
    UI& ui = v.ui();
    // The document is set to the same value the field carries, so both agree on which value is
    // current.
    ASSERT_TRUE(ui.editor.doc.Apply(c.record, {std::stod(c.value)}));
    ui.editor.editParameterMode(ui, false, field(c.record, {std::stod(c.value)}, "Switch"));
    const std::shared_ptr<prompt> p = ui.prompt;
    // A switch opens a searchable picker rather than a number form.
    ASSERT_TRUE(p && p->pick()->search) << c.record << " = " << c.value;
    EXPECT_EQ(p->title, "Switch");
    EXPECT_EQ(p->detail, "Choose one of the supported values.");
    EXPECT_EQ(titles(*p), c.lines) << c.record << " = " << c.value;
    std::vector<std::string> details;
    for (const option& o : p->pick()->items) details.push_back(o.detail);
    EXPECT_EQ(details, c.details);
  }
}

// Clicking an option closes the picker and commits at once: record 26 goes from 1 to 0 as one
// "Edit parameter" step. A single undo restores the exact bytes and clears dirty.
TEST(ValueDialogs, ChoosingASwitchValueCommitsItAsOneUndoStep) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  const std::string before = v.bytes();
  ui.editor.editParameterMode(ui, false, field("26", {1}));
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p);
  v.look("KELMOR_SWITCH_PICKER_PNG");
  ASSERT_EQ(ui.prompt, p);
  ui.rowClick(p, 0);  // "Off"
  EXPECT_FALSE(ui.prompt);
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(26), std::vector<double>{0});
  EXPECT_TRUE(ui.editor.dirty);
  ASSERT_EQ(ui.actions.size(), 1u);
  EXPECT_EQ(ui.actions.back().title, "Edit parameter");
  EXPECT_EQ(ui.status, "Draft updated · save to publish changes");
  EXPECT_FALSE(ui.failed);
  ui.historyAction(true);
  EXPECT_EQ(v.bytes(), before);
  EXPECT_FALSE(ui.editor.dirty);
}

TEST(ValueDialogs, TheFormRefusesALineThatIsNotOneNumber) {
  const struct {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {"1,2", false, 0}, {"", false, 0},   {"   ", false, 0}, {"abc", false, 0},  {"1e999", false, 0},
      {"1e3", true, 1000}, {" 44 ", true, 44}, {"50,", true, 50}, {"0x1p5", true, 32},
  };
  for (const auto& c : cases) {
    Vehicle v("carp.txt");
    UI& ui = v.ui();
    // Record 35 (tyre size): three values, labelled by what each one is.
    ui.editor.editParameterMode(ui, false, field("35", {225, 45, 17}, "Tyre size"));
    const std::shared_ptr<prompt> p = ui.prompt;
    ASSERT_TRUE(p && p->form()) << c.text;
    EXPECT_EQ(p->title, "Tyre size");
    EXPECT_EQ(p->form()->spec->count, 3);
    EXPECT_EQ(p->form()->spec->field(1), (std::pair<std::string, std::string>{"Aspect ratio (%)", "45"}));
    typeLine(p, 1, c.text);
    p->form()->focus = 0;
    ui.submit();
    // A refusal keeps the form open, names the line by its label and moves focus there. It changes
    // neither the draft nor the undo list.
    if (!c.accepted) {
      EXPECT_EQ(ui.prompt, p) << c.text;
      EXPECT_EQ(p->err, "Aspect ratio (%): enter one number") << c.text;
      EXPECT_EQ(p->form()->focus, 1) << c.text;
      EXPECT_FALSE(ui.editor.dirty) << c.text;
      EXPECT_TRUE(ui.actions.empty()) << c.text;
      continue;
    }
    EXPECT_FALSE(ui.prompt) << c.text << ": " << p->err;
    EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(35), (std::vector<double>{225, c.value, 17})) << c.text;
    EXPECT_TRUE(ui.editor.dirty);
    EXPECT_EQ(ui.actions.size(), 1u);
  }
}

TEST(ValueDialogs, TheFormKeepsLinesNeverShownAndScrollsToARefusedLine) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  ui.editor.editParameterMode(ui, false, field("35", {225, 45, 17}));
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->form());
  p->visible = 1;
  typeLine(p, 2, "x");
  ui.submit();
  EXPECT_EQ(p->err, "Rim diameter (in): enter one number");
  EXPECT_EQ(p->form()->focus, 2);
  EXPECT_EQ(p->scroll, 2);
  typeLine(p, 2, "18");  // lines 0 and 1 never got a box: they keep their values
  ASSERT_FALSE(p->form()->inputs.contains(0));
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(35), (std::vector<double>{225, 45, 18}));
}

// 2.5 is one number, so the form accepts it, but the document model refuses a fractional gear
// count. Its error appears on the form, and the draft, dirty flag and undo list stay unchanged.
TEST(ValueDialogs, AValueTheModelRefusesStaysInTheFormAndChangesNothing) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  const std::string before = v.bytes();
  ui.editor.editParameterMode(ui, false, field("3", {4}, "Manual forward gears", "Transmission"));
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->detail, "Forward gears only; reverse and neutral are included automatically.");
  EXPECT_EQ(p->form()->spec->field(0).first, "Value");
  typeLine(p, 0, "2.5");
  ui.submit();
  EXPECT_EQ(ui.prompt, p);
  EXPECT_EQ(p->err, "enter a whole number of forward gears");
  v.look("KELMOR_VALUE_FORM_PNG");
  EXPECT_EQ(ui.prompt, p);
  EXPECT_EQ(v.bytes(), before);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_TRUE(ui.actions.empty());
}

// Record 1 carries its own note, and every gear count (TXT record 75, ZRK manual.count and
// auto.count) carries the forward-gears note. Other fields show their group followed by "Each
// value is edited separately".
TEST(ValueDialogs, FormDetailLines) {
  const struct {
    const char* open;
    const char* key;
    const char* group;
    const char* detail;
  } cases[] = {
      {"carp.txt", "1", "General",
       "Legacy CARP code, separate from the FEData vehicle class. It does not set the drive limit in this simulator."},
      {"carp.txt", "75", "Transmission", "Forward gears only; reverse and neutral are included automatically."},
      {"carp.zrk", "manual.count", "Transmission",
       "Forward gears only; reverse and neutral are included automatically."},
      {"carp.zrk", "auto.count", "Transmission",
       "Forward gears only; reverse and neutral are included automatically."},
      {"carp.txt", "13", "Engine", "Engine · Each value is edited separately"},
      {"carp.zrk", "redline", "Engine", "Engine · Each value is edited separately"},
  };
  for (const auto& c : cases) {
    Vehicle v(c.open);
    UI& ui = v.ui();
    ui.editor.editParameterMode(ui, false, field(c.key, {4}, "Label", c.group));
    ASSERT_TRUE(ui.prompt && ui.prompt->form()) << c.key;
    EXPECT_EQ(ui.prompt->detail, c.detail) << c.key;
  }
}

// A plain draft field is rebuilt and recorded as a step even when submitted unchanged, unlike an
// override or a curve, which skip unchanged values.
TEST(ValueDialogs, UnchangedFormValuesStillRebuildAPlainDraftField) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  ui.editor.editParameterMode(ui, false, field("13", {7200}, "Redline RPM"));
  ASSERT_TRUE(ui.prompt && ui.prompt->form());
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  EXPECT_TRUE(ui.editor.dirty);
  ASSERT_EQ(ui.actions.size(), 1u);
  EXPECT_EQ(ui.actions.back().title, "Edit parameter");
}

// In a ZRK draft, record 30 reached through its txt: key is edited as a ZRK override. Submitting
// the values it already has writes no override. Entering 3.9 stores Overrides[30] = {3.9} in the
// ZRK itself and creates no paired draft, and undo empties the overrides again.
TEST(ValueDialogs, AnOverridableTextRecordOfAZrkDraftBecomesAnOverride) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  // The test depends on record 30 being one that a ZRK may override.
  ASSERT_TRUE(sharedTXTField("30"));
  ui.editor.editParameterMode(ui, false, field("txt:30", {3.4}, "Brake balance", "Brakes"));
  std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->title, "ZRK · Brake balance");
  EXPECT_EQ(p->detail, "Brakes · Each value is edited separately");
  // The values it already has: an override is not written again.
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_TRUE(ui.actions.empty());
  EXPECT_TRUE(std::as_const(ui.editor.doc).ZRK()->Overrides.empty());

  ui.editor.editParameterMode(ui, false, field("txt:30", {3.4}, "Brake balance", "Brakes"));
  p = ui.prompt;
  ASSERT_TRUE(p);
  typeLine(p, 0, "3.9");
  ui.submit();
  EXPECT_FALSE(ui.prompt) << p->err;
  const zrk::Profile& profile = *std::as_const(ui.editor.doc).ZRK();
  ASSERT_TRUE(profile.Overrides.contains(30));
  EXPECT_EQ(profile.Overrides.at(30), std::vector<double>{3.9});
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_TRUE(ui.editor.drafts.empty());
  ASSERT_EQ(ui.actions.size(), 1u);
  EXPECT_EQ(ui.actions.back().title, "Edit parameter");
  ui.historyAction(true);
  EXPECT_TRUE(std::as_const(ui.editor.doc).ZRK()->Overrides.empty());
  EXPECT_FALSE(ui.editor.dirty);
}

// A txt: field of an open ZRK edits the paired carp.txt instead. The change is parked in drafts
// under the paired row's ID, with the text as first opened kept as original and the row hash as
// base. The ZRK draft's bytes and dirty flag stay as they were.
TEST(ValueDialogs, APairedTextFieldChangesOnlyThePairedDraft) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  const std::string before = v.bytes();
  const pairedSlot slot = ui.editor.pairedEditorSlot(ui);
  ASSERT_TRUE(slot.doc) << (slot.err ? slot.err->message() : "");
  const vehicle::Document opened = *slot.doc;
  const library::Row pairedRow = slot.row;
  // With true, the curve comes from the paired text and is keyed with the "txt:" prefix.
  std::optional<vehicle::Field> curve = accCurveField(opened, true);
  ASSERT_TRUE(curve);
  ASSERT_EQ(curve->Key, "txt:ai.acceleration");

  // openFieldEdit resolves the target: paired mode, the key without its prefix, a curve, and the
  // paired row.
  Result<fieldEdit> edit = openFieldEdit(ui, *curve);
  ASSERT_TRUE(edit) << edit.error().message();
  EXPECT_EQ(edit->mode, editMode::paired);
  EXPECT_EQ(edit->key, "ai.acceleration");
  EXPECT_TRUE(edit->curve);
  EXPECT_EQ(edit->pairedRow.ID, pairedRow.ID);

  // A curve given back unchanged commits nothing.
  ASSERT_TRUE(commitFieldEdit(ui, *edit, curve->Values));
  EXPECT_TRUE(ui.editor.drafts.empty());
  EXPECT_TRUE(ui.actions.empty());

  std::vector<double> table = curve->Values;
  // One entry is changed, so the commit below differs from the opened curve.
  table[10] += 0.5;
  ASSERT_TRUE(commitFieldEdit(ui, *edit, table));
  EXPECT_EQ(v.bytes(), before);
  EXPECT_FALSE(ui.editor.dirty);
  ASSERT_EQ(ui.editor.drafts.size(), 1u);
  const editorDraft& parked = ui.editor.drafts.at(pairedRow.ID);
  EXPECT_EQ(*parked.doc.AIAcceleration(), table);
  EXPECT_EQ(*parked.original.Bytes(), *opened.Bytes());
  EXPECT_EQ(parked.hash, pairedRow.Hash);
  ASSERT_EQ(ui.actions.size(), 1u);
  EXPECT_EQ(ui.actions.back().title, "Edit parameter");
  EXPECT_EQ(ui.status, "Draft updated · save to publish changes");

  // A second edit goes onto that draft and keeps the text as first opened.
  ui.editor.editParameterMode(ui, false, field("txt:13", {7200}, "Redline RPM"));
  std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->title, "TXT · Redline RPM");
  typeLine(p, 0, "7600");
  ui.submit();
  EXPECT_FALSE(ui.prompt) << p->err;
  const editorDraft& again = ui.editor.drafts.at(pairedRow.ID);
  EXPECT_EQ(std::as_const(again.doc).TXT()->Get(13), std::vector<double>{7600});
  EXPECT_EQ(*again.doc.AIAcceleration(), table);
  EXPECT_EQ(*again.original.Bytes(), *opened.Bytes());
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_EQ(ui.actions.size(), 2u);

  // Two undo steps, one per commit, take the parked draft away completely.
  ui.historyAction(true);
  ui.historyAction(true);
  EXPECT_TRUE(ui.editor.drafts.empty());
}

// clearZRKOverride on a record with no override reports success but leaves the document revision,
// the dirty flag and the undo list alone.
TEST(ValueDialogs, UseTxtOnARecordThatIsNotOverriddenDoesNothing) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  const std::uint64_t revision = std::as_const(ui.editor.doc).Revision();
  EXPECT_TRUE(ui.editor.clearZRKOverride(ui, "30"));
  EXPECT_EQ(std::as_const(ui.editor.doc).Revision(), revision);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_TRUE(ui.actions.empty());
}

TEST(ValueDialogs, NothingOpensForAnEmptyFieldOrAMissingPairedText) {
  {
    // An empty field reports "parameter is empty" instead of opening a dialog.
    Vehicle v("carp.txt");
    UI& ui = v.ui();
    ui.editor.editParameterMode(ui, false, field("13", {}));
    EXPECT_FALSE(ui.prompt);
    EXPECT_TRUE(ui.failed);
    EXPECT_EQ(ui.status, "parameter is empty");
  }
  {
    // Without carp.txt the pair cannot be loaded, and a txt: field reports that same error rather
    // than opening a dialog or making a draft.
    Vehicle v("carp.zrk", false);
    UI& ui = v.ui();
    const pairedSlot slot = ui.editor.pairedEditorSlot(ui);
    ASSERT_FALSE(slot.doc);
    ASSERT_TRUE(slot.err);
    // Resets the status line so the later check can only match text written by the edit attempt.
    ui.message("");
    ui.editor.editParameterMode(ui, false, field("txt:13", {7200}));
    EXPECT_FALSE(ui.prompt);
    EXPECT_TRUE(ui.failed);
    EXPECT_EQ(ui.status, slot.err->message());
    EXPECT_TRUE(ui.editor.drafts.empty());
  }
}

// For a plain TXT field and for the paired curve of a ZRK, a preview applies the candidate to a
// scratch copy from scratchChartSources. The real editor, its bytes, its road plot and the undo
// list stay unchanged.
TEST(ValueDialogs, APreviewChangesOnlyTheScratchCopy) {
  for (const bool paired : {false, true}) {
    Vehicle v(paired ? "carp.zrk" : "carp.txt");
    UI& ui = v.ui();
    // A road point that the real analyzer keeps and that a scratch copy taking the candidate
    // drops.
    ui.analyzer.roadPlot.push_back(vehicle::RoadPoint{});
    const editorState before = ui.editor.state();
    const std::string bytes = v.bytes();
    vehicle::Field f = paired ? *accCurveField(*ui.editor.pairedEditorSlot(ui).doc, true) : field("10", {});
    // Record 10 is read from the document, so values[3] is a real entry and the candidate differs
    // from the draft in that one place.
    if (!paired) f.Values = std::as_const(ui.editor.doc).TXT()->Get(10);
    Result<fieldEdit> edit = openFieldEdit(ui, f);
    ASSERT_TRUE(edit) << edit.error().message();
    std::vector<double> values = f.Values;
    values[3] += 1;

    chartSources scratch = scratchChartSources(ui);
    ASSERT_TRUE(previewFieldEdit(*edit, scratch, values));
    EXPECT_TRUE(scratch.roadPlot.empty());
    // Paired: the copy gets a parked draft holding the candidate and stays clean. Plain: the
    // copy's own draft changes and becomes dirty.
    if (paired) {
      ASSERT_EQ(scratch.editor.drafts.size(), 1u);
      EXPECT_EQ(*scratch.editor.drafts.begin()->second.doc.AIAcceleration(), values);
      EXPECT_FALSE(scratch.editor.dirty);
    } else {
      EXPECT_EQ(std::as_const(scratch.editor.doc).TXT()->Get(10), values);
      EXPECT_TRUE(scratch.editor.dirty);
    }
    // The runs of the live charts take the candidate from the copy; the
    // editor's own runs still see the draft untouched.
    const chartRunSource shown = ui.comparison.comparisonRunSource(ui, &scratch.editor);
    ASSERT_TRUE(shown.live);
    EXPECT_TRUE(shown.live->err.empty()) << shown.live->err;
    if (paired) {
      // Paired: the run combines the unchanged ZRK bytes with the candidate text as its chassis.
      EXPECT_EQ(shown.live->raw, bytes);
      EXPECT_EQ(shown.live->chassis, *scratch.editor.drafts.begin()->second.doc.Bytes());
    } else {
      EXPECT_EQ(shown.live->raw, *std::as_const(scratch.editor.doc).Bytes());
    }
    EXPECT_FALSE(ui.comparison.comparisonRunSource(ui).live);
    // A refused candidate reports its error and the real editor never moves.
    if (paired) {
      chartSources refused = scratchChartSources(ui);
      // A two-value curve is refused for the paired text, and the preview returns false.
      EXPECT_FALSE(previewFieldEdit(*edit, refused, {1, 2}));
    }
    EXPECT_TRUE(ui.editor.state() == before) << paired;
    EXPECT_EQ(v.bytes(), bytes);
    EXPECT_EQ(ui.analyzer.roadPlot.size(), 1u);
    EXPECT_TRUE(ui.actions.empty());

    // Another configuration open in the copy: the preview leaves it alone.
    chartSources other = scratchChartSources(ui);
    // A copy whose editor row has another ID is left as it was, road plot included, so the road
    // plot is dropped only when the preview applies.
    other.editor.row.ID = "another";
    ASSERT_TRUE(previewFieldEdit(*edit, other, values));
    EXPECT_EQ(*std::as_const(other.editor.doc).Bytes(), bytes);
    EXPECT_EQ(other.editor.dirty, before.dirty);
    EXPECT_EQ(other.editor.drafts, before.drafts);
    EXPECT_EQ(other.roadPlot.size(), 1u);
  }
}

// fieldEditMonitor takes step 500 and three flags, which the checks read as speed off, gears on
// and zero on. The owner is the open row and the key loses any "txt:" prefix. paired is set only
// for the paired curve, and override only for record 30 of a ZRK.
TEST(ValueDialogs, TheCurveMonitorNamesTheEditedRecordAndItsTarget) {
  const struct {
    const char* open;
    const char* key;
    bool paired, override;
  } cases[] = {
      {"carp.txt", "10", false, false},
      {"carp.zrk", "torque", false, false},
      {"carp.zrk", "txt:30", false, true},
      {"carp.zrk", "txt:ai.acceleration", true, false},
  };
  for (const auto& c : cases) {
    Vehicle v(c.open);
    UI& ui = v.ui();
    Result<fieldEdit> edit = openFieldEdit(ui, field(c.key, {1}, "Curve"));
    ASSERT_TRUE(edit) << c.key;
    const curveMonitor m = fieldEditMonitor(*edit, 500, false, true, true);
    EXPECT_EQ(m.owner, ui.editor.row.ID);
    EXPECT_EQ(m.key, std::string(c.key).substr(std::string(c.key).starts_with("txt:") ? 4 : 0));
    EXPECT_EQ(m.title, edit->title);
    EXPECT_EQ(m.step, 500);
    EXPECT_TRUE(m.gears && m.zero && !m.speed);
    EXPECT_EQ(m.paired, c.paired) << c.key;
    EXPECT_EQ(m.override, c.override) << c.key;
  }
}

// For record 10, the graph flag chooses graph or table view. ai.acceleration opens with step 0 and
// speed on, record 10 with step 500 and speed off. In a ZRK, the paired curve gets the "TXT · "
// title and the unprefixed key.
TEST(ValueDialogs, ACurveFieldOpensTheCurveEditorWithItsMonitor) {
  const struct {
    const char* open;
    const char* key;
    bool graph;
    bool table;
    std::int64_t step;
    bool speed, paired;
  } cases[] = {
      {"carp.txt", "10", false, true, 500, false, false},
      {"carp.txt", "10", true, false, 500, false, false},
      {"carp.txt", "ai.acceleration", false, false, 0, true, false},
      {"carp.zrk", "txt:ai.acceleration", false, false, 0, true, true},
  };
  for (const auto& c : cases) {
    Vehicle v(c.open);
    UI& ui = v.ui();
    vehicle::Field f = field(c.key, {}, "Curve", "Engine");
    // Each field takes its values from the document it belongs to, so the editor opens on a real
    // curve.
    if (std::string(c.key) == "10") f.Values = std::as_const(ui.editor.doc).TXT()->Get(10);
    else if (!std::string(c.key).starts_with("txt:")) f = *accCurveField(ui.editor.doc, false);
    else f = *accCurveField(*ui.editor.pairedEditorSlot(ui).doc, true);
    ui.editor.editParameterMode(ui, c.graph, f);
    ASSERT_TRUE(ui.prompt && ui.prompt->curve()) << c.key;
    const curveEditor& e = *ui.prompt->curve();
    EXPECT_EQ(e.values, f.Values);
    EXPECT_EQ(e.table, c.table) << c.key;
    EXPECT_TRUE(e.preview);
    const std::string key = std::string(c.key).substr(c.paired ? 4 : 0);
    const std::string title = c.paired ? "TXT · " + f.Label : f.Label;
    EXPECT_EQ(ui.prompt->title, title);
    EXPECT_EQ(e.monitor, (curveMonitor{.owner = ui.editor.row.ID, .key = key, .title = title, .step = c.step,
                                       .speed = c.speed, .gears = false, .zero = true, .paired = c.paired,
                                       .override = false}))
        << c.key;
  }
}

// While the curve is as opened, previewForCharts has no sources; after a change they hold the
// candidate, in the paired draft or in the copy's document. A value the model refuses, 1e39, gives
// an error and no sources. Cancel, done by returning to the parent prompt, ends the preview with
// the editor as before.
TEST(ValueDialogs, ACurvePreviewFollowedByCancelLeavesEveryDraftAsItWas) {
  for (const bool paired : {false, true}) {
    Vehicle v(paired ? "carp.zrk" : "carp.txt");
    UI& ui = v.ui();
    const vehicle::Field f = *accCurveField(paired ? *ui.editor.pairedEditorSlot(ui).doc : ui.editor.doc, paired);
    const editorState before = ui.editor.state();
    ui.editor.editParameterMode(ui, true, f);
    const std::shared_ptr<prompt> p = ui.prompt;
    ASSERT_TRUE(p && p->curve());
    EXPECT_FALSE(previewForCharts(ui).sources);  // nothing to preview while the values are as opened
    p->curve()->values[5] += 0.25;
    chartPreview shown = previewForCharts(ui);
    ASSERT_TRUE(shown.status) << shown.status.error().message();
    ASSERT_TRUE(shown.sources);
    const vehicle::Document& candidate =
        paired ? shown.sources->editor.drafts.begin()->second.doc : shown.sources->editor.doc;
    EXPECT_EQ(*candidate.AIAcceleration(), p->curve()->values);
    EXPECT_TRUE(ui.editor.state() == before);
    // A value the model refuses: an error, and no copy to draw from.
    p->curve()->values[5] = 1e39;
    EXPECT_FALSE(previewForCharts(ui).status);
    EXPECT_FALSE(previewForCharts(ui).sources);

    ui.prompt = p->parent;  // Cancel
    EXPECT_FALSE(previewForCharts(ui).sources);
    EXPECT_TRUE(ui.editor.state() == before) << paired;
    EXPECT_EQ(ui.editor.dirty, before.dirty);
    EXPECT_TRUE(ui.actions.empty());
  }
}

// Apply closes the curve editor without a step when nothing changed; appending 50 commits the
// longer curve as one "Edit parameter" step.
TEST(ValueDialogs, ApplyingTheCurveEditorCommitsOnlyChangedValues) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  const std::vector<double> torque = std::as_const(ui.editor.doc).TXT()->Get(10);
  ui.editor.editParameterMode(ui, false, field("10", torque, "Torque curve"));
  std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->curve());
  ui.submit();  // unchanged: closed without a step
  EXPECT_FALSE(ui.prompt);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_TRUE(ui.actions.empty());

  ui.editor.editParameterMode(ui, false, field("10", torque, "Torque curve"));
  p = ui.prompt;
  ASSERT_TRUE(p && p->curve());
  p->curve()->values.push_back(50);
  ui.submit();
  EXPECT_FALSE(ui.prompt) << p->err;
  std::vector<double> longer = torque;
  longer.push_back(50);
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(10), longer);
  EXPECT_TRUE(ui.editor.dirty);
  ASSERT_EQ(ui.actions.size(), 1u);
  EXPECT_EQ(ui.actions.back().title, "Edit parameter");
}

// An AI field goes through the same number form: record 14 goes from 35 to 40 as one step.
TEST(ValueDialogs, AnAIFieldOpensInTheFieldEditor) {
  Vehicle v("carp.txt");
  UI& ui = v.ui();
  openAIField(ui, field("14", {35}, "Speed calibration", "AI"));
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->title, "Speed calibration");
  typeLine(p, 0, "40");
  ui.submit();
  EXPECT_FALSE(ui.prompt) << p->err;
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(14), std::vector<double>{40});
  EXPECT_EQ(ui.actions.size(), 1u);
}

}  // namespace
}  // namespace kelmor::ui
