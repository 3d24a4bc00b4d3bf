// The Analyzer pane: its detail list with the edited configuration's
// variants and the cached cars, the roster load (a failed car is cached
// bare; a cancelled load stays cancelled), colours and widths, the dyno
// chart's limit, the layout and the help of each view.
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/fixture.h"
#include "ui/click_areas.h"
#include "ui/comparison/pickers.h"
#include "ui/locales.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <thread>

namespace kelmor::ui {
namespace {

using testing::AnalyzerCars;
using testing::click;
using testing::clickable;

constexpr int X = 204, Y = 160, W = 1016;  // where the tests draw the pane

// Draws the pane alone into a frame of the window's size.
void drawPane(UI& ui) {
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.hits.clear();
  ui.listScrollbars.clear();
  ui.analyzer.drawAnalyzer(ui, canvas, X, Y, W);
}

TEST(AnalyzerPane, DetailsListTheDraftItsVariantsThenTheCachedCars) {
  AnalyzerCars c;
  UI& ui = c.ui();
  const std::string a = c.rows.at("a").ID, b = c.rows.at("b").ID;
  c.edit(1234);
  ASSERT_TRUE(ui.editor.captureVariant(ui, a, "Light"));
  c.compare("b");
  c.loadRoster();

  std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(c.ids(d), (std::vector<std::string>{a, a + "#saved", a + "#snapshot1", b}));
  EXPECT_EQ(d[0].Row.Car, "Draft CARP* · " + c.rows.at("a").Car);
  EXPECT_EQ(d[0].Row.Hash, vehicle::Hash(*ui.editor.doc.Bytes()));
  EXPECT_EQ(d[0].Row.Kind, vehicle::Kind::TXT);
  for (const reports::Detail& x : d) {
    EXPECT_EQ(x.Dyno.size(), 401u) << x.Row.ID;
    EXPECT_FALSE(x.Manual.empty()) << x.Row.ID;
    EXPECT_TRUE(x.Row.Specs) << x.Row.ID;
  }
  EXPECT_NE(d[3].Dyno, d[0].Dyno);  // the other car's own torque
}

// The saved state is asked for every frame; the file is read again only
// when its size or modification time changes.
TEST(AnalyzerPane, TheSavedStateIsReadOncePerFileState) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.edit(1234);
  const std::int64_t before = ui.analyzer.savedFiles.reads();
  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(ui.analyzer.analyzerDetails(ui).size(), 2u);
  EXPECT_EQ(ui.analyzer.savedFiles.reads(), before + 1);
  const double torque = ui.analyzer.analyzerDetails(ui)[1].Dyno[100].TorqueNm;

  c.dir.Write("a/carp.txt", testsupport::CarpCar().set(10, "50,60,70,80,90,100,110,120,130,140,150,160,170,180,190,200,"
                                                           "210,220,230,240,250").text());
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  EXPECT_EQ(ui.analyzer.savedFiles.reads(), before + 2);
  EXPECT_NE(d[1].Dyno[100].TorqueNm, torque);

  std::filesystem::remove(c.dir.path("a/carp.txt"));
  const std::vector<reports::Detail> gone = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(gone.size(), 2u);
  EXPECT_TRUE(gone[1].Dyno.empty());  // the saved state draws no lines
  ui.analyzer.analyzerDetails(ui);
  EXPECT_EQ(ui.analyzer.savedFiles.reads(), before + 3);
}

// Cached details count only under the row's ID and hash; a car whose file
// is gone is cached bare and not loaded again until its hash changes.
TEST(AnalyzerPane, TheRosterCachesByIDAndHashFailuresIncluded) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  library::Row vanished = c.rows.at("c");
  vanished.ID = "vanished";
  vanished.Source.Path = c.dir.path("gone/carp.txt");
  ui.comparison.rows.push_back(vanished);
  c.loadRoster();

  ASSERT_EQ(ui.analyzer.saved.size(), 2u);
  std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(c.ids(d), (std::vector<std::string>{c.rows.at("a").ID, c.rows.at("b").ID, "vanished"}));
  EXPECT_EQ(d[1].Dyno.size(), 401u);
  EXPECT_TRUE(d[2].Dyno.empty());
  EXPECT_EQ(d[2].Row.Car, vanished.Car);
  EXPECT_FALSE(ui.analyzer.road.at(c.rows.at("b").ID).empty());
  EXPECT_TRUE(ui.analyzer.road.at("vanished").empty());

  ui.analyzer.loadAnalyzerRoster(ui);
  EXPECT_FALSE(ui.busy());  // nothing missing: the bare car is not tried again

  ui.comparison.rows.front().Hash = "changed";
  d = ui.analyzer.analyzerDetails(ui);
  EXPECT_TRUE(d[1].Dyno.empty());  // the cached detail belongs to the old content
  ui.analyzer.loadAnalyzerRoster(ui);
  EXPECT_TRUE(ui.busy());
  c.w.settle();
  d = ui.analyzer.analyzerDetails(ui);
  EXPECT_EQ(d[1].Row.Hash, "changed");
  EXPECT_EQ(d[1].Dyno.size(), 401u);
  EXPECT_EQ(ui.analyzer.saved.size(), 2u);  // replaced, not added
}

// A Cancel of the roster load takes: nothing is applied and the same load
// does not start again until the cars change or the user asks.
TEST(AnalyzerPane, ACancelledRosterLoadStaysCancelled) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.compare("c");
  std::atomic<int> entered{0};
  std::atomic<bool> release{false};
  ui.analyzer.analyzeCar = [&](const library::Row& row) {
    ++entered;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    reports::Detail d;
    d.Row = row;
    return std::pair{d, std::vector<vehicle::RoadPoint>{}};
  };
  ui.analyzer.loadAnalyzerRoster(ui);
  ASSERT_TRUE(ui.busy());
  while (entered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ui.stop();  // the status bar's Cancel
  release = true;
  c.w.settle();
  EXPECT_TRUE(ui.failed);
  EXPECT_TRUE(ui.analyzer.saved.empty());
  EXPECT_EQ(entered, 1);

  ui.analyzer.loadAnalyzerRoster(ui);
  EXPECT_FALSE(ui.busy());
  drawPane(ui);
  EXPECT_FALSE(ui.busy());
  EXPECT_TRUE(clickable(ui, X + 710, Y + 10));  // "Load cars again"

  // The user asks: the load runs to its end.
  ui.analyzer.analyzeCar = nullptr;
  for (const hit& h : ui.hits)
    if (h.r.contains({X + 710, Y + 10})) h.action();
  ui.analyzer.loadAnalyzerRoster(ui);
  ASSERT_TRUE(ui.busy());
  c.w.settle();
  EXPECT_EQ(ui.analyzer.saved.size(), 2u);
  EXPECT_TRUE(ui.analyzer.rosterCancelled.empty());
}

TEST(AnalyzerPane, ACancelledRosterLoadStartsAgainWhenTheCarsChange) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  ui.analyzer.rosterCancelled = c.rows.at("b").ID + " " + c.rows.at("b").Hash + "/";
  ui.analyzer.loadAnalyzerRoster(ui);
  EXPECT_FALSE(ui.busy());
  c.compare("c");
  ui.analyzer.loadAnalyzerRoster(ui);
  EXPECT_TRUE(ui.busy());
  c.w.settle();
}

TEST(AnalyzerPane, AddingACarAlreadyComparedChangesNothing) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  ui.analyzer.addAnalyzerCar(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Add car…");
  // The picker lists vehicles first: go to b's vehicle, then its one configuration.
  const std::shared_ptr<prompt> vehicles = ui.prompt;
  std::int64_t at = -1;
  for (std::size_t i = 0; i < vehicles->pick()->items.size(); ++i)
    if (vehicles->pick()->items[i].title.find(c.rows.at("b").Car) != std::string::npos) at = std::int64_t(i);
  ASSERT_GE(at, 0);
  const std::size_t before = ui.comparison.rows.size();
  ui.rowClick(vehicles, at);
  if (ui.prompt && ui.prompt != vehicles) ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 0);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->err, "this configuration is already in the comparison");
  EXPECT_EQ(ui.comparison.rows.size(), before);
}

// "Line color" and "Line width…" are analyzer undo steps; "Auto" and 0
// take the overrides away again.
TEST(AnalyzerPane, ColoursAndWidthsAreOverridesThatAutoAndZeroRemove) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.loadRoster();
  const library::Row b = c.rows.at("b");
  const auto act = [&](std::int64_t option) {
    ui.analyzer.analyzerAction(ui, b);
    ASSERT_TRUE(ui.prompt);
    EXPECT_EQ(ui.prompt->detail, "Analyzer series");
    ui.rowClick(std::shared_ptr<prompt>(ui.prompt), option);
  };
  const std::map<std::string, Color> automatic = ui.analyzer.analyzerLineColors(ui.analyzer.analyzerDetails(ui));

  act(0);
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 1);  // the palette's first colour
  ASSERT_TRUE(ui.analyzer.colors.contains(b.ID));
  EXPECT_EQ(ui.analyzer.colors.at(b.ID), kLinePalette[0].color);
  EXPECT_EQ(ui.actions.back().title, "Line color");
  EXPECT_EQ(ui.analyzer.analyzerLineColors(ui.analyzer.analyzerDetails(ui)).at(b.ID), kLinePalette[0].color);

  act(0);
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 0);  // "Auto"
  EXPECT_FALSE(ui.analyzer.colors.contains(b.ID));
  // Back in the automatic sequence, beside the edited configuration's colour.
  const std::map<std::string, Color> back = ui.analyzer.analyzerLineColors(ui.analyzer.analyzerDetails(ui));
  EXPECT_NE(back.at(b.ID), back.at(c.rows.at("a").ID));
  EXPECT_TRUE(back.at(b.ID) == autoPlotColor(0) || back.at(b.ID) == autoPlotColor(1));
  EXPECT_EQ(automatic.at(b.ID), autoPlotColor(1));

  const auto width = [&](std::u32string_view text) {
    act(1);
    ASSERT_TRUE(ui.prompt);
    ui.prompt->input(0)->selectAll();
    ui.prompt->input(0)->replace(text);
    ui.submit();
  };
  width(U"5");
  EXPECT_EQ(ui.analyzer.widths.at(b.ID), 5.0f);
  EXPECT_EQ(ui.actions.back().title, "Line width…");
  auto [plot, guides] = ui.analyzer.analyzerDynoPlot(ui, ui.analyzer.analyzerDetails(ui), 0);
  ASSERT_EQ(plot.Series.size(), 2u);
  EXPECT_EQ(plot.Series[1].Width, 5.0f);
  EXPECT_EQ(plot.Series[0].Width, 0.0f);
  width(U"0");
  EXPECT_FALSE(ui.analyzer.widths.contains(b.ID));

  // Undo brings the width back.
  ui.historyAction(true);
  EXPECT_EQ(ui.analyzer.widths.at(b.ID), 5.0f);
}

TEST(AnalyzerPane, RemovingAVariantOpensTheVariantChooser) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.edit(1234);
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(d.size(), 2u);
  ui.analyzer.analyzerAction(ui, d[1].Row);
  ASSERT_EQ(ui.prompt->pick()->items.size(), 3u);
  ui.rowClick(std::shared_ptr<prompt>(ui.prompt), 2);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "CARP variants…");
  EXPECT_EQ(ui.analyzer.analyzerDetails(ui).size(), 2u);

  ui.prompt.reset();
  ui.analyzer.analyzerAction(ui, d[0].Row);  // the edited configuration cannot be removed
  EXPECT_EQ(ui.prompt->pick()->items.size(), 2u);
}

TEST(AnalyzerPane, TheDynoChartDrawsSixteenCarsAndListsAll) {
  AnalyzerCars c(17);
  UI& ui = c.ui();
  for (const auto& [name, row] : c.rows)
    if (name != "a") c.compare(name);
  c.loadRoster();
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(d.size(), 17u);
  for (std::int64_t kind : {0, 1}) {
    auto [plot, guides] = ui.analyzer.analyzerDynoPlot(ui, d, kind);
    ASSERT_EQ(plot.Series.size(), 16u);
    EXPECT_EQ(plot.Title, kind == 0 ? "Power vs RPM" : "Torque vs RPM");
    EXPECT_EQ(plot.Series[15].Name, d[15].Row.Car + " · carp.txt");
  }
  EXPECT_TRUE(ui.analyzer.analyzerDynoPlot(ui, d, 2).first.Series.empty());
}

// Visible rows: max(1, (h − y − 149) / 47); the first entry never scrolls
// and the scrollbar is there only when the others do not fit.
TEST(AnalyzerPane, TheListShowsWhatFitsWithAScrollbarOnlyWhenNeeded) {
  AnalyzerCars c(5);
  UI& ui = c.ui();
  for (const char* n : {"b", "c", "d", "e"}) c.compare(n);
  c.loadRoster();
  const auto entries = [&] {
    int n = 0;
    for (int j = 0; j < 20; ++j) n += clickable(ui, X + 160, Y + 111 + 47 * j + 10) ? 1 : 0;
    return n;
  };
  struct {
    int height;
    int shown;
    bool bar;
  } cases[] = {{790, 5, false}, {Y + 149 + 47 * 3, 3, true}, {Y + 149 + 46, 1, false}};
  for (const auto& k : cases) {
    ui.h = k.height;
    ui.scroll = 0;
    drawPane(ui);
    EXPECT_EQ(entries(), k.shown) << k.height;
    EXPECT_EQ(!ui.listScrollbars.empty(), k.bar) << k.height;
    if (k.bar) {
      EXPECT_EQ(ui.listScrollbars[0].track.x0, X + 187);
      EXPECT_EQ(ui.listScrollbars[0].track.y0, Y + 158);
    }
  }
  // Scrolled to the end, the first entry stays and the last shows.
  ui.h = Y + 149 + 47 * 3;
  ui.scroll = 99;
  drawPane(ui);
  EXPECT_EQ(ui.scroll, 2);
  EXPECT_EQ(entries(), 3);
}

TEST(AnalyzerPane, ViewButtonsScrollBackAndRoadLoadNeedsAConfiguration) {
  AnalyzerCars c;
  UI& ui = c.ui();
  drawPane(ui);
  const int road = X + 101 * 4 + 10, views = Y + 45;
  EXPECT_TRUE(clickable(ui, road, views));
  ui.scroll = 3;
  for (const hit& h : ui.hits)
    if (h.r.contains({X + 101 + 10, views})) h.action();
  EXPECT_EQ(ui.analyzer.plotKind, 1);
  EXPECT_EQ(ui.scroll, 0);

  ui.editor.row.ID.clear();
  drawPane(ui);
  EXPECT_FALSE(clickable(ui, road, views));
  EXPECT_TRUE(clickable(ui, X + 10, views));
}

TEST(AnalyzerPane, AnInvalidDraftHidesTheListAndTheCharts) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.loadRoster();
  drawPane(ui);
  EXPECT_TRUE(clickable(ui, X + 160, Y + 121));  // the first entry's "..."
  vehicle::Document broken = *ui.editor.doc.Clone();
  ASSERT_TRUE(broken.Apply("13", {0}));  // no redline: no engine view
  ui.editor.replaceDraft(ui, "Edit", std::move(broken));
  ASSERT_FALSE(vehicle::EngineOf(ui.editor.doc));
  drawPane(ui);
  EXPECT_FALSE(clickable(ui, X + 160, Y + 121));
  EXPECT_FALSE(clickable(ui, X + 200, Y + 82));  // no "Graph"
  EXPECT_TRUE(clickable(ui, X + 10, Y + 45));    // the views stay usable
  EXPECT_TRUE(clickable(ui, X + 10, Y + 10));    // and "Add car…"
  // The message in red on the first line of the content.
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.analyzer.drawAnalyzer(ui, canvas, X, Y, W);
  bool red = false;
  for (int x = X; x < X + 300 && !red; ++x)
    for (int y = Y + 77; y < Y + 95 && !red; ++y) {
      const engine::Color p = image.colorAt(x, y);
      red = p.r > 150 && p.g < 160 && p.b < 150 && p.r > p.g + 60;
    }
  EXPECT_TRUE(red);
}

TEST(AnalyzerPane, HelpIsEnglishExceptInRussian) {
  AnalyzerCars c;
  UI& ui = c.ui();
  struct {
    std::int64_t view;
    std::string english;
  } views[] = {
      {0, "Power (kW) versus engine RPM. The peak shows maximum power, not maximum acceleration in every gear. The "
          "curves are calculated from CARP torque, not measured at the wheels."},
      {1, "Torque (N·m) versus engine RPM. This is engine torque from the CARP or ZRK curve, before the transmission "
          "and tires."},
      {4, "Road load shows force (N) versus road speed for the current draft. Tractive force: best manual gear at full "
          "throttle. Drag: estimated aerodynamic and rolling resistance. Traction: estimated limit of tire grip on a "
          "dry, level road. Available force is limited by traction; when it equals drag, acceleration is "
          "approximately zero."},
      {5, "AI results show acceleration for the selected driver profile and difficulty. Choose AI settings to change "
          "the model or driver."},
  };
  for (const auto& v : views) {
    ui.analyzer.plotKind = v.view;
    for (const char* language : {"en", "de", "ja", "ru"}) {
      ui.project.Language = language;
      ui.prompt.reset();
      ui.analyzer.analyzerHelp(ui);
      ASSERT_TRUE(ui.prompt);
      EXPECT_EQ(ui.prompt->title, "Details");
      EXPECT_EQ(ui.prompt->action, "OK");
      if (std::string_view(language) == "ru") {
        EXPECT_NE(ui.prompt->details()->message, v.english);
        EXPECT_EQ(ui.prompt->details()->message, tr(uiLanguage::russian, v.english));
        EXPECT_NE(ui.prompt->details()->message.find("\xd0"), std::string::npos);  // Cyrillic
      } else {
        EXPECT_EQ(ui.prompt->details()->message, v.english) << language;
        // The prompt translates its message when drawn: German and Japanese
        // readers still see the English text.
        EXPECT_EQ(ui.tr(ui.prompt->details()->message), v.english) << language;
      }
    }
  }
  ui.project.Language = "ru";
  ui.analyzer.plotKind = 4;
  ui.prompt.reset();
  ui.analyzer.analyzerHelp(ui);
  EXPECT_TRUE(ui.prompt->details()->message.starts_with("Дорожная нагрузка показывает силу (Н)")) << ui.prompt->details()->message;
  // The gear tables have their own help.
  ui.project.Language = "en";
  ui.analyzer.plotKind = 2;
  ui.prompt.reset();
  ui.analyzer.analyzerHelp(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_NE(ui.prompt->title, "Details");
}

// The list's order buttons follow the comparison's own order: a main
// configuration is listed after the edited one (which the list always
// leads with) but stays ahead of the others, so neither of the two moves
// and no car passes them.
TEST(AnalyzerPane, OrderButtonsFollowTheComparisonWithAMainConfiguration) {
  AnalyzerCars c(4);
  UI& ui = c.ui();
  for (const char* n : {"b", "c", "d"}) c.compare(n);
  ui.comparison.primaryCARP = c.rows.at("d").ID;
  c.loadRoster();
  const auto listed = [&] {
    std::string out;
    for (const reports::Detail& d : ui.analyzer.analyzerDetails(ui))
      for (const auto& [name, row] : c.rows)
        if (row.ID == d.Row.ID) out += name;
    return out;
  };
  ASSERT_EQ(listed(), "adbc");
  drawPane(ui);
  // Entry j's buttons: up at (X + 107, b + 21), down 24 to its right.
  const auto buttons = [&](int j) {
    const int b = Y + 111 + 47 * j + 21;
    return std::pair{clickable(ui, X + 107 + 3, b + 3), clickable(ui, X + 131 + 3, b + 3)};
  };
  EXPECT_EQ(buttons(1), (std::pair{false, false}));  // d, the main configuration
  EXPECT_EQ(buttons(2), (std::pair{false, true}));   // b: the main and edited ones stay ahead
  EXPECT_EQ(buttons(3), (std::pair{true, false}));   // c, the last
  ASSERT_TRUE(click(ui, X + 107 + 3, Y + 111 + 47 * 3 + 21 + 3));
  EXPECT_EQ(listed(), "adcb");
  ASSERT_FALSE(ui.actions.empty());
  EXPECT_EQ(ui.actions.back().title, "Reorder vehicles");
}

// The whole window with the pane in the editor: the chart beside the list,
// each entry's swatch and the chart's first curve in the car's colour.
TEST(AnalyzerPane, TheFrameDrawsTheListBesideTheChart) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.compare("c");
  c.loadRoster();
  ui.gotoTab(tabEditor);
  ui.editor.pane = 1;
  ASSERT_TRUE(c.w.steps(2));
  const Rect panel = ui.chart.panel;
  const int x = kPageX, y = int(panel.y0) - 131;  // the summary line sits above the chart
  EXPECT_EQ(panel.x0, x + 195);
  EXPECT_EQ(panel.height(), ui.h - panel.y0 - 34);
  EXPECT_EQ(ui.chart.key, analyzerChartKey(c.rows.at("a").ID, 0));
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  const std::map<std::string, Color> colors = ui.analyzer.analyzerLineColors(d);
  const engine::Image& frame = c.w.runner.frame();
  for (std::size_t j = 0; j < d.size(); ++j)
    EXPECT_EQ(frame.colorAt(x + 10, y + 111 + 47 * int(j) + 12), colors.at(d[j].Row.ID)) << j;
  bool drawn = false;
  const Rect& a = ui.chart.area;
  for (std::int64_t px = a.x0; px < a.x1 && !drawn; ++px)
    for (std::int64_t py = a.y0; py < a.y1 && !drawn; ++py)
      drawn = frame.colorAt(int(px), int(py)) == colors.at(c.rows.at("a").ID);
  EXPECT_TRUE(drawn);
  if (const char* out = std::getenv("KELMOR_ANALYZER_PNG")) std::ofstream(out, std::ios::binary) << *frame.EncodePNG();
}

}  // namespace
}  // namespace kelmor::ui
