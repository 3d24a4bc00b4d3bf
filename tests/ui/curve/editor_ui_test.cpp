// The curve editor as the open prompt on the headless runner: presses,
// drags, double clicks on the test's clock, the wheel, Ctrl+C and Ctrl+V,
// the value and point-count dialogs, Apply, Cancel and the live chart's
// values.
#include "support/carp_car.h"
#include "ui/curve/editor.h"
#include "ui/ui_harness.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::MouseButton;
using namespace std::chrono_literals;

const vehicle::Document& carpText() {
  // The CARP text is parsed once on first use and shared by every screen opened with carp set.
  static const vehicle::Document doc = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  return doc;
}

// The editor open over a window of 1240 × 790; one frame drawn so the graph
// has its area. `carp` opens it as a field of a CARP text (resizable curves).
struct CurveScreen {
  Harness t;
  std::shared_ptr<curveEditor> e;
  std::shared_ptr<ui::prompt> p;
  std::vector<std::vector<double>> commits;
  Status answer;  // what the commit function returns

  CurveScreen(std::vector<double> values, std::string_view key, bool carp = false) {
    // The harness clock is moved to a set starting time. The double-click cases then step t.time
    // forward to set the gap between presses.
    t.time = Clock::time_point{} + 1h;
    e = openCurveEditor(t.ui, carp ? carpText().TXT() : nullptr, nullptr,
                              [this](const std::vector<double>& v) {
                                commits.push_back(v);
                                return answer;
                              },
                              key, "Curve", "Group", std::move(values));
    p = t.ui.prompt;
    t.steps(1);
  }
  Point pointAt(std::int64_t i) const {
    // The pixel is truncated from the editor's own mapping, so a press lands on the point's drawn
    // position.
    return {static_cast<int>(e->x(static_cast<double>(i))), static_cast<int>(e->y(e->values[static_cast<std::size_t>(i)]))};
  }
  void press(Point at) {
    t.runner.moveLogical(at);
    t.runner.events().buttonDown(MouseButton::Left);
    t.steps(1);
  }
  void release() {
    t.runner.events().buttonUp(MouseButton::Left);
    t.steps(1);
  }
  void moveTo(Point at) {
    t.runner.moveLogical(at);
    t.steps(1);
  }
  // Types the text into the open dialog's field and submits it.
  void answerDialog(std::string_view text) {
    ASSERT_TRUE(t.ui.prompt && t.ui.prompt->form());
    t.ui.prompt->form()->inputs[0] = newEdit(text);
    t.ui.submit();
  }
  void chord(Key k) {
    // Control stays down for a whole frame while the key goes down, then both are released in the
    // next frame, which makes up one chord.
    t.runner.events().keyDown(Key::ControlLeft);
    t.runner.events().keyDown(k);
    t.steps(1);
    t.runner.events().keyUp(k);
    t.runner.events().keyUp(Key::ControlLeft);
    t.steps(1);
  }
};

TEST(CurveEditorScreen, OpensAsThePromptWithAllPointsShown) {
  CurveScreen s({3, 4, 5}, "txt:22", true);
  ASSERT_TRUE(s.p && s.p->curve());
  EXPECT_EQ(s.p->title, "Curve");
  EXPECT_EQ(s.e->count, 3);
  EXPECT_EQ(s.e->selected, -1);
  // Opened as a CARP text field, the key "txt:22" becomes resizable. The starting values are kept
  // as the original.
  EXPECT_EQ(s.e->maxPoints, kCurveMaxPoints);
  EXPECT_EQ(s.e->original, (std::vector<double>{3, 4, 5}));
  // The dialog is the window less 48 px, from y 45; the plot area inside it.
  EXPECT_EQ(s.e->area, (Rect{24 + 78, 45 + 151, 24 + 1192 - 28, 45 + 700 - 109}));
}

TEST(CurveEditorScreen, DoubleClickSetsZeroOnlyWhenQuickStillAndInMoveMode) {
  struct Case {
    const char* name;
    std::chrono::milliseconds gap;
    bool moveBetween, drawMode;
    bool zeroed;
  };
  // The second press must come within 400 ms, with no move during the first press and outside draw
  // mode. The press still selects point 1 in every case.
  const Case cases[] = {
      {"at 400 ms", 400ms, false, false, true},
      {"at 401 ms", 401ms, false, false, false},
      {"moved during the first press", 100ms, true, false, false},
      {"draw mode", 100ms, false, true, false},
  };
  for (const Case& c : cases) {
    CurveScreen s({5, 5, 5}, "67");
    s.e->draw = c.drawMode;
    const Point at = s.pointAt(1);
    s.press(at);
    if (c.moveBetween) s.moveTo({at.x + 3, at.y});
    s.release();
    s.t.time += c.gap;
    s.press(at);
    s.release();
    EXPECT_EQ(s.e->values[1] == 0, c.zeroed) << c.name << ": " << s.e->values[1];
    EXPECT_EQ(s.e->selected, 1) << c.name;
  }
  // A curve without a meaningful zero has no double click.
  CurveScreen plain({5, 5, 5}, "22");
  const Point at = plain.pointAt(1);
  plain.press(at);
  plain.release();
  plain.press(at);
  plain.release();
  EXPECT_NE(plain.e->values[1], 0);
}

TEST(CurveEditorScreen, DraggingStoresRoundedAndClampedValues) {
  // A byte curve dragged far above the graph stores 255.
  CurveScreen bytes({10, 20, 30}, "20");
  bytes.press(bytes.pointAt(2));
  // Above the area the cursor maps to the top of the range. After hi becomes 1000 that is 1000,
  // and storing it on a byte curve clamps it to 255.
  bytes.moveTo({bytes.pointAt(2).x, 5});
  bytes.e->hi = 1000;  // the range grew (Fit Y would); the cursor is still above it
  bytes.moveTo({bytes.pointAt(2).x, 4});
  bytes.release();
  EXPECT_EQ(bytes.e->values[2], 255);
  EXPECT_EQ(bytes.e->selected, 2);

  // A whole-number curve moved by a fraction stores a whole number.
  CurveScreen whole({10, 20, 30}, "column.manual.2");
  const Point at = whole.pointAt(1);
  whole.press(at);
  // A move of 37 px yields a fractional value, which the whole-number flag on this column key
  // rounds.
  whole.moveTo({at.x, at.y - 37});
  whole.release();
  EXPECT_EQ(whole.e->values[1], std::round(whole.e->values[1]));
  EXPECT_GT(whole.e->values[1], 20);

  // Draw mode: a jump from point 0 to point 2 sets the point between.
  CurveScreen draw({0, 0, 0}, "22");
  draw.e->draw = true;
  draw.e->lo = 0;
  draw.e->hi = 100;
  const Rect a = draw.e->area;
  // The drag goes from area x0 at value 10 to the last pixel column at value 50. Index 1, halfway,
  // is interpolated to 30.
  draw.press({static_cast<int>(a.x0), static_cast<int>(draw.e->y(10))});
  draw.moveTo({static_cast<int>(a.x1 - 1), static_cast<int>(draw.e->y(50))});
  draw.release();
  EXPECT_NEAR(draw.e->values[0], 10, 0.2);
  EXPECT_NEAR(draw.e->values[1], 30, 0.2);
  EXPECT_NEAR(draw.e->values[2], 50, 0.2);
}

TEST(CurveEditorScreen, WheelZoomsAroundTheCursor) {
  std::vector<double> values(100, 1);
  CurveScreen s(values, "22");
  s.t.runner.moveLogical(s.pointAt(50));
  // One notch zooms 100 to 72 points. The first index moves so point 50 stays under the cursor, at
  // 50 − 50 × 71 / 99.
  s.t.runner.events().turnWheel(0, 1);
  s.t.steps(1);
  EXPECT_EQ(s.e->count, 72);
  EXPECT_NEAR(s.e->first, 50 - 50 * 71.0 / 99, 1);
  s.t.runner.events().turnWheel(0, -1);
  s.t.steps(1);
  EXPECT_EQ(s.e->count, 100);
  // Outside the area the wheel does nothing.
  s.t.runner.moveLogical({30, 30});
  s.t.runner.events().turnWheel(0, 3);
  s.t.steps(1);
  EXPECT_EQ(s.e->count, 100);
}

TEST(CurveEditorScreen, AnEmptyCurveIgnoresTheMouseAndGrowsByAZero) {
  CurveScreen s({1, 2}, "7", true);
  // Blank text empties a resizable curve. The mouse press that follows finds no point and selects
  // nothing.
  ASSERT_TRUE(replaceCurveCSV(s.t.ui, *s.e, "  \n "));
  EXPECT_TRUE(s.e->values.empty());
  s.press({500, 400});
  s.release();
  EXPECT_EQ(s.e->selected, -1);
  s.e->table = true;
  s.t.steps(1);
  // Key "7" with a CARP text is resizable, so "Add row" is clickable and grows the empty curve to
  // {0}.
  ASSERT_TRUE(s.t.clickable(24 + 280 + 5, 45 + 49 + 5));  // "Add row"
  s.press({24 + 280 + 5, 45 + 49 + 5});
  s.release();
  EXPECT_EQ(s.e->values, std::vector<double>{0});
  EXPECT_EQ(s.e->selected, 0);
}

TEST(CurveEditorScreen, PastedTextIsCheckedBeforeItReplacesTheValues) {
  struct Case {
    const char* name;
    const char* key;
    bool carp;
    std::size_t start;  // values the curve has
    std::string text;
    std::vector<double> want;  // empty with an error
    std::string err;
  };
  const std::string values111 = [] {
    std::string s;
    for (int i = 0; i < 111; ++i) s += std::to_string(i) + ",";
    return s;
  }();
  // Pieces are split only at commas and trimmed, and a trailing comma is allowed. Each piece must
  // be a number within single precision. A fixed count must match; values111 gives 111 numbers for
  // a 112-point curve. Any error leaves the values unchanged.
  const Case cases[] = {
      {"blanks and a trailing comma", "22", true, 3, "1, 2 ,3,", {1, 2, 3}, ""},
      {"a line break is no separator", "22", true, 3, "1\n2", {}, "invalid number \"1\\n2\""},
      {"no number", "22", false, 3, " ", {}, "expected at least one number"},
      {"an empty piece", "22", true, 3, "1,,2", {}, "invalid number \"\""},
      {"beyond single precision", "22", true, 3, "1e39", {}, "invalid number \"1e39\""},
      {"fixed count", "ai.acceleration", false, 112, values111, {}, "This curve requires exactly 112 points."},
      {"fixed count kept", "22", false, 2, "7,8", {7, 8}, ""},
      {"blank text empties a resizable curve", "7", true, 3, " \n", {}, ""},
      // An empty or unreadably long clipboard is no blank text: the curve stays.
      {"empty clipboard", "7", true, 3, "", {}, "clipboard holds no text to paste"},
      {"clipboard too long to read", "7", true, 3, std::string(3u << 20, ' ') + "1", {}, "clipboard holds no text to paste"},
  };
  for (const Case& c : cases) {
    CurveScreen s(std::vector<double>(c.start, 4), c.key, c.carp);
    s.t.runner.fakeClipboard().text = c.text;
    s.chord(Key::V);
    if (c.err.empty()) {
      EXPECT_EQ(s.e->values, c.want) << c.name;
      EXPECT_EQ(s.p->err, "") << c.name;
    } else {
      EXPECT_EQ(s.p->err, c.err) << c.name;
      EXPECT_EQ(s.e->values, std::vector<double>(c.start, 4)) << c.name;
    }
  }
}

TEST(CurveEditorScreen, CopyWritesCARPNotation) {
  CurveScreen s({1, 1e6, 1e-6, -2.5}, "22");
  s.p->err = "old";
  s.chord(Key::C);
  // Values are written comma-joined in exponent form where short, and the copy clears any error
  // shown.
  EXPECT_EQ(s.t.runner.fakeClipboard().text, "1,1e+06,1e-06,-2.5");
  EXPECT_EQ(s.p->err, "");
}

TEST(CurveEditorScreen, PointCountDialog) {
  struct Case {
    const char* name;
    const char* key;
    bool carp;
    std::string typed;
    std::vector<double> want;
    std::string err;
  };
  // The count must be a whole number from 0 to 8,388,608; surrounding blanks are allowed. Growing
  // pads with the last value.
  const Case cases[] = {
      {"no integer", "10", true, "abc", {1, 2, 7}, "Enter a point count from 0 to 8388608."},
      {"too many", "10", true, "8388609", {1, 2, 7}, "Enter a point count from 0 to 8388608."},
      {"grow", "10", true, " 5 ", {1, 2, 7, 7, 7}, ""},
      {"shrink", "10", true, "2", {1, 2}, ""},
  };
  for (const Case& c : cases) {
    CurveScreen s({1, 2, 7}, c.key, c.carp);
    s.p->err = "old";
    // The dialog opens as a child prompt. Success returns to the parent and clears its error,
    // while a refusal keeps the dialog open with its own error.
    resizeCurveGraph(s.t.ui, s.p);
    ASSERT_NE(s.t.ui.prompt, s.p) << c.name;
    EXPECT_EQ(s.t.ui.prompt->title, "Curve point count") << c.name;
    EXPECT_EQ(s.t.ui.prompt->parent, s.p) << c.name;
    s.answerDialog(c.typed);
    EXPECT_EQ(s.e->values, c.want) << c.name;
    if (c.err.empty()) {
      EXPECT_EQ(s.t.ui.prompt, s.p) << c.name;
      EXPECT_EQ(s.p->err, "") << c.name;
    } else {
      ASSERT_NE(s.t.ui.prompt, s.p) << c.name;
      EXPECT_EQ(s.t.ui.prompt->err, c.err) << c.name;
    }
  }
  // A fixed curve offers no such dialog.
  CurveScreen fixed({1, 2}, "22");
  // A fixed curve, key "22" without a CARP text, opens no count dialog.
  resizeCurveGraph(fixed.t.ui, fixed.p);
  EXPECT_EQ(fixed.t.ui.prompt, fixed.p);
}

TEST(CurveEditorScreen, ValueDialogChecksTheTypedNumber) {
  struct Case {
    const char* name;
    const char* key;
    std::string typed;
    double want;  // stored at index 1 when accepted
    std::string err;
  };
  // General values are stored exactly as typed, without the seven-digit rounding of set, but must
  // be finite floats, so 3.5e38 is refused. Byte keys need whole numbers from 0 to 255. Key "5"
  // needs a whole number in the int32 range, so −2147483648 is accepted and 2147483648 is not.
  const Case cases[] = {
      {"not a number", "22", "abc", 0, "Enter one finite number."},
      {"beyond single precision", "22", "3.5e38", 0, "Enter one finite number."},
      {"typed as is", "22", "123.456789012", 123.456789012, ""},
      {"byte too large", "20", "256", 0, "Enter a whole number from 0 to 255."},
      {"byte fraction", "20", "2.5", 0, "Enter a whole number from 0 to 255."},
      {"byte", "20", "255", 255, ""},
      {"whole fraction", "5", "2.5", 0, "Enter a whole number in the 32-bit signed range."},
      {"whole too large", "5", "2147483648", 0, "Enter a whole number in the 32-bit signed range."},
      {"whole", "5", "-2147483648", -2147483648.0, ""},
  };
  for (const Case& c : cases) {
    CurveScreen s({9, 9, 9}, c.key);
    s.p->err = "old";
    // Opening the dialog selects the point and prefills the field with its current value.
    editCurveValue(s.t.ui, s.p, 1);
    EXPECT_EQ(s.e->selected, 1) << c.name;
    ASSERT_NE(s.t.ui.prompt, s.p) << c.name;
    EXPECT_EQ(s.t.ui.prompt->title, "Edit point…") << c.name;
    EXPECT_EQ(s.t.ui.prompt->input(0)->value(), "9") << c.name;
    s.answerDialog(c.typed);
    if (c.err.empty()) {
      EXPECT_EQ(s.e->values[1], c.want) << c.name;
      EXPECT_EQ(s.t.ui.prompt, s.p) << c.name;
      EXPECT_EQ(s.p->err, "") << c.name;
    } else {
      EXPECT_EQ(s.e->values[1], 9) << c.name;
      ASSERT_NE(s.t.ui.prompt, s.p) << c.name;
      EXPECT_EQ(s.t.ui.prompt->err, c.err) << c.name;
    }
  }
}

TEST(CurveEditorScreen, ApplyCommitsAndCancelDiscards) {
  CurveScreen s({1, 2}, "22");
  s.e->values[0] = 5;
  // A failing commit keeps the editor open with the error as its message. A later successful
  // submit commits again and closes it.
  s.answer = tl::unexpected(Error("record 22 is locked"));
  s.t.ui.submit();
  ASSERT_EQ(s.commits.size(), 1u);
  EXPECT_EQ(s.commits[0], (std::vector<double>{5, 2}));
  EXPECT_EQ(s.t.ui.prompt, s.p);
  EXPECT_EQ(s.p->err, "record 22 is locked");
  s.answer = {};
  s.t.ui.submit();
  EXPECT_EQ(s.commits.size(), 2u);
  EXPECT_EQ(s.t.ui.prompt, nullptr);

  // Enter does nothing; Escape closes without a commit.
  CurveScreen c({1, 2}, "22");
  // Enter does not apply; only submit commits, and Escape discards.
  c.t.runner.events().keyDown(Key::Enter);
  c.t.steps(1);
  EXPECT_EQ(c.t.ui.prompt, c.p);
  c.t.runner.events().keyUp(Key::Enter);
  c.t.runner.events().keyDown(Key::Escape);
  c.t.steps(1);
  EXPECT_EQ(c.t.ui.prompt, nullptr);
  EXPECT_TRUE(c.commits.empty());
}

TEST(CurveEditorScreen, TheLiveChartFollowsTheWorkingValues) {
  CurveScreen s({1, 2, 3}, "22");
  s.e->monitor = curveMonitor{.owner = "car-1", .key = "22", .title = "Curve"};
  // The unapplied value 40 reaches the detached chart, which reads the working values even while
  // the value dialog is the open prompt.
  s.e->values[1] = 40;
  // Also from under the value dialog.
  editCurveValue(s.t.ui, s.p, 0);
  auto [chart, found] = s.t.ui.detached.curveMonitorPayload(s.t.ui, s.e->monitor);
  ASSERT_TRUE(found);
  ASSERT_EQ(chart.plot.Series.size(), 1u);
  ASSERT_EQ(chart.plot.Series[0].Points.size(), 3u);
  EXPECT_EQ(chart.plot.Series[0].Points[1].Y, 40);
  curveMonitor other = s.e->monitor;
  other.key = "23";
  // A monitor with another key finds no payload.
  EXPECT_FALSE(s.t.ui.detached.curveMonitorPayload(s.t.ui, other).second);
  // The detach button is offered only with an owner.
  s.t.ui.prompt = s.p;
  s.t.steps(1);
  // The detach button, at 270 px from the dialog's right edge, is clickable only while the monitor
  // has an owner.
  EXPECT_TRUE(s.t.clickable(24 + 1192 - 270 + 5, 53 + 5));
  s.e->monitor.owner.clear();
  s.t.steps(1);
  EXPECT_FALSE(s.t.clickable(24 + 1192 - 270 + 5, 53 + 5));
}

}  // namespace
}  // namespace kelmor::ui
