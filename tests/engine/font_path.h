// The font the engine tests draw with, until the program's embedded font is
// linked here.
#pragma once

namespace kelmor::engine {
inline constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
}  // namespace kelmor::engine
