// The dialogs that choose the computer drivers and list the car data they
// drive with, as the screens open them: the analyzer's AI view and the AI
// designer open the driver form and the pair list, the AI designer the
// car-data field list. Their rules are plain code (settings.h).
#pragma once

#include "vehicle/document.h"

#include <functional>

namespace kelmor::ui {

class UI;

// --- the drivers and their car data (dialogs.cpp) ------------------------------
void editAISettings(UI& ui, std::function<void()> then);  // with a continuation the driver form, else the pair list
void editAIDriver(UI& ui, std::function<void()> then);  // the driver form: comparison's AI, then `then`
void editAICARPFields(UI& ui);                  // the AI car-data fields of the edited configuration
void openAIField(UI& ui, const vehicle::Field& f);  // a chosen AI field in the editor's field editor

}  // namespace kelmor::ui
