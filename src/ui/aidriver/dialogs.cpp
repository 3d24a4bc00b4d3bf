// The dialogs that choose the computer drivers and list the car data they
// drive with: the driver form, the driver pair list and the AI car-data
// field list. Their rules live in settings.cpp.
#include "ui/aidriver/dialogs.h"

#include "ui/aidriver/settings.h"
#include "ui/editor/paired_slot.h"
#include "ui/ui.h"

#include <memory>

namespace kelmor::ui {

void editAISettings(UI& ui, std::function<void()> then) {
  if (then) {
    editAIDriver(ui, std::move(then));
    return;
  }
  auto list = std::make_shared<aiPairList>(aiPairListOf(ui.comparison.aiPairs, ui.comparison.ai, ui.language()));
  ui.pickMany("AI settings", "Select difficulty and driver pairs. Each car uses the AI model for its CARP format.",
              list->rows, list->ticks, kMaxAIPairs, [&ui, list](const std::vector<std::int64_t>& ticked) -> Status {
                std::vector<simulation::Strategy> pairs = TRY(aiPairsOf(*list, ticked));
                std::function<void()> done = ui.comparison.trackComparison(ui, "AI settings");
                ui.comparison.aiPairs = std::move(pairs);
                done();
                return {};
              });
}

void editAIDriver(UI& ui, std::function<void()> then) {
  auto form = std::make_shared<aiDriverForm>(aiDriverFormOf(ui.comparison.ai, ui.language()));
  ui.askForm("AI settings", "Choose the stock AI driver used to evaluate the design.",
             {{"AI difficulty", std::to_string(form->difficultyRow)},
              {"AI driver profile", std::to_string(form->profileRow)}},
             [&ui, form, then = std::move(then)](const std::vector<std::string>& values) -> Status {
               ui.comparison.ai = TRY(aiDriverFromForm(*form, values.at(0), values.at(1), ui.comparison.ai.AISeed));
               if (then) then();
               return {};
             });
  ui.prompt->form()->choices[0] = form->difficulties;
  ui.prompt->form()->choices[1] = form->profileRows;
}

void editAICARPFields(UI& ui) {
  const vehicle::Document& doc = ui.editor.doc;
  const vehicle::Document* paired = nullptr;
  pairedSlot slot;
  if (doc.ZRK()) {
    auto [row, found] = ui.editor.slotAt(ui, ui.editor.row.Level, vehicle::Kind::TXT);
    auto draft = ui.editor.drafts.find(row.ID);
    slot = pairedEditorSlot(ui.editor.row, row, found, draft == ui.editor.drafts.end() ? nullptr : &draft->second,
                            ui.editor.pairedCache);
    paired = slot.doc;
  }
  auto rows = std::make_shared<std::vector<aiFieldRow>>(aiCARPFieldRows(doc, paired, ui.language()));
  std::vector<option> items;
  for (const aiFieldRow& r : *rows) items.push_back({r.title, r.detail});
  ui.pick("AI CARP fields…", std::string(aiCARPFieldsDetail(doc)), std::move(items),
          [&ui, rows](std::int64_t i) -> Status {
            if (i < 0 || i >= std::int64_t(rows->size())) return {};
            vehicle::Field f = (*rows)[std::size_t(i)].field;
            f.Label = (*rows)[std::size_t(i)].title;
            if (ui.tab != tabEditor) {
              ui.editor.pane = 0;
              ui.gotoTab(tabEditor);
            }
            openAIField(ui, f);
            return {};
          });
}

// The Vehicle Editor's ordinary field editor: its value dialogs check the
// values and commit them with undo into the draft, or into the paired
// text's draft for a "txt:" key.
void openAIField(UI& ui, const vehicle::Field& f) { ui.editor.editParameterMode(ui, false, f); }

}  // namespace kelmor::ui
