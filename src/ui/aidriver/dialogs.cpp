// The dialogs that choose the computer drivers and list the car data they
// drive with: the driver form, the driver pair list and the AI car-data
// field list. Their rules live in settings.cpp.
#include "ui/aidriver/settings.h"
#include "ui/editor/paired_slot.h"
#include "ui/ui.h"

#include <memory>

namespace kelmor::ui {

void UI::editAISettings(std::function<void()> then) {
  if (then) {
    editAIDriver(std::move(then));
    return;
  }
  auto list = std::make_shared<aiPairList>(aiPairListOf(comparison.aiPairs, comparison.ai, language()));
  pickMany("AI settings", "Select difficulty and driver pairs. Each car uses the AI model for its CARP format.",
           list->rows, list->ticks, kMaxAIPairs, [this, list](const std::vector<std::int64_t>& ticked) -> Status {
             std::vector<simulation::Strategy> pairs = TRY(aiPairsOf(*list, ticked));
             std::function<void()> done = trackComparison("AI settings");
             comparison.aiPairs = std::move(pairs);
             done();
             return {};
           });
}

void UI::editAIDriver(std::function<void()> then) {
  auto form = std::make_shared<aiDriverForm>(aiDriverFormOf(comparison.ai, language()));
  askForm("AI settings", "Choose the stock AI driver used to evaluate the design.",
          {{"AI difficulty", std::to_string(form->difficultyRow)}, {"AI driver profile", std::to_string(form->profileRow)}},
          [this, form, then = std::move(then)](const std::vector<std::string>& values) -> Status {
            comparison.ai = TRY(aiDriverFromForm(*form, values.at(0), values.at(1), comparison.ai.AISeed));
            if (then) then();
            return {};
          });
  prompt->form()->choices[0] = form->difficulties;
  prompt->form()->choices[1] = form->profileRows;
}

void UI::editAICARPFields() {
  const vehicle::Document& doc = editor.doc;
  const vehicle::Document* paired = nullptr;
  pairedSlot slot;
  if (doc.ZRK()) {
    auto [row, found] = editor.slotAt(*this, editor.row.Level, vehicle::Kind::TXT);
    auto draft = editor.drafts.find(row.ID);
    slot = pairedEditorSlot(editor.row, row, found, draft == editor.drafts.end() ? nullptr : &draft->second,
                            editor.pairedCache);
    paired = slot.doc;
  }
  auto rows = std::make_shared<std::vector<aiFieldRow>>(aiCARPFieldRows(doc, paired, language()));
  std::vector<option> items;
  for (const aiFieldRow& r : *rows) items.push_back({r.title, r.detail});
  pick("AI CARP fields…", std::string(aiCARPFieldsDetail(doc)), std::move(items),
       [this, rows](std::int64_t i) -> Status {
         if (i < 0 || i >= std::int64_t(rows->size())) return {};
         vehicle::Field f = (*rows)[std::size_t(i)].field;
         f.Label = (*rows)[std::size_t(i)].title;
         if (tab != tabEditor) {
           editor.pane = 0;
           gotoTab(tabEditor);
         }
         openAIField(f);
         return {};
       });
}

// The Vehicle Editor's ordinary field editor: its value dialogs check the
// values and commit them with undo into the draft, or into the paired
// text's draft for a "txt:" key.
void UI::openAIField(const vehicle::Field& f) { editor.editParameterMode(*this, false, f); }

}  // namespace kelmor::ui
