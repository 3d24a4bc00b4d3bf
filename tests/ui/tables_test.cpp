/*
 * Tests the table layout as pure functions on widths and rows. The layout pages columns that do
 * not fit and clamps stored widths between the header minimum and the table width. It widens
 * columns for their content and places a data table's page buttons, resize grips, row stripes and
 * click areas. It also follows a grip drag from press to release. A fixed measure of seven pixels
 * a code point keeps every width easy to work out by hand. The fixture points a tableInput at its
 * own fields, so the scroll and page that the layout writes back can be read after each call.
 */
#include "ui/tables.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// Seven pixels a character: enough to tell header minimums from widths.
std::int64_t measure7(std::string_view s) {
  // Counts UTF-8 code points: bytes of the form 10xxxxxx continue a character and are skipped.
  std::int64_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return 7 * n;
}

TEST(TableColumns, PagingPullsTheLastPageBackAndMovesOneColumnAtATime) {
  const std::vector<std::int64_t> five(5, 200);
  // Only two 200-wide columns fit in 450. Asking for page 4 would show column 4 alone, so the
  // start is pulled back to 3 to fill the last page with columns 3 and 4.
  columnPage p = layoutTableColumns(450, five, 4);
  EXPECT_EQ(p.first, 3u);
  EXPECT_EQ(p.end, 5u);
  EXPECT_TRUE(p.paged);

  p = layoutTableColumns(450, five, 0);
  EXPECT_EQ(p.first, 0u);
  // Two columns take 400 and fit; a third would take 600.
  EXPECT_EQ(p.end, 2u);  // the third column would pass 450

  // All five columns fill exactly 1000, so the asked-for page 3 is dropped and nothing is paged.
  p = layoutTableColumns(1000, five, 3);
  EXPECT_EQ(p.first, 0u);
  EXPECT_EQ(p.end, 5u);
  EXPECT_FALSE(p.paged);
}

TEST(TableColumns, StoredWidthsAreCutToTheTableAndRaisedToTheHeader) {
  const std::vector<std::string> headers{"Configuration", "Result", "Mode"};
  std::vector<std::int64_t> widths{100, 90, 90};
  const TableWidths stored{{"tests/Configuration", 5000}, {"tests/Result", 10}, {"tests/Mode", -3}};
  // Stored widths are keyed by the table key and the header, joined by a slash.
  tableColumns("tests", headers, widths, 400, stored, measure7);
  EXPECT_EQ(widths[0], 400);           // cut to the table's width
  // The minimum is the header's measure plus 22: "Result" is 6 × 7 = 42, so 64.
  EXPECT_EQ(widths[1], 6 * 7 + 22);    // raised to the header minimum
  EXPECT_EQ(widths[2], 90);            // a width of 0 or less is ignored
  // An empty header measures 0 but still gets 30, so the minimum has a floor above the 22 of
  // padding.
  EXPECT_EQ(headerMinimum("", measure7), 30);
}

TEST(TableColumns, ContentWidensEveryColumnButTheFirst) {
  std::vector<tableRow> rows(2);
  rows[0].cells = {{"a very long configuration name", {}, {}, {}}, {"1", "Δ +12345.00", {}, {}}};
  rows[1].cells = {{"x", {}, {}, {}}, {"123456789", {}, {}, {}}};
  std::vector<std::int64_t> widths{50, 10};
  // The first column keeps its 50 despite the long name. The second grows to its widest text, and
  // a cell's second text counts too: "Δ +12345.00" is 11 code points, so 77 + 20 = 97.
  contentWidths(rows, widths, measure7);
  EXPECT_EQ(widths[0], 50);
  EXPECT_EQ(widths[1], 11 * 7 + 20);
}

struct fixture {
  std::vector<std::int64_t> widths;
  std::vector<tableRow> rows;
  std::int64_t scroll = 0;
  TableWidths stored;
  std::map<std::string, std::int64_t> pages;

  // Places the table at x 10, y 100 with 20-pixel rows and one header "H0", "H1", … for each
  // width. The pointers let the layout write the widths, scroll and stored page back into this
  // fixture.
  tableInput input(std::int64_t width, std::int64_t screenHeight = 790) {
    tableInput in;
    in.key = "tests";
    in.x = 10;
    in.y = 100;
    in.width = width;
    in.rowHeight = 20;
    in.screenHeight = screenHeight;
    for (std::size_t i = 0; i < widths.size(); ++i) in.headers.push_back("H" + std::to_string(i));
    in.widths = &widths;
    in.rows = &rows;
    in.scroll = &scroll;
    in.stored = &stored;
    in.pages = &pages;
    in.measure = measure7;
    return in;
  }
};

TEST(DataTable, FiveWideColumnsStartOnTheStoredPageWithNextInactive) {
  fixture f;
  f.widths.assign(5, 200);
  f.pages["tests"] = 4;
  // The stored page 4 is pulled back to 3, and the layout writes that 3 back into the pages map.
  const tableLayout l = layoutDataTable(f.input(450));
  EXPECT_EQ(l.page.first, 3u);
  EXPECT_EQ(f.pages["tests"], 3);
  ASSERT_EQ(l.buttons.size(), 2u);
  EXPECT_EQ(l.buttons[0].label, "<");
  EXPECT_TRUE(l.buttons[0].enabled);
  // "<" sits 78 pixels in from the table's right edge, with ">" to its right.
  EXPECT_EQ(l.buttons[0].x, 10 + 450 - 78);
  EXPECT_EQ(l.buttons[1].label, ">");
  EXPECT_FALSE(l.buttons[1].enabled);
  // With page buttons the header moves 32 pixels down from the input's y of 100.
  EXPECT_EQ(l.top, 132);
  ASSERT_EQ(l.grips.size(), 2u);
  EXPECT_EQ(l.grips[0].grip.key, "tests/H3");
  // The grip is the 7 pixels ending at the right edge of the first visible column (H3 at x
  // 10..210), over the header's height.
  EXPECT_EQ(l.grips[0].grip.area, (Rect{10 + 200 - 7, 132, 210, 161}));
  // A grip's maximum is the table's width.
  EXPECT_EQ(l.grips[1].grip.max, 450);

  f.widths.assign(2, 100);  // now everything fits: no buttons, page back to 0
  const tableLayout fits = layoutDataTable(f.input(450));
  EXPECT_TRUE(fits.buttons.empty());
  EXPECT_EQ(f.pages["tests"], 0);
  // Without buttons the header starts right at the input's y.
  EXPECT_EQ(fits.top, 100);
}

// Row backgrounds are fills one pixel shorter than a row, which tells them apart from the other
// fills.
std::vector<Color> stripes(const tableLayout& l, std::int64_t rowHeight) {
  std::vector<Color> out;
  for (const tablePaint& p : l.paints)
    if (p.kind == tablePaint::Fill && p.r.height() == rowHeight - 1) out.push_back(p.color);
  return out;
}

TEST(DataTable, RowsStripeByTheirIndexInTheWholeList) {
  fixture f;
  f.widths = {100, 50};
  f.rows.resize(100);
  for (std::size_t i = 0; i < f.rows.size(); ++i) f.rows[i].cells = {{"car", {}, {}, {}}, {std::to_string(i), {}, {}, {}}};
  f.rows[4].base = true;
  f.rows[3].click = [] {};
  f.scroll = 3;  // odd first row
  // Rows start below the 30-pixel header at y 130; the other 70 pixels of the window are not used
  // for rows.
  const tableLayout l = layoutDataTable(f.input(300, 400));
  // (400 - 100 - 70) / 20 = 11 rows
  EXPECT_EQ(l.visibleRows, 11);
  // The first drawn row is the scroll value itself.
  EXPECT_EQ(l.firstRow, 3);
  const std::vector<Color> s = stripes(l, 20);
  ASSERT_EQ(s.size(), 11u);
  // The stripe follows the row's index in the whole list, not its place on screen: odd rows take
  // themePanel and even rows themeHeader. A base row takes themeHover whatever its index.
  EXPECT_EQ(s[0], themePanel);   // row 3
  EXPECT_EQ(s[1], themeHover);   // row 4, a base row
  EXPECT_EQ(s[2], themePanel);   // row 5
  EXPECT_EQ(s[3], themeHeader);  // row 6
  ASSERT_EQ(l.clicks.size(), 1u);  // only the row with an action
  // Row 3 is drawn first, at y 130; its area ends at 149, one pixel short of the next row.
  EXPECT_EQ(l.clicks[0].r, (Rect{10, 130, 310, 149}));
  EXPECT_EQ(l.clicks[0].row, &f.rows[3]);

  // The base row's first cell is accent; others take the text colour.
  bool accent = false;
  for (const tablePaint& p : l.paints)
    if (p.kind == tablePaint::Text && p.text == "car" && p.r.y0 == 150 + 4) accent = p.color == themeAccent;
  EXPECT_TRUE(accent);

  f.scroll = 500;
  layoutDataTable(f.input(300, 400));
  // A scroll past the end is clamped to the row count minus the visible rows: 100 − 11 = 89.
  EXPECT_EQ(f.scroll, 100 - 11);
}

TEST(DataTable, AShortWindowDrawsNoRowsAndKeepsTheScroll) {
  fixture f;
  f.widths = {100};
  f.rows.resize(30);
  f.scroll = 500;
  // (189 − 100 − 70) / 20 rounds down to 0 rows. With nothing drawn, the scroll is left as it was.
  const tableLayout l = layoutDataTable(f.input(300, 100 + 70 + 19));
  EXPECT_EQ(l.visibleRows, 0);
  EXPECT_EQ(f.scroll, 500);
  EXPECT_TRUE(stripes(l, 20).empty());
}

TEST(ColumnDrag, DragStoresTheWidthAtOnceAndEndsOnReleaseAnywhere) {
  // The grip holds its area, its key, the start width 100, the minimum 64 and the maximum 450.
  std::vector<columnGrip> grips{{Rect{193, 100, 200, 129}, "tests/Result", 100, 64, 450}};
  std::optional<columnDrag> drag;
  TableWidths stored;

  // With the third argument true, even a press on the grip starts nothing.
  EXPECT_EQ(updateColumnDrag(grips, drag, true, {195, 110, true, true}, stored), columnResize::None);
  // A press outside the grip's area starts nothing either.
  EXPECT_EQ(updateColumnDrag(grips, drag, false, {150, 110, true, true}, stored), columnResize::None);
  EXPECT_EQ(updateColumnDrag(grips, drag, false, {195, 110, true, true}, stored), columnResize::Started);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->x, 195);

  // The new width is the start width plus the mouse's move: 100 + (245 − 195) = 150. It is stored
  // at once, and the y position is ignored.
  EXPECT_EQ(updateColumnDrag(grips, drag, false, {245, 300, false, true}, stored), columnResize::Moved);
  EXPECT_EQ(stored["tests/Result"], 150);
  // 100 + (5 − 195) is negative, so the width is clamped up to the minimum of 64.
  EXPECT_EQ(updateColumnDrag(grips, drag, false, {5, 300, false, true}, stored), columnResize::Moved);
  EXPECT_EQ(stored["tests/Result"], 64);  // not below the header minimum
  // Released far outside the grip and past the table's width.
  EXPECT_EQ(updateColumnDrag(grips, drag, false, {2000, 700, false, false}, stored), columnResize::Released);
  EXPECT_EQ(stored["tests/Result"], 450);
  EXPECT_FALSE(drag);
}

TEST(ColumnDrag, MaximumWinsOverMinimumAndCursorShape) {
  // This grip's minimum of 120 lies above its maximum of 80.
  std::vector<columnGrip> grips{{Rect{0, 0, 7, 29}, "t/Long header", 40, 120, 80}};
  std::optional<columnDrag> drag;
  TableWidths stored;
  updateColumnDrag(grips, drag, false, {3, 3, true, true}, stored);
  updateColumnDrag(grips, drag, false, {300, 3, false, true}, stored);
  // The drag asks for 337; the maximum is applied last, so 80 is stored rather than 120.
  EXPECT_EQ(stored["t/Long header"], 80);

  // The first flag alone wants the resize cursor wherever the mouse is. Without it, the cursor is
  // wanted only over a grip with the second flag clear; x 8 lies outside the grip.
  EXPECT_TRUE(columnCursorWanted(grips, true, true, -1, -1));
  EXPECT_TRUE(columnCursorWanted(grips, false, false, 3, 3));
  EXPECT_FALSE(columnCursorWanted(grips, false, true, 3, 3));
  EXPECT_FALSE(columnCursorWanted(grips, false, false, 8, 3));
}

}  // namespace
}  // namespace kelmor::ui
