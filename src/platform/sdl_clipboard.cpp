/*
 * Backs the desktop clipboard with SDL. A write passes the shared NUL check first, and a read
 * applies the shared read rule to SDL's copy, which is freed afterwards.
 */
#include "platform/sdl_clipboard.h"

#include <SDL.h>

namespace kelmor::platform {

Status SdlClipboard::Write(std::string_view utf8) {
  TRY(CheckClipboardText(utf8));
  std::string text(utf8);
  if (SDL_SetClipboardText(text.c_str()) != 0) return fail("SDL_SetClipboardText: {}", SDL_GetError());
  return {};
}

std::string SdlClipboard::Read() {
  if (!SDL_HasClipboardText()) return {};
  char* raw = SDL_GetClipboardText();
  if (!raw) return {};
  std::string out = ClipboardReadable(raw);
  SDL_free(raw);
  return out;
}

}  // namespace kelmor::platform
