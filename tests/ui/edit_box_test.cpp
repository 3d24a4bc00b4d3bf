#include "ui/theme.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;

// A form of one field, drawn by the frame as a prompt.
std::shared_ptr<editBox> openField(Harness& t, std::string value) {
  t.ui.ask("Name", "", std::move(value), [](std::string) { return Status{}; });
  return t.ui.prompt->input(0);
}

TEST(EditBox, HeldBackspaceRepeatsAt1And14And16) {
  engine::Script s;
  s.at(2).press(Key::Backspace);
  s.at(19).release(Key::Backspace);
  Harness t(s);
  auto box = openField(t, "abcdefghijklmnopqrstuvwxyz");
  box->anchor = box->caret;  // nothing selected
  std::vector<std::size_t> lengths;
  for (int i = 0; i < 19; ++i) {
    t.steps(1);
    lengths.push_back(box->text.size());
  }
  // Held from tick 2: fires when held 1, 14, 16 and 18 ticks (ticks 2, 15, 17, 19... released at 19).
  EXPECT_EQ(lengths[0], 26u);
  EXPECT_EQ(lengths[1], 25u);   // tick 2
  EXPECT_EQ(lengths[13], 25u);  // tick 14: held 13
  EXPECT_EQ(lengths[14], 24u);  // tick 15: held 14
  EXPECT_EQ(lengths[15], 24u);
  EXPECT_EQ(lengths[16], 23u);  // tick 17: held 16
  EXPECT_EQ(lengths[17], 23u);
}

TEST(EditBox, PasteIsCutToTheRoomLeftAndLosesControls) {
  engine::Script s;
  s.at(2).press(Key::ControlLeft).tap(Key::V);
  Harness t(s);
  t.runner.fakeClipboard().text = "12\t34\n5678";
  auto box = openField(t, std::string(65530, 'a'));
  box->anchor = box->caret;
  t.steps(2);
  EXPECT_EQ(box->text.size(), 65536u);
  EXPECT_EQ(fromRunes(std::u32string_view(box->text).substr(65530)), "123456");
}

TEST(EditBox, CopyWritesTheSelectionOrAllButNeverNothing) {
  engine::Script s;
  s.at(2).press(Key::ControlLeft).tap(Key::C);
  Harness t(s);
  auto box = openField(t, "");
  t.steps(2);
  EXPECT_EQ(t.runner.fakeClipboard().writes, 0);
  box->text = U"3.42";
  box->caret = box->anchor = 1;
  t.runner.events().keyUp(Key::C);
  t.steps(1);
  t.runner.events().keyDown(Key::C);
  t.steps(1);
  EXPECT_EQ(t.runner.fakeClipboard().writes, 1);
  EXPECT_EQ(t.runner.fakeClipboard().text, "3.42");
  EXPECT_EQ(box->value(), "3.42");  // Control+C changes nothing
}

TEST(EditBox, ClicksFocusSelectOrPlaceTheCaret) {
  Harness t;
  std::vector<option> fields{{"First", "abc"}, {"Second", "defghij"}};
  t.ui.askForm("Two", "", fields, [](const std::vector<std::string>&) { return Status{}; });
  const auto p = t.ui.prompt;
  t.steps(1);
  // The second field's box: right column of the form, second row.
  const int PW = 770, X = (1240 - PW) / 2;
  const int x = X + PW / 2;
  const hit* second = nullptr;
  for (const hit& a : t.ui.hits) {
    if (a.r.x0 == x && a.r.width() == PW - PW / 2 - 18 && (!second || a.r.y0 > second->r.y0)) second = &a;
  }
  ASSERT_NE(second, nullptr);
  const int y = second->r.y0;
  auto box2 = p->input(1);
  box2->caret = box2->anchor = 2;
  t.runner.moveLogical({x + 10, y + 5});
  t.runner.events().buttonDown(MouseButton::Left);
  t.steps(1);
  t.runner.events().buttonUp(MouseButton::Left);
  EXPECT_EQ(p->form()->focus, 1);
  EXPECT_EQ(box2->anchor, 0);  // an inactive box selects all
  EXPECT_EQ(box2->caret, 7);
  // Now active: a click after the third letter puts the caret there.
  const int at = x + 8 + t.ui.face.width("def") + 1;
  t.steps(1);
  t.runner.moveLogical({at, y + 5});
  t.runner.events().buttonDown(MouseButton::Left);
  t.steps(1);
  t.runner.events().buttonUp(MouseButton::Left);
  EXPECT_EQ(box2->caret, 3);
  EXPECT_EQ(box2->anchor, 3);
}

TEST(EditBox, LongTextKeepsTheCaretVisible) {
  engine::Script s;
  s.at(2).tap(Key::End);
  s.at(3).tap(Key::Home);
  Harness t(s);
  auto box = openField(t, std::string(200, 'm'));
  t.steps(2);
  const int width = 770 - 770 / 2 - 18;
  const int cx = t.ui.face.width(std::string(200, 'm'));
  EXPECT_EQ(box->offset, cx - width + 20);
  t.steps(1);
  EXPECT_EQ(box->offset, 0);
}

TEST(ListScrollbarDrawing, DragThroughTheFrame) {
  // A page list of 1,000 rows, 10 visible, 350 high, registered every frame.
  struct ListGame : UI {
    std::int64_t first = 0;
    void Draw(engine::Canvas& screen) override {
      UI::Draw(screen);
      drawListScrollbar(screen, 300, 200, 400, 350, 12, 1000, 10, &first);
    }
  };
  engine::Script s;
  s.at(2).press(MouseButton::Left, {705, 205});
  s.at(3).move({705, 700});
  s.at(4).release(MouseButton::Left);
  s.at(5).wheel(0, -1);
  engine::HeadlessRunner r({1240, 790}, s);
  ListGame g;
  useTestFaces(g, r);
  ASSERT_TRUE(r.Steps(g, 1));
  EXPECT_EQ(g.listScrollbars.back().thumb().height(), 18);  // registered after the page's own list
  EXPECT_EQ(r.frame().colorAt(706, 205), themeMuted);
  ASSERT_TRUE(r.Steps(g, 1));
  EXPECT_EQ(r.frame().colorAt(706, 205), themeAccent);  // lit while dragged
  ASSERT_TRUE(r.Steps(g, 2));
  EXPECT_EQ(g.first, 990);
  ASSERT_TRUE(r.Steps(g, 1));
  EXPECT_EQ(g.first, 990);  // the wheel cannot pass the last page
}

}  // namespace
}  // namespace kelmor::ui
