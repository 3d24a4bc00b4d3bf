/*
 * Tests the modal prompts on the test harness: confirmations, text and form prompts, single and
 * multiple choice lists, and detail boxes. Prompts are opened through the UI's calls, then driven
 * by scripted keys, wheel and typing at given frames, or by calling submit, rowClick and
 * drawPrompt directly. Results are read from the prompt's state, the registered click areas and
 * drawn pixels. A prompt may point to a parent prompt it returns to, and the last test compares
 * whole frames of three prompts with stored images.
 */
#include "engine/golden.h"
#include "ui/theme.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;

// Builds n options named Item 0 onward, with the odd indices carrying a detail text.
std::vector<option> items(int n) {
  std::vector<option> out;
  for (int i = 0; i < n; ++i) out.push_back({"Item " + std::to_string(i), i % 2 ? "odd" : ""});
  return out;
}

TEST(Prompt, FailedApplyKeepsThePromptErrorAndTypedText) {
  engine::Script s;
  s.at(2).type("4");
  s.at(3).tap(Key::Enter);
  s.at(4).tap(Key::KeypadEnter);
  Harness t(s);
  int calls = 0;
  std::string got;
  // The callback fails on its first call only: the Enter at frame 3 keeps the prompt open with the
  // error and the text 4, and the keypad Enter at frame 4 retries and succeeds.
  t.ui.ask("Mass", "Kilograms", "3000", [&](std::string v) -> Status {
    got = v;
    if (++calls == 1) return fail("mass {} is too small", v);
    return {};
  });
  const auto p = t.ui.prompt;
  t.steps(3);
  ASSERT_EQ(t.ui.prompt, p);
  EXPECT_EQ(p->err, "mass 4 is too small");
  EXPECT_EQ(p->input(0)->value(), "4");
  t.steps(1);  // a second Enter retries
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got, "4");
  EXPECT_FALSE(t.ui.prompt);
}

TEST(Prompt, ReturnToParentIsInherited) {
  Harness t;
  t.ui.confirm("Parent", "", "OK", [] { return Status{}; });
  const auto parent = t.ui.prompt;
  // The child's callback opens the grandchild while the child is being submitted; the grandchild
  // must take over the child's parent and returnToParent, so submitting it goes back to Parent
  // instead of closing.
  t.ui.confirm("Child", "", "Next", [&]() -> Status {
    t.ui.confirm("Grandchild", "", "Done", [] { return Status{}; });
    return {};
  });
  const auto child = t.ui.prompt;
  child->parent = parent;
  child->returnToParent = true;
  t.ui.submit();
  const auto grandchild = t.ui.prompt;
  ASSERT_TRUE(grandchild);
  EXPECT_EQ(grandchild->title, "Grandchild");
  EXPECT_EQ(grandchild->parent, parent);
  EXPECT_TRUE(grandchild->returnToParent);
  t.ui.submit();
  EXPECT_EQ(t.ui.prompt, parent);
}

TEST(Prompt, EnterDoesNothingInASingleChoiceList) {
  engine::Script s;
  s.at(2).tap(Key::Enter);
  Harness t(s);
  int chosen = -1;
  t.ui.pick("Track", "", items(3), [&](std::int64_t i) {
    chosen = static_cast<int>(i);
    return Status{};
  });
  const auto p = t.ui.prompt;
  // Two steps run through the Enter at frame 2; the same prompt stays open and the callback has
  // not run.
  t.steps(2);
  EXPECT_EQ(t.ui.prompt, p);
  EXPECT_EQ(chosen, -1);
}

TEST(Prompt, ClickChoosesByItemIndex) {
  Harness t;
  int chosen = -1;
  t.ui.pick("Track", "", items(5), [&](std::int64_t i) {
    chosen = static_cast<int>(i);
    return Status{};
  });
  t.ui.prompt->pick()->search = newEdit("3");  // only "Item 3" passes
  t.steps(1);
  ASSERT_EQ(t.ui.prompt->visible, 1);
  // The first row's click area is the only one below the search box.
  const hit* row = nullptr;
  for (const hit& a : t.ui.hits) {
    if (a.r.height() == 32) row = &a;
  }
  ASSERT_NE(row, nullptr);
  const auto action = row->action;
  action();
  // The callback gets the item's index in the full list, 3, not its position 0 among the filtered
  // rows.
  EXPECT_EQ(chosen, 3);
  EXPECT_FALSE(t.ui.prompt);
}

TEST(Prompt, MaxTicksAndSelectAll) {
  Harness t;
  std::vector<std::int64_t> got;
  t.ui.pickMany("Cars", "", items(20), std::nullopt, 16, [&](const std::vector<std::int64_t>& v) {
    got = v;
    return Status{};
  });
  const auto p = t.ui.prompt;
  // Sixteen ticks reach the maximum; the seventeenth click is refused with a message and ticks
  // nothing.
  for (int i = 0; i < 16; ++i) t.ui.rowClick(p, i);
  t.ui.rowClick(p, 16);
  EXPECT_EQ(p->err, "Select up to 16 items.");
  EXPECT_EQ(selectedCount(*p->pick()->checked), 16);
  t.ui.rowClick(p, 3);  // unticking clears the message
  EXPECT_EQ(p->err, "");
  EXPECT_EQ(selectedCount(*p->pick()->checked), 15);
  p->pick()->search = newEdit("Item 1");
  p->err = "stale";
  p->setAll(true);  // ignores the search and max
  EXPECT_EQ(selectedCount(*p->pick()->checked), 20);
  EXPECT_EQ(p->err, "");
  p->setAll(false);
  t.ui.rowClick(p, 7);
  t.ui.rowClick(p, 2);
  t.ui.submit();
  // Ticked in the order 7 then 2, the indices come back ascending.
  EXPECT_EQ(got, (std::vector<std::int64_t>{2, 7}));
}

TEST(Prompt, TabWrapsAndScrollsTheFocusedRowIntoView) {
  engine::Script s;
  s.at(2).press(Key::ShiftLeft).tap(Key::Tab);
  s.at(3).release(Key::ShiftLeft).tap(Key::Tab);
  Harness t(s);
  std::vector<option> fields;
  for (int i = 0; i < 14; ++i) fields.push_back({"Field " + std::to_string(i), std::to_string(i)});
  t.ui.askForm("Many", "", fields, [](const std::vector<std::string>&) { return Status{}; });
  const auto p = t.ui.prompt;
  t.steps(1);
  ASSERT_EQ(p->visible, 10);
  // With fourteen fields and ten rows shown, Shift+Tab from the first field wraps to 13, and a
  // scroll of 14 − 10 = 4 brings it onto the last shown row; a plain Tab then wraps back to 0 and
  // scrolls to the top.
  t.steps(1);
  EXPECT_EQ(p->form()->focus, 13);
  EXPECT_EQ(p->scroll, 4);
  t.steps(1);
  EXPECT_EQ(p->form()->focus, 0);
  EXPECT_EQ(p->scroll, 0);
}

TEST(Prompt, PairLayoutTabsThroughBothCells) {
  engine::Script s;
  s.at(2).tap(Key::Tab);
  Harness t(s);
  auto spec = std::make_shared<formSpec>();
  spec->count = 4;
  // Four fields pair up as Gear 1 and Gear 2 with two cells each, so two rows show and Tab from
  // the first cell moves to its neighbour, focus 1.
  spec->field = [](std::int64_t i) { return std::pair{"Gear " + std::to_string(i / 2 + 1), std::to_string(i)}; };
  t.ui.form("Gears", "", spec);
  t.ui.prompt->form()->pairHeaders = std::array<std::string, 2>{"Ratio", "Shift RPM"};
  t.steps(2);
  EXPECT_EQ(t.ui.prompt->form()->focus, 1);
  EXPECT_EQ(t.ui.prompt->visible, 2);
}

TEST(Prompt, ChoiceListOpensAtItsCurrentIndex) {
  for (int index : {7, 9}) {
    Harness t;
    auto spec = std::make_shared<formSpec>();
    spec->count = 1;
    spec->field = [index](std::int64_t) { return std::pair{std::string("Track"), std::to_string(index)}; };
    t.ui.form("Test", "", spec);
    const auto form = t.ui.prompt;
    form->form()->choices[0] = items(12);
    t.ui.chooseFormValue(form, 0, form->form()->choices[0]);
    const auto list = t.ui.prompt;
    ASSERT_NE(list, form);
    EXPECT_EQ(list->parent, form);
    // The current value shows as item index + 1; only the value 9 makes the list start scrolled,
    // at 9.
    EXPECT_EQ(list->pick()->currentItem, index + 1);
    EXPECT_EQ(list->scroll, index == 9 ? 9 : 0);
    t.steps(1);  // the drawing clamps to a full last page
    // Twelve items with ten rows shown clamp a scroll of 9 to 12 − 10 = 2.
    EXPECT_EQ(list->scroll, index == 9 ? 2 : 0);
    // Clicking row 4 closes the list, writes 4 into the form's field and returns to the form.
    t.ui.rowClick(list, 4);
    EXPECT_EQ(t.ui.prompt, form);
    EXPECT_EQ(form->input(0)->value(), "4");
  }
}

TEST(Prompt, EscapeReturnsToTheParent) {
  engine::Script s;
  s.at(2).tap(Key::Escape);
  s.at(3).tap(Key::Escape);
  Harness t(s);
  t.ui.confirm("Parent", "", "OK", [] { return Status{}; });
  const auto parent = t.ui.prompt;
  t.ui.pick("Child", "", items(2), [](std::int64_t) { return Status{}; });
  t.ui.prompt->parent = parent;
  // The first Escape closes the child and shows its parent; the second closes the parent, leaving
  // no prompt.
  t.steps(2);
  EXPECT_EQ(t.ui.prompt, parent);
  t.steps(1);
  EXPECT_FALSE(t.ui.prompt);
}

TEST(Prompt, SearchResetsScrollAndWheelScrolls) {
  engine::Script s;
  s.at(2).wheel(0, -2);
  s.at(3).type("1");
  Harness t(s);
  t.ui.pick("Cars", "", items(40), [](std::int64_t) { return Status{}; });
  // A wheel of −2 at frame 2 scrolls the forty rows to 6; typing 1 at frame 3 changes the search
  // and sets the scroll back to 0.
  t.steps(2);
  EXPECT_EQ(t.ui.prompt->scroll, 6);
  t.steps(1);
  EXPECT_EQ(t.ui.prompt->scroll, 0);
}

TEST(PromptDrawing, ModalAndPanelHeights) {
  Harness t;
  bool pageClicked = false;
  t.steps(1);
  t.ui.confirm("Delete slot", "carp2.txt will be deleted.\nThis cannot be undone.", "Delete", [] { return Status{}; });
  engine::Canvas c(engine::Image(t.ui.w, t.ui.h));
  // A page click area and a list scrollbar are registered before drawing; the prompt must drop the
  // scrollbar and leave the page unclickable beneath it.
  t.ui.hits.push_back(hit{engine::Rect{0, 0, 100, 100}, [&] { pageClicked = true; }});
  std::int64_t row = 0;
  t.ui.listScrollbars.push_back(listScrollbar{Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}, 100, 10, &row, nullptr});
  t.ui.drawPrompt(c);
  EXPECT_TRUE(t.ui.listScrollbars.empty());  // a confirmation has no list
  EXPECT_FALSE(t.clickable(50, 50));
  // Panel 18·2 + 128 high, centred.
  const int PH = 18 * 2 + 128, T = (790 - PH) / 2, X = (1240 - 770) / 2;
  EXPECT_EQ(c.target().colorAt(X + 300, T), themeBorder);
  EXPECT_EQ(c.target().colorAt(X + 300, T + PH - 1), themeBorder);
  EXPECT_EQ(c.target().colorAt(X + 300, T + 1), themeHeader);
  EXPECT_NE(c.target().colorAt(X + 300, T - 1), themeBorder);
  EXPECT_TRUE(t.clickable(X + 770 - 118 + 5, T + PH - 39 + 5));  // "Delete"
  EXPECT_TRUE(t.clickable(X + 770 - 212 + 5, T + PH - 39 + 5));  // "Cancel"
}

TEST(PromptDrawing, PagingClampsToAFullLastPage) {
  Harness t;
  t.ui.pick("Cars", "", items(25), [](std::int64_t) { return Status{}; });
  const auto p = t.ui.prompt;
  t.steps(1);
  EXPECT_EQ(p->visible, 10);
  p->scroll += p->visible;  // "Next ›" twice
  p->scroll += p->visible;
  // A scroll of 20 would leave five rows; the drawing pulls it back to 25 − 10 = 15.
  t.steps(1);
  EXPECT_EQ(p->scroll, 15);  // the page line reads 16–25 of 25
}

TEST(PromptDrawing, NoMatchShowsOneRowWithoutPaging) {
  Harness t;
  t.ui.pick("Cars", "", items(25), [](std::int64_t) { return Status{}; });
  const auto p = t.ui.prompt;
  p->pick()->search = newEdit("zzz");
  t.steps(1);
  // A search with no match still shows one row, and that row is not a click target.
  EXPECT_EQ(p->visible, 1);
  for (const hit& a : t.ui.hits) EXPECT_NE(a.r.height(), 32) << "a row is clickable";
  // Search box, "Close": nothing else is registered.
  EXPECT_EQ(t.ui.hits.size(), 2u);
}

TEST(PromptDrawing, LowAndTallWindows) {
  {
    Harness t({}, {960, 200});  // logical 960 × 640 anyway
    t.ui.pick("Cars", "", items(25), [](std::int64_t) { return Status{}; });
    t.ui.prompt->detail = std::string(20, '\n');
    t.steps(1);
    // Twenty blank detail lines leave room for a single row in the 640-pixel-high window.
    EXPECT_EQ(t.ui.prompt->visible, 1);
  }
  {
    Harness t({}, {1240, 2000});
    t.ui.pick("Cars", "", items(25), [](std::int64_t) { return Status{}; });
    t.steps(1);
    // A 2000-pixel-high window still shows ten rows, not more.
    EXPECT_EQ(t.ui.prompt->visible, 10);
  }
}

TEST(Details, ThreeParagraphsMakeA172PixelBox) {
  Harness t;
  t.ui.info("Details", "One.\nTwo.\nThree.");
  t.steps(1);
  // Three lines of 20 pixels plus 112 give a box 172 high, centred at top = (790 − 172) / 2 = 309,
  // so its last border row is top + 171.
  const int top = (790 - 20 * 3 - 112) / 2, X = (1240 - 770) / 2;
  EXPECT_EQ(t.pixel(X + 300, top), themeBorder);
  EXPECT_EQ(t.pixel(X + 300, top + 171), themeBorder);
  EXPECT_NE(t.pixel(X + 300, top + 172), themeBorder);
  EXPECT_TRUE(t.clickable(X + 770 - 105 + 5, top + 60 + 71 + 5));  // "OK"
}

TEST(Details, WheelScrollsToTheLastLine) {
  engine::Script s;
  s.at(2).wheel(0, -30);
  Harness t(s);
  std::string text;
  for (int i = 0; i < 50; ++i) text += "Line " + std::to_string(i) + "\n";
  t.ui.info("Details", text);
  t.steps(2);
  // Fifty lines each ending in a newline make 51 lines; (790 − 220) / 20 = 28 fit, so the wheel
  // stops at scroll 23.
  const std::int64_t lines = 51, visible = (790 - 220) / 20;
  EXPECT_EQ(t.ui.prompt->scroll, lines - visible);
}

TEST(Golden, PromptFrames) {
  {
    Harness t;
    std::vector<option> fields{{"Mass", "1450"}, {"Drag coefficient", "0.31"}, {"Final drive", "3.42"}};
    t.ui.askForm("Edit parameters", "Values of the open configuration.", fields,
                 [](const std::vector<std::string>&) { return Status{}; });
    // The third field is given two choices before the frame is drawn and compared with the stored
    // image.
    t.ui.prompt->form()->choices[2] = {{"Short", ""}, {"Long", "for top speed"}};
    t.steps(1);
    testsupport::ExpectGolden(t.runner.frame(), "ui/prompt_form");
  }
  {
    Harness t;
    t.ui.pickMany("Choose cars", "Up to 16 cars are compared.", items(25), std::nullopt, 16,
                  [](const std::vector<std::int64_t>&) { return Status{}; });
    // Bulk selection is turned on and item 1 ticked before the frame is drawn.
    t.ui.prompt->pick()->bulkSelect = true;
    (*t.ui.prompt->pick()->checked)[1] = true;
    t.steps(1);
    testsupport::ExpectGolden(t.runner.frame(), "ui/prompt_pick");
  }
  {
    Harness t;
    t.ui.info("Error", "open /cars/carp.txt: no such file or directory\n\nThe library keeps the cars it read before. "
                       "Choose another folder with Scan folder… to read the cars again.");
    t.steps(1);
    testsupport::ExpectGolden(t.runner.frame(), "ui/prompt_details");
  }
}

}  // namespace
}  // namespace kelmor::ui
