/*
 * Keeps the text as code points, so caret, anchor and selection ends are rune indexes, and
 * converts to UTF-8 only at the edges. Every change of text goes through replace, which saves the
 * previous state for undo and clears redo. travel moves states between the two stacks. update
 * turns one tick of keys into these calls in a fixed order: history shortcuts, select-all,
 * insertion, deletion, then caret movement.
 */
#include "ui/edit.h"

#include "base/utf8.h"

#include <algorithm>

namespace kelmor::ui {

bool keyRepeatAt(std::int64_t ticks) { return ticks == 1 || (ticks >= 14 && ticks % 2 == 0); }

std::u32string toRunes(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    const DecodedRune r = decodeRune(utf8);
    out.push_back(r.rune);
    // Progress depends on each decoded rune reporting a width of at least one byte; a width of
    // zero would never shrink the view.
    utf8.remove_prefix(static_cast<std::size_t>(r.width));
  }
  return out;
}

std::string fromRunes(std::u32string_view runes) {
  std::string out;
  for (char32_t r : runes) appendRune(out, r);
  return out;
}

bool isControlRune(char32_t rune) { return rune <= 0x1F || (rune >= 0x7F && rune <= 0x9F); }

std::shared_ptr<editBox> newEdit(std::string_view text) {
  auto box = std::make_shared<editBox>();
  box->text = toRunes(text);
  // Caret at the end and anchor at 0 select everything, so the first typed rune replaces the whole
  // text.
  box->caret = static_cast<std::int64_t>(box->text.size());
  box->anchor = 0;
  return box;
}

std::pair<std::int64_t, std::int64_t> editBox::selection() const {
  return {std::min(caret, anchor), std::max(caret, anchor)};
}

std::string editBox::value() const { return fromRunes(text); }

std::string editBox::copyText() const {
  const auto [lo, hi] = selection();
  if (lo == hi) return value();
  return fromRunes(std::u32string_view(text).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo)));
}

void editBox::selectAll() {
  anchor = 0;
  caret = static_cast<std::int64_t>(text.size());
}

void editBox::replace(std::u32string_view runes) {
  const auto [lo, hi] = selection();
  const auto length = static_cast<std::int64_t>(text.size());
  // room is how many runes fit once the selection is removed: with 65530 runes, nothing selected
  // and 10 to insert, room is 6 and only 6 are inserted.
  const std::int64_t room = kEditMaxRunes - (length - (hi - lo));
  if (room >= 0 && room < static_cast<std::int64_t>(runes.size())) runes = runes.substr(0, static_cast<std::size_t>(room));
  // A text already past the limit (room below 0) can still lose its selection but gain nothing. A
  // collapsed selection with nothing to insert changes nothing and leaves no undo entry.
  if ((room < 0 && !runes.empty()) || (lo == hi && runes.empty())) return;
  undo.push_back(editState{text, caret, anchor});
  if (undo.size() > kEditUndoDepth) undo.erase(undo.begin());
  redo.clear();
  std::u32string next;
  next.reserve(static_cast<std::size_t>(length - (hi - lo)) + runes.size());
  next.append(text, 0, static_cast<std::size_t>(lo));
  next.append(runes);
  next.append(text, static_cast<std::size_t>(hi));
  text = std::move(next);
  caret = anchor = lo + static_cast<std::int64_t>(runes.size());
}

void editBox::travel(bool undoing) {
  auto& source = undoing ? undo : redo;
  auto& destination = undoing ? redo : undo;
  if (source.empty()) return;
  destination.push_back(editState{text, caret, anchor});
  editState back = std::move(source.back());
  source.pop_back();
  text = std::move(back.text);
  caret = back.caret;
  anchor = back.anchor;
}

void editBox::update(const EditKeys& keys) {
  if (keys.control && keys.pressedZ) {
    travel(!keys.shift);
    return;
  }
  if (keys.control && keys.pressedY) {
    travel(false);
    return;
  }
  if (keys.control && keys.pressedA) selectAll();

  std::u32string input;
  if (!keys.control) {
    input = keys.typed;
  } else if (keys.pressedV && keys.paste) {
    input = toRunes(keys.paste());
  }
  std::erase_if(input, isControlRune);
  if (!input.empty()) replace(input);

  const auto length = static_cast<std::int64_t>(text.size());
  if (keys.backspace) {
    // With no selection, Backspace first widens the selection one rune to the left, so the same
    // replace deletes that rune; at caret 0, replace then does nothing.
    if (caret == anchor && caret > 0) anchor = caret - 1;
    replace({});
    return;
  }
  if (keys.del) {
    if (caret == anchor && caret < length) anchor = caret + 1;
    replace({});
    return;
  }
  const auto [lo, hi] = selection();
  if (keys.home) {
    caret = 0;
  } else if (keys.end) {
    caret = length;
  } else if (keys.left) {
    caret = keys.shift || lo == hi ? std::max<std::int64_t>(0, caret - 1) : lo;
  } else if (keys.right) {
    caret = keys.shift || lo == hi ? std::min(length, caret + 1) : hi;
  } else {
    return;
  }
  if (!keys.shift) anchor = caret;
}

}  // namespace kelmor::ui
