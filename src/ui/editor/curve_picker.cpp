// The Parameters pane's "Curves…" picker: every curve of the draft, and of
// the paired CARP text of a ZRK configuration, to open in the curve editor.
#include "ui/editor/page.h"

#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"
#include "ui/locales.h"
#include "ui/slots.h"
#include "ui/ui.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kelmor::ui {

// "Curves…": every field of the draft that opens in the curve editor, each
// gearbox column a field of its own, the paired text's curves after them.
void editorPage::chooseParameterCurve(UI& ui) {
  const vehicle::Document& draft = doc;
  std::optional<pairedSlot> paired;
  if (draft.ZRK() != nullptr) paired = pairedEditorSlot(ui);
  auto curves = std::make_shared<std::vector<vehicle::Field>>();
  for (vehicle::Field& f : parameterFields(draft, paired ? paired->doc : nullptr, false))
    if (curveField(f.Key)) curves->push_back(std::move(f));
  std::vector<option> rows;
  for (const vehicle::Field& f : *curves) {
    std::string title = gearLabelText(f.Label, ui.language());
    if (f.Key.starts_with(kTxtPrefix)) title = (overriddenField(draft, f.Key) ? "ZRK · " : "TXT · ") + title;
    rows.push_back(option{std::move(title), ui.tr(f.Group) + " · " + fillFormat(ui.tr("%d points"), {std::to_string(f.Values.size())})});
  }
  ui.pick("Curves…", "Choose a curve to edit on the graph.", std::move(rows), [this, &ui, curves](std::int64_t i) -> Status {
    if (i < 0 || i >= static_cast<std::int64_t>(curves->size())) return {};
    editParameterMode(ui, true, (*curves)[static_cast<std::size_t>(i)]);
    return {};
  });
}

}  // namespace kelmor::ui
