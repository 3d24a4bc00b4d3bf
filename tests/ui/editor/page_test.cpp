// The Vehicle Editor on the headless runner at 1240 × 790: the header and
// slot grid, the pickers, the Parameters pane and its toolbar actions, over
// a loose-file vehicle the test writes.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/click_areas.h"
#include "ui/editor/field_model.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

using testing::click;
using testing::clickable;
using testing::Window;
using testsupport::CarpCar;
using testsupport::TempDir;

// Geometry the clicks aim at: the page starts at kPageX, 80 pixels down, is 224 pixels narrower
// than the window, and the slot grid splits what is left after 72 pixels into four level columns.
constexpr int X = kPageX, Y = 80, W = kWindowW - 224, CW = (W - 72) / 4;
constexpr int kTxtLine = Y + 91 + 10, kZrkLine = Y + 124 + 10;  // the grid lines' middles
constexpr int kPaneY = Y + 164 + 39;                               // the Parameters pane with a vehicle open

// A vehicle folder with carp.txt, carp2.txt and carp.zrk, in the library,
// with one of them open in the editor.
struct Vehicle {
  TempDir dir{"editor"};
  // Headless window whose UI the tests drive and step.
  Window w;
  // Rows scanned from the written files in write order; named() searches these.
  std::vector<library::Row> rows;
  // Writes two CARP texts of the same car and an empty 6/4 ZRK profile, scans each into library
  // rows (a failed scan is recorded and skipped), gives them to the library, then opens each row
  // whose file name equals open.
  explicit Vehicle(const std::string& open = "carp.txt", const CarpCar& car = CarpCar()) {
    dir.Write("carp.txt", car.text());
    dir.Write("carp2.txt", car.text());
    vehicle::Document z = vehicle::EmptyExtended(6, 4).document;
    dir.Write("carp.zrk", *z.Bytes());
    for (const char* name : {"carp.txt", "carp2.txt", "carp.zrk"}) {
      auto r = library::Inspect(dir.path(name));
      if (!r) {
        ADD_FAILURE() << r.error().message();
        continue;
      }
      rows.insert(rows.end(), r->begin(), r->end());
    }
    w.ui->library.insertRows(rows);
    for (const library::Row& r : rows)
      if (r.Source.Name() == open) openRow(r);
  }
  // Passes the loaded document as both draft and original, so the two start equal and "Save" stays
  // disabled until something is edited.
  void openRow(const library::Row& r) {
    Result<vehicle::Document> d = w.ui->editor.slotDocument(r);
    ASSERT_TRUE(d) << d.error().message();
    w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, false, r);
  }
  // Returns the row with that file name, or the first row when none matches.
  const library::Row& named(const std::string& name) const {
    for (const library::Row& r : rows)
      if (r.Source.Name() == name) return r;
    return rows.front();
  }
  // Steps one frame so the click areas match the current state; tests call it after each change
  // they then click on.
  void frame() { ASSERT_TRUE(w.steps(1)); }
  UI& ui() { return *w.ui; }
};

// Picks a line of the open picker; the prompt is held here because
// answering it replaces the UI's own pointer.
void choose(UI& ui, std::int64_t line) {
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p);
  ui.rowClick(p, line);
}

// Item titles of the open picker in display order; p must hold a picker.
std::vector<std::string> titles(const prompt& p) {
  std::vector<std::string> out;
  for (const option& o : p.pick()->items) out.push_back(o.title);
  return out;
}

// With nothing open only "Choose vehicle" and the designer answer clicks, and the header ends 73
// pixels down.
TEST(EditorHeader, NothingOpen) {
  Window w;
  w.ui->gotoTab(tabEditor);
  ASSERT_TRUE(w.steps(1));
  UI& ui = *w.ui;
  EXPECT_TRUE(clickable(ui, X + 10, Y + 10));         // "Choose vehicle"
  EXPECT_FALSE(clickable(ui, X + 143 + 10, Y + 10));  // "Save": disabled
  EXPECT_FALSE(clickable(ui, X + 250 + 10, Y + 10));  // "Save As…": disabled
  EXPECT_FALSE(clickable(ui, X + 377 + 10, Y + 10));  // no "Test current"
  EXPECT_FALSE(clickable(ui, X + 80, kTxtLine));      // no grid
  EXPECT_FALSE(clickable(ui, X + W - 50, Y + 30));    // no preview
  // The empty editor offers the designer below the header's 73 pixels.
  EXPECT_TRUE(clickable(ui, X + 10, Y + 73 + 43 + 10));
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  // editorHeader returns the y just below the header, here Y + 73, when drawn alone on a scratch
  // image.
  EXPECT_EQ(ui.editor.editorHeader(ui, canvas, X, Y, W), Y + 73);
  // The click opens the library picker.
  ASSERT_TRUE(click(ui, X + 10, Y + 10));
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Choose vehicle");
  EXPECT_EQ(ui.prompt->detail, "Choose a vehicle from the library.");
}

// The three files fill level 0 and level 2 on the text line and level 0 on the ZRK line; the
// header buttons, cells and their side buttons are checked against that.
TEST(EditorHeader, SlotGridOfAnOpenVehicle) {
  Vehicle v;
  UI& ui = v.ui();
  v.frame();
  EXPECT_TRUE(clickable(ui, X + 10, Y + 10));          // "Choose vehicle"
  EXPECT_FALSE(clickable(ui, X + 143 + 10, Y + 10));   // "Save": nothing edited
  EXPECT_TRUE(clickable(ui, X + 250 + 10, Y + 10));    // "Save As…"
  EXPECT_TRUE(clickable(ui, X + 377 + 10, Y + 10));    // "Test current"
  EXPECT_TRUE(clickable(ui, X + W - 60, Y + 30));      // the preview's paint chooser
  // Every cell is a button: slot or "+"; "..." only beside the filled ones.
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(clickable(ui, X + k * CW + 80, kTxtLine)) << k;
    EXPECT_TRUE(clickable(ui, X + k * CW + 80, kZrkLine)) << k;
  }
  // carp.txt is level 0 and carp2.txt level 2 on the text line, carp.zrk is level 0 on the ZRK
  // line, and every other cell is empty.
  const struct {
    int level, y;
    bool filled;
  } cells[] = {{0, kTxtLine, true},  {1, kTxtLine, false}, {2, kTxtLine, true},  {3, kTxtLine, false},
               {0, kZrkLine, true},  {1, kZrkLine, false}, {2, kZrkLine, false}, {3, kZrkLine, false}};
  // Beside a filled cell sits its "..." (the slot's actions); an empty cell's
  // "+" reaches as far, so there a click creates the slot instead.
  for (const auto& c : cells) {
    // A filled cell's click here must open a prompt whose detail is "Slot actions"; an empty
    // cell's opens another prompt.
    ASSERT_TRUE(click(ui, X + c.level * CW + CW + 50, c.y)) << c.level << " " << c.y;
    ASSERT_TRUE(ui.prompt) << c.level << " " << c.y;
    EXPECT_EQ(ui.prompt->detail == "Slot actions", c.filled) << c.level << " " << c.y << " " << ui.prompt->title;
    // Drops the prompt before the next cell is tried.
    ui.prompt = nullptr;
  }
  // Editing the draft enables "Save".
  ui.editor.dirty = true;
  v.frame();
  EXPECT_TRUE(clickable(ui, X + 143 + 10, Y + 10));
  // The "+" of level 1 starts carp1.txt.
  ASSERT_TRUE(click(ui, X + CW + 80, kTxtLine));
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Create carp1.txt");
  ui.prompt = nullptr;
  // A click on carp2.txt opens it.
  ASSERT_TRUE(click(ui, X + 2 * CW + 80, kTxtLine));
  // Opening another slot switches the editor's row and stays on the editor tab.
  EXPECT_EQ(ui.editor.row.ID, v.named("carp2.txt").ID);
  EXPECT_EQ(ui.tab, tabEditor);
}

// With a vehicle open, choosing the same vehicle again does not reload it, so a dirty draft
// survives.
TEST(EditorHeader, ChooseVehicleKeepsTheOpenOne) {
  Vehicle v;
  UI& ui = v.ui();
  ui.editor.dirty = true;
  ui.editor.chooseEditorCar(ui);
  ASSERT_TRUE(ui.prompt);
  ASSERT_EQ(ui.prompt->pick()->items.size(), 1u);
  // The first " · " in the item's detail is the one before "3 files", so the file count follows
  // the first part.
  EXPECT_EQ(ui.prompt->pick()->items[0].detail.find(" · 3 files · "), ui.prompt->pick()->items[0].detail.find(" · "));
  choose(ui, 0);
  EXPECT_FALSE(ui.prompt);
  EXPECT_TRUE(ui.editor.dirty);  // not reloaded
  EXPECT_EQ(ui.editor.row.ID, v.named("carp.txt").ID);
  // With nothing open, the choice opens the vehicle's representative.
  ui.editor.state() = editorState{};
  ui.editor.chooseEditorCar(ui);
  choose(ui, 0);
  EXPECT_EQ(ui.editor.row.ID, v.named("carp.txt").ID);
}

// Vehicles sort by name ignoring case (alfa, Audi, bmw) unless one is preferred, which moves to
// the top; a callback's error stays on the picker as its err.
TEST(EditorPickers, VehiclesByNameWithThePreferredFirst) {
  Window w;
  UI& ui = *w.ui;
  std::vector<library::Row> rows;
  for (const char* car : {"bmw", "Audi", "alfa"}) {
    library::Row r;
    r.Car = car;
    r.VehicleID = std::string("v-") + car;
    r.ID = r.VehicleID + "/0txt";
    r.Kind = vehicle::Kind::TXT;
    r.Source = {"/cars/" + r.Car + "/carp.txt", ""};
    rows.push_back(r);
  }
  std::string got;
  ui.editor.pickVehicleFirst(ui, "Pick", rows, "", [&](vehicleGroup g) -> Status {
    got = g.row.Car;
    return {};
  });
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"alfa", "Audi", "bmw"}));
  EXPECT_TRUE(ui.prompt->pick()->portraits);
  // A row with no class starts its detail with the separator; each vehicle here has one file.
  EXPECT_TRUE(ui.prompt->pick()->items[0].detail.starts_with(" · 1 files · "));  // no class
  choose(ui, 2);
  EXPECT_EQ(got, "bmw");
  // Preferring "v-bmw" puts bmw first and keeps the rest in name order.
  ui.editor.pickVehicleFirst(ui, "Pick", rows, "v-bmw", [](vehicleGroup) -> Status { return fail("refused"); });
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"bmw", "alfa", "Audi"}));
  // A callback's error goes back to the picker.
  choose(ui, 0);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->err, "refused");
}

// With one configuration the picker is skipped and the callback runs at once, its error returned;
// with several the picker lists them by file name and puts a preferred ID first.
TEST(EditorPickers, ConfigurationsOfAVehicle) {
  Window w;
  UI& ui = *w.ui;
  const auto row = [](int level, vehicle::Kind kind) {
    library::Row r;
    r.Car = "Car";
    r.VehicleID = "v";
    r.Level = level;
    r.Kind = kind;
    r.ID = "v/" + std::to_string(level) + std::string(vehicle::KindName(kind));
    r.Source = {"/cars/car/" + library::Name(level, kind), ""};
    return r;
  };
  vehicleGroup one{row(0, vehicle::Kind::TXT), {row(0, vehicle::Kind::TXT)}};
  int calls = 0;
  Status s = ui.editor.pickCarpFirst(ui, one, "", [&](library::Row) -> Status {
    ++calls;
    return fail("cannot open");
  });
  // Called once, directly: no prompt appears and the callback's error becomes the result.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ui.prompt);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "cannot open");

  vehicleGroup three{row(0, vehicle::Kind::TXT),
                     {row(2, vehicle::Kind::ZRK), row(0, vehicle::Kind::TXT), row(2, vehicle::Kind::TXT)}};
  std::string chosen;
  EXPECT_TRUE(ui.editor.pickCarpFirst(ui, three, "", [&](library::Row r) -> Status {
    chosen = r.ID;
    return {};
  }));
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Car");
  // The list is sorted by file name although the group holds the rows in another order; index 2 is
  // the ZRK row.
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"carp.txt", "carp2.txt", "carp2.zrk"}));
  choose(ui, 2);
  EXPECT_EQ(chosen, "v/2zrk");
  // With v/2zrk preferred, the ZRK row moves to the top.
  EXPECT_TRUE(ui.editor.pickCarpFirst(ui, three, "v/2zrk", [](library::Row) -> Status { return {}; }));
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"carp2.zrk", "carp.txt", "carp2.txt"}));
}

// The override diamond of the open ZRK slot toggles overridesOnly; it appears once the draft holds
// an override and stays while the mode is on.
TEST(EditorHeader, OverrideButtonCountsAndSwitches) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  const library::Row zrkRow = ui.editor.row;
  v.frame();
  // Position of the diamond near the right end of the level-0 ZRK cell.
  const int diamond = X + (CW - 37) + 34 + 5;
  EXPECT_EQ(ui.editor.slotOverrideCount(zrkRow), 0);
  EXPECT_FALSE(clickable(ui, diamond, kZrkLine) && !clickable(ui, X + 80, kZrkLine));
  // Writes an override straight into the draft's map; emplace's second confirms that record 30 had
  // none before.
  ASSERT_TRUE(ui.editor.doc.ZRK()->Overrides.emplace(30, std::vector<double>{4.5}).second);
  EXPECT_EQ(ui.editor.slotOverrideCount(zrkRow), 1);
  v.frame();
  ASSERT_TRUE(click(ui, diamond, kZrkLine));
  EXPECT_TRUE(ui.editor.overridesOnly);
  // The button stays while the mode is on, even with no overrides left.
  ui.editor.doc.ZRK()->Overrides.clear();
  v.frame();
  ASSERT_TRUE(click(ui, diamond, kZrkLine));
  EXPECT_FALSE(ui.editor.overridesOnly);
  // From the Analyzer pane it shows the overrides without switching them off.
  ui.editor.overridesOnly = true;
  ui.editor.pane = 1;
  // openSlotOverrides returns to pane 0 and leaves the mode on instead of toggling it.
  ui.editor.openSlotOverrides(ui, zrkRow);
  EXPECT_TRUE(ui.editor.overridesOnly);
  EXPECT_EQ(ui.editor.pane, 0);
  // A configuration that is not open counts its draft, else what the scan found.
  library::Row other = zrkRow;
  other.ID = "other";
  other.OverrideCount = 3;
  EXPECT_EQ(ui.editor.slotOverrideCount(other), 3);
  vehicle::Document parked = vehicle::EmptyExtended(6, 4).document;
  parked.ZRK()->Overrides[2] = {1000};
  ui.editor.drafts["other"] = editorDraft{parked, parked, ""};
  // The parked draft's single override takes precedence over the scan's count of 3.
  EXPECT_EQ(ui.editor.slotOverrideCount(other), 1);
}

// The comparison form pairs 21 TXT values with 14 ZRK values as 42 read-only cells, TXT first in
// each pair.
TEST(EditorHeader, OverrideComparisonPairsTheValues) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  const std::vector<double> txt(21, 100.0);
  const std::vector<double> zrk(14, 200.0);
  ui.editor.showOverrideComparison(ui, txt, vehicle::Field{"txt:20", "Throttle rise", "Engine", zrk});
  ASSERT_TRUE(ui.prompt && ui.prompt->form());
  EXPECT_EQ(ui.prompt->title, "Throttle rise");
  EXPECT_EQ(ui.prompt->detail, "Compare TXT and ZRK values");
  EXPECT_EQ(ui.prompt->action, "OK");
  EXPECT_EQ(ui.prompt->form()->spec->count, 42);
  ASSERT_TRUE(ui.prompt->form()->pairHeaders);
  EXPECT_EQ((*ui.prompt->form()->pairHeaders)[0], "TXT");
  EXPECT_EQ(ui.prompt->form()->readOnly.at(0), "100");
  EXPECT_EQ(ui.prompt->form()->readOnly.at(1), "200");
  EXPECT_EQ(ui.prompt->form()->readOnly.at(40), "100");
  // Cell 41 is row 20's ZRK cell, beyond the 14 ZRK values, so it shows a dash.
  EXPECT_EQ(ui.prompt->form()->readOnly.at(41), "—");
  // Form field 2 is the first cell of the second row, hence "Point 2".
  EXPECT_EQ(ui.prompt->form()->spec->field(2).first, "Point 2");
}

// Both kinds show the three pane tabs; "Resample RPM…" exists only for a ZRK draft, no paired-save
// button appears without a paired draft, and the second tab selects pane 1.
TEST(EditorParameters, PaneButtonsAndZrkOnlyTools) {
  const struct {
    const char* open;
    bool resample;
  } cases[] = {{"carp.txt", false}, {"carp.zrk", true}};
  for (const auto& c : cases) {
    Vehicle v(c.open);
    UI& ui = v.ui();
    v.frame();
    // The pane tabs sit 137 pixels apart.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(clickable(ui, X + 137 * i + 10, Y + 164 + 10)) << i;
    EXPECT_EQ(clickable(ui, X + 561 + 10, kPaneY + 10), c.resample) << c.open;  // "Resample RPM…"
    EXPECT_FALSE(clickable(ui, X + W - 100, kPaneY + 38 + 10)) << c.open;     // no paired draft to save
    ASSERT_TRUE(click(ui, X + 137 + 10, Y + 164 + 10));
    EXPECT_EQ(ui.editor.pane, 1);
  }
}

// Clicking a group header toggles it in openGroups; with all nine groups open the scroll is
// clamped so the last page stays full, and any negative scroll becomes zero.
TEST(EditorParameters, GroupsOpenAndTheListScrolls) {
  Vehicle v;
  UI& ui = v.ui();
  v.frame();
  const int yL = kPaneY + 76 + 22;  // no legend for a CARP draft
  // Everything collapsed: the first row is "Identity / mass".
  ASSERT_TRUE(click(ui, X + 100, yL + 10));
  EXPECT_TRUE(ui.editor.openGroups.contains("Identity / mass"));
  v.frame();
  EXPECT_FALSE(ui.editor.parameterValues.empty());
  ASSERT_TRUE(click(ui, X + 100, yL + 10));
  EXPECT_FALSE(ui.editor.openGroups.contains("Identity / mass"));
  // A long list keeps its last page full.
  for (const char* g : {"Identity / mass", "Engine", "Transmission", "Manual transmission", "Automatic transmission",
                        "Limits", "Drive / brakes", "Chassis / assists", "AI"})
    ui.editor.openGroups.insert(g);
  ui.scroll = 100000;
  v.frame();
  const std::int64_t last = ui.scroll;
  // Rows per page: the height below the list's top, minus 62 pixels, over 31-pixel rows; row n−1
  // must still be clickable at the clamped scroll.
  const std::int64_t n = (ui.h - (kPaneY + 76) - 62) / 31;
  EXPECT_GT(last, 0);
  EXPECT_TRUE(clickable(ui, X + 100, yL + 31 * static_cast<int>(n - 1) + 10));
  // Scrolling past the limit is pulled back to it.
  ui.scroll = last + 5;
  v.frame();
  EXPECT_EQ(ui.scroll, last);
  ui.scroll = -3;
  v.frame();
  EXPECT_EQ(ui.scroll, 0);
  // Where there is no room for a row the scroll is left alone.
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  ui.scroll = 7;
  // Drawn 100 pixels above the bottom, the pane skips the clamp and 7 stays.
  ui.editor.drawParameters(ui, canvas, X, ui.h - 100, W);
  EXPECT_EQ(ui.scroll, 7);
}

// A filter of only spaces acts like no filter: groups stay collapsed and clicking the second
// header opens one; a real word forces the groups open, so values show at once.
TEST(EditorParameters, FilterOfSpacesFiltersNothing) {
  const struct {
    const char* filter;
    bool forcedOpen;
  } cases[] = {{"   ", false}, {"", false}, {"mass", true}};
  for (const auto& c : cases) {
    Vehicle v;
    UI& ui = v.ui();
    ui.editor.fieldFilter = c.filter;
    v.frame();
    const int yL = kPaneY + 76 + 22;
    // Collapsed groups: the second row is a header that opens; forced open
    // lists the fields under the first header at once.
    EXPECT_EQ(!ui.editor.parameterValues.empty(), c.forcedOpen) << c.filter;
    if (!c.forcedOpen) {
      // One 31-pixel row down is the second header.
      ASSERT_TRUE(click(ui, X + 100, yL + 31 + 10));
      EXPECT_EQ(ui.editor.openGroups.size(), 1u) << c.filter;
    }
  }
}

// The filter form stores the text with its spaces, turns overrides-only off and resets the scroll.
TEST(EditorParameters, FilterPromptStoresTheTextAsTyped) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  ui.editor.overridesOnly = true;
  ui.scroll = 3;
  ui.editor.filterPrompt(ui);
  ASSERT_TRUE(ui.prompt && ui.prompt->form());
  EXPECT_EQ(ui.prompt->title, "Parameter filter");
  ui.prompt->form()->inputs[0] = newEdit(" Engine ");
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  EXPECT_EQ(ui.editor.fieldFilter, " Engine ");
  EXPECT_FALSE(ui.editor.overridesOnly);
  EXPECT_EQ(ui.scroll, 0);
}

// Overrides-only lists one row per override with a TXT and a ZRK value cell; the TXT cell opens
// the comparison and "Use TXT" removes the override as one undo step.
TEST(EditorParameters, OverridesOnlyListsTheOverrides) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  ui.editor.overridesOnly = true;
  v.frame();
  EXPECT_TRUE(ui.editor.visibleFields(ui, "").empty());
  EXPECT_TRUE(ui.editor.parameterValues.empty());
  ui.editor.doc.ZRK()->Overrides[2] = {1600};
  v.frame();
  ASSERT_EQ(ui.editor.visibleFields(ui, "").size(), 1u);
  // The TXT column copies the paired text's value, the ZRK column the override.
  ASSERT_EQ(ui.editor.parameterValues.size(), 2u);
  // 1450 is the sample car's record 2, the same value the Ctrl+C test finds on the mass row.
  EXPECT_EQ(ui.editor.parameterValues[0].values, std::vector<double>{1450});
  EXPECT_EQ(ui.editor.parameterValues[1].values, std::vector<double>{1600});
  // A click in the TXT column compares; "Use TXT" clears the override in one undo step.
  const int w = W, f = 2 * w / 5, e = (w + f - 217) / 2, yL = kPaneY + 76 + 22;
  ASSERT_TRUE(click(ui, X + f + 10, yL + 31 + 10));
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->detail, "Compare TXT and ZRK values");
  ui.prompt = nullptr;
  const int useTxt = X + (w - 118) - 96 + 10;
  EXPECT_LT(X + e, useTxt);
  ASSERT_TRUE(click(ui, useTxt, yL + 31 + 10));
  EXPECT_TRUE(ui.editor.doc.ZRK()->Overrides.empty());
  EXPECT_TRUE(ui.editor.dirty);
  ASSERT_FALSE(ui.actions.empty());
  EXPECT_EQ(ui.actions.back().title, "Clear ZRK override");
}

// The factor is read as typed: a comma decimal, zero, negatives, more than 100 and NaN are refused
// with the form kept open and the draft untouched, while surrounding spaces are allowed and 100
// itself is accepted.
TEST(EditorParameters, ScalePromptReadsTheFactorAsTyped) {
  const struct {
    const char* text;
    bool accepted;
    double factor;
  } cases[] = {{"1,05", false, 0}, {"0", false, 0}, {"-1", false, 0}, {"101", false, 0},
               {"nan", false, 0},  {" 2 ", true, 2}, {"100", true, 100}};
  for (const auto& c : cases) {
    Vehicle v;
    UI& ui = v.ui();
    const std::vector<double> before = std::as_const(ui.editor.doc).TXT()->Get(10);
    ui.editor.scaleTorquePrompt(ui);
    const std::shared_ptr<prompt> p = ui.prompt;
    ASSERT_TRUE(p && p->form());
    // The form offers 1.05 by default.
    EXPECT_EQ(p->form()->spec->field(0).second, "1.05");
    p->form()->inputs[0] = newEdit(c.text);
    ui.submit();
    if (!c.accepted) {
      EXPECT_EQ(ui.prompt, p) << c.text;
      EXPECT_FALSE(p->err.empty()) << c.text;
      EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(10), before) << c.text;
      EXPECT_FALSE(ui.editor.dirty) << c.text;
      continue;
    }
    EXPECT_FALSE(ui.prompt) << c.text;
    EXPECT_TRUE(ui.editor.dirty);
    // Entry 5 of record 10 scales by the factor within 0.1 percent.
    EXPECT_NEAR(std::as_const(ui.editor.doc).TXT()->Get(10)[5], before[5] * c.factor, 1e-3 * before[5] * c.factor)
        << c.text;
    ASSERT_FALSE(ui.actions.empty());
    EXPECT_EQ(ui.actions.back().title, "Scale torque");
  }
}

// Ctrl+C over a row's label copies its values as text.
TEST(EditorParameters, CtrlCCopiesTheRowsValues) {
  Vehicle v;
  UI& ui = v.ui();
  ui.editor.openGroups.insert("Identity / mass");
  v.frame();
  const int yL = kPaneY + 76 + 22;
  // Find the mass row among the first group's rows by its copied values.
  int massRow = -1;
  for (const parameterValueHit& p : ui.editor.parameterValues)
    if (p.values == std::vector<double>{1450}) massRow = static_cast<int>((p.r.y0 - yL) / 31);
  // Row 0 is the group header, so the mass row must come later.
  ASSERT_GT(massRow, 0);
  v.w.runner.moveLogical({X + 40, yL + massRow * 31 + 10});  // over the label
  v.w.runner.events().keyDown(engine::Key::ControlLeft);
  v.w.runner.events().keyDown(engine::Key::C);
  v.frame();
  EXPECT_EQ(v.w.runner.fakeClipboard().text, "1450");
}

// Validate reports a valid draft on the status line; a 25-point torque record instead shows the
// document's torque warning in a details prompt headed by the file path.
TEST(EditorParameters, Validate) {
  {
    Vehicle v;
    UI& ui = v.ui();
    v.frame();
    ASSERT_TRUE(click(ui, X + 346 + 10, kPaneY + 10));
    EXPECT_FALSE(ui.prompt);
    EXPECT_EQ(ui.status, "Draft is valid");
    EXPECT_FALSE(ui.failed);
  }
  {
    std::string torque;
    // Builds "100,101,…,124".
    for (int i = 0; i < 25; ++i) torque += (i ? "," : "") + std::to_string(100 + i);
    Vehicle v("carp.txt", CarpCar().set(10, torque));
    UI& ui = v.ui();
    const std::string warning = std::as_const(ui.editor.doc).LegacyTorqueWarning();
    ASSERT_FALSE(warning.empty());
    ui.editor.validateDraft(ui);
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->title, "CARP diagnostics");
    EXPECT_EQ(ui.prompt->details()->message, v.named("carp.txt").Source.String() + "\n\n" + warning);
  }
}

// setParameterGrouping saves the choice when a project file is set and keeps it in memory when
// none is; a failed write keeps the old grouping and open groups and marks the UI as failed.
TEST(EditorParameters, GroupingKeptInMemoryWithoutAFileAndPutBackWhenTheSaveFails) {
  Vehicle v;
  UI& ui = v.ui();
  // With a settings file the choice is saved.
  ASSERT_TRUE(ui.editor.setParameterGrouping(ui, true));
  EXPECT_NE(v.w.projectText().find("parameters_by_field"), std::string::npos);
  // Without one it lasts for the session.
  ui.projectFile.clear();
  ui.editor.openGroups.insert("Engine");
  ui.scroll = 4;
  ASSERT_TRUE(ui.editor.setParameterGrouping(ui, false));
  EXPECT_FALSE(ui.project.ParametersByField);
  // Changing the grouping closes every group and scrolls back to the top.
  EXPECT_TRUE(ui.editor.openGroups.empty());
  EXPECT_EQ(ui.scroll, 0);
  // A file that cannot be written keeps the old grouping and says why.
  TempDir blocker("grouping");
  blocker.Write("file", "x");
  // A path under a regular file cannot be created, so the save fails.
  ui.projectFile = blocker.path("file") + "/project.json";
  ui.editor.openGroups.insert("Engine");
  v.frame();
  // The click asks to turn ParametersByField on, which the failed save refuses.
  ASSERT_TRUE(click(ui, X + 10, kPaneY + 38 + 10));  // "By parameter"
  EXPECT_FALSE(ui.project.ParametersByField);
  EXPECT_TRUE(ui.failed);
  EXPECT_TRUE(ui.editor.openGroups.contains("Engine"));
}

// Picking a direction asks for confirmation; Automatic → Manual then makes record 3 equal record
// 75, and undo restores the exact bytes.
TEST(EditorParameters, GearboxCopyConfirmsAndUndoes) {
  Vehicle v;
  UI& ui = v.ui();
  const std::string before = *ui.editor.doc.Bytes();
  ui.editor.chooseGearboxCopy(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Copy gearbox…");
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"Manual → Automatic", "Automatic → Manual"}));
  choose(ui, 1);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Automatic → Manual");
  EXPECT_EQ(ui.prompt->detail, "Replace the destination gear count and gear values?");
  EXPECT_EQ(ui.prompt->action, "Copy");
  ui.submit();
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(3), std::as_const(ui.editor.doc).TXT()->Get(75));
  EXPECT_EQ(ui.status, "Draft updated · save to publish changes");
  ASSERT_FALSE(ui.actions.empty());
  EXPECT_EQ(ui.actions.back().title, "Copy gearbox…");
  // historyAction(true) undoes the last action.
  ui.historyAction(true);
  EXPECT_EQ(*ui.editor.doc.Bytes(), before);
}

// A documented record shows its help text and an unknown one a fixed notice; the txt: prefix is
// accepted.
TEST(EditorParameters, HelpOfARow) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  ui.editor.showParameterHelp(ui, {"txt:13", "Redline RPM", "Engine", {7000}});
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Redline RPM");
  EXPECT_TRUE(ui.prompt->details()->message.starts_with("Engine redline in RPM.")) << ui.prompt->details()->message;
  ui.editor.showParameterHelp(ui, {"81", "CARP record (81)", "Other", {1}});
  EXPECT_EQ(ui.prompt->details()->message, "The behavior of this CARP field is not documented.");
}

// Per the cases, records 10, 67 and 74 (with or without txt:), torque, gearbox columns and the AI
// curve count as curves; counts, plain records, gear rows and slots do not.
TEST(EditorParameters, CurvesAreOfferedByKey) {
  const struct {
    const char* key;
    bool curve;
  } cases[] = {{"10", true},  {"txt:10", true}, {"67", true},         {"74", true},  {"75", false}, {"66", false},
               {"2", false},  {"torque", true}, {"column.auto.1", true}, {"manual.3", false}, {"ai.acceleration", true},
               {"", false},   {"txtgear.0.2", false}};
  for (const auto& c : cases) EXPECT_EQ(curveField(c.key), c.curve) << c.key;
  Vehicle v;
  UI& ui = v.ui();
  ui.editor.chooseParameterCurve(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Curves…");
  bool torque = false;
  // The sample car's 21-point torque record is among the offered curves.
  for (const option& o : ui.prompt->pick()->items) torque = torque || o.detail == "Engine · 21 points";
  EXPECT_TRUE(torque);
}

// Writes the editor's frame as a PNG when KELMOR_EDITOR_PNG names a file.
TEST(EditorParameters, RendersAFrame) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  ui.editor.openGroups.insert("Engine");
  ui.editor.openGroups.insert("Manual transmission");
  v.frame();
  const engine::Image& frame = v.w.runner.frame();
  // The first group header's band, below the ZRK legend.
  const int yL = kPaneY + 95 + 22;
  // The header band is painted in themePanel.
  EXPECT_EQ(frame.colorAt(X + 300, yL + 2), themePanel);
  if (const char* path = std::getenv("KELMOR_EDITOR_PNG")) {
    Result<std::string> png = frame.EncodePNG();
    ASSERT_TRUE(png);
    // Writes only when the variable is set, so normal runs leave no file.
    std::ofstream(path, std::ios::binary) << *png;
  }
}


// The blend weight must lie between 0 and 1 after trimming; anything else keeps the form open and
// the draft unchanged, while 0 keeps the draft's torque and 1 takes the other file's.
TEST(EditorDrafts, BlendWeightIsReadAndChecked) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {{"1.5", false}, {"-0.1", false}, {"x", false}, {"0", true}, {" 1 ", true}};
  for (const auto& c : cases) {
    Vehicle v;
    UI& ui = v.ui();
    // The other configuration's torque differs everywhere from the draft's.
    const std::vector<double> before = std::as_const(ui.editor.doc).TXT()->Get(10);
    std::string flat;
    for (std::size_t i = 0; i < before.size(); ++i) flat += (i ? "," : "") + std::to_string(before[i] + 50);
    // The other file's torque is the draft's plus 50 at every point, so the blend result shows
    // which side won.
    v.dir.Write("carp2.txt", CarpCar().set(10, flat).text());
    ui.editor.blendDraft(ui);
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->title, "Blend torque curves");
    std::int64_t other = -1;
    for (std::size_t i = 0; i < ui.prompt->pick()->items.size(); ++i)
      if (ui.prompt->pick()->items[i].detail == v.dir.path("carp2.txt")) other = static_cast<std::int64_t>(i);
    ASSERT_GE(other, 0);
    choose(ui, other);
    const std::shared_ptr<prompt> p = ui.prompt;
    ASSERT_TRUE(p && p->form());
    EXPECT_EQ(p->title, "Blend weight");
    // The form offers 0.5 by default.
    EXPECT_EQ(p->form()->spec->field(0).second, "0.5");
    p->form()->inputs[0] = newEdit(c.text);
    ui.submit();
    const std::vector<double> after = std::as_const(ui.editor.doc).TXT()->Get(10);
    if (!c.accepted) {
      EXPECT_EQ(ui.prompt, p) << c.text;
      EXPECT_FALSE(p->err.empty()) << c.text;
      EXPECT_EQ(after, before) << c.text;
      EXPECT_FALSE(ui.editor.dirty) << c.text;
      continue;
    }
    EXPECT_FALSE(ui.prompt) << c.text;
    EXPECT_TRUE(ui.editor.dirty) << c.text;
    ASSERT_EQ(after.size(), before.size());
    // Weight 0 keeps the draft's curve, weight 1 takes the other one's.
    const double shift = std::string_view(c.text) == "0" ? 0 : 50;
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i] + shift, 1e-6) << c.text << " " << i;
    ASSERT_FALSE(ui.actions.empty());
    EXPECT_EQ(ui.actions.back().title, "Blend torque");
  }
}

// Converting a dirty CARP draft onto an existing ZRK slot asks first, then opens that slot dirty
// with its hash as base and the pre-conversion draft as original, and parks the CARP draft.
TEST(EditorDrafts, ConvertOntoAnExistingSlotAsksAndParksTheDraft) {
  Vehicle v;
  UI& ui = v.ui();
  const library::Row txt = ui.editor.row;
  ui.editor.dirty = true;
  ui.editor.convertDraft(ui);
  ASSERT_TRUE(ui.prompt && ui.prompt->form());
  EXPECT_EQ(ui.prompt->title, "Convert the draft");
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Replace the draft for carp.zrk?");
  EXPECT_EQ(ui.prompt->detail, "Use Save to write the conversion to disk.");
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  const library::Row& zrk = v.named("carp.zrk");
  EXPECT_EQ(ui.editor.row.ID, zrk.ID);
  EXPECT_NE(std::as_const(ui.editor.doc).ZRK(), nullptr);
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_EQ(ui.editor.baseHash, zrk.Hash);
  EXPECT_NE(std::as_const(ui.editor.original).TXT(), nullptr);  // the draft before the conversion
  // The target exists on disk, so it is not a draft slot.
  EXPECT_FALSE(ui.editor.draftSlots.contains(zrk.ID));
  ASSERT_FALSE(ui.actions.empty());
  EXPECT_EQ(ui.actions.back().title, "Convert configuration");
  // The CARP draft was parked, and opening its slot again resumes it.
  EXPECT_TRUE(ui.editor.drafts.contains(txt.ID));
  // Loading the parked row brings back its dirty draft.
  ui.library.load(ui, txt);
  EXPECT_EQ(ui.editor.row.ID, txt.ID);
  EXPECT_TRUE(ui.editor.dirty);
}

// With no target file, the conversion asks nothing, makes a draft slot with an empty base hash and
// parks nothing, because the source was clean.
TEST(EditorDrafts, ConvertToAMissingSlotMakesADraftSlot) {
  const struct {
    const char* open;
    const char* target;
  } cases[] = {{"carp2.txt", "carp2.zrk"}};
  for (const auto& c : cases) {
    Vehicle v(c.open);
    UI& ui = v.ui();
    ui.editor.convertDraft(ui);
    ASSERT_TRUE(ui.prompt && ui.prompt->form());
    ui.submit();
    EXPECT_FALSE(ui.prompt) << c.open;  // nothing to replace: no question
    EXPECT_EQ(ui.editor.row.Source.Name(), c.target);
    EXPECT_TRUE(ui.editor.baseHash.empty());
    EXPECT_TRUE(ui.editor.dirty);
    EXPECT_TRUE(ui.editor.draftSlots.contains(ui.editor.row.ID));
    EXPECT_FALSE(ui.editor.drafts.contains(v.named(c.open).ID));  // clean: nothing to park
  }
}

// A ZRK draft converts using the carp.txt beside it; with that file deleted, the conversion fails
// on the status line without a prompt.
TEST(EditorDrafts, ZrkConvertsWithItsSavedCarpTextAsDonor) {
  Vehicle v("carp.zrk");
  UI& ui = v.ui();
  ui.editor.convertDraft(ui);
  ASSERT_TRUE(ui.prompt && ui.prompt->form());
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Replace the draft for carp.txt?");
  ui.submit();
  EXPECT_EQ(ui.editor.row.ID, v.named("carp.txt").ID);
  EXPECT_NE(std::as_const(ui.editor.doc).TXT(), nullptr);
  // Without its CARP text beside it a ZRK draft has no donor: the status line says why.
  Vehicle lone("carp.zrk");
  // Deleted after the scan, so the rows still list carp.txt while the file is gone.
  std::filesystem::remove(lone.dir.path("carp.txt"));
  lone.ui().editor.convertDraft(lone.ui());
  EXPECT_FALSE(lone.ui().prompt);
  EXPECT_TRUE(lone.ui().failed);
}

}  // namespace
}  // namespace kelmor::ui
