#include "ui/comparison/fixtures.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::ui {
namespace {

// The reorder buttons of one compared vehicle: up and down exist only
// where a neighbour may trade places (never the editor's own vehicle,
// which leads), a click swaps the two and is one undo step.
TEST(ComparisonOrder, ButtonsOfAComparedVehicle) {
  Harness t;
  const auto vehicle = [](std::string id) {
    library::Row r;
    r.ID = std::move(id);
    return r;
  };
  t.ui.editor.row = vehicle("e");  // open in the editor, and compared too
  t.ui.comparison.rows = {vehicle("a"), vehicle("e"), vehicle("b"), vehicle("c")};
  const auto order = [&] {
    std::string ids;
    for (const library::Row& r : t.ui.comparison.rows) ids += r.ID;
    return ids;
  };
  struct Case {
    std::string id, up, down;
  };
  for (const Case& c : std::vector<Case>{{"a", "", "b"}, {"b", "a", "c"}, {"c", "b", ""}, {"e", "", ""}}) {
    EXPECT_EQ(t.ui.comparison.comparisonNeighbor(t.ui, c.id, -1), c.up) << c.id;
    EXPECT_EQ(t.ui.comparison.comparisonNeighbor(t.ui, c.id, +1), c.down) << c.id;
  }

  engine::Canvas canvas(engine::Image(80, 30));
  t.ui.hits.clear();
  t.ui.comparison.drawOrderButtons(t.ui, canvas, "a", 10, 5);
  ASSERT_EQ(t.ui.hits.size(), 1u);  // the first one cannot move up
  EXPECT_EQ(t.ui.hits[0].r, (engine::Rect{34, 5, 55, 22}));
  EXPECT_EQ(canvas.target().colorAt(14, 8), themePanel);  // the up box is drawn, inactive
  t.ui.hits[0].action();
  EXPECT_EQ(order(), "beac");
  ASSERT_FALSE(t.ui.actions.empty());
  EXPECT_EQ(t.ui.actions.back().title, "Reorder vehicles");

  t.ui.historyAction(true);
  EXPECT_EQ(order(), "aebc");
  t.ui.historyAction(false);
  EXPECT_EQ(order(), "beac");

  // A vehicle that left the comparison: the step fails and says so.
  t.ui.comparison.rows.erase(t.ui.comparison.rows.begin());
  t.ui.historyAction(true);
  EXPECT_TRUE(t.ui.failed);
  EXPECT_NE(t.ui.status.find("a vehicle is no longer in the comparison"), std::string::npos) << t.ui.status;
}

// The buttons follow the order the pages draw: a main configuration leads,
// then the editor's vehicle, then the others; neither of the first two
// moves or is passed.
TEST(ComparisonOrder, TheButtonsFollowTheDrawnOrderWithAMainConfiguration) {
  Harness t;
  t.ui.editor.row = comparisontest::rowOf("e");
  t.ui.comparison.rows = {comparisontest::rowOf("a"), comparisontest::rowOf("b"), comparisontest::rowOf("c")};
  t.ui.comparison.primaryCARP = "c";
  const auto shown = [&] { return comparisontest::idsOf(t.ui.comparison.comparisonRows(t.ui)); };
  ASSERT_EQ(shown(), (std::vector<std::string>{"c", "e", "a", "b"}));
  struct Case {
    std::string id, up, down;
  };
  for (const Case& c : std::vector<Case>{{"c", "", ""}, {"e", "", ""}, {"a", "", "b"}, {"b", "a", ""}}) {
    EXPECT_EQ(t.ui.comparison.comparisonNeighbor(t.ui, c.id, -1), c.up) << c.id;
    EXPECT_EQ(t.ui.comparison.comparisonNeighbor(t.ui, c.id, +1), c.down) << c.id;
  }

  // The last one drawn has no down button, and pressing down anyway is no step.
  engine::Canvas canvas(engine::Image(80, 30));
  t.ui.hits.clear();
  t.ui.comparison.drawOrderButtons(t.ui, canvas, "b", 10, 5);
  ASSERT_EQ(t.ui.hits.size(), 1u);
  EXPECT_EQ(t.ui.hits[0].r, (engine::Rect{10, 5, 31, 22}));  // up
  t.ui.comparison.moveComparisonCar(t.ui, "b", +1);
  EXPECT_EQ(comparisontest::idsOf(t.ui.comparison.rows), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(t.ui.actions.empty());
  t.ui.hits.clear();
  t.ui.comparison.drawOrderButtons(t.ui, canvas, "c", 10, 5);
  EXPECT_TRUE(t.ui.hits.empty());

  // Up moves b above a on screen, one step.
  t.ui.hits.clear();
  t.ui.comparison.drawOrderButtons(t.ui, canvas, "b", 10, 5);
  t.ui.hits[0].action();
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "e", "b", "a"}));
  ASSERT_EQ(t.ui.actions.size(), 1u);
  EXPECT_EQ(t.ui.actions.back().title, "Reorder vehicles");
  t.ui.historyAction(true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "e", "a", "b"}));
}

// Without the editor's vehicle between them, the main configuration's
// neighbour may be the one just before it in `rows`: swapping the two
// changes nothing on screen, so nothing is recorded.
TEST(ComparisonOrder, APressThatMovesNothingOnScreenIsNoStep) {
  Harness t;
  t.ui.comparison.rows = {comparisontest::rowOf("q"), comparisontest::rowOf("p"), comparisontest::rowOf("r")};
  t.ui.comparison.primaryCARP = "p";
  ASSERT_EQ(comparisontest::idsOf(t.ui.comparison.comparisonRows(t.ui)), (std::vector<std::string>{"p", "q", "r"}));
  t.ui.comparison.moveComparisonCar(t.ui, "p", +1);
  EXPECT_EQ(comparisontest::idsOf(t.ui.comparison.rows), (std::vector<std::string>{"q", "p", "r"}));
  EXPECT_TRUE(t.ui.actions.empty());
  EXPECT_FALSE(t.ui.failed);
}

}  // namespace
}  // namespace kelmor::ui
