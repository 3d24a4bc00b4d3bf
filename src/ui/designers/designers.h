// The AI designer's entry points over the record (designers/ai_designer.cpp);
// its menu, chooseAIDesigner, is declared with the designer pane
// (tuning/tuning.h). The CARP designer is editorPage::openCARPDesigner.
#pragma once

#include "simulation/design.h"
#include "simulation/strategy.h"

#include <memory>
#include <string>

namespace kelmor::ui {

class UI;

// The AI designer form for the edited configuration; nothing while a
// background operation runs.
void openAIDesigner(UI& ui);
// The apply step of an AI design: the results dialog while the edited
// configuration still has `stamp`, else the status notice.
void showAIDesign(UI& ui, const std::string& stamp, const simulation::Strategy& driver,
                  std::shared_ptr<const simulation::DesignResult> result);

}  // namespace kelmor::ui
