/*
 * Tests the list scrollbars. Each listScrollbar pairs a list area with a track at its right edge
 * and points at the row counter it moves. updateListScrollbars takes pointer input and keeps a
 * press on the thumb in a listScrollDrag across calls until release. scrollListsAt handles wheel
 * and page turns over a list area. The bars are searched from the last one registered, and one
 * only answers when its owner matches the open prompt, nullptr meaning the page.
 */
#include "ui/scrollbar.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// With the default height, the area spans x 100–312 and y 50–400, and the track is its rightmost
// 12 pixels.
listScrollbar bar(std::int64_t* row, std::int64_t total, std::int64_t visible, std::int64_t height = 350,
                  const prompt* owner = nullptr) {
  listScrollbar b;
  b.area = Rect::xywh(100, 50, 212, height);
  b.track = Rect::xywh(300, 50, 12, height);
  b.total = total;
  b.visible = visible;
  b.row = row;
  b.owner = owner;
  return b;
}

// The thumb height is height × visible / total: 350 × 10/20 = 175, while 3.5 for 1000 rows is
// raised to 18. At row 10 of 20, the thumb top is 50 + 350 × 10/20 = 225. Lists that fit, or that
// show no rows, have no thumb.
TEST(ListScrollbar, ThumbGeometry) {
  std::int64_t row = 0;
  EXPECT_EQ(bar(&row, 1000, 10).thumb().height(), 18);
  EXPECT_EQ(bar(&row, 20, 10).thumb().height(), 175);
  row = 10;
  EXPECT_EQ(bar(&row, 20, 10).thumb().y0, 50 + 175);
  EXPECT_TRUE(bar(&row, 10, 10).thumb().empty());
  EXPECT_TRUE(bar(&row, 10, 0).thumb().empty());
}

// A press at y 55 on a thumb whose top is at 50 stores a grab offset of 5. A drag far below clamps
// to the last page, 1000 − 10 = 990. Judging by the press and release calls, the third input field
// marks the press and the fourth a held button.
TEST(ListScrollbar, DragShowsLastPageAndRowZero) {
  std::int64_t row = 0;
  std::vector<listScrollbar> bars{bar(&row, 1000, 10)};
  listScrollDrag drag;
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, 55, true, true}));
  EXPECT_EQ(drag.row, &row);
  EXPECT_EQ(drag.grab, 5);
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, 5000, false, true}));
  EXPECT_EQ(row, 990);
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, -20 + 0, false, true}));  // a negative y is ignored
  EXPECT_EQ(row, 990);
  // Releasing still applies the position, clamped to 0, before the drag is cleared.
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, 10, false, false}));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(drag.row, nullptr);  // released
}

// With 25 rows and 10 visible, a click above the thumb pages up and clamps at 0. Clicks below page
// down to 10, then clamp at the last page, 15.
TEST(ListScrollbar, PageClicksClamp) {
  std::int64_t row = 3;
  std::vector<listScrollbar> bars{bar(&row, 25, 10)};
  listScrollDrag drag;
  const Rect t = bars[0].thumb();
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, t.y0 - 1, true, true}));
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, 399, true, true}));
  EXPECT_EQ(row, 10);
  EXPECT_TRUE(updateListScrollbars(bars, drag, nullptr, {305, 399, true, true}));
  EXPECT_EQ(row, 15);
  EXPECT_FALSE(updateListScrollbars(bars, drag, nullptr, {305, 399, false, true}));  // only on the press
  EXPECT_EQ(drag.row, nullptr);
}

// The numbers show the step depends on visible. With one row visible, a notch moves one row. With
// ten visible, a notch moves three rows and a page turn moves ten. A negative dy scrolls down.
TEST(ListScrollbar, WheelAndPages) {
  std::int64_t row = 5;
  std::vector<listScrollbar> bars{bar(&row, 100, 1)};
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 0, -1));  // one notch towards the user
  EXPECT_EQ(row, 6);
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 0, 2));
  EXPECT_EQ(row, 5);
  bars[0].visible = 10;
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 0, -1));
  EXPECT_EQ(row, 8);
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 0, 0.2));  // a small turn still moves one row
  EXPECT_EQ(row, 7);
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 1, 0));
  EXPECT_EQ(row, 17);
  // The point at x 10 lies outside the area, which starts at x 100, so it is not handled.
  EXPECT_FALSE(scrollListsAt(bars, nullptr, 10, 60, 1, 0));
  // Rows that all fit: nothing to draw, yet the wheel counts and resets.
  row = 4;
  bars[0].total = 5;
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 0, 1));
  EXPECT_EQ(row, 0);
}

// Both bars share one area, so the later one, above, takes the page turn. The prompt pointer only
// serves as an identity.
TEST(ListScrollbar, LastRegisteredWinsAndOwnersMatter) {
  std::int64_t below = 0, above = 0;
  const prompt* open = reinterpret_cast<const prompt*>(&below);  // any non-null identity
  std::vector<listScrollbar> bars{bar(&below, 100, 10), bar(&above, 100, 10)};
  EXPECT_TRUE(scrollListsAt(bars, nullptr, 150, 60, 1, 0));
  EXPECT_EQ(above, 10);
  EXPECT_EQ(below, 0);
  // While a prompt is open, the page's bars do not answer.
  EXPECT_FALSE(scrollListsAt(bars, open, 150, 60, 1, 0));
  listScrollDrag drag;
  EXPECT_FALSE(updateListScrollbars(bars, drag, open, {305, 60, true, true}));
  // A drag ends when its prompt goes away.
  bars.push_back(bar(&below, 100, 10, 350, open));
  EXPECT_TRUE(updateListScrollbars(bars, drag, open, {305, 55, true, true}));
  EXPECT_EQ(drag.owner, open);
  EXPECT_FALSE(updateListScrollbars(bars, drag, nullptr, {305, 200, false, true}));
  EXPECT_EQ(drag.row, nullptr);
}

}  // namespace
}  // namespace kelmor::ui
