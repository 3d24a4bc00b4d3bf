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
    EXPECT_EQ(t.ui.comparisonNeighbor(c.id, -1), c.up) << c.id;
    EXPECT_EQ(t.ui.comparisonNeighbor(c.id, +1), c.down) << c.id;
  }

  engine::Canvas canvas(engine::Image(80, 30));
  t.ui.hits.clear();
  t.ui.drawOrderButtons(canvas, "a", 10, 5);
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

}  // namespace
}  // namespace kelmor::ui
