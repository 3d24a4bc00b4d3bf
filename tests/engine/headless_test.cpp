#include "engine/demo_game.h"
#include "engine/golden.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

namespace kelmor::engine {
namespace {

Face demoFace() {
  static Font font = *Font::Embedded();
  return *Face::Make(font, {15, 72, true});
}

constexpr Point kOnButton{90, 318};

TEST(HeadlessRunner, ClickShorterThanATickCountsOnce) {
  Script s;
  s.at(3).click(MouseButton::Left, kOnButton);
  s.at(6).click(MouseButton::Left, {10, 10});  // beside the button
  s.at(8);
  HeadlessRunner r({1240, 790}, s);
  DemoGame g(r, demoFace());
  ASSERT_TRUE(r.Run(g));
  EXPECT_EQ(r.tick(), 8);
  EXPECT_EQ(g.updates, 8);
  EXPECT_EQ(g.clicks, 1);
}

TEST(HeadlessRunner, HeldButtonAndKeysCountTicks) {
  Script s;
  s.at(2).press(MouseButton::Left, kOnButton).press(Key::A);
  s.at(7).release(MouseButton::Left).release(Key::A);
  s.at(9).tap(Key::A);
  s.at(10);
  HeadlessRunner r({1240, 790}, s);
  DemoGame g(r, demoFace());
  ASSERT_TRUE(r.Run(g));
  EXPECT_EQ(g.clicks, 1);     // held for five ticks, clicked once
  EXPECT_EQ(g.longestA, 5);   // ticks 2 to 6
  EXPECT_EQ(g.pressesA, 2);   // the tap is down for one tick
}

TEST(HeadlessRunner, TypedTextArrivesInItsTick) {
  Script s;
  s.at(5).type("abc");
  s.at(6).type("ж");
  HeadlessRunner r({1240, 790}, s);
  DemoGame g(r, demoFace());
  ASSERT_TRUE(r.Steps(g, 5));
  EXPECT_EQ(g.typed, "abc");
  EXPECT_EQ(r.input().typed(), "abc");
  ASSERT_TRUE(r.Step(g));
  EXPECT_EQ(g.typed, "abcж");
}

TEST(HeadlessRunner, ClosingEndsTheLoopAsASuccess) {
  // Handled by the game: the close only sets closing(), the game ends.
  Script s;
  s.at(4).close();
  s.at(20);
  HeadlessRunner handled({1240, 790}, s);
  handled.setClosingHandled(true);
  DemoGame g(handled, demoFace());
  EXPECT_TRUE(handled.Run(g));
  EXPECT_EQ(g.updates, 4);
  EXPECT_TRUE(handled.terminated());

  // Not handled: the loop ends before the game sees another tick.
  HeadlessRunner plain({1240, 790}, s);
  DemoGame g2(plain, demoFace());
  EXPECT_TRUE(plain.Run(g2));
  EXPECT_EQ(g2.updates, 3);
}

TEST(HeadlessRunner, AnErrorOfUpdateIsReturned) {
  struct Failing : Game {
    Status Update() override { return fail("broken"); }
    void Draw(Canvas&) override {}
    Size Layout(Size o) override { return o; }
  } g;
  HeadlessRunner r;
  Status st = r.Run(g);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "broken");
}

TEST(HeadlessRunner, LayoutAndLetterBoxFollowTheWindow) {
  Script s;
  s.at(2).resize({800, 600});
  s.at(3).click(MouseButton::Left, kOnButton);  // logical point, mapped through the letter-box
  HeadlessRunner r({1240, 790}, s, 2);
  DemoGame g(r, demoFace());
  ASSERT_TRUE(r.Steps(g, 1));
  EXPECT_EQ(r.frame().size(), (Size{1240, 790}));
  EXPECT_EQ(r.finalFrame().size(), (Size{2480, 1580}));
  ASSERT_TRUE(r.Steps(g, 2));
  EXPECT_EQ(r.frame().size(), (Size{960, 640}));
  EXPECT_EQ(r.finalFrame().size(), (Size{1600, 1200}));
  EXPECT_EQ(g.clicks, 1);
  // The logical screen is scaled by 1600/960 and centred vertically.
  Transform t = r.finalTransform();
  EXPECT_DOUBLE_EQ(t.scaleX, 1600.0 / 960);
  EXPECT_DOUBLE_EQ(t.dy, (1200 - 640 * t.scaleY) / 2);
  EXPECT_EQ(r.finalFrame().colorAt(800, 10), (Color{0, 0, 0, 255}));  // the border above
}

TEST(HeadlessRunner, GoldenDemoFrame) {
  Script s;
  s.at(2).click(MouseButton::Left, kOnButton);
  s.at(3).type("abc");
  HeadlessRunner r({1240, 790}, s);
  DemoGame g(r, demoFace());
  ASSERT_TRUE(r.Run(g));
  EXPECT_EQ(r.frame().colorAt(100, 100), (Color{16, 21, 29, 255}));  // sidebar
  EXPECT_EQ(r.frame().colorAt(184, 200), (Color{48, 58, 74, 255}));  // divider
  testsupport::ExpectGolden(r.frame(), "engine/demo");
}

// A translucent square each frame: the logical screen starts clear unless
// the game says it covers every pixel, and at scale 1 the final screen is
// the frame over black.
struct SquareGame : Game {
  bool covers = false;
  Status Update() override { return {}; }
  void Draw(Canvas& screen) override { screen.fillRect(10, 10, 20, 20, {200, 40, 40, 100}); }
  Size Layout(Size outside) override { return outside; }
  bool DrawsWholeScreen() const override { return covers; }
};

TEST(HeadlessRunner, TheLogicalScreenStartsClearUnlessTheGameCoversIt) {
  for (const bool covers : {false, true}) {
    HeadlessRunner r({64, 48}, {});
    SquareGame g;
    g.covers = covers;
    ASSERT_TRUE(r.Steps(g, 1));
    const Color once = r.frame().colorAt(15, 15);
    EXPECT_EQ(r.frame().colorAt(40, 40), (Color{0, 0, 0, 0}));
    ASSERT_TRUE(r.Steps(g, 2));
    EXPECT_EQ(r.frame().colorAt(15, 15) == once, !covers);  // else the squares pile up
    const Color shown = r.finalFrame().colorAt(15, 15);
    EXPECT_EQ(shown.a, 255);
    Image expected(64, 48);
    {
      Canvas c(expected);
      c.clear({0, 0, 0, 255});
      c.image(r.frame(), 0, 0);
    }
    EXPECT_EQ(r.finalFrame().rgba(), expected.rgba());
  }
}

}  // namespace
}  // namespace kelmor::engine
