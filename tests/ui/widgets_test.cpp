/*
 * Drives the interface widgets and zoom through the test harness and headless runner: label
 * fitting with trailing dots, button faces, hit areas and hints, the delayed tooltip that flips at
 * window edges, status and info prompts, text cleanup, and the viewport's bars and cursor once the
 * window is under its minimum size. Zoom is changed by keys, slider, preset buttons and
 * Ctrl+arrows or bar drags for panning, with the project's UIScale checked after each tick.
 */
#include "ui/locales.h"
#include "ui/theme.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;
using engine::Point;
using std::chrono::milliseconds;

TEST(Widgets, LabelFitsExactlyOrEndsInDots) {
  Harness t;
  // One pixel less than the full width forces a cut.
  const int exact = t.ui.face.width("Vehicle Library");
  EXPECT_EQ(t.ui.fitLabel("Vehicle Library", exact, t.ui.face), "Vehicle Library");
  const std::string cut = t.ui.fitLabel("Vehicle Library", exact - 1, t.ui.face);
  EXPECT_TRUE(cut.ends_with("...")) << cut;
  EXPECT_LE(t.ui.face.width(cut), exact - 1);
  // With this face the dots alone fit in 4 pixels but not in 3, and then nothing is shown.
  EXPECT_EQ(t.ui.fitLabel("Vehicle Library", 4, t.ui.face), "...");
  EXPECT_EQ(t.ui.fitLabel("Vehicle Library", 3, t.ui.face), "");
  // Labels are translated before they are measured.
  t.ui.project.Language = "de";
  // With the German language set, "Cancel" is translated before it is measured.
  EXPECT_EQ(t.ui.fitLabel("Cancel", 400, t.ui.face), "Abbrechen");
}

TEST(Widgets, ButtonFacesAndInactiveHint) {
  engine::Script s;
  s.at(1).move({60, 115});
  Harness t(s);
  t.steps(1);
  // A short label keeps the small face; one too long for 100 pixels drops to tiny.
  EXPECT_EQ(&t.ui.buttonFace("OK", 100), &t.ui.small);
  EXPECT_EQ(&t.ui.buttonFace("A label far too long for its button", 100), &t.ui.tiny);

  engine::Canvas c(engine::Image(t.ui.w, t.ui.h));
  t.ui.hits.clear();
  t.ui.tip.clear();
  // The cursor, moved to (60,115), sits over this button; with no action it gets no hit area, and
  // its tip joins label and hint with a dash.
  t.ui.buttonHint(c, "Scan folder…", "Pick the cars folder", 20, 100, 120, false, {});
  EXPECT_TRUE(t.ui.hits.empty());
  EXPECT_EQ(t.ui.tip, "Scan folder… — Pick the cars folder");
  EXPECT_EQ(c.target().colorAt(22, 102), themePanel);  // never the hover face
  t.ui.buttonHint(c, "Open file…", "", 20, 100, 120, false, [] {});
  ASSERT_EQ(t.ui.hits.size(), 1u);
  // The hit area spans x 20 to 20+120 and y 100 to 100+29.
  EXPECT_EQ(t.ui.hits[0].r, (engine::Rect{20, 100, 140, 129}));
  EXPECT_EQ(t.ui.tip, "Open file…");
  // An active button under the cursor takes the hover colour; a primary one the accent colour.
  EXPECT_EQ(c.target().colorAt(22, 102), themeHover);
  t.ui.buttonHint(c, "Apply", "", 20, 100, 120, true, [] {});
  EXPECT_EQ(c.target().colorAt(22, 102), themeAccent);
}

// Draws a hint area under the cursor every frame.
struct TipGame : UI {
  // tip is cleared each frame so only this frame's hint counts; the hint area covers the whole
  // window.
  void Draw(engine::Canvas& screen) override {
    tip.clear();
    screen.clear(themeBackground);
    hoverHelp(0, 0, w, h, "Tooltip text");
    drawTooltip(screen);
  }
};

TEST(Widgets, TooltipAfterRestFlippedAtEdges) {
  struct Case {
    Point at;
    bool left, above;
  };
  // Centre, near the right edge (flips left) and near the bottom (flips above).
  for (const Case& c : {Case{{400, 300}, false, false}, Case{{1235, 300}, true, false}, Case{{400, 740}, false, true}}) {
    engine::Script s;
    s.at(1).move(c.at);
    engine::HeadlessRunner r({1240, 790}, s);
    TipGame g;
    useTestFaces(g, r);
    Clock::time_point now{};
    g.clock = [&] { return now; };
    ASSERT_TRUE(r.Steps(g, 1));
    // The box is the text width plus 20; flipped left it ends 8 pixels from the right edge,
    // otherwise it starts 13 right and 18 below the cursor, or 33 above it.
    const int boxW = g.small.width("Tooltip text") + 20;
    const int x = c.left ? 1240 - boxW - 8 : c.at.x + 13;
    const int y = c.above ? c.at.y - 33 : c.at.y + 18;
    // 599 ms after the cursor came to rest there is no box yet; at 600 ms the border appears.
    now += milliseconds(599);
    ASSERT_TRUE(r.Steps(g, 1));
    EXPECT_NE(r.frame().colorAt(x, y), themeBorder) << c.at.x;
    now += milliseconds(1);
    ASSERT_TRUE(r.Steps(g, 1));
    EXPECT_EQ(r.frame().colorAt(x, y), themeBorder) << c.at.x << "," << c.at.y;
    EXPECT_EQ(r.frame().colorAt(x + 1, y + 1), themeBackground);
  }
}

TEST(Widgets, StatusAndInfo) {
  Harness t;
  t.ui.message("Scanning");
  // An error replaces the earlier message and sets failed.
  t.ui.err(Error("bad file"));
  EXPECT_EQ(t.ui.status, "bad file");
  EXPECT_TRUE(t.ui.failed);
  // An empty error is ignored: the old status stays.
  t.ui.err(Error(""));
  EXPECT_EQ(t.ui.status, "bad file");
  t.ui.message("done");
  EXPECT_FALSE(t.ui.failed);
  t.ui.info("Details", "Some text");
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->details()->message, "Some text");
  // Submitting closes the info prompt.
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
}

TEST(Widgets, DisplayTextWithTheInterfaceFont) {
  const engine::Face f = testFace(13);
  // A tab is shown as a space.
  EXPECT_EQ(displayText("a\tb", f), "a b");
  EXPECT_EQ(displayText("Масса 日本", f), "Масса 日本");  // the font covers Cyrillic and Japanese
}

TEST(Zoom, LayoutBarsAndCursor) {
  engine::Script s;
  // The runner scales 960 logical pixels into 800, so logical 959 lands on window x 799.
  s.at(2).move({959, 100});  // logical, letter-boxed by the runner: window x 799
  Harness t(s, {800, 600});
  t.steps(1);
  EXPECT_EQ(t.ui.w, 960);
  EXPECT_EQ(t.ui.h, 640);
  EXPECT_EQ(t.ui.viewport.visibleW, 788);
  EXPECT_EQ(t.ui.viewport.visibleH, 588);
  t.steps(1);
  // Window x 799 is past the 788 visible pixels, on the bar, so the cursor is outside.
  EXPECT_EQ(t.ui.cursor(), (Point{-1, -1}));
  // The bars are painted over the window's right and bottom edges.
  EXPECT_EQ(t.runner.finalFrame().colorAt(795, 580), themeHeader);
  EXPECT_EQ(t.runner.finalFrame().colorAt(799, 5), themeHeader);
  EXPECT_EQ(t.runner.finalFrame().colorAt(791, 5), themeMuted);
}

TEST(Zoom, KeysStoreWithinTheRange) {
  engine::Script s;
  s.at(1).press(Key::ControlLeft).tap(Key::Equal);
  s.at(2).tap(Key::KeypadSubtract);
  s.at(3).tap(Key::Minus);
  s.at(4).tap(Key::Digit0);
  Harness t(s);
  t.ui.project.UIScale = 4;
  t.steps(1);
  // Tick 1: Ctrl+= from 4 gives 4.25, clamped to 4.
  EXPECT_EQ(t.ui.project.UIScale, 4);  // 4.25 clamps to 4: nothing stored
  t.ui.project.UIScale = 0.6;
  t.steps(1);
  // Tick 2: keypad minus gives 0.35, clamped to 0.5; tick 3's minus stays at 0.5; tick 4's Ctrl+0
  // resets to 1.
  EXPECT_EQ(t.ui.project.UIScale, 0.5);  // 0.35 clamps to 0.5
  t.steps(1);
  EXPECT_EQ(t.ui.project.UIScale, 0.5);
  t.steps(1);
  EXPECT_EQ(t.ui.project.UIScale, 1);
}

TEST(Zoom, SaveFailureUndoesTheChange) {
  engine::Script s;
  s.at(1).press(Key::ControlLeft).tap(Key::Equal);
  Harness t(s);
  // No directory can be made under /proc, so the save fails, UIScale goes back to 0 and failed is
  // set.
  t.ui.projectFile = "/proc/kelmor-no-such-place/project.json";
  t.steps(1);
  EXPECT_EQ(t.ui.project.UIScale, 0);
  EXPECT_TRUE(t.ui.failed);
}

// The Settings tab's zoom controls on their own.
struct ScaleGame : UI {
  void Draw(engine::Canvas& screen) override {
    UI::Draw(screen);
    settings.drawScaleSettings(*this, screen, 204, 122, 600);
  }
};

TEST(Zoom, SliderStoresOnReleaseOnly) {
  engine::Script s;
  s.at(2).press(MouseButton::Left, {250, 160});
  s.at(3).move({2000, 160});  // far right, beyond the slider
  s.at(5).release(MouseButton::Left);
  engine::HeadlessRunner r({1240, 790}, s);
  ScaleGame g;
  useTestFaces(g, r);
  g.tab = 5;
  ASSERT_TRUE(r.Steps(g, 1));
  // The slider runs 430 pixels from x 204, between y 150 and 172.
  EXPECT_EQ(g.viewport.slider, (Rect{204, 150, 204 + 430, 172}));
  ASSERT_TRUE(r.Steps(g, 3));
  EXPECT_TRUE(g.viewport.sliderDrag);
  // Dragging past the right end gives the maximum 4, yet UIScale changes only on release.
  EXPECT_EQ(g.viewport.sliderValue, 4);
  EXPECT_EQ(g.project.UIScale, 0);  // nothing stored while dragging
  ASSERT_TRUE(r.Steps(g, 1));
  EXPECT_FALSE(g.viewport.sliderDrag);
  EXPECT_EQ(g.project.UIScale, 4);
}

TEST(Zoom, PresetButtons) {
  engine::Script s;
  // Preset buttons sit 65 pixels apart, one row 54 pixels below the origin; this clicks the
  // fourth.
  s.at(2).click(MouseButton::Left, {204 + 65 * 3 + 10, 122 + 54 + 10});  // 1.25×
  engine::HeadlessRunner r({1240, 790}, s);
  ScaleGame g;
  useTestFaces(g, r);
  ASSERT_TRUE(r.Steps(g, 2));
  EXPECT_EQ(g.project.UIScale, 1.25);
}

}  // namespace
}  // namespace kelmor::ui

namespace kelmor::ui {
namespace {

TEST(Zoom, ControlArrowsAndBarsPan) {
  engine::Script s;
  s.at(2).press(engine::Key::ControlLeft).press(engine::Key::Right).press(engine::Key::Down);
  s.at(4).release(engine::Key::Right).release(engine::Key::Down).release(engine::Key::ControlLeft);
  Harness t(s, {800, 600});
  t.steps(3);
  // Held during ticks 2 and 3, at 20 pixels a tick: 40 on each axis.
  EXPECT_EQ(t.ui.viewport.panX, 40);  // 20 a tick while held
  EXPECT_EQ(t.ui.viewport.panY, 40);
  t.steps(1);
  t.ui.viewport.panX = 0;
  // A press on the horizontal track far right of the thumb centres the thumb there.
  t.runner.events().moveCursor({700, 594});
  t.runner.events().buttonDown(engine::MouseButton::Left);
  t.steps(1);
  EXPECT_EQ(t.ui.viewport.dragAxis, 1);
  const PanThumb thumb = t.ui.viewport.thumb(1, t.ui.w, t.ui.h);
  // The thumb is grabbed at its middle; the pan it asks for passes the 172 range and is clamped.
  EXPECT_DOUBLE_EQ(t.ui.viewport.thumbOffset, thumb.length / 2);
  EXPECT_DOUBLE_EQ(t.ui.viewport.panX, 172);  // clamped at the end of the range
  t.runner.events().buttonUp(engine::MouseButton::Left);
  t.steps(1);
  // Releasing the button ends the drag.
  EXPECT_EQ(t.ui.viewport.dragAxis, 0);
}

}  // namespace
}  // namespace kelmor::ui
