#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::engine {
namespace {

// Each step is what happens before a tick: d = down, u = up, - = nothing.
// The expected duration is what the tick then reports.
TEST(InputTracker, DurationsCountTicks) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"held", {"d", "-", "-", "u", "-"}, {1, 2, 3, 0, 0}},
      {"shorter than a tick", {"du", "-"}, {1, 0}},
      {"system repeat is no new press", {"d", "d", "d", "u"}, {1, 2, 3, 0}},
      {"released and pressed between ticks", {"d", "-", "ud", "-"}, {1, 2, 1, 2}},
      {"press, release, press in one gap", {"dud", "-", "u"}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    InputTracker t;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      for (char e : c.steps[i]) {
        if (e == 'd') t.keyDown(Key::A), t.buttonDown(MouseButton::Left);
        if (e == 'u') t.keyUp(Key::A), t.buttonUp(MouseButton::Left);
      }
      Input in = t.tick({});
      EXPECT_EQ(in.keyDuration(Key::A), c.want[i]) << c.name << " tick " << i + 1;
      EXPECT_EQ(in.buttonDuration(MouseButton::Left), c.want[i]) << c.name << " tick " << i + 1;
      EXPECT_EQ(in.keyPressed(Key::A), c.want[i] == 1) << c.name;
    }
  }
}

TEST(InputTracker, CursorWheelAndTextBelongToOneTick) {
  InputTracker t;
  t.moveCursor({110, 60});
  t.turnWheel(0, 1);
  t.turnWheel(0.5, 2);
  t.typeText("ab");
  t.typeText("ç");
  // A 2:1 letter-box shifted 10 pixels right: window (110, 60) is logical (50, 30).
  Input in = t.tick({2, 2, 10, 0});
  EXPECT_EQ(in.cursor(), (Point{50, 30}));
  EXPECT_EQ(in.windowCursor(), (Point{110, 60}));
  EXPECT_EQ(in.wheel().x, 0.5);
  EXPECT_EQ(in.wheel().y, 3);
  EXPECT_EQ(in.typed(), "abç");
  Input next = t.tick({2, 2, 10, 0});
  EXPECT_EQ(next.wheel().y, 0);
  EXPECT_EQ(next.typed(), "");
  EXPECT_EQ(next.cursor(), (Point{50, 30}));
}

TEST(InputTracker, ModifiersAndFocusLoss) {
  InputTracker t;
  t.keyDown(Key::ControlRight);
  t.keyDown(Key::ShiftLeft);
  Input in = t.tick({});
  EXPECT_TRUE(in.control());
  EXPECT_TRUE(in.shift());
  EXPECT_FALSE(in.alt());
  t.releaseAll();
  in = t.tick({});
  EXPECT_FALSE(in.control());
  EXPECT_FALSE(in.shift());
}

// Events as they wait in the queue (p = press, m = cursor move, t = text,
// o = anything else), split into ticks the way the window's loop takes them:
// a tick ends before the first event the gate refuses.
TEST(TickGate, KeepsEachPressItsOwnTick) {
  struct Case {
    const char* queue;
    std::vector<std::string> want;  // the ticks
  };
  const Case cases[] = {
      {"mpomp", {"mpo", "mp"}},        // two clicks: the second press and its move wait
      {"mpopo", {"mpo", "po"}},        // two presses at one place
      {"ttmp", {"ttm", "p"}},          // typing, then a click on the form's button
      {"mpttt", {"mpttt"}},            // a click into a field, then typing into it
      {"mmmo", {"mmmo"}},              // moves alone
      {"pmmm", {"p", "mmm"}},          // a press and the drag after it
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ticks;
    std::string queue = c.queue;
    while (!queue.empty()) {
      TickGate gate;
      std::size_t taken = 0;
      for (; taken < queue.size(); ++taken) {
        const char e = queue[taken];
        const TickGate::Event kind = e == 'p'   ? TickGate::Event::Press
                                     : e == 'm' ? TickGate::Event::Motion
                                     : e == 't' ? TickGate::Event::Text
                                                : TickGate::Event::Other;
        if (!gate.admit(kind)) break;
      }
      ASSERT_GT(taken, 0u) << c.queue << ": a tick must take the event at the head of the queue";
      ticks.push_back(queue.substr(0, taken));
      queue.erase(0, taken);
    }
    EXPECT_EQ(ticks, c.want) << c.queue;
  }
}

TEST(Letterbox, CentresAtTheLargestUniformScale) {
  EXPECT_EQ(Letterbox({1240, 790}, {1240, 790}), (Transform{1, 1, 0, 0}));
  EXPECT_EQ(Letterbox({960, 640}, {1920, 1400}), (Transform{2, 2, 0, 60}));
  EXPECT_EQ(Letterbox({100, 100}, {300, 100}), (Transform{1, 1, 100, 0}));
}

}  // namespace
}  // namespace kelmor::engine
