/*
 * Exercises the edit box model directly, without a window. The tests set the `caret` and `anchor`
 * fields by hand and then call one of four methods: `update` with one tick's `EditKeys`, `replace`
 * for an insertion, `travel` to step through undo and redo, or `copyText`. `keyRepeatAt` supplies
 * the held-key schedule that `update` callers follow. Positions are counted in runes, not bytes.
 */
#include "ui/edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::ui {
namespace {

// Over ticks 0 to 20, a held key fires at tick 1 and at tick 14, then every second tick after
// that: 16, 18 and 20.
TEST(Edit, KeyRepeatTicks) {
  std::vector<int> fired;
  for (int t = 0; t <= 20; ++t) {
    if (keyRepeatAt(t)) fired.push_back(t);
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 14, 16, 18, 20}));
}

EditKeys typing(std::u32string text) {
  EditKeys k;
  k.typed = std::move(text);
  return k;
}

// `newEdit` starts with the whole value selected, so one typed "4" replaces all of "3000" and
// leaves the caret after it. The change is one undo state.
TEST(Edit, TypingReplacesTheSelectedInitialValue) {
  auto box = newEdit("3000");
  box->update(typing(U"4"));
  EXPECT_EQ(box->value(), "4");
  EXPECT_EQ(box->caret, 1);
  EXPECT_EQ(box->undo.size(), 1u);
}

// The pasted text has a tab, a newline, DEL and U+0085 (bytes C2 85) removed, which leaves "abcd".
// The typed "v" that arrives with Control+V is ignored, and so is a typed "x" that arrives under
// Control.
TEST(Edit, PasteDropsControlsAndTypedTextUnderControl) {
  auto box = newEdit("");
  EditKeys k;
  k.control = true;
  k.pressedV = true;
  k.typed = U"v";  // the letter itself must not arrive
  k.paste = [] { return std::string("a\tb\nc\x7f\xc2\x85" "d"); };
  box->update(k);
  EXPECT_EQ(box->value(), "abcd");
  EditKeys x;
  x.control = true;
  x.pressedZ = false;
  x.typed = U"x";
  box->update(x);
  EXPECT_EQ(box->value(), "abcd");
}

// The cap is 65536 runes. 65530 plus 10 would be 65540, so only the first 6 runes go in, "012345",
// and the caret ends at 65536.
TEST(Edit, CapOnInsertions) {
  auto box = newEdit(std::string(65530, 'a'));
  box->anchor = box->caret;  // nothing selected
  box->replace(U"0123456789");
  EXPECT_EQ(box->text.size(), 65536u);
  EXPECT_EQ(box->text.substr(65530), U"012345");
  EXPECT_EQ(box->caret, 65536);
  const auto undos = box->undo.size();
  box->replace(U"x");  // no room: dropped without a state
  EXPECT_EQ(box->undo.size(), undos);
  // A box over the limit can lose text but not gain any.
  auto over = newEdit(std::string(65540, 'b'));
  over->caret = over->anchor = 3;
  over->replace(U"x");
  EXPECT_EQ(over->text.size(), 65540u);
  over->anchor = 0;
  over->replace(U"");
  EXPECT_EQ(over->text.size(), 65537u);
}

// Forty single-rune edits keep only 32 undo states, so undoing everything leaves 40 − 32 = 8
// runes.
TEST(Edit, UndoHistoryKeeps32) {
  auto box = newEdit("");
  for (int i = 0; i < 40; ++i) box->replace(U"x");
  EXPECT_EQ(box->text.size(), 40u);
  int undone = 0;
  while (!box->undo.empty()) {
    box->travel(true);
    ++undone;
  }
  EXPECT_EQ(undone, 32);
  EXPECT_EQ(box->text.size(), 8u);
  // With undo empty, `travel(true)` does nothing. `travel(false)` then redoes one edit, giving 9
  // runes.
  box->travel(true);
  EXPECT_EQ(box->text.size(), 8u);
  box->travel(false);
  EXPECT_EQ(box->text.size(), 9u);
  box->replace(U"y");  // a new edit empties redo
  EXPECT_TRUE(box->redo.empty());
}

// Each case is a fresh box with the caret and anchor set, then one `update`. When the caret and
// anchor differ they mark the two ends of a selection. In the "unicode" case, caret 3 is the end
// of "äöü" because caret positions count runes, not bytes.
TEST(Edit, KeysOfOneTick) {
  struct Case {
    std::string name;
    std::string text;
    std::int64_t caret, anchor;
    EditKeys keys;
    std::string wantText;
    std::int64_t wantCaret, wantAnchor;
  };
  auto keys = [](auto set) {
    EditKeys k;
    set(k);
    return k;
  };
  const std::vector<Case> cases = {
      {"backspace at start", "abc", 0, 0, keys([](EditKeys& k) { k.backspace = true; }), "abc", 0, 0},
      {"delete at end", "abc", 3, 3, keys([](EditKeys& k) { k.del = true; }), "abc", 3, 3},
      {"backspace", "abc", 2, 2, keys([](EditKeys& k) { k.backspace = true; }), "ac", 1, 1},
      {"delete selection", "abcd", 1, 3, keys([](EditKeys& k) { k.del = true; }), "ad", 1, 1},
      {"shift left selects one", "abc", 2, 2, keys([](EditKeys& k) { k.left = k.shift = true; }), "abc", 1, 2},
      {"left collapses to start", "abcd", 3, 1, keys([](EditKeys& k) { k.left = true; }), "abcd", 1, 1},
      {"right collapses to end", "abcd", 1, 3, keys([](EditKeys& k) { k.right = true; }), "abcd", 3, 3},
      {"shift home", "abcd", 2, 2, keys([](EditKeys& k) { k.home = k.shift = true; }), "abcd", 0, 2},
      {"end", "abcd", 1, 1, keys([](EditKeys& k) { k.end = true; }), "abcd", 4, 4},
      {"control A", "abcd", 2, 2, keys([](EditKeys& k) { k.control = k.pressedA = true; }), "abcd", 4, 0},
      {"control X does nothing", "abcd", 0, 4, keys([](EditKeys& k) { k.control = true; k.typed = U"x"; }), "abcd", 0, 4},
      {"unicode", "äöü", 3, 3, keys([](EditKeys& k) { k.backspace = true; }), "äö", 2, 2},
  };
  for (const auto& c : cases) {
    auto box = newEdit(c.text);
    box->caret = c.caret;
    box->anchor = c.anchor;
    box->update(c.keys);
    EXPECT_EQ(box->value(), c.wantText) << c.name;
    EXPECT_EQ(box->caret, c.wantCaret) << c.name;
    EXPECT_EQ(box->anchor, c.wantAnchor) << c.name;
  }
  // A backspace at position 0 changes nothing and must not record an undo state.
  auto box = newEdit("abc");
  box->caret = box->anchor = 0;
  EditKeys back;
  back.backspace = true;
  box->update(back);
  EXPECT_TRUE(box->undo.empty());
}

// After undoing "a", both Control+Shift+Z and Control+Y redo it.
TEST(Edit, RedoKeys) {
  for (bool shiftZ : {true, false}) {
    auto box = newEdit("");
    box->replace(U"a");
    box->travel(true);
    EditKeys k;
    k.control = true;
    if (shiftZ) {
      k.shift = k.pressedZ = true;
    } else {
      k.pressedY = true;
    }
    box->update(k);
    EXPECT_EQ(box->value(), "a") << shiftZ;
  }
}

// Caret 3 and anchor 1 select runes 1 and 2, which is "él" even though "é" takes two bytes. When
// caret and anchor are equal there is no selection, and the whole text is copied.
TEST(Edit, CopyText) {
  auto box = newEdit("héllo");
  box->caret = 3;
  box->anchor = 1;
  EXPECT_EQ(box->copyText(), "él");
  box->anchor = 3;
  EXPECT_EQ(box->copyText(), "héllo");
}

}  // namespace
}  // namespace kelmor::ui
