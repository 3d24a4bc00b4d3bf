// The data, gear and test tables drawn through the record: column drags
// saved to project.json, row clicks, page buttons and the help and details
// prompts, on the headless runner.
#include "engine/canvas.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui_window.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;
using engine::Script;
using testing::Window;

struct Table {
  std::vector<std::string> headers{"Configuration", "Result", "Status"};
  std::vector<std::int64_t> widths{200, 100, 100};
  std::vector<tableRow> rows;
  std::int64_t scroll = 0;
  engine::Image image{kWindowW, kWindowH};

  // Draws the table as a page would, between two ticks, so that the next
  // Update sees its grips and click areas.
  void draw(UI& ui) {
    engine::Canvas canvas(image);
    std::vector<std::int64_t> w = widths;
    ui.drawDataTable(canvas, "tests", 204, 122, 600, 27, scroll, headers, w, rows);
  }
};

TEST(DataTableUI, DragSavesTheWidthOnReleaseOutsideTheGrip) {
  Table t;
  Window* win = nullptr;
  Script script;
  // The first column's grip lies at x 397..403 of the header at y 122..151.
  script.at(2).run([&] { t.draw(*win->ui); }).press(MouseButton::Left, {400, 130});
  script.at(3).run([&] { t.draw(*win->ui); }).move({460, 300});
  script.at(4).run([&] { t.draw(*win->ui); }).release(MouseButton::Left);
  Window w(script);
  win = &w;
  ASSERT_TRUE(w.steps(2));
  ASSERT_TRUE(w.ui->resizeColumn);
  EXPECT_EQ(w.ui->resizeColumn->key, "tests/Configuration");
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(w.ui->project.TableWidths["tests/Configuration"], 260);  // in effect at once
  EXPECT_EQ(w.projectText(), "");                                   // saved only on release
  ASSERT_TRUE(w.steps(1));
  EXPECT_FALSE(w.ui->resizeColumn);
  auto saved = workspace::ReadProject(w.ui->projectFile);
  ASSERT_TRUE(saved) << saved.error().message();
  EXPECT_EQ(saved->TableWidths["tests/Configuration"], 260);
}

// A zoom change while a column is being resized ends the resize: the
// grip's coordinates belong to the old zoom, and the width stays as it was.
TEST(DataTableUI, ZoomChangeCancelsTheResize) {
  Table t;
  Window* win = nullptr;
  Script script;
  script.at(2).run([&] { t.draw(*win->ui); }).press(MouseButton::Left, {400, 130});
  script.at(3).run([&] { t.draw(*win->ui); }).press(Key::ControlLeft).press(Key::Equal);
  script.at(4).run([&] { t.draw(*win->ui); }).release(Key::Equal).release(Key::ControlLeft).move({460, 300});
  script.at(5).run([&] { t.draw(*win->ui); }).release(MouseButton::Left);
  Window w(script);
  win = &w;
  ASSERT_TRUE(w.steps(2));
  ASSERT_TRUE(w.ui->resizeColumn);
  ASSERT_TRUE(w.steps(1));
  EXPECT_EQ(w.ui->project.UIScale, 1.25);
  EXPECT_FALSE(w.ui->resizeColumn);
  ASSERT_TRUE(w.steps(2));
  EXPECT_FALSE(w.ui->resizeColumn);
  EXPECT_EQ(w.ui->project.TableWidths.count("tests/Configuration"), 0u);
}

TEST(DataTableUI, RowsStripeAndClickAndPagesMove) {
  Table t;
  int clicked = -1;
  for (int i = 0; i < 40; ++i) {
    tableRow r;
    r.cells = {{"car " + std::to_string(i), {}, {}, {}}, {"5.000 s", {}, {}, {}}, {"ok", {}, {}, {}}};
    r.click = [&clicked, i] { clicked = i; };
    t.rows.push_back(r);
  }
  t.rows[2].base = true;
  Window* win = nullptr;
  Script script;
  script.at(2).run([&] { t.draw(*win->ui); }).click(MouseButton::Left, {300, 122 + 30 + 27 * 1 + 5});
  Window w(script);
  win = &w;
  ASSERT_TRUE(w.steps(2));
  EXPECT_EQ(clicked, 1);
  const engine::Image& img = t.image;
  EXPECT_EQ(img.colorAt(700, 152 + 13), (engine::Color{24, 30, 40, 255}));        // row 0: even
  EXPECT_EQ(img.colorAt(700, 152 + 27 + 13), (engine::Color{30, 37, 49, 255}));   // row 1: odd
  EXPECT_EQ(img.colorAt(700, 152 + 54 + 13), (engine::Color{38, 46, 60, 255}));   // row 2: base

  // Wider than the table: page buttons; ">" moves the first column on.
  t.widths = {400, 300, 300};
  Window w2;
  engine::Canvas canvas(t.image);
  std::vector<std::int64_t> widths = t.widths;
  w2.ui->hits.clear();
  w2.ui->drawDataTable(canvas, "tests", 204, 122, 600, 27, t.scroll, t.headers, widths, t.rows);
  EXPECT_EQ(w2.ui->tablePages["tests"], 0);
  bool next = false;
  for (const hit& h : w2.ui->hits)
    if (h.r.contains({204 + 600 - 37 + 5, 127})) {
      h.action();
      next = true;
    }
  EXPECT_TRUE(next);
  EXPECT_EQ(w2.ui->tablePages["tests"], 1);
}

TEST(GearTableUI, DeltasSwitchAndHelp) {
  Window w;
  library::Row a, b;
  a.Car = "Aster";
  b.Car = "Brio";
  std::vector<vehicle::GearAnalysis> ga{{1, 100, 0, 0, 60, 6000, 4000, 5000, 0}};
  std::vector<vehicle::GearAnalysis> gb{{1, 100.006, 0, 0, 60, 5850, 4000, 5012.4, 0}};
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  w.ui->analyzer.drawGearTable(*w.ui, canvas, {{&a, &ga}, {&b, &gb}}, 204, 122, 900);
  ASSERT_FALSE(w.ui->hits.empty());
  for (const hit& h : w.ui->hits)
    if (h.r.contains({210, 130})) h.action();  // "Show deltas"
  EXPECT_TRUE(w.ui->analyzer.gearDelta);

  w.ui->analyzer.plotKind = 3;
  w.ui->analyzer.gearTableHelp(*w.ui);
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Gear table help · Automatic");
  EXPECT_EQ(w.ui->prompt->details()->message.rfind("Uses the automatic gearbox", 0), 0u);
}

TEST(TestTableUI, EmptyTextAndRowDetails) {
  Window w;
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  w.ui->comparison.drawTestTable(*w.ui, canvas, {}, 204, 122, 900);
  EXPECT_TRUE(w.ui->hits.empty());

  benchmark::Record r;
  r.Job.Input.Row.ID = "x";
  r.Job.Input.Row.Car = "Aster";
  r.Run.Status = "ok";
  r.Run.Unit = "km/h";
  r.Run.Value = 250;
  w.ui->project.SpeedUnit = "m/s";
  w.ui->comparison.drawTestTable(*w.ui, canvas, {r}, 204, 122, 900);
  ASSERT_EQ(w.ui->hits.size(), 1u);
  w.ui->hits[0].action();
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "Details");
  EXPECT_NE(w.ui->prompt->details()->message.find("69.444 m/s"), std::string::npos) << w.ui->prompt->details()->message;
}

}  // namespace
}  // namespace kelmor::ui
