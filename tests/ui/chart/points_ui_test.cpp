// User points through the interface record: storing with undo and a save
// that may fail, the limit of a chart, the point dialog with its colours,
// and the point table.
#include "support/temp_dir.h"
#include "ui/chart/points.h"
#include "ui/ui.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

using testsupport::TempDir;

// Every test stores and reads points under this one ChartPoints key.
const std::string kKey = "analyzer/car/0";

// Line, marker and label keep their defaults; an empty colour is what the dialog opens as purple.
workspace::ChartPoint point(double x, double y, std::string color = {}) {
  workspace::ChartPoint p;
  p.X = x;
  p.Y = y;
  p.Color = std::move(color);
  return p;
}

// The project file points into a fresh temporary folder, so the saves these tests trigger write
// there.
struct Points : ::testing::Test {
  TempDir home{"points-home"};
  Harness h;
  UI& ui = h.ui;
  Points() { ui.projectFile = home.path() + "/project.json"; }

  // Returns null when the key is absent, which tells "no key" apart from an empty list.
  const std::vector<workspace::ChartPoint>* stored() const {
    const auto it = ui.project.ChartPoints.find(kKey);
    return it == ui.project.ChartPoints.end() ? nullptr : &it->second;
  }
  // Types into field i of the open form.
  void type(std::int64_t i, std::string text) { ui.prompt->form()->inputs[i] = newEdit(std::move(text)); }
  std::string field(std::int64_t i) { return ui.prompt->input(i)->value(); }
};

// Adding the first point also writes the project file. Undo removes the whole key, not just the
// point. Deleting the only point through the dialog's aux action closes the prompt and drops the
// key, and undo brings the point back with its Y.
TEST_F(Points, TheFirstPointAndTheLastDeletedComeAndGoWithTheirKey) {
  ui.chart.addGraphPoint(ui, kKey, point(1, 2));
  ASSERT_TRUE(stored());
  EXPECT_TRUE(std::filesystem::exists(ui.projectFile));
  ui.historyAction(true);
  EXPECT_FALSE(stored());  // undoing the first point removes the key
  ui.historyAction(false);
  ASSERT_TRUE(stored());

  ui.chart.editGraphPoint(ui, kKey, 0);
  ASSERT_TRUE(ui.prompt);
  ui.prompt->auxAction();  // "Delete point"
  EXPECT_FALSE(ui.prompt);
  EXPECT_FALSE(stored());
  ui.historyAction(true);
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->front().Y, 2);
}

// A chart holds at most 128 points. The 128th is accepted. The next is refused with a status
// message, and only the accepted add becomes a history step.
TEST_F(Points, TheHundredAndTwentyNinthIsRefused) {
  ui.project.ChartPoints[kKey] = std::vector<workspace::ChartPoint>(127, point(0, 0));
  ui.chart.addGraphPoint(ui, kKey, point(1, 1));
  EXPECT_EQ(stored()->size(), 128u);
  EXPECT_FALSE(ui.failed);
  ui.chart.addGraphPoint(ui, kKey, point(2, 2));
  EXPECT_EQ(stored()->size(), 128u);
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.status, "remove a point before adding another");
  EXPECT_EQ(ui.actions.size(), 1u);
}

// The project path runs through a regular file, so the save fails. The add then leaves the stored
// list alone and records no step. storePoints itself reports the failure and puts the previous
// list back under the key.
TEST_F(Points, AFailedSaveChangesNothingAndRecordsNoStep) {
  std::ofstream(home.path() + "/file") << "x";
  ui.projectFile = home.path() + "/file/project.json";  // its folder is a file
  ui.project.ChartPoints[kKey] = {point(1, 1)};
  ui.chart.addGraphPoint(ui, kKey, point(2, 2));
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(stored()->size(), 1u);
  EXPECT_TRUE(ui.actions.empty());
  const Status s = ui.chart.storePoints(ui, kKey, {});
  EXPECT_FALSE(s);
  ASSERT_TRUE(stored());  // put back
  EXPECT_EQ(stored()->size(), 1u);
}

// An index past the end opens no dialog. Field 0 is X, and fields 3 to 5 hold the line, marker and
// colour rows. An unknown stored colour opens on row 3, "Purple", of 8 colours.
TEST_F(Points, TheDialogReadsChecksAndStoresAPoint) {
  ui.project.ChartPoints[kKey] = {point(1.5, 2, "teal")};
  ui.chart.editGraphPoint(ui, kKey, 1);
  EXPECT_FALSE(ui.prompt);  // outside the list
  ui.chart.editGraphPoint(ui, kKey, 0);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Graph point");
  EXPECT_EQ(field(0), "1.5");
  EXPECT_EQ(field(3), "1");  // "Dashed"
  EXPECT_EQ(field(4), "0");  // "Circle"
  EXPECT_EQ(field(5), "3");  // "teal" opens as "Purple"
  EXPECT_EQ(ui.prompt->form()->choices[5].size(), 8u);
  EXPECT_EQ(ui.prompt->form()->choices[5][3].title, "Purple");

  // Each rejected coordinate keeps the dialog open and shows the parser's error.
  for (const char* bad : {"1e13", "inf", "x"}) {
    type(0, bad);
    ui.submit();
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->err, "enter a finite coordinate") << bad;
  }
  // The values saved below: the label is trimmed, line row 2 is "dotted", marker row 9 is outside
  // the list and becomes "circle", and colour row 6 is "pink", all as one history step.
  type(0, "-1e12");
  type(1, "1e12");
  type(2, "  Shift point ");
  type(3, "2");
  type(4, "9");  // outside the list: the first row
  type(5, "6");
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  ASSERT_TRUE(stored());
  const workspace::ChartPoint& p = stored()->front();
  EXPECT_EQ(p.X, -1e12);
  EXPECT_EQ(p.Y, 1e12);
  EXPECT_EQ(p.Label, "Shift point");
  EXPECT_EQ(p.Line, "dotted");
  EXPECT_EQ(p.Marker, "circle");
  EXPECT_EQ(p.Color, "pink");
  EXPECT_EQ(ui.actions.size(), 1u);
}

// Picking field 5 opens a list with swatches and a "Custom color…" action. That action opens a
// child prompt filled with the current row's hex. A bad text shows the format error. A good one
// returns to the form on row 8, which is stored in lower case and offered again as a ninth choice.
TEST_F(Points, ACustomColourIsStoredInLowerCaseAndOfferedAgain) {
  ui.project.ChartPoints[kKey] = {point(1, 2, "green")};
  ui.chart.editGraphPoint(ui, kKey, 0);
  const std::shared_ptr<prompt> form = ui.prompt;
  ui.chooseFormValue(form, 5, form->form()->choices[5]);
  const std::shared_ptr<prompt> list = ui.prompt;
  ASSERT_NE(list, form);
  EXPECT_TRUE(list->pick()->portraits);
  ASSERT_TRUE(list->auxAction);
  EXPECT_EQ(list->aux, "Custom color…");
  list->auxAction();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Custom color…");
  EXPECT_EQ(ui.prompt->parent, list);
  EXPECT_EQ(field(0), "#2b854d");  // the current row's colour
  type(0, "teal");
  ui.submit();
  EXPECT_EQ(ui.prompt->err, "Enter a color as #RRGGBB.");
  type(0, " #ABCDEF ");
  ui.submit();
  ASSERT_EQ(ui.prompt, form);
  EXPECT_EQ(field(5), "8");
  ui.submit();
  EXPECT_EQ(stored()->front().Color, "#abcdef");

  ui.chart.editGraphPoint(ui, kKey, 0);
  ASSERT_EQ(ui.prompt->form()->choices[5].size(), 9u);
  EXPECT_EQ(ui.prompt->form()->choices[5][8].title, "#abcdef");
  EXPECT_EQ(field(5), "8");
}

// The colour list's swatch: 29 by 20, 12 pixels in from where the list
// puts a row's picture and 4 down, as the paint list draws its own.
TEST_F(Points, TheColourListsSwatchesSitInTheirRows) {
  ui.project.ChartPoints[kKey] = {point(1, 2, "green")};
  ui.chart.editGraphPoint(ui, kKey, 0);
  const std::shared_ptr<prompt> form = ui.prompt;
  ui.chooseFormValue(form, 5, form->form()->choices[5]);
  const std::shared_ptr<prompt> list = ui.prompt;
  ASSERT_NE(list, form);
  // Wraps the list's portrait callback to record where each row's picture is asked for, and still
  // calls the original so the swatch is painted.
  std::map<std::int64_t, std::pair<int, int>> at;  // where the list asked for each row's picture
  list->pick()->portraits = [&at, draw = list->pick()->portraits](std::int64_t row, engine::Canvas& s, int x, int y) {
    at[row] = {x, y};
    draw(row, s, x, y);
  };
  h.steps(1);
  ASSERT_TRUE(at.contains(0));
  const auto [x, y] = at[0];
  const engine::Color blue = pointColor("blue").first;
  // The swatch's corners at offsets (12,4) and (40,23) are blue, and one pixel beyond each side is
  // not, which fixes it at 29 by 20.
  EXPECT_EQ(h.pixel(x + 12, y + 4), blue);
  EXPECT_EQ(h.pixel(x + 40, y + 23), blue);
  for (const auto& [px, py] : std::vector<std::pair<int, int>>{{x + 11, y + 4}, {x + 12, y + 3}, {x + 41, y + 23}, {x + 40, y + 24}})
    EXPECT_NE(h.pixel(px, py), blue) << px - x << "," << py - y;
}

// The table is drawn with the three points. Row click areas are the 28-pixel-high areas below y
// 426. Clicking the third opens its dialog, with X shown to every digit, "5.1234567".
TEST_F(Points, TheTableListsPointsAndOpensThem) {
  ui.project.ChartPoints[kKey] = {point(1, 2), point(3, 4), point(5.1234567, 6)};
  engine::Image im(1240, 790);
  engine::Canvas canvas(im);
  std::int64_t first = 0;
  ui.chart.drawPointTable(ui, canvas, kKey, 204, 400, 600, first);
  // One click area a row of 29 pixels (less the line between rows), top to bottom.
  std::vector<hit> rows;
  for (const hit& a : ui.hits)
    if (a.r.y0 > 426 && a.r.height() == 28) rows.push_back(a);
  std::sort(rows.begin(), rows.end(), [](const hit& a, const hit& b) { return a.r.y0 < b.r.y0; });
  ASSERT_EQ(rows.size(), 3u);
  rows[2].action();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(field(0), "5.1234567");
}

}  // namespace
}  // namespace kelmor::ui
