// The interface's one dark theme: seventeen opaque colours shared by every
// screen, and the few fixed measures of the basic widgets.
#pragma once

#include "engine/geometry.h"

namespace kelmor::ui {

using Color = engine::Color;

inline constexpr Color themeBackground{13, 17, 23, 255};   // window; text of primary buttons; tooltip fill
inline constexpr Color themeSidebar{16, 21, 29, 255};      // sidebar
inline constexpr Color themeHeader{24, 30, 40, 255};       // header bar, even table rows, zoom tracks, prompt panels
inline constexpr Color themePanel{30, 37, 49, 255};        // button face, status bar, selected tab, odd rows
inline constexpr Color themeHover{38, 46, 60, 255};        // button face under the cursor, hovered rows
inline constexpr Color themeSlate{39, 48, 62, 255};        // chart drawing
inline constexpr Color themeBorder{48, 58, 74, 255};       // button and tooltip borders, dividers, slider track
inline constexpr Color themeMuted{146, 156, 173, 255};     // secondary and inactive text, zoom thumbs
inline constexpr Color themeSubtle{151, 161, 177, 255};    // parameter list
inline constexpr Color themeLight{216, 223, 233, 255};     // chart drawing
inline constexpr Color themeText{232, 236, 243, 255};      // main text
inline constexpr Color themeAccent{224, 162, 60, 255};     // product name, selected tab, primary buttons, slider knob
inline constexpr Color themeError{238, 131, 121, 255};     // error status and error lines
inline constexpr Color themeGood{111, 204, 140, 255};      // good values
inline constexpr Color themePurple{217, 163, 255, 255};    // parameter list
inline constexpr Color themeBlue{112, 192, 250, 255};      // parameter list
inline constexpr Color themeRed{199, 33, 48, 255};         // reference target guides

inline constexpr int kButtonHeight = 29;      // every button
inline constexpr int kCheckBoxSize = 13;      // check boxes are square
inline constexpr int kTooltipHeight = 27;     // tooltip box
inline constexpr long kTooltipDelayMs = 600;  // rest of the cursor before a tooltip shows

}  // namespace kelmor::ui
