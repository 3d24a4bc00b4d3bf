// The edit box on screen: its keys from the engine's input, its drawing with
// horizontal scrolling, and placing the caret with the mouse.
#include "ui/ui.h"

#include "ui/theme.h"

#include <algorithm>

namespace kelmor::ui {

bool UI::keyRepeat(engine::Key key) const { return keyRepeatAt(input().keyDuration(key)); }

// Edit and history keys count only on the tick they go down, while movement and deletion keys
// repeat while held; the clipboard is read only if update calls paste.
EditKeys UI::editKeys() {
  using engine::Key;
  const engine::Input& in = input();
  EditKeys k;
  k.control = in.control();
  k.shift = in.shift();
  k.pressedZ = in.keyPressed(Key::Z);
  k.pressedY = in.keyPressed(Key::Y);
  k.pressedA = in.keyPressed(Key::A);
  k.pressedV = in.keyPressed(Key::V);
  k.pressedC = in.keyPressed(Key::C);
  k.backspace = keyRepeat(Key::Backspace);
  k.del = keyRepeat(Key::Delete);
  k.home = keyRepeat(Key::Home);
  k.end = keyRepeat(Key::End);
  k.left = keyRepeat(Key::Left);
  k.right = keyRepeat(Key::Right);
  k.typed = toRunes(in.typed());
  k.paste = [this] { return clipboard(host->clipboard()); };
  return k;
}

void UI::updateEdit(editBox& box) {
  const engine::Input& in = input();
  // Copy is handled here, not in editBox::update, and ends the tick, so Control+C never reaches
  // the box's other keys; an empty text puts nothing on the clipboard.
  if (in.control() && in.keyPressed(engine::Key::C)) {
    const std::string text = box.copyText();
    if (!text.empty()) {
      if (Status copied = writeClipboardText(text); !copied) err(copied.error());
    }
    return;
  }
  box.update(editKeys());
}

namespace {

// Width of the first n code points in the face.
int prefixWidth(const engine::Face& face, const std::u32string& text, std::int64_t n) {
  return face.width(fromRunes(std::u32string_view(text).substr(0, static_cast<std::size_t>(n))));
}

}  // namespace

void UI::box(engine::Canvas& screen, const std::shared_ptr<editBox>& edit, int x, int y, int width, bool active,
             std::string_view placeholder, std::function<void()> focus) {
  editBox& b = *edit;
  screen.fillRect(x, y, width, kButtonHeight, active ? themeAccent : themeBorder);
  screen.fillRect(x + 1, y + 1, width - 2, kButtonHeight - 2, themeBackground);
  if (!active) {
    label(screen, b.value(), x + 8, y + 4, width - 16, themeText, face);
  } else {
    // Scrolls only as far as needed to keep the caret in view: with width 200, offset 0 and the
    // caret at 250 pixels, 250 exceeds 180, so offset becomes 70 and the caret sits 20 pixels from
    // the right edge.
    const int cx = prefixWidth(face, b.text, b.caret);
    if (cx < b.offset) b.offset = cx;
    if (cx - b.offset > width - 20) b.offset = cx - width + 20;
    const std::string value = b.value();
    const int whole = face.width(value);
    // Text that fits is never scrolled, which clears any offset left over from longer text.
    if (whole < width - 17) b.offset = 0;
    const int off = static_cast<int>(b.offset);
    screen.pushClipRect(x + 7, y + 1, width - 14, 27);
    if (const auto [lo, hi] = b.selection(); lo < hi) {
      const int from = prefixWidth(face, b.text, lo), to = prefixWidth(face, b.text, hi);
      // The highlight spans the prefix widths of both selection ends, shifted by the same offset
      // as the text.
      screen.fillRect(x + from - off + 8, y + 4, to - from, 21, themeHover);
    }
    if (!value.empty()) {
      screen.text(face, value, x - off + 8, y + 4, themeText);
    } else {
      label(screen, placeholder, x + 8, y + 6, width - 16, themeMuted, small);
    }
    screen.fillRect(x + cx - off + 8, y + 5, 1, 19, themeAccent);
    screen.popClipRect();
  }
  hits.push_back(hit{engine::Rect{x, y, x + width, y + kButtonHeight}, [this, edit, active, x, focus = std::move(focus)] {
                       if (focus) focus();
                       // The first click on an inactive box only focuses it and selects
                       // everything.
                       if (!active) {
                         edit->selectAll();
                         return;
                       }
                       // target is the click's distance into the unscrolled text, read with the
                       // offset at the time of the click.
                       const std::int64_t target = cursor().x + edit->offset - x - 8;
                       std::int64_t low = 0, high = static_cast<std::int64_t>(edit->text.size());
                       // Finds the largest rune count whose prefix fits left of the click, using
                       // about log2(length) prefix measurements. mid rounds up, so low always
                       // advances and the loop ends. A click left of the text gives 0; one past
                       // its end gives the length.
                       while (low < high) {
                         const std::int64_t mid = (low + high + 1) / 2;
                         if (prefixWidth(face, edit->text, mid) <= target) {
                           low = mid;
                         } else {
                           high = mid - 1;
                         }
                       }
                       // Placing the caret clears any selection.
                       edit->caret = edit->anchor = low;
                     }});
}

}  // namespace kelmor::ui
