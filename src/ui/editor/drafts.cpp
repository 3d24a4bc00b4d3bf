// Whole-draft operations of the Parameters pane's toolbar: blending the
// torque curve with another saved configuration's, and converting the draft
// into the other format as the draft of that format's slot. Neither writes
// a file: the result is a draft until the user saves it.
#include "ui/editor/page.h"
#include "ui/locales.h"


#include "base/number.h"
#include "ui/ui.h"
#include "vehicle/conversions.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"

#include <memory>
#include <utility>

namespace kelmor::ui {

// Where the CARP text that goes with a configuration lies: a CARP text is
// its own, a ZRK configuration's is the CARP text of its level.
Result<library::Source> editorPage::donor() const {
  if (row.Kind == vehicle::Kind::TXT) return row.Source;
  return library::PairedLegacy(row.Source.Path, row.Source.Entry);
}

void editorPage::blendDraft(UI& ui) {
  // The picker keeps its own copy: the catalogue may be rescanned while it is open.
  auto rows = std::make_shared<std::vector<library::Row>>(ui.library.cat.Rows);
  std::vector<option> items;
  items.reserve(rows->size());
  for (const library::Row& r : *rows) items.push_back(option{r.Car + " / " + r.Source.Name(), r.Source.Path});
  ui.pick("Blend torque curves", "Choose the saved configuration to blend with the current draft.", std::move(items),
          [this, &ui, rows](std::int64_t i) -> Status {
            if (i < 0 || i >= static_cast<std::int64_t>(rows->size())) return {};
            const library::Row other = (*rows)[static_cast<std::size_t>(i)];
            ui.ask("Blend weight", "0 keeps the draft; 1 uses the selected curve.", "0.5",
                   [this, &ui, other](std::string text) -> Status {
                     const double weight = TRY(readTypedNumber(text));
                     library::Loaded saved = library::Load(other.Source.Path, other.Source.Entry);
                     TRY(saved.status);
                     vehicle::ValidatedDocument blended = vehicle::BlendCurve(std::as_const(doc), saved.document, weight);
                     TRY(blended.status);
                     replaceDraft(ui, "Blend torque", std::move(blended.document));
                     return {};
                   });
            return {};
          });
}

void editorPage::convertDraft(UI& ui) {
  const vehicle::Document& draft = doc;
  const bool toCARP = draft.ZRK() != nullptr;
  vehicle::Document donor;
  if (toCARP) {
    // The saved CARP text, not a parked draft of it: the conversion starts
    // from what is on disk beside the ZRK file.
    Result<library::Source> source = editorPage::donor();
    if (!source) {
      ui.err(source.error());
      return;
    }
    library::Loaded saved = library::Load(source->Path, source->Entry);
    if (!saved.status) {
      ui.err(saved.status.error());
      return;
    }
    donor = std::move(saved.document);
  } else {
    donor = draft;
  }
  Status asked = askConversionGears(ui, "Convert the draft", donor, [this, &ui, toCARP, donor](int manual, int automatic) -> Status {
    const vehicle::Document& current = doc;
    vehicle::ValidatedDocument converted = toCARP ? vehicle::ToLegacyGears(current, donor, manual, automatic)
                                                  : vehicle::ToExtendedGears(current, manual, automatic);
    TRY(converted.status);
    vehicle::Document before = TRY(current.Clone());
    const auto [target, known] = slotAt(ui, row.Level, toCARP ? vehicle::Kind::TXT : vehicle::Kind::ZRK);
    // Bindings are copied by name: clang before 16 cannot capture them.
    auto open = [this, &ui, result = std::move(converted.document), before = std::move(before), target = target,
                 known = known]() -> Status {
      std::function<void()> done = trackEditor(ui, "Convert configuration");
      keepDraft();
      if (!known) draftSlots[target.ID] = target;
      setEditor(ui, result, before, known ? target.Hash : "", true, target);
      done();
      ui.message("Converted draft · use Save or Save As");
      return {};
    };
    if (known || draftSlots.contains(target.ID)) {
      ui.confirm(fillFormat(ui.tr("Replace the draft for %s?"), {target.Source.Name()}), "Use Save to write the conversion to disk.",
                 "Convert", std::move(open));
      return {};
    }
    return open();
  });
  if (!asked) ui.err(asked.error());
}

}  // namespace kelmor::ui
