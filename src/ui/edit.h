// The one text input of the interface: a single-line editor over Unicode
// code points with a caret, a selection, horizontal scrolling and a small
// undo history of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::ui {

inline constexpr std::int64_t kEditMaxRunes = 65536;  // a box never grows past this many code points
inline constexpr std::size_t kEditUndoDepth = 32;     // states kept for undo

// Whether a key held for `ticks` ticks fires in this tick: the tick it went
// down, then every even duration from 14 on (about 0.43 s, then 15 a second).
bool keyRepeatAt(std::int64_t ticks);

struct editState {
  std::u32string text;  // never changed once stored
  std::int64_t caret = 0;
  std::int64_t anchor = 0;
};

// What the keyboard did in one tick, as far as an edit box cares. The
// caller fills it from the engine's input: `pressed` fields are keys that
// went down in this tick, `fires` fields follow keyRepeatAt.
struct EditKeys {
  bool control = false, shift = false;                // either key of the pair held
  bool pressedZ = false, pressedY = false, pressedA = false, pressedV = false, pressedC = false;
  bool backspace = false, del = false, home = false, end = false, left = false, right = false;  // fire
  std::u32string typed;                               // characters typed in this tick
  std::function<std::string()> paste;                 // the clipboard's text (Control+V)
};

struct editBox {
  std::u32string text;             // the content
  std::int64_t caret = 0;          // 0 … text length
  std::int64_t anchor = 0;         // other end of the selection; == caret when none
  std::int64_t offset = 0;         // horizontal scroll in pixels
  std::vector<editState> undo;     // newest last, at most 32 after an edit
  std::vector<editState> redo;     // newest last; emptied by every edit

  std::pair<std::int64_t, std::int64_t> selection() const;  // (low, high) ends
  std::string value() const;                                // the text as UTF-8
  std::string copyText() const;                             // the selection, or all when none
  void replace(std::u32string_view runes);                  // the selection by runes, one undoable edit
  void travel(bool undoing);                                // one state back (true) or forward
  void selectAll();                                         // anchor 0, caret at the end
  void update(const EditKeys& keys);                        // one tick of keyboard handling
};

// A new box holding the text, all of it selected, with empty histories.
std::shared_ptr<editBox> newEdit(std::string_view text);

std::u32string toRunes(std::string_view utf8);    // code points of UTF-8 text (invalid bytes as U+FFFD)
std::string fromRunes(std::u32string_view runes);  // UTF-8 of code points
bool isControlRune(char32_t rune);                 // U+0000–U+001F and U+007F–U+009F

}  // namespace kelmor::ui
