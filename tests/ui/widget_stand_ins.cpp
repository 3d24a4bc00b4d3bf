// Stand-ins for the widget, zoom, prompt and donation methods of the record
// until their own files are in the package: plain text, plain buttons, no
// zoom but Ctrl+=. Delete this file when widgets.cpp, scale.cpp,
// scrollbar_ui.cpp, modal.cpp, prompt_draw.cpp, icons.cpp, donate.cpp and
// clipboard.cpp land.
#include "platform/clipboard.h"
#include "ui/theme.h"
#include "ui/ui.h"

namespace kelmor::ui {

// Every language gets the text back as given.
std::string UI::tr(std::string_view text) const { return std::string(text); }
// The width argument is ignored; text is drawn unclipped.
void UI::label(engine::Canvas& s, std::string_view t, int x, int y, int, engine::Color c, const engine::Face& f) {
  s.text(f, t, x, y, c);
}
void UI::labelRaw(engine::Canvas& s, std::string_view t, int x, int y, int wd, engine::Color c, const engine::Face& f) {
  label(s, t, x, y, wd, c, f);
}
void UI::buttonHint(engine::Canvas& s, std::string_view t, std::string_view, int x, int y, int width, bool primary,
                    std::function<void()> action) {
  // Buttons are 29 pixels high; only a primary button with an action gets the orange fill.
  s.fillRect(x, y, width, 29, primary && action ? engine::Color{224, 162, 60, 255} : engine::Color{30, 37, 49, 255});
  s.text(small, t, x + 5, y + 6, action ? engine::Color{232, 236, 243, 255} : engine::Color{146, 156, 173, 255});
  // Without an action no hit area is added, so the button can't be clicked.
  if (action) addHit({x, y, x + width, y + 29}, std::move(action));
}
void UI::hoverHelp(int, int, int, int, std::string_view) {}
void UI::drawTooltip(engine::Canvas&) {}
// A plain message clears the failed flag left by an earlier error.
void UI::message(std::string text) {
  status = std::move(text);
  failed = false;
}
void UI::err(const Error& e) {
  // An error with an empty message leaves status and flag unchanged.
  if (e.message().empty()) return;
  status = e.message();
  failed = true;
}
void UI::info(std::string, std::string) {}
// Only the minimum window size applies here; no viewport or bars are set up.
engine::Size UI::Layout(engine::Size outside) {
  w = std::max(outside.w, kWindowMinW);
  h = std::max(outside.h, kWindowMinH);
  return {w, h};
}
void UI::DrawFinalScreen(engine::Canvas& s, const engine::Image& logical, const engine::Transform& t) {
  Game::DrawFinalScreen(s, logical, t);
}
engine::Point UI::cursor() const { return input().cursor(); }
// Only Ctrl+= changes the zoom, adding 0.25 to the effective value without clamping: a stored 0
// counts as 1 and becomes 1.25. True means the scale changed.
bool UI::updateUIScale() {
  const engine::Input& in = input();
  if (!in.control() || !in.keyPressed(engine::Key::Equal)) return false;
  project.UIScale = effectiveZoom(project.UIScale) + 0.25;
  return true;
}
void UI::historyButton(engine::Canvas& s, int x, int y, bool, std::function<void()> action) {
  // A 33-pixel button with no label and no hint.
  buttonHint(s, "", "", x, y, 33, false, std::move(action));
}
bool UI::updateListScrollbar(engine::Point) { return false; }
// The open prompt, if any, is passed along so its lists can take the scroll.
bool UI::scrollListAt(engine::Point at, std::int64_t pages, double wheel) {
  return scrollListsAt(listScrollbars, prompt.get(), at.x, at.y, pages, wheel);
}
void UI::updatePrompt() {}
void UI::drawPrompt(engine::Canvas&) {}
void UI::pollDonate() {}
void UI::drawDonation(engine::Canvas&) {}
// The host clipboard's Status is returned as it is.
Status UI::writeClipboardText(std::string_view text) { return host->clipboard().Write(text); }

}  // namespace kelmor::ui
